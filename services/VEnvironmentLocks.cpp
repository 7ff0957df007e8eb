#include "platform/win32/Input.h"
#include "services/VEnvironment.h"

namespace {

// Half a second: long enough that a mouse passing over a tool bar shows
// nothing.
constexpr uint32_t kHelpTipDelay = 30;
// GetKeyState answers a lock key's toggle in its low bit.
constexpr int16_t kToggledBit = 1;

bool IsToggled(int32_t virtualKey) { return (w32::GetKeyState(virtualKey) & kToggledBit) != 0; }

}  // namespace

uint32_t VEnvironment::GetHelpTipDelay() const { return kHelpTipDelay; }

bool VEnvironment::IsCapsLockOn() const { return IsToggled(w32::VK_CAPITAL); }

bool VEnvironment::IsNumLockOn() const { return IsToggled(w32::VK_NUMLOCK); }
