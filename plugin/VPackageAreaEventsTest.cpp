#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VUniStr.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "plugin/VAreaPaneKind1.h"
#include "plugin/VAreaPaneKind4.h"
#include "plugin/VAreaPaneKind5.h"
#include "plugin/VDockWindow.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VPackage.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vpackage_area_events_test {

namespace {

using standin::AreaAnswer;
using standin::AreaEvent;
using standin::PlugInArea;
using standin::TokenKind;
using Lines = std::vector<std::string>;

constexpr uint32_t kPackageType = 0x4E424E58;  // 'NBNX'
constexpr uint32_t kStrList = 0x53545223;      // 'STR#'
// The package resource and its string list are both filed under this id in the test's resource
// set.
constexpr int16_t kPackageId = 300;
constexpr int32_t kWindowId = 1;

/// What the package and its instances did, in order.
struct Trace {
  // Lines gathered since the last Take, so a check sees just what the latest events caused.
  Lines lines;
  // Raised by the instances' constructors and destructors; TearDown demands that made and deleted
  // are equal.
  int32_t made = 0;
  int32_t deleted = 0;
  bool refuseClose = false;
  uint16_t throwOn = 0;  // an event code a window throws on
  // On this event code the window named deleter closes and deletes the
  // window named victim, itself or another.
  uint16_t deleteOn = 0;
  std::string deleter;
  std::string victim;
  std::map<std::string, VPane*> windows;  // the live area windows by name
  // 0 stands for "nothing noted yet": Note fills it once, and later events leave it alone.
  ToolboxPort portAtFirstEvent = 0;

  void Add(std::string line) { lines.push_back(std::move(line)); }
  // Hands over the lines and leaves the list empty for the next step.
  Lines Take() { return std::exchange(lines, {}); }
};

/// The area's name as the block gives it to the instance.
std::string AreaName(void* block) {
  // The block holds a token, not a pointer, so it is resolved first. The name is length-prefixed:
  // the bytes 1, 'A' give "A". A token that does not resolve gives "?", which then shows up in the
  // trace.
  const auto* name = static_cast<const uint8_t*>(standin::Tokens().Resolve(
      VHostAreaBlock(block).GetToken(VHostAreaBlock::kName), TokenKind::kAreaName));
  if (!name) return "?";
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

/// "<area> <code>", then what the event carries besides its code: the
/// message (602: the bytes of its opening record), the modifiers and the
/// point. A focus event of the package's own carries nothing.
std::string Describe(const std::string& name, void* block) {
  uint8_t* bytes = VHostAreaBlock(block).GetEvent();
  if (!bytes) return name + " no event";
  const VHostAreaEvent event(bytes);
  std::string line = name + " " + std::to_string(event.GetCode());
  // For 602 the message is a token, a number the expected lines cannot name, so two bytes of the
  // record behind it are printed instead. AreaEvent::OpenWithRecord(true, false) reads as "record
  // 10".
  if (event.GetCode() == kAreaOpenedWithRecord) {
    const auto* record = static_cast<const uint8_t*>(standin::Tokens().Resolve(
        static_cast<uint32_t>(event.GetMessage()), TokenKind::kAreaOpeningRecord));
    line += record ? " record " + std::to_string(record[24]) + std::to_string(record[25])
                   : " no record";
  } else if (event.GetMessage() != 0) {
    line += " msg " + std::to_string(event.GetMessage());
  }
  if (event.GetModifiers() != 0) line += " mod " + std::to_string(event.GetModifiers());
  int16_t v;
  int16_t h;
  // Copied bytewise, so the reads do not depend on the alignment of the record.
  std::memcpy(&v, bytes + VHostAreaEvent::kWhereV, 2);
  std::memcpy(&h, bytes + VHostAreaEvent::kWhereH, 2);
  // One coordinate other than 0 is enough to print both; a point of 0,0 is left out, which is what
  // tells the package's own focus events from the host's in the focus tests.
  if (v != 0 || h != 0) line += " at " + std::to_string(v) + "," + std::to_string(h);
  return line;
}

/// Notes an event an instance received; the slot must name the receiver.
void Note(Trace& trace, const std::string& name, VPane* self, void* block) {
  EXPECT_EQ(VHostAreaBlock(block).GetInstance(), self) << name << ": the slot names the receiver";
  if (trace.portAtFirstEvent == 0) trace.portAtFirstEvent = tbport::GetPort();
  trace.Add(Describe(name, block));
}

// To be called from a destructor's body, while the pane part of the object still exists and
// IsClosing can be asked. The word "unclosed" exposes an instance that was deleted without being
// closed first.
void NoteDeleted(Trace& trace, const std::string& name, const VPane& self) {
  ++trace.deleted;
  trace.Add(name + (self.IsClosing() ? " deleted" : " deleted unclosed"));
}

// An area window that records its events and can be told through the Trace to throw, to refuse
// closing or to delete a window in the middle of an event. Area windows enter themselves in
// Trace::windows, where a deleter finds its victim by name; detached ones do not.
class TestWindow : public VDockWindow {
 public:
  TestWindow(Trace& trace, void* block)
      : VDockWindow(kWindowId, block), trace_(trace), name_(AreaName(block)) {
    ++trace_.made;
    trace_.windows[name_] = this;
  }
  /// A window without area: detached.
  TestWindow(Trace& trace, std::string name)
      : VDockWindow(kWindowId), trace_(trace), name_(std::move(name)) {
    ++trace_.made;
  }
  ~TestWindow() override {
    auto found = trace_.windows.find(name_);
    // The entry is erased only when it still points to this window, so a detached window, or an
    // older one of the same name, cannot remove another window's entry.
    if (found != trace_.windows.end() && found->second == this) trace_.windows.erase(found);
    NoteDeleted(trace_, name_, *this);
  }

  // The event is noted before anything else, so the trace shows it even when the window then
  // throws or deletes itself. The framework's handling comes last.
  void HandleAreaEvent(void* block) override {
    Note(trace_, name_, this, block);
    // Read into a local before a window may be deleted below.
    const uint16_t code = VHostAreaEvent(VHostAreaBlock(block).GetEvent()).GetCode();
    if (trace_.throwOn != 0 && code == trace_.throwOn) throw std::runtime_error("window failed");
    auto victimFound = trace_.windows.find(trace_.victim);
    // All conditions must hold: deletion is switched on, the code matches, this window is the
    // deleter, and the victim is still alive. A victim already gone is no longer in the map, so it
    // cannot be deleted twice.
    if (trace_.deleteOn != 0 && code == trace_.deleteOn && name_ == trace_.deleter &&
        victimFound != trace_.windows.end()) {
      VPane* victim = victimFound->second;
      // Closing comes before deleting, so that the destructor notes "deleted" and not "deleted
      // unclosed".
      victim->Close();
      delete victim;
      // A window that has just deleted itself must leave at once, since the base handler would run
      // on a dead object. After deleting another window it goes on as usual.
      if (victim == this) return;
    }
    VDockWindow::HandleAreaEvent(block);
  }
  // The same answer is given whether or not the close is forced. With refuseClose set, a forced
  // close therefore proves that the package's side goes ahead against a refusal.
  bool CanClose(bool notForced) override {
    trace_.Add(name_ + (notForced ? " may close?" : " may close? (forced)"));
    return !trace_.refuseClose;
  }
  void OnAreaClosing() override { trace_.Add(name_ + " closing"); }

 private:
  Trace& trace_;
  std::string name_;
};

// Records a design instance. The opened and closing lines come from hooks the framework calls, so
// they show whether the instance was kept (605) or ran for a single event.
class TestDesign : public VAreaPaneKind1 {
 public:
  TestDesign(Trace& trace, void* block)
      : VAreaPaneKind1(kWindowId, block), trace_(trace), name_(AreaName(block)) {
    ++trace_.made;
  }
  ~TestDesign() override { NoteDeleted(trace_, name_, *this); }

  void HandleHostEvent(void* block) override {
    // Noted before the base class handles it, so "A 605" precedes the "A design opened" that the
    // handling brings about.
    Note(trace_, name_, this, block);
    VAreaPaneKind1::HandleHostEvent(block);
  }
  void OnDesignOpened(void*, int32_t) override { trace_.Add(name_ + " design opened"); }
  void OnDesignClosing() override { trace_.Add(name_ + " design closing"); }

 private:
  Trace& trace_;
  std::string name_;
};

/// Output (kind 4) and printing (kind 5) instances record alike.
template <class Base>
class TestInstance : public Base {
 public:
  TestInstance(Trace& trace, void* block)
      : Base(kWindowId, block), trace_(trace), name_(AreaName(block)) {
    ++trace_.made;
  }
  ~TestInstance() override { NoteDeleted(trace_, name_, *this); }

  // As in TestDesign, the event's line precedes the hook's: "A 16", then "A opened". The base is
  // named through the template parameter, so that kinds 4 and 5 each run their own handling.
  void HandleHostEvent(void* block) override {
    Note(trace_, name_, this, block);
    Base::HandleHostEvent(block);
  }
  void OnAreaOpened(void*, int32_t) override { trace_.Add(name_ + " opened"); }
  void OnAreaClosing() override { trace_.Add(name_ + " closing"); }

 private:
  Trace& trace_;
  std::string name_;
};

/// A package whose creators make the recording instances (or nothing).
class AreaPackage : public VPackage {
 public:
  // No start-up record is passed, so the package answers no interface level. The trace is held by
  // reference and must outlive both the package and its instances.
  explicit AreaPackage(Trace& trace) : VPackage(nullptr), trace_(trace) {}

  VPane* DoCreatePlugIn(int32_t routine, void* block) override {
    return Make<TestWindow>("window", routine, block);
  }
  VPane* DoCreateDesignPlugIn(int32_t routine, void* block) override {
    return Make<TestDesign>("design", routine, block);
  }
  VPane* DoCreateOutputPlugIn(int32_t routine, void* block) override {
    return Make<TestInstance<VAreaPaneKind4>>("output", routine, block);
  }
  VPane* DoCreatePrintingPlugIn(int32_t routine, void* block) override {
    return Make<TestInstance<VAreaPaneKind5>>("printing", routine, block);
  }
  // The selector is noted exactly as received, which lets the icon test see that its high 16 bits
  // were not stripped.
  int16_t GetPlugInToolIconID(int32_t routine) override {
    trace_.Add("icon for " + std::to_string(routine));
    return icon;
  }
  void AfterCloseDetachedWindows(int32_t closed) override {
    trace_.Add("after closing " + std::to_string(closed));
  }

  // When false, the creators still note the call but return null.
  bool makes = true;
  // 0 means no icon: event 604 then leaves the host's record as it came.
  int16_t icon = 0;
  ToolboxPort creatorPort = 0;  // a port the creators leave current

 private:
  // The line is added first, so a trace shows the creator was called even when it makes nothing.
  // The instance returned is not owned here; closing events delete it.
  template <class Instance>
  VPane* Make(const char* what, int32_t routine, void* block) {
    trace_.Add(std::string("create ") + what + " for " + std::to_string(routine));
    // Left current on purpose and not put back, so that a test can tell whether the caller
    // restores the port before the first event.
    if (creatorPort != 0) tbport::SetPort(creatorPort);
    if (!makes) return nullptr;
    return new Instance(trace_, block);
  }

  Trace& trace_;
};

// Builds a string list: an i16 count in the machine's order, then each item behind a length byte.
// The three items used in SetUp take 2 + 6 + 8 + 7 = 23 bytes. An item must not exceed 255 bytes,
// or its length would not fit.
std::vector<uint8_t> NativeStrList(const std::vector<std::string>& items) {
  std::vector<uint8_t> out(2);
  const auto count = static_cast<int16_t>(items.size());
  std::memcpy(out.data(), &count, sizeof count);
  for (const std::string& item : items) {
    out.push_back(static_cast<uint8_t>(item.size()));
    out.insert(out.end(), item.begin(), item.end());
  }
  return out;
}

// These two are the host selectors TearDown accepts; a call with a different one fails the test.
constexpr int32_t kLookSelector = -164;
constexpr int32_t kPreferencesFolderSelector = -115;

/// A package with area routines 1 ("_Area") and 3 ("%Other"), the package
/// of the process for the test, fed by the host's area driver.
class AreaEvents : public ::testing::Test {
 protected:
  // The order matters: the session first, since it sets a resource file of its own; then the
  // test's file; then the package, whose constructor reads that file; and the registration last.
  void SetUp() override {
    // The bridge makes the plug-in's own file the package's: ours replaces
    // it for the test.
    session_ = std::make_unique<HostSession>(host_);
    savedFile_ = VPackage::GetResourceFile();
    image_ = gMemoryManager->NewHandle(0, 0);
    set_ = std::make_unique<VMemoryResourceSet>(image_, true);
    VUniStr255 name;
    name.SetFromWinCString("TestPack");
    const uint8_t package[2] = {};
    set_->AddResource(kPackageType, kPackageId, &name, package, sizeof package);
    // An item's place in the list, counted from 1, is its routine number: "_Area" is 1 and
    // "%Other" is 3, while "Routine" at 2 is no area routine.
    const std::vector<uint8_t> routines = NativeStrList({"_Area", "Routine", "%Other"});
    set_->AddResource(kStrList, kPackageId, nullptr, routines.data(),
                      static_cast<int32_t>(routines.size()));
    VPackage::SetResourceFile(set_.get());

    package_ = std::make_unique<AreaPackage>(trace_);
    savedPackage_ = VPackage::GetPackage();
    VPackage::SetPackage(package_.get());
    // Taken before a test makes its instances, so TearDown can tell a leaked pane token from those
    // that were there already.
    instances_ = standin::Tokens().LiveCount(TokenKind::kPane);
    // The usual route for events; some tests replace it to reach another package or to catch an
    // exception.
    host_.Areas().SetDelivery(
        [this](int32_t selector, void* block) { package_->Dispatch(selector, block, &result_); });
  }

  // Runs the set-up backwards. The package is unregistered before it is destroyed, the saved file
  // is back in place before the set dies, and the image handle is disposed of only after the set
  // that uses it and before the session ends.
  void TearDown() override {
    EXPECT_EQ(trace_.made, trace_.deleted) << "every instance made is deleted";
    EXPECT_EQ(standin::Tokens().LiveCount(TokenKind::kPane), instances_);
    // The dispatch asks nothing of the host; an opening window asks for
    // its look and for the folder of its layout file.
    for (const auto& call : host_.Calls()) {
      EXPECT_TRUE(call.selector == kLookSelector || call.selector == kPreferencesFolderSelector)
          << "area events ask nothing else of the host: " << call.selector;
    }
    VPackage::SetPackage(savedPackage_);
    package_.reset();
    VPackage::SetResourceFile(savedFile_);
    set_.reset();
    gMemoryManager->DisposeHandle(image_);
    session_.reset();
  }

  // Selector 1 is the routine "_Area"; tests pass a larger one to check how the high bits are
  // treated.
  PlugInArea& Area(const char* name, int32_t selector = 1) {
    return host_.Areas().Add(selector, name);
  }
  AreaAnswer Send(PlugInArea& area, const AreaEvent& event) {
    return host_.Areas().Send(area, event);
  }
  // Null for an empty slot and for a token whose instance has died, so it is fit for checking that
  // an instance is gone.
  VPane* InSlot(const PlugInArea& area) {
    return static_cast<VPane*>(
        standin::Tokens().Resolve(area.SlotToken(), TokenKind::kPane));
  }
  int32_t KindInSlot(const PlugInArea& area) { return package_->GetInstanceKind(InSlot(area)); }

  // Members are destroyed in reverse order, so the host outlives the session that uses it, and the
  // trace outlives the package that refers to it.
  standin::StandInHost host_;
  std::unique_ptr<HostSession> session_;
  Trace trace_;
  std::unique_ptr<AreaPackage> package_;
  int32_t result_ = 0;

 private:
  VResourceFile* savedFile_ = nullptr;
  VMemoryHandle image_ = 0;
  std::unique_ptr<VMemoryResourceSet> set_;
  VPackage* savedPackage_ = nullptr;
  size_t instances_ = 0;
};

// --- Opening ------------------------------------------------------------------------

TEST_F(AreaEvents, OpeningEventsMakeTheKindTheirTableChoosesAndDeliverTheSameEvent) {
  struct Case {
    AreaEvent event;
    int32_t selector;
    int32_t kind;
    Lines opened;
    Lines closed;  // by 17
  };
  // A window is asked whether it may close, an output or printing instance is not; the two lists
  // differ by that one line.
  const Lines kOutputClosed = {"A 17", "A closing", "A deleted"};
  const Lines kWindowClosed = {"A 17", "A may close?", "A closing", "A deleted"};
  // For 16, a message other than 0 chooses printing, even -1 with modifiers; otherwise modifiers
  // other than 0 choose a window, and neither chooses output. For 602 the record's second printed
  // byte chooses printing, else the first chooses a window, else output. The selector 0x00020001
  // is 2 * 65536 + 1 = 131073, whose low 16 bits name routine 1.
  const Case kCases[] = {
      {AreaEvent::Open(0, 0), 1, kOutputKind,
       {"create output for 1", "A 16", "A opened"}, kOutputClosed},
      {AreaEvent::Open(0, 0x100), 1, kAreaWindowKind,
       {"create window for 1", "A 16 mod 256"}, kWindowClosed},
      {AreaEvent::Open(7, 0), 1, kPrintingKind,
       {"create printing for 1", "A 16 msg 7", "A opened"}, kOutputClosed},
      {AreaEvent::Open(-1, 0x100), 1, kPrintingKind,
       {"create printing for 1", "A 16 msg -1 mod 256", "A opened"}, kOutputClosed},
      {AreaEvent::OpenWithRecord(false, false), 1, kOutputKind,
       {"create output for 1", "A 602 record 00", "A opened"}, kOutputClosed},
      {AreaEvent::OpenWithRecord(true, false), 1, kAreaWindowKind,
       {"create window for 1", "A 602 record 10"}, kWindowClosed},
      {AreaEvent::OpenWithRecord(false, true), 1, kPrintingKind,
       {"create printing for 1", "A 602 record 01", "A opened"}, kOutputClosed},
      {AreaEvent::OpenWithRecord(true, true), 1, kPrintingKind,
       {"create printing for 1", "A 602 record 11", "A opened"}, kOutputClosed},
      // The creators get the selector as it came; the routine is its low
      // 16 bits.
      {AreaEvent::Open(0, 1), 0x00020001, kAreaWindowKind,
       {"create window for 131073", "A 16 mod 1"}, kWindowClosed},
      {AreaEvent::Open(0, 0), 3, kOutputKind,
       {"create output for 3", "A 16", "A opened"}, kOutputClosed},
  };
  for (const Case& c : kCases) {
    // The second line is the one for the opening event, which names the case in a failure message.
    SCOPED_TRACE(c.opened[1]);
    PlugInArea& area = Area("A", c.selector);
    Send(area, c.event);
    EXPECT_EQ(trace_.Take(), c.opened);
    EXPECT_EQ(KindInSlot(area), c.kind);

    // Fetched before the close, because the slot no longer leads to the instance afterwards.
    VPane* instance = InSlot(area);
    Send(area, AreaEvent::Close());
    EXPECT_EQ(trace_.Take(), c.closed);
    EXPECT_EQ(InSlot(area), nullptr) << "the slot's token died with the instance";
    // Only compared: an instance that stayed listed after its deletion
    // would still be found.
    EXPECT_EQ(package_->GetInstanceKind(instance), kNoInstance);
  }
}

// The slot stays 0, so later events find no receiver. The message comes back as the 0 that was
// sent, even for the close, where a refusing window would have left kCloseRefused.
TEST_F(AreaEvents, ACreatorThatMakesNothingLeavesLaterEventsIgnored) {
  package_->makes = false;
  PlugInArea& area = Area("A");
  Send(area, AreaEvent::Open(0, 1));
  EXPECT_EQ(trace_.Take(), Lines{"create window for 1"});
  EXPECT_EQ(area.SlotToken(), 0u);
  for (const AreaEvent& event : {AreaEvent::Click(), AreaEvent::FocusGained(),
                                 AreaEvent::Close(), AreaEvent::EndDesign()}) {
    const AreaAnswer answer = Send(area, event);
    EXPECT_EQ(answer.message, 0);
  }
  EXPECT_TRUE(trace_.Take().empty());
}

// The local package reads the same resource file, so routine 1 is an area routine for it too, and
// its creators return null. The delivery refers to that local object, so no event may be sent once
// the test ends.
TEST_F(AreaEvents, TheFrameworksPackageMakesNoInstances) {
  VPackage plain(nullptr);
  host_.Areas().SetDelivery(
      [&plain](int32_t selector, void* block) { plain.Dispatch(selector, block, nullptr); });
  PlugInArea& area = Area("A");
  for (const AreaEvent& event :
       {AreaEvent::Open(0, 1), AreaEvent::OpenWithRecord(true, false), AreaEvent::KeepDesign(),
        AreaEvent::DesignDraw(), AreaEvent::Click(), AreaEvent::Close()}) {
    SCOPED_TRACE(event.code);
    Send(area, event);
    EXPECT_EQ(area.SlotToken(), 0u);
  }
  EXPECT_TRUE(trace_.Take().empty());
}

// The creator leaves a second port current, yet the first event must see the one that was current
// before the call. The package therefore has to restore the port between creating an instance and
// feeding it, not just at the end of the dispatch.
TEST_F(AreaEvents, CreatorsAndTheirFirstEventRunWithThePortTheyFound) {
  const w32::HDC dcA = w32::CreateCompatibleDC(w32::HDC());
  const w32::HDC dcB = w32::CreateCompatibleDC(w32::HDC());
  const ToolboxPort before = tbport::NewPort(dcA);
  const ToolboxPort other = tbport::NewPort(dcB);
  const ToolboxPort saved = tbport::GetPort();
  tbport::SetPort(before);
  package_->creatorPort = other;

  PlugInArea& area = Area("A");
  Send(area, AreaEvent::Open());
  EXPECT_EQ(trace_.portAtFirstEvent, before);
  Send(area, AreaEvent::Close());
  trace_.Take();

  // The old port is made current before the two are disposed of, so neither goes while it is in
  // use; their device contexts go last.
  tbport::SetPort(saved);
  tbport::DisposePort(before);
  tbport::DisposePort(other);
  w32::DeleteDC(dcA);
  w32::DeleteDC(dcB);
}

// --- Design events -------------------------------------------------------------------

TEST_F(AreaEvents, DesignEventsRunATemporaryDesignInstance) {
  for (const AreaEvent& event : {AreaEvent::DesignDraw(), AreaEvent::Properties(),
                                 AreaEvent::ReleaseData(), AreaEvent::Design603()}) {
    const std::string code = std::to_string(event.code);
    SCOPED_TRACE(code);
    PlugInArea& area = Area("A");
    Send(area, event);
    // "Deleted" without "unclosed" shows the instance was closed first. No opened or closing line
    // appears, unlike with the instance kept at 605.
    EXPECT_EQ(trace_.Take(), (Lines{"create design for 1", "A " + code, "A deleted"}))
        << "made, fed, closed and deleted";
    EXPECT_EQ(InSlot(area), nullptr);
    Send(area, AreaEvent::Click());
    EXPECT_TRUE(trace_.Take().empty()) << "nothing is left in the area";
  }
}

// No second "create design" line may follow 605: event 607 goes to the instance in the slot, and
// 606 closes and deletes it.
TEST_F(AreaEvents, ADesignInstanceKeptAt605GetsTheEventsUntil606) {
  PlugInArea& area = Area("A");
  Send(area, AreaEvent::KeepDesign());
  EXPECT_EQ(trace_.Take(), (Lines{"create design for 1", "A 605", "A design opened"}));
  EXPECT_EQ(KindInSlot(area), kDesignKind);
  Send(area, AreaEvent::Other(607, 3));
  EXPECT_EQ(trace_.Take(), Lines{"A 607 msg 3"});
  Send(area, AreaEvent::EndDesign());
  EXPECT_EQ(trace_.Take(), (Lines{"A 606", "A design closing", "A deleted"}));
  EXPECT_EQ(InSlot(area), nullptr);
}

TEST_F(AreaEvents, ClosingEventsDeleteDesignOutputAndPrintingInstances) {
  struct Case {
    AreaEvent open;
    AreaEvent close;
  };
  // The pairs are crossed on purpose: 17 ends a design instance and 606 ends output and printing
  // ones, so either closing event works for these kinds.
  const Case kCases[] = {
      {AreaEvent::KeepDesign(), AreaEvent::Close()},
      {AreaEvent::Open(0, 0), AreaEvent::EndDesign()},
      {AreaEvent::Open(1, 0), AreaEvent::EndDesign()},
      {AreaEvent::OpenWithRecord(false, true), AreaEvent::Close()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.open.code << " " << c.open.message << " then "
                                    << c.close.code);
    PlugInArea& area = Area("A");
    Send(area, c.open);
    VPane* instance = InSlot(area);
    ASSERT_NE(instance, nullptr);
    // The count runs on through the cases, so each one checks for a rise of one.
    const int32_t deleted = trace_.deleted;
    Send(area, c.close);
    EXPECT_EQ(trace_.deleted, deleted + 1);
    EXPECT_EQ(package_->GetInstanceKind(instance), kNoInstance) << "compared only";
    trace_.Take();
  }
}

// --- Tool icon -------------------------------------------------------------------------

TEST_F(AreaEvents, Event604AnswersTheToolIconOrLeavesTheRecordAlone) {
  // Each field gets its own value, so a byte changed by mistake shows in the comparison.
  AreaEvent event = AreaEvent::ToolIcon();
  event.message = 9;
  event.when = 8;
  event.whereV = 3;
  event.whereH = 4;
  event.modifiers = 5;
  struct Case {
    int16_t icon;
    std::array<uint8_t, 16> record;
  };
  // With an icon, the message at 2 becomes 604 (5C 02 00 00) and the next field, at 6, becomes
  // 12550 = 0x3106 (06 31 00 00); the point and modifiers stay. With icon 0 the 9 and 8 sent there
  // remain.
  const Case kCases[] = {
      {12550, {0x5C, 0x02, 0x5C, 0x02, 0, 0, 0x06, 0x31, 0, 0, 3, 0, 4, 0, 5, 0}},
      {0, {0x5C, 0x02, 9, 0, 0, 0, 8, 0, 0, 0, 3, 0, 4, 0, 5, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.icon);
    package_->icon = c.icon;
    PlugInArea& area = Area("A", 0x00010001);
    EXPECT_EQ(Send(area, event).record, c.record);
    EXPECT_EQ(trace_.Take(), Lines{"icon for 65537"}) << "no instance is made";
    EXPECT_EQ(area.SlotToken(), 0u);
  }
}

// --- Focus ---------------------------------------------------------------------------

/// The host's events of the focus tests carry a point, so that the
/// package's own focus events, which carry only their code, stand out.
AreaEvent At(AreaEvent event) {
  event.whereV = 9;
  event.whereH = 9;
  return event;
}

TEST_F(AreaEvents, TheFocusMovesBetweenAreaWindowsWithEventsOfThePackagesOwn) {
  PlugInArea& a = Area("A");
  PlugInArea& b = Area("B");
  struct Step {
    const char* what;
    PlugInArea& area;
    AreaEvent event;
    Lines lines;
  };
  // The steps form one sequence, each starting from the focus the last one left. A click moves the
  // focus first, sending 22 to the old holder and 21 to the new one, then arrives itself. A 21 or
  // 22 carrying message 1 is delivered but does not change who holds the focus: after "21 with 1
  // for A", a click in B brings no focus events. A 71 makes the focused window lose the focus
  // first, while an unfocused one just receives it.
  const Step kSteps[] = {
      {"open A", a, At(AreaEvent::Open(0, 1)), {"create window for 1", "A 16 mod 1 at 9,9"}},
      {"open B", b, At(AreaEvent::Open(0, 1)), {"create window for 1", "B 16 mod 1 at 9,9"}},
      {"click A, no focus yet", a, At(AreaEvent::Click()), {"A 21", "A 1 at 9,9"}},
      {"click B while A has it", b, At(AreaEvent::Click()), {"A 22", "B 21", "B 1 at 9,9"}},
      {"click the focused B", b, At(AreaEvent::Click()), {"B 1 at 9,9"}},
      {"21 with 1 for A", a, At(AreaEvent::FocusGained(1)), {"B 22", "A 21 msg 1 at 9,9"}},
      {"the focus stayed at B", b, At(AreaEvent::Click()), {"B 1 at 9,9"}},
      {"21 for A", a, At(AreaEvent::FocusGained()), {"B 22", "A 21 at 9,9"}},
      {"the focus is at A", a, At(AreaEvent::Click()), {"A 1 at 9,9"}},
      {"21 for the focused A", a, At(AreaEvent::FocusGained()), {"A 21 at 9,9"}},
      {"71 for B, not focused", b, At(AreaEvent::GiveUpFocus()), {"B 71 at 9,9"}},
      {"71 for the focused A", a, At(AreaEvent::GiveUpFocus()), {"A 22", "A 71 at 9,9"}},
      {"no focus after 71", a, At(AreaEvent::Click()), {"A 21", "A 1 at 9,9"}},
      {"22 with 1 for A", a, At(AreaEvent::FocusLost(1)), {"A 22 msg 1 at 9,9"}},
      {"A kept it", a, At(AreaEvent::Click()), {"A 1 at 9,9"}},
      {"22 for A", a, At(AreaEvent::FocusLost()), {"A 22 at 9,9"}},
      {"A lost it", a, At(AreaEvent::Click()), {"A 21", "A 1 at 9,9"}},
      {"close the focused A", a, At(AreaEvent::Close()),
       {"A 17 at 9,9", "A may close?", "A closing", "A deleted"}},
      {"nothing tells the dead A", b, At(AreaEvent::Click()), {"B 21", "B 1 at 9,9"}},
      {"close B", b, At(AreaEvent::Close()),
       {"B 17 at 9,9", "B may close?", "B closing", "B deleted"}},
  };
  // Counted after both areas exist, so a token the package made for its own focus events and did
  // not release would raise the number.
  const size_t records = standin::Tokens().LiveCount(TokenKind::kAreaEventRecord);
  const size_t slots = standin::Tokens().LiveCount(TokenKind::kAreaSlot);
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    const AreaAnswer answer = Send(step.area, step.event);
    EXPECT_TRUE(answer.blockRestored) << "the host's tokens are back at 0 and 12";
    EXPECT_EQ(trace_.Take(), step.lines);
  }
  EXPECT_EQ(standin::Tokens().LiveCount(TokenKind::kAreaEventRecord), records);
  EXPECT_EQ(standin::Tokens().LiveCount(TokenKind::kAreaSlot), slots);
}

TEST_F(AreaEvents, TheHostsBlockIsPutBackWhenAWindowFailsOnAFocusEvent) {
  PlugInArea& a = Area("A");
  PlugInArea& b = Area("B");
  Send(a, AreaEvent::Open(0, 1));
  Send(b, AreaEvent::Open(0, 1));
  // Gives A the focus, so that the later click in B has to send A a 22 first.
  Send(a, AreaEvent::Click());
  trace_.Take();

  bool threw = false;
  // Catches the window's exception here, so that it does not pass through the host's driver and
  // the block can still be examined.
  host_.Areas().SetDelivery([&](int32_t selector, void* block) {
    try {
      package_->Dispatch(selector, block, &result_);
    } catch (const std::runtime_error&) {
      threw = true;
    }
  });
  trace_.throwOn = kAreaFocusLost;
  const size_t records = standin::Tokens().LiveCount(TokenKind::kAreaEventRecord);
  const AreaAnswer answer = Send(b, AreaEvent::Click());
  EXPECT_TRUE(threw);
  // The failure ends the dispatch: B gets neither its 21 nor the click.
  EXPECT_EQ(trace_.Take(), Lines{"A 22"});
  EXPECT_TRUE(answer.blockRestored);
  EXPECT_EQ(standin::Tokens().LiveCount(TokenKind::kAreaEventRecord), records)
      << "the package's record token is released";

  // Throwing must be off before the windows are closed, and both must close for the teardown's
  // count to agree.
  trace_.throwOn = 0;
  Send(a, AreaEvent::Close());
  Send(b, AreaEvent::Close());
  trace_.Take();
}

// A focus event's handler that deletes a window, the one the host's event
// is for or another: nothing more reaches the dead window, and the focus
// is nowhere afterwards, so a click on the one left gives it the focus.
TEST_F(AreaEvents, AWindowDeletedByAFocusEventGetsNothingMore) {
  struct Case {
    const char* name;
    uint16_t on;
    const char* deleter;
    const char* victim;
    bool toA;  // else the host's event is for B
    AreaEvent event;
    Lines lines;
  };
  // In the third case the click in B makes the package send 22 to A, whose handler deletes B. The
  // 21 and the click meant for B must then be dropped, though the dispatch began with B as its
  // receiver.
  const Case kCases[] = {
      {"A, focused, deletes itself on the 22 that 71 brings", kAreaFocusLost, "A", "A", true,
       AreaEvent::GiveUpFocus(), {"A 22", "A deleted"}},
      {"B deletes itself on the 21 a click brings", kAreaFocusGained, "B", "B", false,
       AreaEvent::Click(), {"A 22", "B 21", "B deleted"}},
      {"A deletes B on the 22 a click in B brings", kAreaFocusLost, "A", "B", false,
       AreaEvent::Click(), {"A 22", "B deleted"}},
      {"A deletes B on the 22 that 21 for B brings", kAreaFocusLost, "A", "B", false,
       AreaEvent::FocusGained(), {"A 22", "B deleted"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlugInArea& a = Area("A");
    PlugInArea& b = Area("B");
    Send(a, AreaEvent::Open(0, 1));
    Send(b, AreaEvent::Open(0, 1));
    Send(a, AreaEvent::Click());
    trace_.Take();

    // Switched on only after both windows are open and A holds the focus, so the preparing events
    // cannot set off the deletion.
    trace_.deleteOn = c.on;
    trace_.deleter = c.deleter;
    trace_.victim = c.victim;
    const AreaAnswer answer = Send(c.toA ? a : b, c.event);
    trace_.deleteOn = 0;
    EXPECT_TRUE(answer.blockRestored);
    EXPECT_EQ(trace_.Take(), c.lines);

    const bool aLeft = std::string(c.victim) == "B";
    PlugInArea& left = aLeft ? a : b;
    const std::string name = aLeft ? "A" : "B";
    Send(left, AreaEvent::Click());
    // A 21 ahead of the click shows that the survivor did not hold the focus, and the absence of
    // other lines that no dead window was told of the change.
    EXPECT_EQ(trace_.Take(), (Lines{name + " 21", name + " 1"}));
    Send(left, AreaEvent::Close());
    trace_.Take();
  }
}

// --- Closing ---------------------------------------------------------------------------

TEST_F(AreaEvents, AWindowThatRefusesToCloseStaysUntilTheHostForcesIt) {
  PlugInArea& area = Area("A");
  Send(area, AreaEvent::Open(0, 1));
  trace_.Take();
  trace_.refuseClose = true;

  // The refusal reaches the host through the event's message, and the window stays listed and in
  // its slot.
  EXPECT_EQ(Send(area, AreaEvent::Close()).message, kCloseRefused);
  EXPECT_EQ(trace_.Take(), (Lines{"A 17", "A may close?"}));
  EXPECT_EQ(KindInSlot(area), kAreaWindowKind);

  // The window still answers no, but a forced close goes ahead anyway and leaves the message at
  // 130.
  EXPECT_EQ(Send(area, AreaEvent::Close(kForcedClose)).message, kForcedClose);
  EXPECT_EQ(trace_.Take(),
            (Lines{"A 17 msg 130", "A may close? (forced)", "A closing", "A deleted"}));

  // The host still names the dead window.
  ASSERT_NE(area.SlotToken(), 0u);
  for (const AreaEvent& event : {AreaEvent::Click(), AreaEvent::Close(kForcedClose)})
    Send(area, event);
  EXPECT_TRUE(trace_.Take().empty());
}

TEST_F(AreaEvents, EventsForDetachedWindowsStrangersAndEmptySlotsAreDropped) {
  auto* detached = new TestWindow(trace_, "X");
  VPane stranger(nullptr, nullptr);
  const uint32_t strangerToken = stranger.GetPaneToken();
  // The temporary pane dies at the end of this statement, so its token is already released when
  // the cases use it.
  const uint32_t deadToken = VPane(nullptr, nullptr).GetPaneToken();
  struct Case {
    const char* name;
    uint32_t token;
  };
  const Case kCases[] = {
      {"empty", 0},
      {"a released token", deadToken},
      {"an instance in no list", strangerToken},
      {"a detached window", detached->GetInstanceToken()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlugInArea& area = Area("A");
    // Put in by hand, with no opening event, to give the package slots it did not fill itself.
    area.SetSlotToken(c.token);
    for (const AreaEvent& event : {AreaEvent::Click(), AreaEvent::FocusGained(),
                                   AreaEvent::GiveUpFocus(), AreaEvent::Close(kForcedClose),
                                   AreaEvent::EndDesign()})
      Send(area, event);
    EXPECT_TRUE(trace_.Take().empty());
    EXPECT_EQ(trace_.deleted, 0);
  }
  // The events must not have deleted it, so the test does; the line this adds is thrown away.
  delete detached;
  trace_.Take();
}

// The windows enter the package's detached list themselves, so no pointers are kept here. The
// parameter is the number 1 itself, passed in place of an address. They are not asked whether they
// may close, and the hook afterwards receives their number, 2.
TEST_F(AreaEvents, Notice4With1ClosesThenDeletesEveryDetachedWindow) {
  new TestWindow(trace_, "X");
  new TestWindow(trace_, "Y");
  package_->Dispatch(kNotice4, reinterpret_cast<void*>(intptr_t{1}), nullptr);
  EXPECT_EQ(trace_.Take(), (Lines{"X deleted", "Y deleted", "after closing 2"}));
}

}  // namespace

}  // namespace vpackage_area_events_test
