/*
 * Turns key strokes and edit commands into calls on the pane's text edit record. KeyDown gives the
 * key to the filter if there is one and to OwnKeyDown otherwise, which moves, deletes or passes
 * the key on to TypeCharacter to be converted to bytes. Which end a shifted arrow moves is kept in
 * activeStart_ for steps by character and activeStartLine_ for steps by line. Except for page
 * keys, a handled key ends by updating the image size and scrolling to the selection.
 */
#include <algorithm>
#include <array>

#include "foundation/text/VTextEncoding.h"
#include "panes/VKeyStroke.h"
#include "panes/VTextEditPane.h"
#include "panes/VTextEditPanePrivate.h"
#include "platform/win32/CodePage.h"
#include "services/VEnvironment.h"

using namespace text_edit_pane;

namespace {

/// Languages whose Mac text is the system code page's multi-byte text.
enum MultiByteLanguage : int32_t {
  kLanguageJapanese = 1041,
  kLanguageKorean = 1042,
  kLanguageChineseSingapore = 2066,
};

// Size of the buffer a typed character is converted into; both converters are given it as their
// limit.
constexpr size_t kLongestCharacter = 4;

bool IsMultiByteLanguage() {
  if (!gTextEncoding) return false;
  const int32_t language = gTextEncoding->CurrentLanguage();
  return language == kLanguageJapanese || language == kLanguageKorean ||
         language == kLanguageChineseSingapore;
}

// The typed character as Mac-character-set bytes.
int32_t MacBytesOf(char16_t character, std::array<uint8_t, kLongestCharacter>& bytes) {
  if (IsMultiByteLanguage()) {
    // The call returns 0 when it fails, and TypeCharacter takes that as a key it cannot handle.
    return w32::WideCharToMultiByte(w32::CP_ACP, 0, &character, 1, bytes.data(),
                                    static_cast<int32_t>(bytes.size()));
  }
  // Without an encoding a character up to 0xFF passes unchanged as one byte, and a larger one
  // yields no bytes at all.
  if (!gTextEncoding) {
    bytes[0] = static_cast<uint8_t>(character);
    return character <= 0xFF ? 1 : 0;
  }
  const char16_t* source = &character;
  uint8_t* destination = bytes.data();
  // The call moves destination past what it wrote, so the distance from the start of the buffer is
  // the byte count.
  gTextEncoding->UnicodeToMac(source, destination, bytes.data() + bytes.size(), 1);
  return static_cast<int32_t>(destination - bytes.data());
}

}  // namespace

int32_t VTextEditPane::KeyDown(VKeyStroke& key) {
  if (keyFilter_) return FilterKeyDown(key);
  return OwnKeyDown(key);
}

int32_t VTextEditPane::OwnKeyDown(VKeyStroke& key) {
  if (key.IsCommand() || !IsLive()) return kKeyNotHandled;
  PortScope scope(RecordPort());
  const bool shift = key.IsShift();
  switch (key.GetKeyCode()) {
    case kKeyCodeReturn:
      // A return takes one byte. Without room the key is refused before the text or modified_
      // changes.
      if (RoomForReplacement(record_) < 1) return kKeyNotHandled;
      tbport::Key(record_, tbport::kTextEditReturn);
      modified_ = true;
      break;
    case kKeyCodeHome:
    case kKeyCodeUpArrow:
      if (shift) {
        ExtendLineUp();
      } else {
        tbport::Key(record_, tbport::kTextEditUp);
        activeStartLine_ = false;
      }
      break;
    case kKeyCodeEnd:
    case kKeyCodeDownArrow:
      if (shift) {
        ExtendLineDown();
      } else {
        tbport::Key(record_, tbport::kTextEditDown);
        activeStartLine_ = false;
      }
      break;
    case kKeyCodePageUp:
    case kKeyCodePageDown:
      // A page scroll leaves the selection where it was: following it
      // would scroll straight back.
      HandleScrollCommand(key);
      UpdateImageSize(true);
      return kKeyHandled;
    case kKeyCodeLeftArrow:
      MoveLeft(shift);
      break;
    case kKeyCodeRightArrow:
      MoveRight(shift);
      break;
    case kKeyCodeBackspace:
      activeStart_ = activeStartLine_ = false;
      modified_ = true;
      tbport::Key(record_, tbport::kTextEditBackspace);
      break;
    case kKeyCodeForwardDelete: {
      activeStart_ = activeStartLine_ = false;
      modified_ = true;
      int32_t start = 0;
      int32_t end = 0;
      GetSelection(&start, &end);
      // With just a caret, the character after it is selected first, so a double-byte character
      // goes whole. At 2 in "Hello" this selects 2 to 3 and leaves "Helo".
      if (start == end) tbport::SetSelect(record_, start, tbport::CharacterAfter(record_, start));
      tbport::Delete(record_);
      break;
    }
    default:
      if (!TypeCharacter(key)) return kKeyNotHandled;
      break;
  }
  // The size comes before the scroll, so that a caret on a line just added lies within the new
  // image.
  UpdateImageSize(true);
  ScrollToSelection();
  return kKeyHandled;
}

bool VTextEditPane::TypeCharacter(const VKeyStroke& key) {
  std::array<uint8_t, kLongestCharacter> bytes{};
  const int32_t count = MacBytesOf(key.GetCharacter(), bytes);
  if (count <= 0) return false;
  // A character that would pass the limit is refused whole, never cut.
  if (GetLength(false) + count > kTextEditPaneMaxBytes) return false;
  // Bytes that are not printable are skipped. If none is left, the key is not handled and
  // modified_ stays as it was.
  bool typed = false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t byte = bytes[static_cast<size_t>(i)];
    if (!VEnvironment::CharInClass(byte, VEnvironment::kCharClassPrintable)) continue;
    tbport::Key(record_, byte);
    typed = true;
  }
  if (!typed) return false;
  modified_ = true;
  activeStart_ = activeStartLine_ = false;
  return true;
}

// Steps go by characters: a double-byte character's two bytes are one.
void VTextEditPane::MoveLeft(bool shift) {
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  if (!shift) {
    activeStart_ = false;
    if (start == 0) return;
    // The step starts from the selection's start, so 2 to 4 puts the caret at 1 and not at 2.
    const int32_t caret = tbport::CharacterBefore(record_, start);
    tbport::SetSelect(record_, caret, caret);
    return;
  }
  // From a caret the start becomes the moving end: 5,5 turns into 4,5, and a shifted Right then
  // moves the start back to 5.
  if (start == end) activeStart_ = true;
  if (activeStart_ || activeStartLine_) {
    start = tbport::CharacterBefore(record_, start);
  } else {
    // When the end is the one moving, it can shrink the selection down to a caret but not pass the
    // start.
    end = std::max(start, tbport::CharacterBefore(record_, end));
  }
  tbport::SetSelect(record_, start, std::max(start, end));
}

void VTextEditPane::MoveRight(bool shift) {
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  if (!shift) {
    activeStart_ = false;
    // The step starts from the selection's end, so 2 to 4 puts the caret at 5.
    const int32_t caret = tbport::CharacterAfter(record_, end);
    tbport::SetSelect(record_, caret, caret);
    return;
  }
  if (start == end) activeStart_ = false;
  if (activeStart_ || activeStartLine_) {
    start = tbport::CharacterAfter(record_, start);
  } else {
    end = tbport::CharacterAfter(record_, end);
  }
  // Keeps the range in order should the moving start step past the end.
  tbport::SetSelect(record_, start, std::max(start, end));
}

// The record knows where the line above lies: the selection is collapsed to its moving end, the
// record gets an Up key, and the range is set again from where the caret landed.
void VTextEditPane::ExtendLineUp() {
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  if (activeStartLine_) {
    tbport::SetSelect(record_, start, start);
    tbport::Key(record_, tbport::kTextEditUp);
    const int32_t caret = GetSelectionStart();
    tbport::SetSelect(record_, caret, end);
    return;
  }
  if (start == end) activeStartLine_ = true;
  tbport::SetSelect(record_, end, end);
  tbport::Key(record_, tbport::kTextEditUp);
  const int32_t caret = GetSelectionStart();
  // A caret that lands at or before the start turns the selection over, and the old start becomes
  // its fixed end. In "Hello\rWorld" a caret at 6 lands at 0, which selects 0 to 6.
  if (caret <= start) {
    activeStartLine_ = true;
    tbport::SetSelect(record_, caret, start);
    return;
  }
  tbport::SetSelect(record_, start, caret);
}

// Mirrors ExtendLineUp with a Down key.
void VTextEditPane::ExtendLineDown() {
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  if (activeStartLine_) {
    tbport::SetSelect(record_, start, start);
    tbport::Key(record_, tbport::kTextEditDown);
    const int32_t caret = GetSelectionStart();
    // The moving start has passed the fixed end, so that end becomes the new start, and from now
    // on the end moves.
    if (caret > end) {
      activeStartLine_ = false;
      tbport::SetSelect(record_, end, caret);
      return;
    }
    tbport::SetSelect(record_, caret, end);
    return;
  }
  if (start == end) activeStartLine_ = false;
  tbport::SetSelect(record_, end, end);
  tbport::Key(record_, tbport::kTextEditDown);
  tbport::SetSelect(record_, start, GetSelectionStart());
}

// --- Edit commands -------------------------------------------------------------------

bool VTextEditPane::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  switch (code) {
    // Answered here, so these two do not travel on to the parent.
    case kEditUndo:
    case kEditRedo:
      return true;
    case kEditCut:
      CutText();
      return true;
    case kEditCopy:
      CopyText();
      return true;
    case kEditPaste:
      PasteText();
      return true;
    case kEditClear:
      ClearSelection();
      return true;
    case kEditSelectAll: {
      PortScope scope(RecordPort());
      tbport::SetSelect(record_, 0, kSelectEverything);
      return true;
    }
    default:
      break;
  }
  // Other codes go up the chain of parents; a pane without one answers that the message was not
  // handled.
  VContainerPane* parent = GetParent();
  return parent ? parent->HandleMessage(sender, code, argument) : false;
}

int32_t VTextEditPane::GetEditFlags() {
  const int32_t length = GetLength(false);
  if (length == 0) return kEditCanPaste;
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  int32_t flags = kEditCanPaste | kEditCanClear;
  // Selecting all is offered unless the selection already covers the text, as 0 to 3 does in
  // "abc".
  if (start != 0 || end != length) flags |= kEditCanSelectAll;
  if (start != end) flags |= kEditCanCut | kEditCanCopy;
  return flags;
}
