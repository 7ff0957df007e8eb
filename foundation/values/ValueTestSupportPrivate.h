#pragma once

// Streams, a recording destination and a clock fixture for the tests of the
// value kinds.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VLocale.h"
#include "foundation/values/VValue.h"
#include "platform/win32/Time.h"

namespace valuetest {

using Bytes = std::vector<uint8_t>;

/// A handle stream open for writing in the byte orders given (big-endian
/// doubles unless said otherwise).
class Writer {
 public:
  explicit Writer(int16_t to = kBigEndian) : stream_(&handle_) {
    stream_.OpenForWriting();
    stream_.SetByteOrders(kLittleEndian, to);
  }
  ~Writer() { gMemoryManager->DisposeHandle(handle_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  VStream& stream() { return stream_; }
  Bytes Close() {
    stream_.CloseWriting(true);
    Bytes bytes(gMemoryManager->GetHandleSize(handle_));
    if (bytes.empty()) return bytes;
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle_), bytes.size());
    gMemoryManager->UnlockHandle(handle_);
    return bytes;
  }

 private:
  VMemoryHandle handle_ = 0;
  VHandleStream stream_;
};

/// A memory stream open for reading its own copy of the bytes.
class Reader {
 public:
  explicit Reader(Bytes bytes, int16_t from = kBigEndian)
      : bytes_(std::move(bytes)), stream_(bytes_.data(), static_cast<int32_t>(bytes_.size())) {
    stream_.OpenForReading();
    stream_.SetByteOrders(from, kLittleEndian);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  VStream& stream() { return stream_; }

 private:
  Bytes bytes_;
  VMemoryStream stream_;
};

/// A destination that writes down every setter called on it, so that a test
/// sees which setter a value hands itself to and with what.
class RecordingValue : public VSingleValue {
 public:
  VValue* Clone() override { return new RecordingValue(); }
  bool IsData() override { return true; }
  VValueKind GetKind() override { return kNullKind; }
  int32_t Compare(VValue&, bool, int32_t) override { return kNotComparable; }

  void Clear() override { Note("Clear()"); }
  void SetBoolean(bool value, int32_t) override { Note("SetBoolean(" + std::to_string(value) + ")"); }
  void SetShort(int16_t value, int32_t) override { Note("SetShort(" + std::to_string(value) + ")"); }
  void SetLong(int32_t value, int32_t) override { Note("SetLong(" + std::to_string(value) + ")"); }
  void SetLongLong(uint32_t low, int32_t high, int32_t) override {
    Note("SetLongLong(" + std::to_string(low) + "," + std::to_string(high) + ")");
  }
  void SetTime(int32_t seconds, int32_t) override { Note("SetTime(" + std::to_string(seconds) + ")"); }
  void SetReal(double value, int32_t) override { Note("SetReal(" + std::to_string(value) + ")"); }
  void SetDate(const VDateRecord& date, int32_t) override {
    Note("SetDate(" + std::to_string(date.day) + "/" + std::to_string(date.month) + "/" +
         std::to_string(date.year) + ")");
  }
  void AssignFrom(VValue& source, int32_t) override {
    Note("AssignFrom(kind " + std::to_string(source.GetKind()) + ")");
  }
  void AssignFromValue(VValue&, int32_t) override { Note("AssignFromValue"); }

  std::vector<std::string> calls;

 private:
  void Note(std::string call) { calls.push_back(std::move(call)); }
};

/// Counts the changed notices SetNull sends.
template <typename Value>
class Watched : public Value {
 public:
  using Value::Value;
  void Changed(bool changed) override {
    ++notices;
    lastNotice = changed;
  }
  int32_t notices = 0;
  bool lastNotice = false;
};

/// A locale whose clock is the machine's local time, as the environment's
/// is; the rest of it is the United States settings.
class ClockLocale : public VLocale {
 public:
  char16_t GetDecimalSeparator() const override { return u'.'; }
  char16_t GetGroupingSeparator() const override { return u','; }
  char16_t GetDateSeparator() const override { return u'/'; }
  char16_t GetTimeSeparator() const override { return u':'; }
  int32_t GetDateOrder() const override { return kMonthDayYear; }
  VUniStr8& GetAmSuffix() override { return amSuffix_; }
  VUniStr8& GetPmSuffix() override { return pmSuffix_; }
  void GetLocalDateTime(VDateTimeRecord& record) override { ReadMachineClock(record); }
  void GetBooleanText(VString& text, bool) override { text.Clear(); }

 private:
  VUniStr8 amSuffix_;
  VUniStr8 pmSuffix_;
};

/// The clock locale installed for the test; the tests set the clock and it
/// is reset afterwards.
class FixedClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = GetLocale();
    SetLocale(&locale_);
  }
  void TearDown() override {
    w32::hooks::ResetClock();
    SetLocale(previous_);
  }

  ClockLocale locale_;
  VLocale* previous_ = nullptr;
};

}  // namespace valuetest
