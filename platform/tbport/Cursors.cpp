/*
 * Builds standard cursors as 68-byte blocks and records which cursor is shown, without drawing
 * anything. GetCursor serializes a table entry into a new handle; SetCursor copies such bytes into
 * the shared state and compares them with the same serialized table to recognise a standard
 * cursor. The hide level and the obscured flag are kept apart from the shown cursor, so changing
 * the shape does not make a hidden cursor visible. One mutex guards all of this state.
 */
#include "platform/tbport/Cursors.h"

#include <cstring>
#include <mutex>

#include "platform/core/ReadLocked.h"
#include "platform/tbport/Memory.h"

namespace tbport {
namespace {

constexpr int32_t kRows = 16;
// Each row takes 2 bytes, so the mask starts at byte 32 and the hot spot at 64; its two 16-bit
// numbers end the data at 68.
constexpr int32_t kMaskOffset = 2 * kRows;
constexpr int32_t kHotSpotOffset = 4 * kRows;

struct CursorImage {
  uint16_t data[kRows];
  uint16_t mask[kRows];
  int16_t hotV;
  int16_t hotH;
};

// The four standard cursors, in their numbers' order. Their shapes only need
// to be distinct and fixed: tests tell them apart by their bytes.
constexpr CursorImage kStandardImages[] = {
    // I-beam
    {{0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
      0x0100, 0x0100, 0x0280, 0x0C60, 0x0000},
     {0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
      0x0100, 0x0100, 0x0280, 0x0C60, 0x0000},
     7, 7},
    // cross
    {{0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0xFFFE, 0x0100, 0x0100, 0x0100,
      0x0100, 0x0100, 0x0100, 0x0100, 0x0000},
     {0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0xFFFE, 0x0100, 0x0100, 0x0100,
      0x0100, 0x0100, 0x0100, 0x0100, 0x0000},
     7, 7},
    // plus
    {{0x0000, 0x0380, 0x0280, 0x0280, 0x0280, 0x0280, 0x7C7C, 0x4004, 0x7C7C, 0x0280, 0x0280,
      0x0280, 0x0280, 0x0380, 0x0000, 0x0000},
     {0x0000, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x7FFC, 0x7FFC, 0x7FFC, 0x0380, 0x0380,
      0x0380, 0x0380, 0x0380, 0x0000, 0x0000},
     7, 7},
    // watch
    {{0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x4080, 0x8440, 0x8440, 0x8460, 0x9C40, 0x8040, 0x4080,
      0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x0000},
     {0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x7F80, 0xFFC0, 0xFFC0, 0xFFE0, 0xFFC0, 0xFFC0, 0x7F80,
      0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x0000},
     8, 8},
};

// A cursor's number is its table index plus one, so the entries must stay in the order of
// StandardCursor.
constexpr int16_t kStandardCount = sizeof(kStandardImages) / sizeof(kStandardImages[0]);

void WriteBE16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value >> 8);
  out[1] = static_cast<uint8_t>(value & 0xFF);
}

// Writes the numbers byte by byte, high byte first, so the result is the same on any machine: a
// row of 0x0C60 becomes 0C, 60.
std::array<uint8_t, kCursorDataSize> Serialize(const CursorImage& image) {
  std::array<uint8_t, kCursorDataSize> bytes{};
  for (int32_t row = 0; row < kRows; ++row) {
    WriteBE16(&bytes[2 * row], image.data[row]);
    WriteBE16(&bytes[kMaskOffset + 2 * row], image.mask[row]);
  }
  WriteBE16(&bytes[kHotSpotOffset], static_cast<uint16_t>(image.hotV));
  WriteBE16(&bytes[kHotSpotOffset + 2], static_cast<uint16_t>(image.hotH));
  return bytes;
}

struct CursorState {
  std::mutex mutex;
  hooks::CursorRecord shown;
  int32_t changes = 0;
  int32_t level = 0;
  bool obscured = false;
};

CursorState& State() {
  static CursorState state;
  return state;
}

// Compares all 68 bytes, hot spot included, so a standard image with a moved hot spot answers 0.
int16_t StandardOf(const std::array<uint8_t, kCursorDataSize>& bytes) {
  for (int16_t index = 0; index < kStandardCount; ++index) {
    if (Serialize(kStandardImages[index]) == bytes) return static_cast<int16_t>(index + 1);
  }
  return 0;
}

}  // namespace

ToolboxHandle GetCursor(int16_t id) {
  // Must come before the table access: id 1 reads entry 0, and 0 or 5 would read outside the
  // table.
  if (id < kIBeamCursor || id > kStandardCount) return 0;
  const std::array<uint8_t, kCursorDataSize> bytes = Serialize(kStandardImages[id - 1]);
  const ToolboxHandle handle = NewHandle(kCursorDataSize);
  if (handle == 0) return 0;
  std::memcpy(HLock(handle), bytes.data(), bytes.size());
  HUnlock(handle);
  return handle;
}

void SetCursor(const uint8_t* cursor) {
  if (!cursor) return;
  CursorState& s = State();
  std::lock_guard lock(s.mutex);
  s.shown.shape = hooks::CursorShape::kData;
  // Reads exactly 68 bytes, so the caller must supply that many; the copy lets the caller's block
  // be released afterwards.
  std::memcpy(s.shown.data.data(), cursor, kCursorDataSize);
  s.shown.standard = StandardOf(s.shown.data);
  // Counts calls, not differences: setting the same cursor twice adds 2.
  ++s.changes;
}

void SetArrowCursor() {
  CursorState& s = State();
  std::lock_guard lock(s.mutex);
  // Starting from an empty record clears the bytes and standard number left by an earlier
  // SetCursor.
  s.shown = hooks::CursorRecord{};
  s.shown.shape = hooks::CursorShape::kArrow;
  ++s.changes;
}

void HideCursor() {
  CursorState& s = State();
  std::lock_guard lock(s.mutex);
  --s.level;
}

void ShowCursor() {
  CursorState& s = State();
  std::lock_guard lock(s.mutex);
  // A surplus show at level 0 is dropped, not saved up: after show, hide the level is -1, not 0.
  if (s.level < 0) ++s.level;
}

void ObscureCursor() {
  CursorState& s = State();
  std::lock_guard lock(s.mutex);
  s.obscured = true;
}

namespace hooks {

int32_t CursorLevel() { return standin::ReadLocked(State(), &CursorState::level); }

bool IsCursorObscured() { return standin::ReadLocked(State(), &CursorState::obscured); }

CursorRecord ShownCursor() { return standin::ReadLocked(State(), &CursorState::shown); }

int32_t CursorChangeCount() { return standin::ReadLocked(State(), &CursorState::changes); }

void ResetCursors() {
  CursorState& s = State();
  std::lock_guard lock(s.mutex);
  s.shown = CursorRecord{};
  s.changes = 0;
  s.level = 0;
  s.obscured = false;
}

}  // namespace hooks
}  // namespace tbport
