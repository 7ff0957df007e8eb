#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VValue.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes HandleBytes(VMemoryHandle handle) {
  Bytes bytes(gMemoryManager->GetHandleSize(handle));
  if (bytes.empty()) return bytes;
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  std::memcpy(bytes.data(), data, bytes.size());
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

// A big-endian handle stream open for writing over a handle of its own.
class Writing {
 public:
  Writing() : stream_(&handle_) {
    stream_.OpenForWriting();
    stream_.SetByteOrders(2, 1);
  }
  ~Writing() { gMemoryManager->DisposeHandle(handle_); }
  VStream& stream() { return stream_; }
  Bytes Close() {
    stream_.CloseWriting(true);
    return HandleBytes(handle_);
  }

 private:
  VMemoryHandle handle_ = 0;
  VHandleStream stream_;
};

// An open big-endian memory stream over its own copy of the bytes.
class Reading {
 public:
  explicit Reading(Bytes bytes) : bytes_(std::move(bytes)), stream_(bytes_.data(), static_cast<int32_t>(bytes_.size())) {
    stream_.OpenForReading();
    stream_.SetByteOrders(1, 2);
  }
  VStream& stream() { return stream_; }

 private:
  Bytes bytes_;
  VMemoryStream stream_;
};

// Stops the stream at the nth question (1 = the first).
class StoppingWatcher : public VStreamWatcher {
 public:
  explicit StoppingWatcher(int32_t stopAt) : stopAt_(stopAt) {}
  bool ShouldAbort(int32_t bytes) override {
    asked.push_back(bytes);
    return static_cast<int32_t>(asked.size()) == stopAt_;
  }
  std::vector<int32_t> asked;

 private:
  int32_t stopAt_;
};

// A value of a kind with no stream form: the root's WriteTo answers -2 and
// writes nothing. It remembers the tag it was asked to write with.
class FormlessValue : public VSingleValue {
 public:
  VValue* Clone() override { return new FormlessValue(); }
  bool IsData() override { return false; }
  VValueKind GetKind() override { return kBlobKind; }
  int32_t Compare(VValue&, bool, int32_t) override { return kNotComparable; }
  int32_t WriteTo(VStream& stream, int32_t tag) override {
    ++writes;
    lastTag = tag;
    return VSingleValue::WriteTo(stream, tag);
  }
  int32_t writes = 0;
  int32_t lastTag = -1;
};

const Bytes kNullImage = {0x00, 0x00, 0x00, 0x00};

// --- GetValue ---------------------------------------------------------------

TEST(VStreamValuesGet, KindsWithoutAValueAreConsumedAndAnswerNull) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t wantPosition;
  };
  const Bytes kData = {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02};
  const Case kCases[] = {
      {"wide integer 4", Concat({{0x00, 0x00, 0x00, 0x04}, kData}), 4},
      {"blob 9", Concat({{0x00, 0x00, 0x00, 0x09}, kData}), 4},
      {"fixed decimal 11", Concat({{0x00, 0x00, 0x00, 0x0B}, kData}), 4},
      {"13", Concat({{0x00, 0x00, 0x00, 0x0D}, kData}), 4},
      {"real array 104", Concat({{0x00, 0x00, 0x00, 0x68}, kData}), 4},
      {"picture array 109", Concat({{0x00, 0x00, 0x00, 0x6D}, kData}), 4},
      {"cell reference 1000", Concat({{0x00, 0x00, 0x03, 0xE8}, kData}), 4},
      {"-1", Concat({{0xFF, 0xFF, 0xFF, 0xFF}, kData}), 4},
      // The picture format code follows the kind; no picture class exists yet.
      {"picture 10", Concat({{0x00, 0x00, 0x00, 0x0A}, kData}), 8},
      // Not made yet: the scalars read as null until their classes exist.
      {"boolean 1", Concat({{0x00, 0x00, 0x00, 0x01}, kData}), 4},
      {"16-bit 2", Concat({{0x00, 0x00, 0x00, 0x02}, kData}), 4},
      {"32-bit 3", Concat({{0x00, 0x00, 0x00, 0x03}, kData}), 4},
      {"real 5", Concat({{0x00, 0x00, 0x00, 0x05}, kData}), 4},
      {"time 6", Concat({{0x00, 0x00, 0x00, 0x06}, kData}), 4},
      {"date 7", Concat({{0x00, 0x00, 0x00, 0x07}, kData}), 4},
      {"64-bit 12", Concat({{0x00, 0x00, 0x00, 0x0C}, kData}), 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(in.GetPosition(), c.wantPosition);
    EXPECT_EQ(in.GetStatus(), kStreamOK);
  }
}

TEST(VStreamValuesGet, NullKindReadsAsTheNullValueAndNothingMore) {
  Reading reading(Concat({kNullImage, {0x00, 0x00, 0x00, 0x03}}));
  VStream& in = reading.stream();
  std::unique_ptr<VValue> value(in.GetValue());
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetKind(), kNullKind);
  EXPECT_TRUE(value->IsNull());
  EXPECT_EQ(in.GetPosition(), 4);
  EXPECT_EQ(in.GetLong(), 3);
}

TEST(VStreamValuesGet, AFailedOrStoppedStreamAnswersNull) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t presetStatus;
    int32_t stopAt;  // the watcher's question that stops, 0 for none
    int32_t wantStatus;
    int32_t wantPosition;
  };
  const Case kCases[] = {
      {"end of data before", kNullImage, kStreamEndOfData, 0, kStreamEndOfData, 0},
      {"not open", kNullImage, kStreamNotOpen, 0, kStreamNotOpen, -1},
      {"stopped before the kind", kNullImage, kStreamOK, 1, kStreamAborted, -1},
      {"stopped reading the kind", kNullImage, kStreamOK, 2, kStreamAborted, -1},
      {"kind cut short", {0x00, 0x00, 0x00}, kStreamOK, 0, kStreamEndOfData, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    StoppingWatcher watcher(c.stopAt);
    if (c.stopAt != 0) in.SetWatcher(&watcher);
    if (c.presetStatus != kStreamOK) in.SetStatus(c.presetStatus);
    std::unique_ptr<VValue> value(in.GetValue());
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(in.GetStatus(), c.wantStatus);
    EXPECT_EQ(in.GetPosition(), c.wantPosition);
    if (c.stopAt != 0) {
      EXPECT_EQ(watcher.asked.front(), 4);
    }
  }
}

// The text abc in each storage kind: kind 8, the storage kind, the length 3,
// the character set, then the characters and a 0 unit.
TEST(VStreamValuesGet, TextRoundTripsInEveryStorageKind) {
  const Bytes kUnicode = {0x00, 0x00, 0x00, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00};
  const Bytes kMac = {0x00, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x00};
  const Bytes kWindows = {0x00, 0x00, 0x00, 0x01, 0x61, 0x62, 0x63, 0x00};
  struct Case {
    VStringStorageKind storage;
    Bytes charsetAndCharacters;
  };
  const Case kCases[] = {
      {kUniFixedStorage, kUnicode}, {kUniHandleStorage, kUnicode}, {kMacFixedStorage, kMac},
      {kMacHandleStorage, kMac},    {kWinFixedStorage, kWindows},  {kWinHandleStorage, kWindows},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.storage);
    const Bytes image = Concat({{0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, static_cast<uint8_t>(c.storage)},
                                {0x00, 0x00, 0x00, 0x03},
                                c.charsetAndCharacters});
    Reading reading(image);
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(in.GetStatus(), kStreamOK);
    EXPECT_EQ(in.GetPosition(), static_cast<int32_t>(image.size()));
    ASSERT_EQ(value->GetKind(), kTextKind);
    auto& text = static_cast<VString&>(*value);
    EXPECT_EQ(text.GetStorageKind(), c.storage);
    EXPECT_FALSE(text.IsNull());
    ASSERT_EQ(text.GetLength(), 3);
    EXPECT_EQ(text.GetCharAt(1), u'a');
    EXPECT_EQ(text.GetCharAt(3), u'c');

    Writing writing;
    EXPECT_EQ(writing.stream().PutValue(text, true), kStreamOK);
    EXPECT_EQ(writing.Close(), image);
  }
}

// A made value is the caller's whatever its own reading answered: -3 for the
// empty text, 200 for one cut short.
TEST(VStreamValuesGet, TextIsAnsweredWhateverItsReadingAnswered) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t wantStatus;
    int32_t wantLength;
  };
  const Case kCases[] = {
      {"empty", {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, kStreamOK, 0},
      {"cut short",
       {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x61, 0x62},
       kStreamEndOfData,
       -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    VValue* read = nullptr;
    in >> read;
    std::unique_ptr<VValue> value(read);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetKind(), kTextKind);
    EXPECT_EQ(in.GetStatus(), c.wantStatus);
    if (c.wantLength >= 0) {
      EXPECT_EQ(static_cast<VString&>(*value).GetLength(), c.wantLength);
      EXPECT_FALSE(value->IsNull());
      Writing writing;
      EXPECT_EQ(writing.stream().PutValue(*value, true), kStreamOK);
      EXPECT_EQ(writing.Close(), c.image);
    }
  }
}

TEST(VStreamValuesGet, TextOfAnUnknownStorageKindAnswersNull) {
  for (uint8_t storage : {0x00, 0x07, 0xFF}) {
    SCOPED_TRACE(storage);
    Reading reading({0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, storage, 0x00, 0x00, 0x00, 0x00});
    VStream& in = reading.stream();
    std::unique_ptr<VValue> value(in.GetValue());
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(in.GetPosition(), 8);
    EXPECT_EQ(in.GetStatus(), kStreamOK);
  }
}

// --- PutValue ---------------------------------------------------------------

TEST(VStreamValuesPut, NullValueWritesItsKindOnlyWithTheKind) {
  for (bool withKind : {true, false}) {
    SCOPED_TRACE(withKind);
    Writing writing;
    VNull value;
    EXPECT_EQ(writing.stream().PutValue(value, withKind), kStreamOK);
    EXPECT_EQ(writing.Close(), withKind ? kNullImage : Bytes{});
  }
}

// A kind without a stream form writes nothing, not even its kind: the writer
// must hear of it rather than leave a record that reads as garbage.
TEST(VStreamValuesPut, ValueWithoutAStreamFormAnswersItsOwnCode) {
  for (bool withKind : {true, false}) {
    SCOPED_TRACE(withKind);
    Writing writing;
    VStream& out = writing.stream();
    out.PutLong(0x11223344);
    FormlessValue value;
    EXPECT_EQ(out.PutValue(value, withKind), -2);
    EXPECT_EQ(value.lastTag, withKind ? kValueStreamTag : 0);
    EXPECT_EQ(out.GetStatus(), kStreamOK);
    EXPECT_EQ(out.GetLength(), 4);
    EXPECT_EQ(writing.Close(), (Bytes{0x11, 0x22, 0x33, 0x44}));
  }
}

TEST(VStreamValuesPut, ProceedsOnlyOnAGoodStream) {
  const int32_t kStatuses[] = {kStreamEndOfData, kStreamCannotGrow, -1};
  for (int32_t status : kStatuses) {
    SCOPED_TRACE(status);
    Writing writing;
    VStream& out = writing.stream();
    out.SetStatus(status);
    FormlessValue value;
    EXPECT_EQ(out.PutValue(value, true), status);
    EXPECT_EQ(value.writes, 0);
    EXPECT_EQ(out.GetStatus(), status);
    EXPECT_EQ(out.GetLength(), 0);
  }
}

// The value wrote and the stream refused: its failure is the answer.
TEST(VStreamValuesPut, AnswersAFailureOfTheStream) {
  Reading reading(kNullImage);
  VNull value;
  EXPECT_EQ(reading.stream().PutValue(value, true), kStreamNotSupported);
  EXPECT_EQ(reading.stream().GetStatus(), kStreamNotSupported);
}

// --- Extraction ---------------------------------------------------------------

TEST(VStreamValuesExtraction, StoresTheAnswerUnlessTheStreamFailed) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t presetStatus;
    enum { kUnchanged, kNull, kNullValue } want;
  };
  const Case kCases[] = {
      {"null kind", kNullImage, kStreamOK, Case::kNullValue},
      {"a kind that makes nothing", {0x00, 0x00, 0x00, 0x04}, kStreamOK, Case::kNull},
      {"kind cut short", {0x00, 0x00}, kStreamOK, Case::kUnchanged},
      {"failed before", kNullImage, kStreamEndOfData, Case::kUnchanged},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reading reading(c.image);
    VStream& in = reading.stream();
    if (c.presetStatus != kStreamOK) in.SetStatus(c.presetStatus);
    VNull sentinel;
    VValue* target = &sentinel;
    in >> target;
    std::unique_ptr<VValue> owned(target == &sentinel ? nullptr : target);
    switch (c.want) {
      case Case::kUnchanged: EXPECT_EQ(target, &sentinel); break;
      case Case::kNull: EXPECT_EQ(target, nullptr); break;
      case Case::kNullValue:
        ASSERT_NE(owned, nullptr);
        EXPECT_EQ(owned->GetKind(), kNullKind);
        break;
    }
  }
}

}  // namespace
