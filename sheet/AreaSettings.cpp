/*
 * Stamps, saves and restores an area's properties. Write and Read go through the texts and stamps
 * in the same order, so a change to one needs the same change in the other. Touch must come before
 * Write for the second stamp to show the time of writing.
 */
#include "sheet/AreaSettings.h"

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"

namespace {

// The stream forms here carry no tag.
constexpr int32_t kNoTag = 0;

void Stamp(VDate& date, VTime& time) {
  date.SetToday();
  time.SetToNow();
}

}  // namespace

AreaSettings::AreaSettings() { Reset(); }

void AreaSettings::Reset() {
  for (VUniHandleString& text : texts_) text.Clear();
  Stamp(firstDate_, firstTime_);
  Stamp(secondDate_, secondTime_);
}

void AreaSettings::Touch() { Stamp(secondDate_, secondTime_); }

void AreaSettings::Write(VStream& stream) {
  stream.PutShort(kStreamVersion);
  for (VUniHandleString& text : texts_) text.WriteTo(stream, kNoTag);
  firstDate_.WriteTo(stream, kNoTag);
  firstTime_.WriteTo(stream, kNoTag);
  secondDate_.WriteTo(stream, kNoTag);
  secondTime_.WriteTo(stream, kNoTag);
}

void AreaSettings::Read(VStream& stream) {
  const int16_t version = stream.GetShort();
  if (version > kStreamVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  // The comparison is signed, so 0 and -1 both count as older and end here with two bytes
  // consumed.
  if (version != kStreamVersion) return;
  for (VUniHandleString& text : texts_) {
    bool lost = false;
    // Both failures give the same answer; the lost flag tells them apart.
    const int32_t answer = text.ReadFromTellingLoss(stream, &lost);
    if (stream.GetStatus() != kStreamOK) return;
    // A text skipped for want of memory leaves the stream in step; one
    // refused for its charset does not.
    if (answer == kStreamOutOfMemory && !lost) {
      stream.SetStatus(kStreamEndOfData);
      return;
    }
  }
  // Reached after all five texts; an earlier stop keeps the old stamps but also the texts already
  // read.
  firstDate_.ReadFrom(stream, kNoTag);
  firstTime_.ReadFrom(stream, kNoTag);
  secondDate_.ReadFrom(stream, kNoTag);
  secondTime_.ReadFrom(stream, kNoTag);
}
