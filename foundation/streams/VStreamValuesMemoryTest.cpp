// The tagged value forms read with each of their allocations failing.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/ValueSweepTestSupport.h"
#include "foundation/strings/VString.h"
#include "testing/AllocationSweep.h"

namespace vstream_values_memory_test {

namespace {

using stream_test::Bytes;
using stream_test::Concat;
using stream_test::Reading;
using value_sweep::Case;
using value_sweep::SweepEach;

// GetValue takes these four bytes as the kind and passes the next four to NewStringOfStorageKind;
// ReadFromTellingLoss then reads the rest. A text image must therefore keep the order kind,
// storage kind, length, characters.
const Bytes kText = {0x00, 0x00, 0x00, 0x08};
// The length counts the three letters and leaves out the zero that ends each text below.
const Bytes kLengthThree = {0x00, 0x00, 0x00, 0x03};
const Bytes kUnicodeAbc = {0x00, 0x00, 0x00, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00};
const Bytes kMacAbc = {0x00, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x00};
const Bytes kWindowsAbc = {0x00, 0x00, 0x00, 0x01, 0x61, 0x62, 0x63, 0x00};

TEST(VStreamValuesMemory, EveryKindReadsWholeOrFails) {
  // The text rows go through storage kinds 1 to 6, each holding text already in its own set, so
  // conversion is left to the next test.
  const Case kCases[] = {
      {"null", {0x00, 0x00, 0x00, 0x00}},
      {"boolean", {0x00, 0x00, 0x00, 0x01, 0x00, 0x01}},
      {"16-bit", {0x00, 0x00, 0x00, 0x02, 0xFF, 0xFE}},
      {"32-bit", {0x00, 0x00, 0x00, 0x03, 0x12, 0x34, 0x56, 0x78}},
      {"real", {0x00, 0x00, 0x00, 0x05, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"time", {0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x0E, 0x4D}},
      {"date", {0x00, 0x00, 0x00, 0x07, 0x07, 0xD4, 0x00, 0x03, 0x00, 0x05}},
      {"64-bit", {0x00, 0x00, 0x00, 0x0C, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
      {"text, fixed Unicode", Concat({kText, {0, 0, 0, 1}, kLengthThree, kUnicodeAbc})},
      {"text, Unicode handle", Concat({kText, {0, 0, 0, 2}, kLengthThree, kUnicodeAbc})},
      {"text, fixed Mac", Concat({kText, {0, 0, 0, 3}, kLengthThree, kMacAbc})},
      {"text, Mac handle", Concat({kText, {0, 0, 0, 4}, kLengthThree, kMacAbc})},
      {"text, fixed Windows", Concat({kText, {0, 0, 0, 5}, kLengthThree, kWindowsAbc})},
      {"text, Windows handle", Concat({kText, {0, 0, 0, 6}, kLengthThree, kWindowsAbc})},
  };
  SweepEach(std::begin(kCases), std::end(kCases));
}

// A text in another set is converted through a block of its own. A fixed
// string that gets none has lost its text, though it answers 100 as it does
// for a text longer than its room, which is no loss.
TEST(VStreamValuesMemory, ConvertedTextReadsWholeOrFails) {
  const Case kCases[] = {
      {"Mac text, fixed Unicode", Concat({kText, {0, 0, 0, 1}, kLengthThree, kMacAbc})},
      {"Unicode text, fixed Mac", Concat({kText, {0, 0, 0, 3}, kLengthThree, kUnicodeAbc})},
  };
  for (const Case& c : kCases) {
    for (auto path : {allocsweep::HeapPath::kCurrent, allocsweep::HeapPath::kChunked}) {
      SCOPED_TRACE(testing::Message() << c.name << ", heap " << static_cast<int32_t>(path));
      // The lambda may run many times, so each run builds its own Reading and starts again at the
      // first byte.
      allocsweep::Sweep(
          [&] {
            Reading reading(c.image);
            VStream& in = reading.stream();
            // Begin comes after the Reading is built and End before the checks, so just GetValue
            // and the handover to the pointer lie between them.
            allocsweep::Begin();
            std::unique_ptr<VValue> value(in.GetValue());
            allocsweep::End();
            // GetValue turns a lost text into kStreamOutOfMemory, so a run that lacked memory
            // leaves here as a failure and never reaches the length check.
            if (in.GetStatus() != kStreamOK) return false;
            EXPECT_NE(value, nullptr);
            // EXPECT_NE records a null but does not stop the run, so this return keeps the cast
            // below from dereferencing it.
            if (!value) return false;
            // The cast holds because both images carry the text kind.
            auto& text = static_cast<VString&>(*value);
            EXPECT_EQ(text.GetLength(), 3) << "a success with missing data";
            // Positions count from 1, so 3 is the last letter; checking it shows that the text was
            // converted to its end.
            EXPECT_EQ(text.GetCharAt(3), u'c');
            return true;
          },
          path);
    }
  }
}

}  // namespace

}  // namespace vstream_values_memory_test
