/*
 * Plays the host's cooperative processes on real threads, of which only the one holding the baton
 * runs. A host call that yields picks the next runnable process, hands it the baton and blocks
 * until its own turn returns; the test's thread takes part as a process without a thread of its
 * own. The holder is guarded by a mutex, and the remaining state relies on one process running at
 * a time. Events wait in a queue per process, and time moves only when a call or a test moves it.
 * A watchdog counts yields without progress, and teardown ends and joins the threads.
 */
#include "testing/host/ProcessModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <utility>

#include "platform/core/Timeline.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Time.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// Fields of the block the processes read and write.
constexpr int32_t kFlagOffset = 8;
// Offset 266 has three meanings, depending on the selector: an entry token, a window or an
// event-record token. Offset 272 is likewise a process number or an event mask.
constexpr int32_t kEntryOffset = 266;
constexpr int32_t kWindowOffset = 266;
constexpr int32_t kRecordOffset = 266;
constexpr int32_t kProcessOffset = 272;
constexpr int32_t kMaskOffset = 272;
constexpr int32_t kTicksOffset = 276;
constexpr int32_t kStackOffset = 280;
constexpr int32_t kEventTakenOffset = 284;
constexpr int32_t kNameOffset = 310;

// The event record.
constexpr int32_t kEventWhat = 0;
// The message and the time are 32-bit fields at 2 and 6, off a four-byte boundary, so the record
// is written field by field.
constexpr int32_t kEventMessage = 2;
constexpr int32_t kEventWhen = 6;
constexpr int32_t kEventWhereV = 10;
constexpr int32_t kEventWhereH = 12;
constexpr int32_t kEventModifiers = 14;
// Event kinds with a bit in the mask; later ones (the quit event 33) pass
// every mask.
constexpr uint16_t kMaskedKinds = 16;

// Milliseconds and ticks: 100 ms are 6 ticks.
constexpr uint64_t kMillisecondsPerTenth = 100;
constexpr uint64_t kTicksPerTenth = 6;

// Calls shown when the watchdog bites or a process will not end.
constexpr size_t kCallsShown = 20;
// A modal loop's pass: -143 to go on, -144 to yield again.
constexpr size_t kCallsOfAModalPass = 2;

// Unwinds a process thread out of the plug-in's code: thrown from a pending
// call of a process that ended itself (-86) or must be ended. Not a
// std::exception, so that nothing meant for the plug-in's own errors
// catches it.
struct ProcessEnd {};
// Thrown by ThrowIfUnwinding after the watchdog has bitten or when EndAll forces a process out.
// After a bite it reaches the test's own process too, unless EndAll has begun.
struct ProcessUnwind {};

}  // namespace

// The test's process gets an entry but no thread, because the thread that runs the test plays it.
// The clock starts at zero, so tick counts do not depend on the machine.
ProcessModel::ProcessModel(StandInHost& host) : host_(host) {
  auto test = std::make_unique<Process>();
  test->number = kTestProcess;
  processes_[kTestProcess] = std::move(test);
  w32::hooks::SetTickCount(0);
}

ProcessModel::~ProcessModel() {
  // The threads must be joined before the members they use are destroyed.
  EndAll();
  w32::hooks::ResetClock();
}

int32_t ProcessModel::Current() const {
  // Waiting threads read holder_ too whenever they wake, so even the running process reads it
  // under the lock.
  std::lock_guard<std::mutex> lock(mutex_);
  return holder_;
}

bool ProcessModel::Answer(int32_t selector, BlockView block) {
  if (AnswerLoop(selector, block)) return true;
  switch (selector) {
    case kCurrentProcess:
      block.SetI32(kProcessOffset, Current());
      return true;
    case kYield:
    case kYieldOnce:
      // The watchdog is consulted before the baton goes. Yielded may throw, and then this process
      // must not hand over its turn.
      Yielded();
      PassBaton();
      return true;
    // Nobody sleeps: the clock jumps by the whole delay and the caller yields once. A delay of 60
    // ticks moves it about 1000 ms. The jump does not count as progress, so a loop that does
    // nothing but delay still trips the watchdog. The process at 272 is only checked for
    // existence.
    case kDelayProcess: {
      const int32_t process = block.I32(kProcessOffset);
      if (process != 0 && !Find(process)) {
        Failed(selector, block, "the process at 272 was never started");
        return true;
      }
      const int32_t ticks = block.I32(kTicksOffset);
      if (ticks > 0) MoveClock(static_cast<uint32_t>(ticks));
      Yielded();
      PassBaton();
      return true;
    }
    case kStartProcess:
      StartProcess(selector, block);
      return true;
    case kMakeRunnable87:
    case kMakeRunnable88:
      MakeRunnable(selector, block);
      return true;
    case kEndProcess:
      EndProcess(selector, block);
      return true;
    case kBindWindow:
      BindWindow(selector, block);
      return true;
    case kBeginModalTracking:
    case kEndModalTracking:
      ModalTracking(selector, block);
      return true;
    case kWaitForPrinter:
    case kTryPrinter:
    case kReleasePrinter:
      Printer(selector, block);
      return true;
    case kNextEvent:
      NextEvent(selector, block, true);
      return true;
    case kEventAvailable:
      NextEvent(selector, block, false);
      return true;
    default:
      return false;
  }
}

// --- The baton ------------------------------------------------------------------

ProcessModel::Process* ProcessModel::Find(int32_t process) const {
  // Entries are not erased when a process ends, so a finished process is still found; null means
  // the number was never given out.
  auto found = processes_.find(process);
  return found == processes_.end() ? nullptr : found->second.get();
}

ProcessModel::Process& ProcessModel::Running() const { return *Find(Current()); }

// Goes round in number order, starting above the given process and wrapping to the lowest. With
// processes 1 to 3 and 2 asking, the order is 3, 1, 2. When nobody is eligible the asker's own
// number comes back.
int32_t ProcessModel::NextRunnable(int32_t after) const {
  auto eligible = [](const Process& p) {
    return !p.ended && p.runnable && (p.number == kTestProcess || p.hasThread);
  };
  for (auto it = processes_.upper_bound(after); it != processes_.end(); ++it)
    if (eligible(*it->second)) return it->first;
  for (auto it = processes_.begin(); it != processes_.end() && it->first <= after; ++it)
    if (eligible(*it->second)) return it->first;
  return after;
}

void ProcessModel::Hand(int32_t to) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holder_ = to;
  }
  // All waiters share one condition variable and only one of them has the right number. Waking a
  // single thread could wake the wrong one and leave the baton lying.
  baton_.notify_all();
}

void ProcessModel::WaitForBaton(int32_t process) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is checked again after each wake, since a thread also wakes for batons meant for
  // others.
  baton_.wait(lock, [&] { return holder_ == process; });
}

// Returns only when the baton is back, or at once when nobody else can run. Other processes may
// have changed anything in between, so a caller must not keep iterators into shared state across
// it.
void ProcessModel::PassBaton() {
  const int32_t me = Current();
  const int32_t next = NextRunnable(me);
  if (next != me) {
    Hand(next);
    WaitForBaton(me);
  }
  // Checked after the wait, because the watchdog may have bitten or EndAll may have marked this
  // process while it was blocked.
  ThrowIfUnwinding();
  host_.Watches().DeliverPending(me);
}

// ownCalls is the number of logged calls the yield itself accounts for. With 40 calls at the last
// yield and one own call, a log of 41 counts as idle, while 42 means that something else happened
// and resets the count.
void ProcessModel::Yielded(size_t ownCalls) {
  // Only this yield's own calls since the last one: nothing else happened.
  const size_t calls = host_.Calls().size();
  idleYields_ = calls <= callsAtLastYield_ + ownCalls ? idleYields_ + 1 : 0;
  callsAtLastYield_ = calls;
  // Reports once only. During EndAll the watchdog is quiet, because that function limits its
  // rounds itself.
  if (!ending_ && !bitten_ && idleYields_ > watchdogLimit_) {
    bitten_ = true;
    ADD_FAILURE() << "the host's processes yielded " << idleYields_
                  << " times without progress; the latest calls:\n"
                  << RecentCalls();
  }
  ThrowIfUnwinding();
}

void ProcessModel::ThrowIfUnwinding() const {
  // EndAll runs from the destructor on the test's thread, and an exception leaving a destructor
  // would end the program.
  if (ending_ && Current() == kTestProcess) return;
  if (bitten_ || Running().unwinding) throw ProcessUnwind{};
}

// Restarts the watchdog's count after something that other processes can react to, such as a
// posted event or a new process.
void ProcessModel::Progress() {
  idleYields_ = 0;
  callsAtLastYield_ = host_.Calls().size();
}

std::string ProcessModel::RecentCalls() const {
  const auto& calls = host_.Calls();
  // With 50 calls in the log the dump begins at index 30; with 20 or fewer it shows them all.
  const size_t first = calls.size() > kCallsShown ? calls.size() - kCallsShown : 0;
  std::string dump;
  for (size_t i = first; i < calls.size(); ++i)
    dump += DumpBlock(calls[i].selector, calls[i].arrived.data());
  return dump;
}

uint32_t ProcessModel::Ticks() const {
  // Widened before the multiplication, since six times a large 32-bit count would wrap.
  // Multiplying first keeps precision: 1000 ms give 60 ticks.
  return static_cast<uint32_t>(uint64_t{w32::GetTickCount()} * kTicksPerTenth /
                               kMillisecondsPerTenth);
}

void ProcessModel::MoveClock(uint32_t ticks) {
  // The one count the input timeline moves too, so both see the same ticks.
  w32::hooks::SetTickCount(AdvanceTickCount(w32::GetTickCount(), ticks));
}

void ProcessModel::Failed(int32_t selector, BlockView block, const std::string& why) {
  // The block is dumped before the error is written into it, so the report shows it as the failing
  // call left it.
  ADD_FAILURE() << why << "\n" << DumpBlock(selector, block.Bytes());
  block.SetI16(kErrorOffset, kHostFailed);
}

// --- Process threads ------------------------------------------------------------

void* ProcessModel::ThreadMain(void* start) {
  auto* begin = static_cast<ThreadStart*>(start);
  ProcessModel* model = begin->model;
  Process* process = begin->process;
  // The start record belongs to the new thread once pthread_create succeeds. The process itself
  // stays owned by the model's map.
  delete begin;
  model->RunProcess(*process);
  return nullptr;
}

// The thread's whole life: it waits for its first turn, runs the entry, and passes the baton on
// without waiting for it again. If the process must go before its first turn, the entry is
// skipped.
void ProcessModel::RunProcess(Process& process) {
  WaitForBaton(process.number);
  if (!bitten_ && !process.unwinding) {
    // No exception may leave the thread function, which would end the program. The two unwinding
    // types are expected ends; anything else is reported as a failure.
    try {
      process.entry();
    } catch (const ProcessEnd&) {
    } catch (const ProcessUnwind&) {
    } catch (...) {
      ADD_FAILURE() << "process " << process.number << " let an exception out of its entry";
    }
  }
  // Set before the next process is chosen, or NextRunnable could pick this one again and the baton
  // would go to a thread that is finishing.
  process.ended = true;
  Progress();
  Hand(NextRunnable(process.number));
}

// Creates the thread and registers the process, but the caller keeps the baton: the new process
// first runs when somebody yields.
void ProcessModel::StartProcess(int32_t selector, BlockView block) {
  auto entry = reinterpret_cast<void (*)()>(
      Tokens().Resolve(block.U32(kEntryOffset), TokenKind::kProcessEntry));
  if (!entry) {
    Failed(selector, block, "the word at 266 is not a live process-entry token");
    return;
  }
  auto process = std::make_unique<Process>();
  process->number = nextNumber_;
  process->name = block.Text(kNameOffset);
  // The plug-in passes the size negated: FFFF8000 becomes 32768. Subtracting as unsigned avoids
  // signed overflow. The size is only recorded for tests; the thread gets kStackSize.
  process->stackSize = static_cast<int32_t>(0u - block.U32(kStackOffset));
  process->entry = entry;
  process->hasThread = true;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackSize);
  auto* start = new ThreadStart{this, process.get()};
  const int failed = pthread_create(&process->thread, &attributes, &ThreadMain, start);
  pthread_attr_destroy(&attributes);
  if (failed != 0) {
    // No thread took the record over, so it is freed here. The process number has not been used up
    // and goes to the next attempt.
    delete start;
    Failed(selector, block, "no thread could be made for the new process");
    return;
  }
  ++nextNumber_;
  block.SetI32(kProcessOffset, process->number);
  // The thread may already exist, but it blocks until the baton names its number, which cannot
  // happen before this entry is in the map. Moving the pointer leaves the Process at the address
  // the thread was given.
  processes_[process->number] = std::move(process);
  Progress();
}

void ProcessModel::MakeRunnable(int32_t selector, BlockView block) {
  const int32_t number = block.I32(kProcessOffset);
  // Zero stands for the calling process.
  Process* process = number == 0 ? &Running() : Find(number);
  if (!process) {
    Failed(selector, block, "the process at 272 was never started");
    return;
  }
  // Undoes Hold. The process is only eligible again; it runs when its turn comes round.
  process->runnable = true;
}

void ProcessModel::EndProcess(int32_t selector, BlockView block) {
  // The test's thread has no RunProcess beneath it to catch the unwinding.
  if (Current() == kTestProcess) {
    Failed(selector, block, "-86 from the test's own process");
    return;
  }
  // The call never returns: the thread unwinds to its start and passes the
  // baton on from there.
  throw ProcessEnd{};
}

void ProcessModel::BindWindow(int32_t selector, BlockView block) {
  const int32_t number = block.I32(kProcessOffset);
  const int32_t process = number == 0 ? Current() : number;
  if (!Find(process)) {
    Failed(selector, block, "the process at 272 was never started");
    return;
  }
  // Binding a window again replaces its former process.
  windows_[block.U32(kWindowOffset)] = process;
}

// One tracking pair may be open at a time across all processes, with 0 in trackingProcess_ meaning
// none. The closing call counts the pair and checks the watchdog, but does not pass the baton: the
// test's hook acts in the middle of the loop instead.
void ProcessModel::ModalTracking(int32_t selector, BlockView block) {
  if (selector == kBeginModalTracking) {
    if (trackingProcess_ != 0) {
      Failed(selector, block, "-143 again before its -144");
      return;
    }
    trackingProcess_ = Current();
    return;
  }
  if (trackingProcess_ == 0) {
    Failed(selector, block, "-144 without a -143 before it");
    return;
  }
  trackingProcess_ = 0;
  ++trackingPairs_;
  Yielded(kCallsOfAModalPass);
  RunYieldHook();
}

void ProcessModel::Printer(int32_t selector, BlockView block) {
  const int32_t me = Current();
  switch (selector) {
    case kWaitForPrinter:
      // Checked again after each turn, because another waiting process may have taken the printer
      // in the meantime. A process that already holds it passes straight through; holds are not
      // counted, so one release frees it.
      while (printerHolder_ != 0 && printerHolder_ != me) {
        Yielded();
        PassBaton();
      }
      printerHolder_ = me;
      block.SetI32(kProcessOffset, me);
      return;
    case kTryPrinter:
      if (printerHolder_ != 0 && printerHolder_ != me) {
        // The try does not wait; 0 says that another process holds the printer.
        block.SetI32(kProcessOffset, 0);
        return;
      }
      printerHolder_ = me;
      block.SetI32(kProcessOffset, me);
      return;
    default:
      if (printerHolder_ != me) {
        Failed(selector, block, "-105 from a process that does not hold the printer");
        return;
      }
      printerHolder_ = 0;
      return;
  }
}

std::deque<HostEvent>::iterator ProcessModel::ShowNextEvent(int32_t selector, BlockView block,
                                                            bool* live) {
  // Writes the first queued event that the mask admits into the caller's record and returns its
  // place without removing it. The end of the queue means a null event was shown, or, with live
  // false, that the record token was bad.
  auto& events = Running().events;
  auto* record = static_cast<uint8_t*>(
      Tokens().Resolve(block.U32(kRecordOffset), TokenKind::kHostEventRecord));
  *live = record != nullptr;
  if (!record) {
    Failed(selector, block, "the word at 266 is not a live event-record token");
    return events.end();
  }
  const uint32_t mask = block.U32(kMaskOffset);
  auto found = std::find_if(events.begin(), events.end(), [mask](const HostEvent& e) {
    // Mask 2 admits kind 1 but not kind 3. Kinds from 16 up are tested first, which also keeps a
    // shift by 33 from happening.
    return e.what >= kMaskedKinds || (mask >> e.what & 1u) != 0;
  });
  // Without a match the record gets a default event stamped with the current ticks; a queued event
  // keeps the time of its posting.
  HostEvent event;
  event.when = Ticks();
  if (found != events.end()) event = *found;
  WriteShort(record + kEventWhat, static_cast<int16_t>(event.what));
  WriteWord(record + kEventMessage, event.message);
  WriteWord(record + kEventWhen, event.when);
  WriteShort(record + kEventWhereV, event.whereV);
  WriteShort(record + kEventWhereH, event.whereH);
  WriteShort(record + kEventModifiers, static_cast<int16_t>(event.modifiers));
  return found;
}

void ProcessModel::NextEvent(int32_t selector, BlockView block, bool take) {
  bool live = false;
  const auto found = ShowNextEvent(selector, block, &live);
  if (!live) return;
  auto& events = Running().events;
  const bool some = found != events.end();
  // Peeking sets the flag byte at 8, leaves the queue alone and does not yield.
  if (!take) {
    block.Bytes()[kFlagOffset] = some ? 1 : 0;
    return;
  }
  // Written before the event is taken, since an empty answer yields there and may unwind instead
  // of returning.
  block.SetI16(kEventTakenOffset, some ? 1 : 0);
  TakeShownEvent(found);
}

// The iterator must come from a ShowNextEvent with no post in between, because adding to a deque
// invalidates its iterators.
void ProcessModel::TakeShownEvent(std::deque<HostEvent>::iterator found) {
  auto& events = Running().events;
  if (found != events.end()) {
    events.erase(found);
    ++eventsTaken_;
    return;
  }
  // Noted before the yield, so that RunUntilQuiescent can see that this process found nothing to
  // do.
  answeredNull_[Current()] = true;
  // Waiting for an event gives the other processes their turn.
  Yielded();
  PassBaton();
}

// --- For tests ------------------------------------------------------------------

void ProcessModel::AdvanceTicks(uint32_t ticks) {
  MoveClock(ticks);
  Progress();
}

void ProcessModel::Post(int32_t process, const HostEvent& event) {
  Process* target = Find(process);
  if (!target) {
    ADD_FAILURE() << "an event posted to process " << process << ", which was never started";
    return;
  }
  target->events.push_back(event);
  Progress();
}

size_t ProcessModel::PendingEvents(int32_t process) const {
  const Process* target = Find(process);
  return target ? target->events.size() : 0;
}

// The process is passed over until -87, -88, AskToEnd or EndAll makes it runnable. The test's
// process is refused, so the baton can come back to it.
void ProcessModel::Hold(int32_t process) {
  Process* target = Find(process);
  if (!target || process == kTestProcess) {
    ADD_FAILURE() << "process " << process << " cannot be held";
    return;
  }
  target->runnable = false;
}

bool ProcessModel::RunUntilEnded(int32_t process) {
  const Process* target = Find(process);
  if (!target) return false;
  if (Current() != kTestProcess) {
    ADD_FAILURE() << "RunUntilEnded is for the test's own process";
    return false;
  }
  Progress();
  // Each pass gives the others a turn. The number of passes is limited, so a process that is held
  // or never finishes gives false instead of a hang.
  for (int32_t i = 0; !target->ended && i < watchdogLimit_; ++i) PassBaton();
  return target->ended;
}

std::string ProcessModel::Name(int32_t process) const {
  const Process* target = Find(process);
  return target ? target->name : std::string();
}

int32_t ProcessModel::AskedStackSize(int32_t process) const {
  const Process* target = Find(process);
  return target ? target->stackSize : 0;
}

bool ProcessModel::HasEnded(int32_t process) const {
  const Process* target = Find(process);
  return target && target->ended;
}

int32_t ProcessModel::WindowProcess(uint32_t window) const {
  auto found = windows_.find(window);
  return found == windows_.end() ? 0 : found->second;
}

// Ends the processes in two stages: first they are asked and given turns to finish by themselves,
// then those still alive are reported and forced out by an exception. Afterwards the threads are
// joined and unfinished tracking is reported. A second call does nothing.
void ProcessModel::EndAll() {
  if (ending_) return;
  ending_ = true;
  if (Current() != kTestProcess) {
    ADD_FAILURE() << "the host went while process " << Current() << " was running";
    return;
  }
  auto alive = [this] {
    return std::any_of(processes_.begin(), processes_.end(), [](const auto& entry) {
      return entry.first != kTestProcess && !entry.second->ended;
    });
  };
  // Hands the baton over directly instead of using PassBaton, which would also deliver watches for
  // the test's process.
  auto passOn = [this] {
    const int32_t next = NextRunnable(kTestProcess);
    if (next == kTestProcess) return;
    Hand(next);
    WaitForBaton(kTestProcess);
  };
  for (auto& [number, process] : processes_) {
    if (number == kTestProcess || process->ended) continue;
    process->endAsked = true;
    // A held process would get no turn otherwise, and could neither see the request nor unwind.
    process->runnable = true;
  }
  for (int32_t round = 0; alive() && round < watchdogLimit_; ++round) passOn();
  if (alive()) {
    std::ostringstream names;
    for (auto& [number, process] : processes_) {
      if (number == kTestProcess || process->ended) continue;
      names << ' ' << number << " \"" << process->name << '"';
      // Takes effect when the process next comes back from a yield, where ThrowIfUnwinding throws;
      // one that never ran skips its entry.
      process->unwinding = true;
    }
    ADD_FAILURE() << "processes still running when the host went:" << names.str()
                  << "; the latest calls:\n"
                  << RecentCalls();
    while (alive()) passOn();
  }
  for (auto& [number, process] : processes_) {
    if (!process->hasThread) continue;
    // A process is marked ended shortly before its thread returns, so the join waits for those
    // last steps.
    pthread_join(process->thread, nullptr);
    process->hasThread = false;
  }
  if (trackingProcess_ != 0)
    ADD_FAILURE() << "-143 of process " << trackingProcess_ << " was never ended by -144";
  if (yieldHook_) {
    ADD_FAILURE() << "a hook waited for a -144 that never came";
    // Dropped, so that whatever the hook captured is released here.
    yieldHook_ = nullptr;
  }
}

// --- Modal tracking: the next-yield hook ---

void ProcessModel::RunOnNextYield(std::function<void()> hook) { yieldHook_ = std::move(hook); }

void ProcessModel::RunYieldHook() {
  if (!yieldHook_) return;
  // Taken first: the hook may set the next one, or end the loop that yields.
  std::function<void()> hook = std::exchange(yieldHook_, nullptr);
  hook();
}

}  // namespace standin

// --- Event loops ----------------------------------------------------------------

namespace standin {

namespace {

// -360's answer and -414's.
constexpr int32_t kConsumedOffset = 276;
constexpr int32_t kMustEndOffset = 8;
// A key's code sits above its character in the message.
constexpr uint32_t kKeyCodeShift = 8;

}  // namespace

bool ProcessModel::AnswerLoop(int32_t selector, BlockView block) {
  switch (selector) {
    case kLoopNextEvent:
      LoopEvent(selector, block);
      return true;
    case kLoopEventFilter: {
      if (!Tokens().Resolve(block.U32(kRecordOffset), TokenKind::kHostEventRecord)) {
        Failed(selector, block, "the word at 266 is not a live event-record token");
        return true;
      }
      const int32_t me = Current();
      // Tells whether the event this process last took in its loop was marked as consumed. The
      // mark is cleared on reading, so asking twice gives 1 and then 0; a process that has taken
      // nothing gets 0.
      block.SetI32(kConsumedOffset, lastTakenConsumed_[me] ? 1 : 0);
      lastTakenConsumed_[me] = false;
      return true;
    }
    case kMustEnd:
      // Set by AskToEnd and EndAll and not cleared again, so a loop that polls it sees the request
      // whenever it gets round to asking.
      block.Bytes()[kMustEndOffset] = Running().endAsked ? 1 : 0;
      return true;
    default:
      return false;
  }
}

void ProcessModel::LoopEvent(int32_t selector, BlockView block) {
  bool live = false;
  const auto found = ShowNextEvent(selector, block, &live);
  if (!live) return;
  // Read before the event is taken: taking erases it from the queue, or passes the baton when
  // there was none.
  lastTakenConsumed_[Current()] = found != Running().events.end() && found->consumed;
  TakeShownEvent(found);
}

void ProcessModel::Post(int32_t process, uint16_t what, uint32_t message, int16_t h, int16_t v,
                        uint16_t modifiers) {
  HostEvent event;
  event.what = what;
  event.message = message;
  // Stamped at posting, so an event that waits in the queue keeps its original time.
  event.when = Ticks();
  event.whereH = h;
  event.whereV = v;
  event.modifiers = modifiers;
  Post(process, event);
}

void ProcessModel::PostMouse(int32_t process, bool down, int16_t h, int16_t v,
                             uint16_t modifiers) {
  Post(process, down ? kPostedMouseDown : kPostedMouseUp, 0, h, v, modifiers);
}

// Posts only the press and returns the point, so that a test can post the release at the same
// place. A part the window does not show is a failure and gives a zero point with nothing posted.
ToolboxPoint ProcessModel::PostClickInPart(int32_t process, uint32_t window, int16_t part) {
  ToolboxPoint point;
  if (!tbport::hooks::PointInPart(window, part, &point)) {
    ADD_FAILURE() << "window " << window << " shows no part " << part;
    return {};
  }
  PostMouse(process, true, point.h, point.v);
  return point;
}

void ProcessModel::PostKey(int32_t process, uint8_t character, uint8_t keyCode,
                           uint16_t modifiers, bool autoKey) {
  // Character 0D with key code 24, both hexadecimal, gives the message 240D.
  const uint32_t message = uint32_t{character} | uint32_t{keyCode} << kKeyCodeShift;
  Post(process, autoKey ? kPostedAutoKey : kPostedKeyDown, message, 0, 0, modifiers);
}

void ProcessModel::PostUpdate(int32_t process, uint32_t window) {
  Post(process, kPostedUpdate, window, 0, 0, 0);
}

void ProcessModel::PostQuit(int32_t process) { Post(process, kPostedQuit, 0, 0, 0, 0); }

void ProcessModel::AskToEnd(int32_t process) {
  Process* target = Find(process);
  if (!target || process == kTestProcess) {
    ADD_FAILURE() << "process " << process << " cannot be asked to end";
    return;
  }
  target->endAsked = true;
  // Makes a held process eligible as well, since it must run to notice the request.
  target->runnable = true;
  Progress();
}

// Gives the processes turns until two rounds in a row were quiet: no event taken, no process
// started, and each runnable process answered with a null event and an empty queue. Ended and held
// processes are left out.
bool ProcessModel::RunUntilQuiescent(int32_t maxRounds) {
  if (Current() != kTestProcess) {
    ADD_FAILURE() << "RunUntilQuiescent is for the test's own process";
    return false;
  }
  // A process that answered a null event has yet to see it: only a second
  // quiet round in a row shows that its turn ended where it began.
  bool quietBefore = false;
  for (int32_t round = 0; round < maxRounds; ++round) {
    answeredNull_.clear();
    const uint64_t taken = eventsTaken_;
    const size_t started = processes_.size();
    // Restarts the watchdog each round, because waiting idle is what this function wants to see.
    Progress();
    PassBaton();
    bool quiet = taken == eventsTaken_ && started == processes_.size();
    for (auto& [number, process] : processes_) {
      if (number == kTestProcess || process->ended || !process->runnable) continue;
      // A process that never asked for an event this round gets a false entry here and counts as
      // busy. One that only yields therefore keeps the loop going until maxRounds.
      if (!answeredNull_[number] || !process->events.empty()) quiet = false;
    }
    if (quiet && quietBefore) return true;
    quietBefore = quiet;
  }
  ADD_FAILURE() << "the processes were still busy after " << maxRounds
                << " rounds; the latest calls:\n"
                << RecentCalls();
  return false;
}

}  // namespace standin
