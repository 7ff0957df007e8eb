#include "platform/win32/Input.h"

#include "platform/core/Timeline.h"

namespace w32 {
namespace {

constexpr int16_t kKeyDown = static_cast<int16_t>(0x8000);
constexpr int16_t kToggled = 0x0001;

int16_t Down(bool down) { return down ? kKeyDown : int16_t{0}; }

/// The top bit for the keys and buttons the timeline holds; 0 for the rest.
int16_t KeyState(const standin::InputState& input, int32_t virtualKey) {
  switch (virtualKey) {
    case VK_LBUTTON:
      return Down(input.leftButton);
    case VK_RBUTTON:
      return Down(input.rightButton);
    case VK_MBUTTON:
      return Down(input.middleButton);
    case VK_SHIFT:
      return Down(input.shift);
    case VK_CONTROL:
      return Down(input.control);
    case VK_MENU:
      return Down(input.alt);
    default:
      return 0;
  }
}

}  // namespace

int16_t GetAsyncKeyState(int32_t virtualKey) {
  if (virtualKey == VK_LBUTTON) standin::AdvanceInput();
  return KeyState(standin::CurrentInput(), virtualKey);
}

int16_t GetKeyState(int32_t virtualKey) {
  const standin::InputState input = standin::CurrentInput();
  if (virtualKey == VK_CAPITAL) return input.capsLock ? kToggled : int16_t{0};
  if (virtualKey == VK_NUMLOCK) return input.numLock ? kToggled : int16_t{0};
  return KeyState(input, virtualKey);
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  const standin::InputState input = standin::CurrentInput();
  *point = {input.mouseX, input.mouseY};
  return 1;
}

}  // namespace w32
