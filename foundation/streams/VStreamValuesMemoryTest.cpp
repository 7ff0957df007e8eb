// The tagged value forms read with each of their allocations failing.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/VStream.h"
#include "foundation/values/VValue.h"
#include "services/pictures/PictureTestSupport.h"
#include "testing/AllocationSweep.h"

namespace {

using stream_test::Bytes;
using stream_test::Concat;
using stream_test::Reading;
using stream_test::Writing;

struct Case {
  const char* name;
  Bytes image;
};

// Reads the image; a value read whole writes the image back, and a failed
// read answers a status above 0.
bool ReadsWhole(const Bytes& image) {
  Reading reading(image);
  VStream& in = reading.stream();
  allocsweep::Begin();
  std::unique_ptr<VValue> value(in.GetValue());
  allocsweep::End();
  if (in.GetStatus() != kStreamOK) return false;
  EXPECT_NE(value, nullptr);
  if (!value) return false;
  Writing writing;
  EXPECT_EQ(writing.stream().PutValue(*value, true), kStreamOK);
  EXPECT_EQ(writing.Close(), image) << "a success with missing data";
  return true;
}

void SweepEach(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    for (auto path : {allocsweep::HeapPath::kCurrent, allocsweep::HeapPath::kChunked}) {
      SCOPED_TRACE(testing::Message() << c->name << ", heap " << static_cast<int32_t>(path));
      allocsweep::Sweep([&] { return ReadsWhole(c->image); }, path);
    }
  }
}

const Bytes kText = {0x00, 0x00, 0x00, 0x08};
const Bytes kLengthThree = {0x00, 0x00, 0x00, 0x03};
const Bytes kUnicodeAbc = {0x00, 0x00, 0x00, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00};
const Bytes kMacAbc = {0x00, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x00};
const Bytes kWindowsAbc = {0x00, 0x00, 0x00, 0x01, 0x61, 0x62, 0x63, 0x00};

TEST(VStreamValuesMemory, EveryKindReadsWholeOrFails) {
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

const Bytes kPicture = {0x00, 0x00, 0x00, 0x0A};
// Frame (0, 0, 16, 32), version 1 opcode, end.
const Bytes kPict = {0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x10, 0x00, 0x20, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};

using VStreamPictureValuesMemory = picture_test::MetafileHolderTest;

TEST_F(VStreamPictureValuesMemory, PicturesReadWholeOrFail) {
  const Case kCases[] = {
      {"PICT", Concat({kPicture, {0, 0, 0, 1}, kPict})},
      {"metafile", Concat({kPicture, {0, 0, 0, 2}, {0x00, 0x00, 0x00, 0x6C}, metafile_})},
  };
  SweepEach(std::begin(kCases), std::end(kCases));
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::EnhMetaFile), 0u);
}

}  // namespace
