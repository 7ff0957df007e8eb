/*
 * Looks up character widths in a two-level table: the high byte of a UTF-16 unit picks a page and
 * the low byte an entry, so 0x0416 is entry 0x16 of page 4. Pages come from gMemoryManager on
 * first use and go back to it in the destructor. MeasureChars runs each unit through CharWidth, so
 * both fill the same pages.
 */
#include "graphics/port/VCharWidthCache.h"

#include <algorithm>
#include <cstdint>

#include "foundation/memory/VMemoryManager.h"
#include "graphics/port/VGraphicsPort.h"
#include "platform/win32/Text.h"
#include "services/VEnvironment.h"

namespace {

constexpr uint16_t kUnmeasured = 0xFFFF;
constexpr uint8_t kUnmeasuredByte = 0xFF;
// The widest width a page can hold: kUnmeasured marks a gap.
constexpr int32_t kWidestWidth = kUnmeasured - 1;
constexpr int32_t kHighByteShift = 8;
constexpr char16_t kLowByteMask = 0xFF;

/// Before start-up there is no environment to ask for the time.
uint32_t Now() { return gEnvironment ? gEnvironment->ElapsedTicks() : 0; }

}  // namespace

VCharWidthCache::VCharWidthCache(w32::HDC dc, w32::LOGFONTA* fontRecord, int16_t pixelSize,
                                 uint8_t style)
    : lastUse_(Now()), fontRecord_(fontRecord), pixelSize_(pixelSize), style_(style), dc_(dc) {}

VCharWidthCache::~VCharWidthCache() {
  for (uint16_t*& page : pages_) {
    if (page) gMemoryManager->DisposePointer(page);
    page = nullptr;
  }
}

void VCharWidthCache::Touch() { lastUse_ = Now(); }

void VCharWidthCache::SetMetrics(int16_t ascent, int16_t descent, int16_t leading) {
  ascent_ = ascent;
  descent_ = descent;
  leading_ = leading;
}

uint16_t VCharWidthCache::CharWidth(char16_t ch, VGraphicsPort& port, w32::HDC dc) {
  uint16_t*& page = pages_[ch >> kHighByteShift];
  if (!page) {
    constexpr uint32_t kPageBytes = kPageEntries * sizeof(uint16_t);
    page = static_cast<uint16_t*>(gMemoryManager->NewPointer(kPageBytes));
    // The slot stays null, so the next request for this page tries the allocation again.
    if (!page) return 0;
    VMemoryManager::FillBytes(page, kPageBytes, kUnmeasuredByte);
  }
  uint16_t& entry = page[ch & kLowByteMask];
  if (entry != kUnmeasured) return entry;
  // Reached only for an unmeasured unit; a cached width returns without touching the port or the
  // device context.
  port.UpdateFont(VGraphicsPort::kFontObject);
  w32::SIZE size;
  // A unit that cannot be measured now is asked again next time.
  if (!w32::GetTextExtentPoint32W(dc, &ch, 1, &size)) return 0;
  // Capping at 0xFFFE keeps a measured width from being mistaken for the gap mark.
  entry = static_cast<uint16_t>(std::clamp(size.cx, 0, kWidestWidth));
  return entry;
}

void VCharWidthCache::MeasureChars(const char16_t* chars, uint16_t* widths, int32_t count,
                                   VGraphicsPort& port, w32::HDC dc) {
  for (int32_t i = 0; i < count; ++i) widths[i] = CharWidth(chars[i], port, dc);
}
