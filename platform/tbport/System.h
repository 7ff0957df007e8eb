#pragma once

#include <cstdint>
#include <vector>

// The system role of the porting layer: the attribute query, the random
// number generator and the audible alert.
namespace tbport {

/// The selector that asks for the system version: 'sysv'.
constexpr uint32_t gestaltSystemVersion = 0x73797376;

/// Results of Gestalt.
enum GestaltResult : int16_t {
  gestaltNoErr = 0,
  gestaltParamErr = -50,
  gestaltUndefSelectorErr = -5551,
};

/// Answers the attribute of the selector in *response. For
/// gestaltSystemVersion the answer is the Windows the layer runs on, in the
/// codes of the framework's system kind (1 Win32s ... 7 Windows XP or later):
/// the framework keeps it as it comes. Unknown selectors answer
/// gestaltUndefSelectorErr and leave *response alone.
int16_t Gestalt(uint32_t selector, int32_t* response);

/// The next pseudo-random number, -32768 to 32767. The sequence depends on
/// the seed alone.
int16_t Random();

/// The audible alert. Nothing sounds here: each alert is logged with its
/// duration.
void SysBeep(int16_t duration);

/// Controls of the stand-in, for tests.
namespace hooks {

/// The durations of the alerts since the last reset, oldest first.
std::vector<int16_t> Beeps();

/// The system version answered from now on; 7 until set.
void SetSystemVersion(int32_t version);
/// Restarts the random sequence; the seed 0 counts as 1.
void SetRandomSeed(int32_t seed);
/// System version 7, random seed 1, no alerts.
void ResetSystem();

}  // namespace hooks
}  // namespace tbport
