/*
 * Puts a logging look in front of a window's real one, so a test can check what was asked to be
 * drawn while the drawing still takes place. Each element call is stored with its arguments and
 * the port's origin, then passed on. The scoped class swaps the recorder into the look table and
 * swaps the previous look back when it ends. Ports cache their look, so each swap is followed by a
 * refresh.
 */
#include "testing/panes/RecordingLook.h"

#include "foundation/strings/VString.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsModuleHooks.h"
#include "graphics/port/VOffscreenPort.h"
#include "testing/panes/TestWindowPane.h"

namespace pane_testing {

namespace {

// In UTF-16 units; GetUniChars is given this as its limit.
constexpr int32_t kLongestTitle = 255;

// Takes one, two or three bytes for a unit, depending on its size: 0xE9 is below 0x800 and becomes
// C3 A9.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (const char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

// Records the call before forwarding it, so the log holds it whatever the real look answers.
// Without a real look nothing is drawn and the answer is false.
bool RecordingLook::DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left,
                                int32_t top, int32_t width, int32_t height, VString* title,
                                int32_t extra) {
  LookCall call;
  call.element = element;
  call.state = state;
  call.left = left;
  call.top = top;
  call.width = width;
  call.height = height;
  if (title) {
    call.hasTitle = true;
    // The title is copied as text, because the caller's string may change or go away before the
    // test reads the log.
    char16_t units[kLongestTitle] = {};
    const int32_t count = title->GetUniChars(units, kLongestTitle);
    call.title = Utf8(std::u16string(units, units + count));
  }
  // The position arguments don't say where the port's origin stood, so it is stored beside them.
  port.GetOriginInPortUnits(&call.originX, &call.originY);
  calls_.push_back(std::move(call));
  return real_ && real_->DrawElement(port, element, state, left, top, width, height, title, extra);
}

uint32_t RecordingLook::GetColor(int32_t code) const {
  // With no real look the standard table still supplies a colour, whereas fonts answer false and
  // metrics 0.
  return real_ ? real_->GetColor(code) : StandardTableColor(code);
}

bool RecordingLook::GetFont(w32::HDC dc, int32_t code, VString& name, int16_t* size,
                            uint8_t* bold, uint8_t* italic) const {
  return real_ && real_->GetFont(dc, code, name, size, bold, italic);
}

int32_t RecordingLook::GetMetric(int32_t code) const {
  return real_ ? real_->GetMetric(code) : 0;
}

// Returns copies in call order, which stay usable when more calls are logged.
std::vector<LookCall> RecordingLook::CallsOf(int32_t element) const {
  std::vector<LookCall> found;
  for (const LookCall& call : calls_) {
    if (call.element == element) found.push_back(call);
  }
  return found;
}

std::vector<int32_t> RecordingLook::Elements() const {
  std::vector<int32_t> elements;
  for (const LookCall& call : calls_) elements.push_back(call.element);
  return elements;
}

ScopedRecordingLook::ScopedRecordingLook(TestWindowPane& window)
    : window_(window),
      index_(window.Port().GetLookIndex()),
      previous_(GetLook(index_)),
      look_(previous_) {
  graphics_hooks::SwapLook(index_, &look_);
  Refresh();
}

// Refreshes after swapping back, so the port lets go of look_ before that member is destroyed. The
// window must still be alive here.
ScopedRecordingLook::~ScopedRecordingLook() {
  graphics_hooks::SwapLook(index_, previous_);
  Refresh();
}

void ScopedRecordingLook::Refresh() {
  // A port keeps the look it fetched while its index stays; moving the
  // index away and back makes it fetch the table's entry anew.
  VOffscreenPort& port = window_.Port();
  // Has to differ from index_, or the port would see no change and keep its cached look.
  const int32_t other = index_ == kAppearanceCop ? kAppearanceWindowsSecond : kAppearanceCop;
  port.SetLookIndex(other);
  port.SetLookIndex(index_);
}

}  // namespace pane_testing
