#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/tbport/ToolboxTypes.h"
#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// An event as the host queues it for a process: the fields of the 16-byte
/// event record (what u16 at 0, message at 2, when at 6, where v at 10 and h
/// at 12, modifiers u16 at 14, the machine's order).
struct HostEvent {
  uint16_t what = 0;
  uint32_t message = 0;
  uint32_t when = 0;
  int16_t whereV = 0;
  int16_t whereH = 0;
  uint16_t modifiers = 0;
  /// The event filter -360 answers that the host consumed it.
  bool consumed = false;
};

/// The host's cooperative processes. Each is a thread that runs only while
/// it holds the baton, so the plug-in's code never runs beside itself; the
/// test's thread is process 1 and holds the baton whenever the test runs.
/// -158 makes a runnable process (entry from a process-entry token at 266,
/// name at 310, the stack size negated at 280; every thread gets 8 MB
/// whatever it asks) that first runs when someone yields; -93, -122 and -89
/// pass the baton round-robin (-89 also moves the tick count on by the ticks
/// at 276); -91 answers the running process; -87 and -88 make the process
/// at 272 runnable (0: the running one); -86 ends the calling process: its
/// call does not return, the thread unwinds and passes the baton on; -92
/// binds the window at 266 to the process at 272. -143 and -144 must pair
/// up. -104, -120 and -105 are a printer lock: -104 yields until it is free
/// and grants, -120 grants or answers 0, -105 releases. 361 takes the first
/// event of the caller's queue that the mask at 272 lets through into the
/// record whose token is at 266 (284 = 1), or writes a null event (284 = 0)
/// and yields; 362 looks without taking (8 = 1 when there is one).
///
/// The tick count lives as long as the host: GetTickCount is fixed at 0 when
/// the host is made and each tick moves it to the first millisecond that
/// VEnvironment::ElapsedTicks reads back as that tick (the input timeline
/// moves the same count); the clock is reset when the host goes.
///
/// A watchdog fails the test, with the last calls of the log, when the
/// processes yield too many times in a row without any other call; from then
/// on every yield of every process unwinds it, so no loop outlives the test.
/// A pass of a modal loop (its -144 and the -143 after the one before)
/// counts as a yield: a loop that never closes ends the same way.
class ProcessModel {
 public:
  enum Selector : int32_t {
    kCurrentProcess = -91,
    kDelayProcess = -89,
    kYield = -93,
    kYieldOnce = -122,
    kStartProcess = -158,
    kMakeRunnable87 = -87,
    kMakeRunnable88 = -88,
    kEndProcess = -86,
    kBindWindow = -92,
    kBeginModalTracking = -143,
    kEndModalTracking = -144,
    kWaitForPrinter = -104,
    kTryPrinter = -120,
    kReleasePrinter = -105,
    kNextEvent = 361,
    kEventAvailable = 362,
  };

  /// The test's own thread.
  static constexpr int32_t kTestProcess = 1;
  /// The stack every process thread gets.
  static constexpr size_t kStackSize = size_t{8} * 1024 * 1024;
  /// Yields in a row without another call before the watchdog bites.
  static constexpr int32_t kDefaultWatchdogLimit = 10000;

  explicit ProcessModel(StandInHost& host);
  /// Ends what EndAll has not ended yet and resets the clock.
  ~ProcessModel();
  ProcessModel(const ProcessModel&) = delete;
  ProcessModel& operator=(const ProcessModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);
  /// The running process; the test's thread is process 1.
  int32_t Current() const;

  // --- For tests, from the test's thread ----------------------------------

  /// The simulated ticks since the host was made.
  uint32_t Ticks() const;
  void AdvanceTicks(uint32_t ticks);
  /// Queues an event for the process (1: the test's).
  void Post(int32_t process, const HostEvent& event);
  size_t PendingEvents(int32_t process) const;
  /// Keeps the process from the baton until -87 or -88 names it.
  void Hold(int32_t process);
  /// Yields as the test's process until the process has ended; false when
  /// it has not after the watchdog's number of yields.
  bool RunUntilEnded(int32_t process);
  /// Processes made by -158 so far.
  int32_t StartedCount() const { return static_cast<int32_t>(processes_.size()) - 1; }
  /// The name -158 gave, as it came (with its "$"); empty for no process.
  std::string Name(int32_t process) const;
  /// The stack size -158 asked for (the negated number at 280).
  int32_t AskedStackSize(int32_t process) const;
  bool HasEnded(int32_t process) const;
  /// The process -92 bound the window to; 0 for none.
  int32_t WindowProcess(uint32_t window) const;
  /// The process holding the printer lock; 0 when it is free.
  int32_t PrinterHolder() const { return printerHolder_; }
  /// Pairs of -143 and -144 completed so far.
  int32_t ModalTrackingPairs() const { return trackingPairs_; }
  bool IsModalTracking() const { return trackingProcess_ != 0; }
  void SetWatchdogLimit(int32_t yields) { watchdogLimit_ = yields; }

  /// Asks every process still alive to end, lets them run until they have,
  /// and joins their threads. One that does not end fails the test and is
  /// unwound from its pending call. Tracking left open fails the test too.
  void EndAll();

 private:
  struct Process {
    int32_t number = 0;
    std::string name;
    int32_t stackSize = 0;
    void (*entry)() = nullptr;
    bool runnable = true;
    bool ended = false;
    bool endAsked = false;
    bool unwinding = false;  // its pending and later calls unwind it
    std::deque<HostEvent> events;
    pthread_t thread{};
    bool hasThread = false;
  };
  struct ThreadStart {
    ProcessModel* model;
    Process* process;
  };

  static void* ThreadMain(void* start);
  void RunProcess(Process& process);
  Process* Find(int32_t process) const;
  Process& Running() const;
  int32_t NextRunnable(int32_t after) const;
  /// Gives the baton to the next runnable process and waits for it back.
  void PassBaton();
  void Hand(int32_t to);
  void WaitForBaton(int32_t process);
  /// A yield of the running process, for the watchdog; unwinds it when the
  /// watchdog has bitten or the process is being ended. `ownCalls` are the
  /// calls the yield itself makes: one, or two for a modal loop's pass.
  void Yielded(size_t ownCalls = 1);
  void ThrowIfUnwinding() const;
  void Progress();
  std::string RecentCalls() const;
  void MoveClock(uint32_t ticks);
  void Failed(int32_t selector, BlockView block, const std::string& why);

  void StartProcess(int32_t selector, BlockView block);
  void MakeRunnable(int32_t selector, BlockView block);
  void EndProcess(int32_t selector, BlockView block);
  void BindWindow(int32_t selector, BlockView block);
  void ModalTracking(int32_t selector, BlockView block);
  void Printer(int32_t selector, BlockView block);
  /// Writes the first queued event the mask at 272 lets through (a null
  /// event when none) into the record named at 266; answers its place in
  /// the queue (end() for none). `live` is false, and the test failed, for
  /// a dead record token.
  std::deque<HostEvent>::iterator ShowNextEvent(int32_t selector, BlockView block, bool* live);
  void NextEvent(int32_t selector, BlockView block, bool take);
  /// Takes the event ShowNextEvent showed; for a null event (end()) the
  /// caller waits while the other processes run.
  void TakeShownEvent(std::deque<HostEvent>::iterator found);

  StandInHost& host_;
  mutable std::mutex mutex_;
  std::condition_variable baton_;
  int32_t holder_ = kTestProcess;  // under mutex_
  std::map<int32_t, std::unique_ptr<Process>> processes_;
  int32_t nextNumber_ = kTestProcess + 1;
  std::map<uint32_t, int32_t> windows_;
  int32_t printerHolder_ = 0;
  int32_t trackingProcess_ = 0;
  int32_t trackingPairs_ = 0;
  int32_t watchdogLimit_ = kDefaultWatchdogLimit;
  int32_t idleYields_ = 0;
  size_t callsAtLastYield_ = 0;
  bool bitten_ = false;
  bool ending_ = false;

  // --- Modal tracking: the next-yield hook ---
 public:
  /// Runs `hook` once, on the next -144, after the pair is counted and
  /// before the plug-in gets its answer: what the host may do while a modal
  /// loop yields (close the form that holds an open list). A hook set while
  /// another waits replaces it. A hook still waiting when the host ends
  /// fails the test: the loop it was meant for never yielded.
  void RunOnNextYield(std::function<void()> hook);
  bool HasYieldHook() const { return static_cast<bool>(yieldHook_); }

 private:
  /// Takes the waiting hook and runs it.
  void RunYieldHook();
  std::function<void()> yieldHook_;

  // --- Event loops ---
  // -361 is a process window's event request: like 361 it takes the next
  // event of the caller's queue (mask at 272, record token at 266) or
  // writes a null event and yields, but answers nothing in the block.
  // -360 filters the event just taken: 276 = 1 when the test marked it
  // consumed. -414 answers 8 = 1 once the test asked the process to end.
 public:
  enum LoopSelector : int32_t {
    kLoopNextEvent = -361,
    kLoopEventFilter = -360,
    kMustEnd = -414,
  };
  /// Event kinds the helpers post.
  enum PostedKind : uint16_t {
    kPostedMouseDown = 1,
    kPostedMouseUp = 2,
    kPostedKeyDown = 3,
    kPostedAutoKey = 5,
    kPostedUpdate = 6,
    kPostedQuit = 33,
  };
  /// A button press or release at the screen point (h, v).
  void PostMouse(int32_t process, bool down, int16_t h, int16_t v, uint16_t modifiers = 0);
  /// A button press in the part (a porting-layer window part) of the
  /// window, at a point the porting layer finds there; answers that point
  /// on the screen. A window without that part fails the test and posts
  /// nothing.
  ToolboxPoint PostClickInPart(int32_t process, uint32_t window, int16_t part);
  /// A key: its character in bits 0-7 of the message, its key code in
  /// bits 8-15.
  void PostKey(int32_t process, uint8_t character, uint8_t keyCode, uint16_t modifiers = 0,
               bool autoKey = false);
  /// An update of the porting-layer window.
  void PostUpdate(int32_t process, uint32_t window);
  /// The quit event.
  void PostQuit(int32_t process);
  /// From now on -414 answers yes to the process, which also becomes
  /// runnable.
  void AskToEnd(int32_t process);
  /// Yields as the test's process, a round at a time (every other process
  /// runs to its next yield), until two rounds in a row in which every other
  /// live process answered a null event and no event was taken; false, and
  /// a failed test with the latest calls, after maxRounds rounds.
  bool RunUntilQuiescent(int32_t maxRounds);

 private:
  bool AnswerLoop(int32_t selector, BlockView block);
  void LoopEvent(int32_t selector, BlockView block);
  void Post(int32_t process, uint16_t what, uint32_t message, int16_t h, int16_t v,
            uint16_t modifiers);
  // Under the baton: only the running process writes them.
  std::map<int32_t, bool> lastTakenConsumed_;
  std::map<int32_t, bool> answeredNull_;
  uint64_t eventsTaken_ = 0;
};

}  // namespace standin
