#include "services/VEnvironment.h"

#include <cstring>

#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/System.h"
#include "platform/win32/Locale.h"
#include "platform/win32/Time.h"

VEnvironment* gEnvironment = nullptr;

namespace {

constexpr int32_t kLocaleBufferSize = 16;
constexpr uint8_t kBlank = 0x20;
constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'
constexpr int16_t kBooleanTextsList = 9003;
constexpr int32_t kStringListCountSize = 2;

enum BooleanTextItem : int16_t {
  kFalseItem = 1,
  kTrueItem = 2,
};

// Milliseconds to sixtieths of a second.
constexpr uint64_t kTicksPerTenthSecond = 6;
constexpr uint64_t kMillisecondsPerTenthSecond = 100;

// The porting layer's random numbers run from -32768 to 32767: moved up by
// this much they are a 16-bit fraction of the span.
constexpr int64_t kRandomOffset = 32768;
constexpr int32_t kRandomBits = 16;

// Kept module-wide, as the system kind outlives any one question about it.
int32_t systemKind = 0;

/// The setting, zero-terminated, in the Windows character set; false when
/// the query fails.
bool QueryLocale(w32::LCTYPE type, uint8_t (&buffer)[kLocaleBufferSize]) {
  return w32::GetLocaleInfoA(w32::LOCALE_USER_DEFAULT, type, buffer, kLocaleBufferSize) > 0;
}

/// The first character of a zero-terminated Windows text; 0 when it has no
/// UTF-16 counterpart.
char16_t FirstWinCharacter(const uint8_t* text) {
  if (!gTextEncoding) return text[0] < 0x80 ? text[0] : 0;
  const uint8_t* source = text;
  // Room for a surrogate pair, should the code page produce one.
  char16_t converted[2] = {0, 0};
  char16_t* destination = converted;
  gTextEncoding->WinToUnicodeStep(source, destination);
  return destination == converted ? 0 : converted[0];
}

/// A separator keeps its value when the setting is missing, empty or does
/// not convert: a separator of 0 would end the texts built with it.
void ReadSeparator(w32::LCTYPE type, char16_t& separator) {
  uint8_t buffer[kLocaleBufferSize];
  if (!QueryLocale(type, buffer)) return;
  const char16_t first = FirstWinCharacter(buffer);
  if (first != 0) separator = first;
}

void ReadDateOrder(int32_t& order) {
  uint8_t buffer[kLocaleBufferSize];
  if (!QueryLocale(w32::LOCALE_ILDATE, buffer)) return;
  switch (buffer[0]) {
    case '0': order = kMonthDayYear; break;
    case '1': order = kDayMonthYear; break;
    case '2': order = kYearMonthDay; break;
    default: break;
  }
}

/// A blank, unless the text is empty or already begins with one, then the
/// text.
void ReadSuffix(w32::LCTYPE type, VUniStr8& suffix) {
  uint8_t buffer[kLocaleBufferSize];
  if (!QueryLocale(type, buffer)) return;
  if (buffer[0] == 0) {
    suffix.Clear();
    return;
  }
  uint8_t text[kLocaleBufferSize + 1];
  int32_t count = 0;
  if (buffer[0] != kBlank) text[count++] = kBlank;
  for (int32_t i = 0; i < kLocaleBufferSize && buffer[i] != 0; ++i) text[count++] = buffer[i];
  suffix.SetFromChars8(text, 0, count, kWindowsCharset);
}

/// Sets text to the item (1-based) of the STR# data: a count, then
/// length-prefixed Mac texts. False when the item is not inside the data.
bool ReadListItem(const uint8_t* data, int32_t size, int16_t item, VString& text) {
  if (size < kStringListCountSize) return false;
  int16_t count = 0;
  std::memcpy(&count, data, sizeof count);
  if (item < 1 || item > count) return false;
  int32_t offset = kStringListCountSize;
  for (int16_t index = 1; index < item; ++index) {
    if (offset >= size) return false;
    offset += 1 + data[offset];
  }
  if (offset >= size || offset + 1 + data[offset] > size) return false;
  text.SetFromChars8(data, offset + 1, data[offset], kMacCharset);
  return true;
}

}  // namespace

VEnvironment::VEnvironment() {
  amSuffix_.SetFromUniChars(u" AM", 0, 3);
  pmSuffix_.SetFromUniChars(u" PM", 0, 3);
  LoadLocaleSettings();
  systemKind = 0;
}

VEnvironment::~VEnvironment() = default;

int32_t VEnvironment::GetSystemKind() {
  // The layer writes its answer straight into the kind; a failed query
  // leaves it unknown, to be asked again.
  if (systemKind == 0) tbport::Gestalt(tbport::gestaltSystemVersion, &systemKind);
  return systemKind;
}

// The draw, 0 to 65535, scales the span in 64 bits: a 32-bit product would
// overflow for spans above 32767.
int32_t VEnvironment::RandomInRange(int32_t low, int32_t high) {
  const int64_t span = high > low ? int64_t{high} - low : int64_t{low} - high;
  const int64_t draw = int64_t{tbport::Random()} + kRandomOffset;
  return static_cast<int32_t>(low + ((draw * span) >> kRandomBits));
}

uint32_t VEnvironment::ElapsedTicks() {
  // Widened first: the 32-bit product would wrap after 8.3 days of uptime.
  const uint64_t milliseconds = w32::GetTickCount();
  return static_cast<uint32_t>(milliseconds * kTicksPerTenthSecond / kMillisecondsPerTenthSecond);
}

void VEnvironment::GetLocalDateTime(VDateTimeRecord& record) {
  w32::SYSTEMTIME now;
  w32::GetLocalTime(&now);
  record.year = static_cast<int16_t>(now.wYear);
  record.month = static_cast<int16_t>(now.wMonth);
  record.day = static_cast<int16_t>(now.wDay);
  record.dayOfWeek = static_cast<int16_t>(now.wDayOfWeek);
  record.hour = static_cast<int16_t>(now.wHour);
  record.minute = static_cast<int16_t>(now.wMinute);
  record.second = static_cast<int16_t>(now.wSecond);
  record.millisecond = static_cast<int16_t>(now.wMilliseconds);
}

void VEnvironment::GetBooleanText(VString& text, bool value) {
  if (falseText_.GetLength() == 0) LoadBooleanTexts();
  text.Assign(value ? trueText_ : falseText_);
}

void VEnvironment::LoadLocaleSettings() {
  ReadSeparator(w32::LOCALE_SDECIMAL, decimalSeparator_);
  ReadSeparator(w32::LOCALE_STHOUSAND, groupingSeparator_);
  ReadSeparator(w32::LOCALE_SDATE, dateSeparator_);
  ReadSeparator(w32::LOCALE_STIME, timeSeparator_);
  ReadDateOrder(dateOrder_);
  ReadSuffix(w32::LOCALE_S1159, amSuffix_);
  ReadSuffix(w32::LOCALE_S2359, pmSuffix_);
}

// Read through the porting layer from the open resource files, the
// plug-in's being current; the block stays with the resource manager.
bool VEnvironment::LoadBooleanTexts() {
  const ToolboxHandle list = tbport::GetResource(kStringListType, kBooleanTextsList);
  if (list == 0) return false;
  const int32_t size = tbport::GetHandleSize(list);
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(list));
  if (!data) return false;
  const bool loaded = ReadListItem(data, size, kFalseItem, falseText_) &&
                      ReadListItem(data, size, kTrueItem, trueText_);
  tbport::HUnlock(list);
  return loaded;
}
