#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbport/TextEdit.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/GdiObjects.h"

// What the text-edit pane's files share: the record's port made current for
// a scope, 16-bit edges, reading the record's bytes and cutting what comes
// in to the room left.
namespace text_edit_pane {

/// Constants of the pane's record and image.
enum TextEditPaneNumbers : int32_t {
  kDestinationBottom = 32000,
  kSelectEverything = 32767,
  kImageHeightLimit = 32720,
  kImageHeightCapped = 32700,
  kScrollingImageWidth = 32000,
  kDefaultFont = 1,
  kDefaultSize = 12,
  kBackgroundColorCode = 27,
  kDefaultLineStep = 20,
  kLineProbe = 5,
  kPointsPerInch = 72,
  kColorScale = 257,
  kWhite = 0x00FFFFFF,
};

/// Makes a port current for a scope; the previous one comes back at its end.
class PortScope {
 public:
  explicit PortScope(ToolboxPort port);
  ~PortScope();
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  ToolboxPort saved_;
};

/// Keeps the current port's clip for a scope and puts it back at its end.
class ClipScope {
 public:
  ClipScope();
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  w32::HRGN saved_;
};

/// Clamped into the 16 bits the record's fields have.
int16_t ToEdge(int64_t value);
/// The record's bytes from start to end (clamped to the text).
std::vector<uint8_t> RecordBytes(tbport::ToolboxTextEdit record, int32_t start, int32_t end);
/// How many of the count bytes go in when `room` bytes are left: never more
/// than room, and in the double-byte code page never half a character.
int32_t FittingCount(const uint8_t* bytes, int32_t count, int32_t room);
/// Room left in the pane for the selection's replacement.
int32_t RoomForReplacement(tbport::ToolboxTextEdit record);
/// 0x00BBGGRR as a port colour and back.
ToolboxRgbColor ToRgb(uint32_t color);
uint32_t FromRgb(const ToolboxRgbColor& color);

}  // namespace text_edit_pane
