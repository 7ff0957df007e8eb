#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"

class VStream;

/// The document properties an area carries: five texts, which nothing in
/// the library reads, and two stamps: the first taken when the settings were
/// last reset, the second renewed whenever the document is written.
///
/// Stream form, in the stream's byte order and without a tag: 16-bit
/// version 1, the five texts, then the first date and time and the second
/// date and time, each in its value's own form.
class AreaSettings : public VStreamable {
 public:
  enum : int16_t { kStreamVersion = 1 };
  static constexpr int32_t kTextCount = 5;

  /// Reset at once.
  AreaSettings();
  AreaSettings(const AreaSettings&) = delete;
  AreaSettings& operator=(const AreaSettings&) = delete;

  /// Empties the texts; both stamps become today and now.
  void Reset();
  /// The second stamp becomes today and now; the writer calls it first.
  void Touch();

  /// The text at a 1-based index in 1..kTextCount.
  VUniHandleString& GetText(int32_t index) { return texts_[index - 1]; }
  VDate& GetFirstDate() { return firstDate_; }
  VTime& GetFirstTime() { return firstTime_; }
  VDate& GetSecondDate() { return secondDate_; }
  VTime& GetSecondTime() { return secondTime_; }

  void Write(VStream& stream);
  /// Throws LumoLanguageErrorKind 24 for a newer version before reading
  /// anything else. An older version holds nothing more: the values stay as
  /// they are. A text whose charset is unknown ends the record (200), since
  /// nothing tells how far its characters reach.
  void Read(VStream& stream);

 private:
  VUniHandleString texts_[kTextCount];
  VDate firstDate_;
  VTime firstTime_;
  VDate secondDate_;
  VTime secondTime_;
};
