#pragma once

#include <cstdint>

// The caret-blink interval of the porting layer: the ticks between two
// toggles of a blinking caret.
namespace tbport {

/// The interval in ticks; 32 until a test sets another.
uint32_t GetCaretTime();

/// Controls of the stand-in, for tests.
namespace hooks {

/// The interval GetCaretTime answers from now on.
void SetCaretTime(uint32_t ticks);
/// Back to 32.
void ResetCaretTime();

}  // namespace hooks
}  // namespace tbport
