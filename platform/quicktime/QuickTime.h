#pragma once

#include <cstdint>
#include <vector>

// The client layer through which the framework reaches QuickTime, named by
// role. QuickTime is optional: the layer loads its library at run time, and
// while there is none every call answers kQuickTimeMissing. Here QuickTime is
// absent unless a test installs a stand-in for it.
namespace qt {

/// What every call answers while there is no library to forward to: while
/// QuickTime is absent, and for a present one until its library is started.
constexpr int16_t kQuickTimeMissing = -2095;
/// The attribute query's answer for a selector it does not know.
constexpr int16_t kUnknownSelector = -5551;
/// The attribute selector whose answer is QuickTime's version: 'qtim'.
constexpr uint32_t kVersionSelector = 0x7174696D;

/// Starts the library; 0 when it runs.
int16_t StartLibrary(int32_t flags);
/// Starts the movie toolbox; 0 when it runs.
int16_t StartMovieToolbox();
/// Answers the attribute of the selector in *response; 0 when it did.
int16_t QueryAttribute(uint32_t selector, int32_t* response);
void EndMovieToolbox();
void EndLibrary();

/// Controls of the stand-in, for tests.
namespace hooks {

/// A QuickTime that is there.
struct StandIn {
  /// Answered for kVersionSelector.
  int32_t version = 0;
  /// What StartLibrary and StartMovieToolbox answer; 0 lets them start.
  int16_t libraryStatus = 0;
  int16_t movieToolboxStatus = 0;
};

/// The calls of the layer, in the order made.
enum class Call {
  kStartLibrary,
  kStartMovieToolbox,
  kQueryAttribute,
  kEndMovieToolbox,
  kEndLibrary,
};

/// Makes QuickTime present from now on; nothing runs yet.
void InstallStandIn(const StandIn& standIn);
/// QuickTime absent, nothing running, the log and flags cleared.
void RemoveStandIn();
/// Every call since the stand-in was installed or removed.
std::vector<Call> Calls();
/// The flags of the last StartLibrary call; -1 before any.
int32_t LastLibraryFlags();
bool LibraryRunning();
bool MovieToolboxRunning();

}  // namespace hooks
}  // namespace qt
