#pragma once

#include <cstdint>

// The start and end of COM, as the system uses them: the environment starts
// COM when it is built and ends it when it is deleted. The stand-in counts
// the calls process-wide, so that tests can see them balanced.
namespace w32 {

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
/// COM was already started: the call still counts and wants its own
/// CoUninitialize.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

/// S_OK for the first start, S_FALSE while COM already runs; reserved must
/// be null (E_INVALIDARG otherwise, and nothing counted).
HRESULT CoInitialize(void* reserved);
/// Undoes one CoInitialize; a call with none to undo is counted as a fault.
void CoUninitialize();

/// Observations of the stand-in, for tests.
namespace hooks {

/// Successful CoInitialize calls not yet undone.
int32_t ComStartCount();
/// CoUninitialize calls that had nothing to undo.
int32_t UnmatchedComEndCount();
/// Both counts back to 0.
void ResetCom();

}  // namespace hooks
}  // namespace w32
