/*
 * Tests the dialog's modal and modeless runs against a scripted host. Tests queue the steps or
 * events the host will report, run a dialog that traces its virtual operations, and compare two
 * records: the selectors and block fields that reached the host, and the ordered trace. Steps that
 * carry a check run test code while the form is open. Construction itself makes host calls, so
 * tests that compare a run's whole call list clear the calls once the dialog exists.
 */
#include "plugin/VHostDialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgeTestSupport.h"
#include "panes/VKeyStroke.h"
#include "panes/VPane.h"
#include "panes/VPaneMessage.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Windows.h"
#include "testing/HostSession.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/StandInHost.h"

namespace vhost_dialog_test {

namespace {

using host_bridge_test::Selectors;
using standin::FormRunModel;
using Step = standin::FormRunModel::Step;
using Trace = std::vector<std::string>;

// Converts a name for comparison. An empty name leaves two spaces in a trace entry, as in
// "OnAccept  1".
std::string Text(VString& text) {
  char bytes[256] = {};
  text.GetCString8(bytes, sizeof bytes, kWindowsCharset);
  return bytes;
}

// Copies the bytes instead of casting the pointer, so the offset need not be aligned.
int16_t I16At(const uint8_t* block, int32_t offset) {
  int16_t value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

int32_t I32At(const uint8_t* block, int32_t offset) {
  int32_t value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

/// A dialog that notes its virtual operations and lets a test act in them.
class TraceDialog : public VHostDialog {
 public:
  // The trace is held by reference and written from the destructor too, so it must outlive the
  // dialog.
  TraceDialog(VPane* owner, const char* form, Trace& trace)
      : VHostDialog(owner, form), trace_(trace) {}
  ~TraceDialog() override { trace_.push_back("deleted"); }

  // The defaults let a run open, end at the first accept or cancel, and ignore objects; a test
  // replaces just the hooks it needs.
  std::function<bool()> beforeOpen = [] { return true; };
  std::function<bool()> afterOpen = [] { return true; };
  std::function<bool(const std::string&)> onAccept = [](const std::string&) { return true; };
  std::function<bool(const std::string&)> onCancel = [](const std::string&) { return true; };
  std::function<void(const std::string&)> onObject = [](const std::string&) {};
  std::function<VPane*(VString&, void*)> newArea = [](VString&, void*) { return nullptr; };

  void AfterModelessClose() override { trace_.push_back("AfterModelessClose"); }
  bool OnAccepted() override {
    trace_.push_back("OnAccepted");
    return true;
  }
  bool OnCancel(VString& name, int16_t page) override {
    trace_.push_back("OnCancel " + Text(name) + " " + std::to_string(page));
    return onCancel(Text(name));
  }
  bool OnAccept(VString& name, int16_t page) override {
    trace_.push_back("OnAccept " + Text(name) + " " + std::to_string(page));
    return onAccept(Text(name));
  }
  VPane* NewAreaObject(VString& name, void* parameters) override {
    trace_.push_back("NewAreaObject " + Text(name));
    return newArea(name, parameters);
  }
  bool BeforeOpen() override {
    // The state shows as 1 here, the value RunModal and RunModeless set just around this call and
    // reset to closed after it.
    trace_.push_back("BeforeOpen state " + std::to_string(GetState()));
    return beforeOpen();
  }
  bool AfterOpen() override {
    trace_.push_back("AfterOpen");
    return afterOpen();
  }
  void BeforeClose() override { trace_.push_back("BeforeClose"); }
  void OnObjectEvent(VString& name, int16_t page) override {
    // Form event 20 reaches the same operation as a step's report, so the suffix keeps the two
    // apart in the trace.
    trace_.push_back("OnObjectEvent " + Text(name) + " " + std::to_string(page) +
                     (IsRaisedByEvent20() ? " raised" : ""));
    onObject(Text(name));
  }
  void OnFormEvent27(int16_t page) override { trace_.push_back("27 " + std::to_string(page)); }
  void OnFormEvent29(int16_t page) override { trace_.push_back("29 " + std::to_string(page)); }
  void OnFormEvent14(VString& name, int16_t) override { trace_.push_back("14 " + Text(name)); }
  void OnFormEvent15(VString& name, int16_t) override { trace_.push_back("15 " + Text(name)); }
  void OnMenuItem1() override { trace_.push_back("item 1"); }
  void OnMenuItem3() override { trace_.push_back("item 3"); }
  void OnMenuItem4() override { trace_.push_back("item 4"); }
  void OnMenuItem5() override { trace_.push_back("item 5"); }
  void OnMenuItem6() override { trace_.push_back("item 6"); }
  void OnMenuItem7() override { trace_.push_back("item 7"); }
  void OnFormEvent17(VString& name, int16_t, VKeyStroke& key) override { Key("17", name, key); }
  void OnFormEvent28(VString& name, int16_t, VKeyStroke& key) override { Key("28", name, key); }
  void OnFormEvent4(VString& name, int16_t page, int32_t x, int32_t y, bool a, bool b,
                    bool c) override {
    Click("4", name, page, x, y, a, b, c);
  }
  void OnFormEvent25(VString& name, int16_t page, int32_t x, int32_t y, bool a, bool b,
                     bool c) override {
    Click("25", name, page, x, y, a, b, c);
  }
  void OnFormEvent13(VString& name, int16_t page, int32_t x, int32_t y) override {
    trace_.push_back("13 " + Text(name) + " " + std::to_string(page) + " " + std::to_string(x) +
                     "," + std::to_string(y));
  }
  void OnFormEvent10() override { trace_.push_back("10"); }
  void OnFormEvent11() override { trace_.push_back("11"); }
  void OnFormEvent12() override { trace_.push_back("12"); }
  void OnFormEvent21(VString& name, int16_t page, int16_t high, int16_t low, int32_t at280,
                     int32_t source, int16_t sourcePage, VString& text, int32_t at304) override {
    Source("21", name, page, high, low, at280, source, sourcePage, text, at304);
  }
  void OnFormEvent16(VString& name, int16_t page, int16_t high, int16_t low, int32_t at280,
                     int32_t source, int16_t sourcePage, VString& text, int32_t at304) override {
    Source("16", name, page, high, low, at280, source, sourcePage, text, at304);
  }
  bool OnAreaCommand(VStreamable*, int32_t command, intptr_t argument) override {
    trace_.push_back("command " + std::to_string(command) + " " + std::to_string(argument));
    return true;
  }

 private:
  void Key(const char* code, VString& name, VKeyStroke& key) {
    // Only the character is noted, so 'k' shows as 107; the key's code is not checked here.
    trace_.push_back(std::string(code) + " " + Text(name) + " key " +
                     std::to_string(key.GetCharacter()));
  }
  void Click(const char* code, VString& name, int16_t page, int32_t x, int32_t y, bool a, bool b,
             bool c) {
    // The three flags are joined as digits in the order a, b, c, so 101 means a and c were set.
    trace_.push_back(std::string(code) + " " + Text(name) + " " + std::to_string(page) + " " +
                     std::to_string(x) + "," + std::to_string(y) + " " + (a ? "1" : "0") +
                     (b ? "1" : "0") + (c ? "1" : "0"));
  }
  void Source(const char* code, VString& name, int16_t page, int16_t high, int16_t low,
              int32_t at280, int32_t source, int16_t sourcePage, VString& text, int32_t at304) {
    // An entry reads code, name, page, high/low, at280, source:sourcePage, text, at304, for
    // example "16 source 1 5/7 280 17476:3 dragged 304".
    trace_.push_back(std::string(code) + " " + Text(name) + " " + std::to_string(page) + " " +
                     std::to_string(high) + "/" + std::to_string(low) + " " +
                     std::to_string(at280) + " " + std::to_string(source) + ":" +
                     std::to_string(sourcePage) + " " + Text(text) + " " + std::to_string(at304));
  }

  Trace& trace_;
};

/// A pane that notes the messages a modal run sends it.
class OwnerPane : public VPane {
 public:
  explicit OwnerPane(Trace& trace) : VPane(nullptr, nullptr), trace_(trace) {}
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    // Notes nothing unless the sender is a dialog and the argument is 0, so a wrong message shows
    // as a missing entry. An index above 0 means the dialog is still in the list.
    if (dynamic_cast<VHostDialog*>(sender) && argument == 0)
      trace_.push_back("owner " + std::to_string(code) + " listed " +
                       std::to_string(gDialogList->IndexOf(sender) > 0));
    return true;
  }

 private:
  Trace& trace_;
};

class HostDialogTest : public ::testing::Test {
 protected:
  // The forms are defined without objects; a test that needs some defines the form again.
  HostDialogTest() : session_(host_) {
    for (const char* form : {"Options", "Steps", "Events", "Palette", "Kinds", "Frame", "Areas"})
      host_.Forms().Define(form, {});
  }
  ~HostDialogTest() override {
    // This body runs before the members are destroyed, so a window the host would drop with itself
    // still counts as left over.
    EXPECT_EQ(tbport::hooks::LiveToolboxWindowCount(), windowsBefore_) << "a form window was left";
  }

  FormRunModel& Forms() { return host_.FormRuns(); }
  std::vector<int32_t> Calls() const { return Selectors(host_); }
  /// The latest call of the selector; fails the test when there is none.
  const standin::HostCall& Last(int32_t selector) const {
    // Searches from the newest call. After a miss the first call is returned only because a
    // reference is needed; the test has failed by then.
    for (auto it = host_.Calls().rbegin(); it != host_.Calls().rend(); ++it)
      if (it->selector == selector) return *it;
    ADD_FAILURE() << "no call of " << selector;
    return host_.Calls().front();
  }
  int32_t Count(int32_t selector) const {
    int32_t n = 0;
    for (const standin::HostCall& call : host_.Calls()) n += call.selector == selector;
    return n;
  }

  // Members are initialised in this order, so the count is taken before the host and the session
  // exist, and the session gets a host that is already built.
  size_t windowsBefore_ = tbport::hooks::LiveToolboxWindowCount();
  standin::StandInHost host_;
  HostSession session_;
  Trace trace_;
};

// --- Construction and the dialog list ---

TEST_F(HostDialogTest, ConstructionRegistersTheDialogUnderItsTokenAndTheListKeepsItToItsEnd) {
  auto* dialog = new TraceDialog(nullptr, "Options", trace_);
  // The constructor makes two requests: -200 answers with the form reference, and -258 sends that
  // reference together with the dialog's token.
  EXPECT_EQ(Calls(), (std::vector<int32_t>{-200, -258}));
  const int32_t form = dialog->GetFormReference();
  EXPECT_EQ(form, I32At(host_.Calls()[0].answered.data(), 272));
  EXPECT_NE(form, 0);
  EXPECT_EQ(Last(-258).fields.at272, form);
  EXPECT_EQ(static_cast<uint32_t>(Last(-258).fields.at276), dialog->GetToken());
  EXPECT_EQ(standin::Tokens().Resolve(dialog->GetToken(), standin::TokenKind::kHostDialog), dialog);
  EXPECT_GT(gDialogList->IndexOf(dialog), 0);
  EXPECT_EQ(VHostDialog::FindDialogForForm(form), dialog);

  const uint32_t token = dialog->GetToken();
  delete dialog;
  EXPECT_EQ(gDialogList->IndexOf(dialog), 0);
  EXPECT_EQ(standin::Tokens().Resolve(token, standin::TokenKind::kHostDialog), nullptr);
  EXPECT_EQ(VHostDialog::FindDialogForForm(form), nullptr);
}

// --- Modal runs ---

TEST_F(HostDialogTest, ModalRunsMakeTheirHostCallsInOrder) {
  // One run: what is refused, the scripted steps, and the expected result, host calls and trace.
  // An empty step list is for runs that must not reach a step.
  struct Case {
    const char* name;
    int16_t resourceId;
    bool beforeOpen;
    bool available;
    std::vector<Step> steps;
    bool accepted;
    std::vector<int32_t> calls;
    Trace trace;
  };
  // -408 brackets the opening and the steps and is absent for resource id 0. A form that opened
  // ends with -202, one that did not with -336, and BeforeClose is expected in each case.
  const Case cases[] = {
      {"accepted", 7, true, true, {FormRunModel::Accept()}, true,
       {-408, -201, -262, -203, -234, -408, -202},
       {"BeforeOpen state 1", "AfterOpen", "OnAccept  1", "OnAccepted", "BeforeClose"}},
      {"cancelled", 7, true, true, {FormRunModel::Cancel()}, false,
       {-408, -201, -262, -203, -234, -408, -202},
       {"BeforeOpen state 1", "AfterOpen", "OnCancel  1", "BeforeClose"}},
      {"BeforeOpen refuses", 7, false, true, {}, false, {-336}, {"BeforeOpen state 1", "BeforeClose"}},
      {"the host refuses the form", 7, true, false, {}, false, {-408, -201, -408, -336},
       {"BeforeOpen state 1", "BeforeClose"}},
      {"resource id 0", 0, true, true, {FormRunModel::Accept()}, true,
       {-201, -262, -203, -234, -202},
       {"BeforeOpen state 1", "AfterOpen", "OnAccept  1", "OnAccepted", "BeforeClose"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before the next dialog is built, because the previous one adds "deleted" when its
    // iteration ends.
    trace_.clear();
    TraceDialog dialog(nullptr, "Options", trace_);
    dialog.beforeOpen = [&] { return c.beforeOpen; };
    Forms().SetFormAvailable("Options", c.available);
    if (!c.steps.empty()) Forms().Script("Options", c.steps);
    // Drops the constructor's two calls, so the list compared below starts with the run.
    host_.ClearCalls();

    EXPECT_EQ(dialog.RunModal(c.resourceId), c.accepted);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(trace_, c.trace);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.GetWindow(), 0u);
    for (const standin::HostCall& call : host_.Calls()) {
      if (call.selector != -408) continue;
      EXPECT_EQ(call.fields.at272, c.resourceId);
      EXPECT_EQ(static_cast<uint32_t>(call.fields.at276), 0x444C4E56u);  // 'DLNV'
    }
    // With a resource id the run's first call is the entering bracket with flag 0, and the last
    // -408 is the leaving one with flag 1.
    if (Count(-408) == 2) {
      EXPECT_EQ(host_.Calls().front().fields.at8, 0);
      EXPECT_EQ(Last(-408).fields.at8, 1);
    }
  }
}

TEST_F(HostDialogTest, TheOpenRequestCarriesNameTitleRectangleKindAndFlags) {
  TraceDialog dialog(nullptr, "Options", trace_);
  VUniStr255 title;
  title.SetFromCString8("Sort order", 1);
  dialog.SetTitle(title);
  dialog.SetFrame(30, 20, 200, 100);
  dialog.SetWindowKind(0, false, false, 0);  // type 0 keeps the kind; the flag is 0
  // The check runs as a step, the time when window and handle are set; RunModal clears both before
  // it returns.
  Forms().Script("Options", {Step(FormRunModel::Check([&] {
                   const FormRunModel::Instance* open =
                       Forms().FindInstance(dialog.GetFormReference());
                   ASSERT_NE(open, nullptr);
                   EXPECT_EQ(tbport::GetWindowHwnd(open->window), dialog.GetWindowHandle());
                   EXPECT_EQ(open->window, dialog.GetWindow());
                   EXPECT_TRUE(dialog.IsOpen());
                 })),
                 FormRunModel::Accept()});
  dialog.RunModal(0);

  const standin::HostCall& open = Last(-201);
  // Every byte of the request, written by hand from the layout.
  std::array<uint8_t, standin::kBlockSize> expected{};
  auto put32 = [&](int32_t at, int32_t v) { std::memcpy(expected.data() + at, &v, 4); };
  auto put16 = [&](int32_t at, int16_t v) { std::memcpy(expected.data() + at, &v, 2); };
  const int32_t form = dialog.GetFormReference();
  // The same reference stands in the first and the fourth long. It is read after the run, so this
  // also expects the host to answer with the reference it was sent.
  put32(272, form);
  put32(284, form);
  // Eight bytes: the seven letters and the terminating zero. The title below has a count byte of
  // 10 and no zero.
  std::memcpy(expected.data() + 10, "Options", 8);
  expected[310] = 10;
  std::memcpy(expected.data() + 311, "Sort order", 10);
  // Taken from the request because the token's value cannot be predicted; the check further down
  // only asks that it is not 0.
  put32(276, static_cast<int32_t>(open.fields.at276));  // the rectangle's token
  put32(280, 5);
  put16(308, 1);
  expected[8] = 0;
  put32(304, 0x36353635);
  expected[9] = 1;
  // Compares the whole block, so a stray value in a field the request does not use fails as well.
  EXPECT_EQ(open.arrived, expected);
  EXPECT_NE(open.fields.at276, 0);
  EXPECT_EQ(dialog.GetWindowKind(), 5) << "the default kind is kept";
  EXPECT_EQ(Last(-262).fields.at272, form);
}

TEST_F(HostDialogTest, TheRunsEndWithdrawsEveryRegisteredNameBeforeClosing) {
  TraceDialog dialog(nullptr, "Options", trace_);
  Forms().Script("Options", {FormRunModel::Check([&] {
                               dialog.RegisterObject("vFirst", 0, 0, false, 0, false, 0, false);
                               dialog.RegisterObject("vSecond", 0, 0, false, 0, false, 0, false);
                             }),
                             FormRunModel::Accept()});
  host_.ClearCalls();
  dialog.RunModal(0);
  const std::vector<int32_t> calls = Calls();
  ASSERT_GE(calls.size(), 3u);
  std::vector<int32_t> tail(calls.end() - 3, calls.end());
  // One -236 for each name, in the order of registration, and the close request after them.
  EXPECT_EQ(tail, (std::vector<int32_t>{-236, -236, -202}));
  std::vector<std::string> withdrawn;
  for (const standin::HostCall& call : host_.Calls())
    if (call.selector == -236)
      withdrawn.push_back(reinterpret_cast<const char*>(call.arrived.data() + 310));
  EXPECT_EQ(withdrawn, (std::vector<std::string>{"vFirst", "vSecond"}));
  EXPECT_EQ(dialog.CountRegisteredNames(), 0);
}

TEST_F(HostDialogTest, TheRectangleArrivesAsTopLeftBottomRight) {
  TraceDialog dialog(nullptr, "Options", trace_);
  dialog.SetFrame(30, 20, 200, 100);
  std::array<int16_t, 4> seen{};
  // Replaces the host's answer to -201, so the rectangle is read during the call, while its token
  // resolves.
  host_.Override(-201, [&](standin::BlockView block) {
    const auto* rect = static_cast<const uint8_t*>(
        standin::Tokens().Resolve(block.U32(276), standin::TokenKind::kHostRect));
    ASSERT_NE(rect, nullptr);
    for (int i = 0; i < 4; ++i) seen[i] = I16At(rect, 2 * i);
    block.SetI32(272, 0);  // refused
  });
  EXPECT_FALSE(dialog.RunModal(0));
  // From x 30, y 20, width 200 and height 100: bottom is 20 + 100 and right is 30 + 200.
  EXPECT_EQ(seen, (std::array<int16_t, 4>{20, 30, 120, 230}));
  EXPECT_EQ(Calls().back(), -336);
}

TEST_F(HostDialogTest, TheOwnerIsToldAroundTheRunAndASecondRunOpensTheFormAgain) {
  Trace ownerTrace;
  OwnerPane owner(ownerTrace);
  TraceDialog dialog(&owner, "Options", trace_);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ownerTrace.clear();
    trace_.clear();
    // Queued again for each pass, since each run takes its own two steps.
    Forms().Script("Options", {FormRunModel::FormEvent(27, ""), FormRunModel::Accept()});
    EXPECT_TRUE(dialog.RunModal(0));
    // -998 comes before the form opens and -997 after it has closed; the dialog is in the list
    // both times.
    EXPECT_EQ(ownerTrace, (Trace{"owner -998 listed 1", "owner -997 listed 1"}));
    EXPECT_EQ(trace_, (Trace{"BeforeOpen state 1", "AfterOpen", "27 1", "OnAccept  1", "OnAccepted",
                             "BeforeClose"}));
    EXPECT_EQ(Count(-201), run);
  }
  EXPECT_GT(gDialogList->IndexOf(&dialog), 0);
}

// --- Steps ---

TEST_F(HostDialogTest, StepsReportObjectsAndEndTheRun) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::function<void(TraceDialog&)> arrange;
    bool accepted;
    Trace trace;
  };
  // An end step first reports its name and then asks. A refused accept goes on to the next step,
  // so the cancel that follows decides the result. Accept or Cancel called from the object handler
  // ends the run, and neither OnAccept nor OnCancel is asked.
  const Case cases[] = {
      {"a name reaches OnObjectEvent, a plus name does not",
       {FormRunModel::Report("+hidden"), FormRunModel::Report("b1"), FormRunModel::Accept("bOK")},
       nullptr,
       true,
       {"OnObjectEvent b1 1", "OnObjectEvent bOK 1", "OnAccept bOK 1", "OnAccepted"}},
      {"OnAccept false keeps the run going, accepted",
       {FormRunModel::Accept("bOK"), FormRunModel::Report("+x"), FormRunModel::Cancel("+c")},
       [](TraceDialog& d) {
         d.onAccept = [](const std::string&) { return false; };
       },
       false,
       {"OnObjectEvent bOK 1", "OnAccept bOK 1", "OnCancel  1"}},
      {"Accept from OnObjectEvent ends the run without OnAccept",
       {FormRunModel::Accept("b2")},
       [](TraceDialog& d) { d.onObject = [&d](const std::string&) { d.Accept(); }; },
       true,
       {"OnObjectEvent b2 1", "OnAccepted"}},
      {"Cancel from OnObjectEvent ends the run cancelled",
       {FormRunModel::Report("b3")},
       [](TraceDialog& d) { d.onObject = [&d](const std::string&) { d.Cancel(); }; },
       false,
       {"OnObjectEvent b3 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace_.clear();
    TraceDialog dialog(nullptr, "Steps", trace_);
    if (c.arrange) c.arrange(dialog);
    Forms().Script("Steps", c.steps);
    EXPECT_EQ(dialog.RunModal(0), c.accepted);
    Trace middle(trace_.begin() + 2, trace_.end() - 1);  // without BeforeOpen, AfterOpen, BeforeClose
    EXPECT_EQ(middle, c.trace);
  }
}

TEST_F(HostDialogTest, OnAcceptFalseLeavesTheRunAcceptedUntilAStepCancels) {
  TraceDialog dialog(nullptr, "Steps", trace_);
  int accepts = 0;
  // Refuses the first accept and allows the second. The step between them must not change the
  // outcome already stored.
  dialog.onAccept = [&](const std::string&) { return ++accepts == 2; };
  Forms().Script("Steps", {FormRunModel::Accept(), FormRunModel::Report("+x"), FormRunModel::Accept()});
  EXPECT_TRUE(dialog.RunModal(0));
  EXPECT_EQ(accepts, 2);
}

TEST_F(HostDialogTest, AcceptFromAHandlerSendsTheEndRequest) {
  TraceDialog dialog(nullptr, "Steps", trace_);
  dialog.onObject = [&](const std::string&) { dialog.Accept(); };
  // A single step that does not end the run by itself, so one -203 proves that Accept stopped the
  // loop.
  Forms().Script("Steps", {FormRunModel::Report("b2")});
  EXPECT_TRUE(dialog.RunModal(0));
  const standin::HostCall& end = Last(-425);
  // 0 in the first long stands for accept; the form reference travels in the handle field at 266.
  EXPECT_EQ(end.fields.at272, 0);
  EXPECT_EQ(end.fields.at276, 0);
  EXPECT_EQ(static_cast<int32_t>(end.fields.at266), dialog.GetFormReference());
  EXPECT_EQ(Count(-203), 1);
}

TEST_F(HostDialogTest, AHandlerThatChangesObjectsMakesOneBracketPerStep) {
  TraceDialog dialog(nullptr, "Steps", trace_);
  dialog.onObject = [&](const std::string&) {
    dialog.BeginObjectUpdate();
    EXPECT_EQ(dialog.GetState(), VHostDialog::kOpenUpdating);
    dialog.BeginObjectUpdate();  // already open: no second -226
  };
  Forms().Script("Steps", {FormRunModel::Report("a"), FormRunModel::Report("b"),
                           FormRunModel::Report("+c"), FormRunModel::Accept()});
  dialog.RunModal(0);
  std::vector<int32_t> brackets;
  // Keeps the step and bracket requests only, which shows where each bracket lies relative to its
  // step.
  for (int32_t selector : Calls())
    if (selector == -226 || selector == -227 || selector == -203) brackets.push_back(selector);
  // Steps a and b each open and close one bracket after their -203. The plus name and the empty
  // name call no object handler, so their steps have none.
  EXPECT_EQ(brackets, (std::vector<int32_t>{-203, -226, -227, -203, -226, -227, -203, -203}));
}

TEST_F(HostDialogTest, TheBracketWorksOnlyWhileTheFormIsOpen) {
  TraceDialog dialog(nullptr, "Steps", trace_);
  host_.ClearCalls();
  dialog.BeginObjectUpdate();
  dialog.EndObjectUpdate();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(dialog.GetState(), VHostDialog::kClosed);
}

TEST_F(HostDialogTest, AScriptThatRunsOutFailsTheTest) {
  TraceDialog dialog(nullptr, "Steps", trace_);
  // No step ends the run, so the host is asked for a second one that was not scripted. The macro
  // expects that failure and keeps it from failing this test.
  Forms().Script("Steps", {FormRunModel::Report("a")});
  EXPECT_NONFATAL_FAILURE(dialog.RunModal(0), "ran out");
}

// --- Form events ---

TEST_F(HostDialogTest, FormEventsReachTheirOperations) {
  using Event = FormRunModel::Event;
  struct Case {
    const char* name;
    int32_t code;
    std::string object;
    Event event;
    Trace trace;
  };
  // Replaces the empty form of the fixture. Event 13 counts from this object's top 40 and left 50,
  // so the click at v 15, h 27 becomes x -23, y -25.
  standin::FormObject list = standin::FormObject::Number("list");
  list.rect = {40, 50, 60, 70};
  host_.Forms().Define("Events", {list});
  // 0x00050007 arrives split as 5 and 7, and 0x4444 is 17476 in the trace, with page 3 from the
  // next line. Events 16 and 21 show the name "source", not the object's.
  Forms().SetEventSource({"source", 0x00050007, 280, 0x4444, "dragged", 304});
  Forms().SetPage(0x4444, 3);
  Event click;
  // Against the frame set below, with left 20 and top 10, this click is reported at x 27 - 20 = 7
  // and y 15 - 10 = 5.
  click.v = 15;
  click.h = 27;
  // These two bits come out as the first and third flag, 101; 0x100 alone gives the second, 010.
  click.modifiers = 0x1000 | 0x800;
  Event plainClick = click;
  plainClick.modifiers = 0x100;
  Event key;
  key.code = 3;
  key.character = 'k';
  // For event 18 the upper half of the value names the menu and the lower half the item: 0x0106
  // with 3 calls an operation, while item 2 or menu 0x0107 does nothing. Code 0x20A counts as 10
  // because only the low byte is used.
  const Case cases[] = {
      {"4", 4, "b1", click, {"4 b1 1 7,5 101"}},
      {"25", 25, "b1", plainClick, {"25 b1 1 7,5 010"}},
      {"13", 13, "list", click, {"13 list 1 -23,-25"}},
      {"16", 16, "area", {}, {"16 source 1 5/7 280 17476:3 dragged 304"}},
      {"21", 21, "area", {}, {"21 source 1 5/7 280 17476:3 dragged 304"}},
      {"18 item 3", 18, "", Event{0, 0x01060003, 0, 0, 0, 0}, {"item 3"}},
      {"18 item 2", 18, "", Event{0, 0x01060002, 0, 0, 0, 0}, {}},
      {"18 another menu", 18, "", Event{0, 0x01070003, 0, 0, 0, 0}, {}},
      {"20", 20, "b5", {}, {"OnObjectEvent b5 1 raised"}},
      {"17", 17, "field", key, {"17 field key 107"}},
      {"28", 28, "field", key, {"28 field key 107"}},
      {"10 in the low byte", 0x20A, "", {}, {"10"}},
      {"14", 14, "x", {}, {"14 x"}},
      {"27", 27, "", {}, {"27 1"}},
      {"29", 29, "", {}, {"29 1"}},
      {"5 does nothing", 5, "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace_.clear();
    TraceDialog dialog(nullptr, "Events", trace_);
    dialog.SetFrame(20, 10, 200, 100);  // the form's rectangle: top 10, left 20
    // The check after the event makes sure the mark left by event 20 is gone again once its
    // handler has returned.
    Forms().Script("Events", {FormRunModel::FormEvent(c.code, c.object, c.event),
                              FormRunModel::Check([&] { EXPECT_FALSE(dialog.IsRaisedByEvent20()); }),
                              FormRunModel::Cancel("+")});
    dialog.RunModal(0);
    Trace events(trace_.begin() + 2, trace_.end() - 2);  // without the run's own
    EXPECT_EQ(events, c.trace);
  }
}

TEST_F(HostDialogTest, ClickEventsAskForTheRightRectangle) {
  TraceDialog dialog(nullptr, "Events", trace_);
  const std::string longName(50, 'n');
  // The form holds an object with 40 of the 50 letters, the length to which the request is
  // expected to cut the name.
  host_.Forms().Define("Events", {standin::FormObject::Number(longName.substr(0, 40))});
  Forms().Script("Events", {FormRunModel::FormEvent(4, "b1"), FormRunModel::FormEvent(13, longName),
                            FormRunModel::Cancel()});
  dialog.RunModal(0);
  std::vector<std::string> names;
  for (const standin::HostCall& call : host_.Calls())
    if (call.selector == -222) {
      const auto* at = reinterpret_cast<const char*>(call.arrived.data() + 310);
      names.push_back(std::string(at, strnlen(at, 142)));
    }
  // Event 4 is measured from the form and asks with an empty name; event 13 asks with the
  // object's.
  EXPECT_EQ(names, (std::vector<std::string>{"", longName.substr(0, 40)}));
}

TEST_F(HostDialogTest, AnEventForAFormWithoutADialogIsIgnored) {
  TraceDialog dialog(nullptr, "Events", trace_);
  const int32_t form = dialog.GetFormReference();
  Forms().Script("Events", {FormRunModel::Check([&] {
                              host_.ClearCalls();
                              // No dialog has this reference, so the look-up with -259 is the one
                              // call allowed.
                              VHostDialog::OnFormEvent(form + 100, nullptr, nullptr, 27, 0);
                              EXPECT_EQ(Calls(), (std::vector<int32_t>{-259}));
                            }),
                            FormRunModel::Accept()});
  dialog.RunModal(0);
  EXPECT_EQ(trace_, (Trace{"BeforeOpen state 1", "AfterOpen", "OnAccept  1", "OnAccepted",
                           "BeforeClose"}));
}

// --- Modeless runs ---

TEST_F(HostDialogTest, AModelessRunOpensRegistersAndClosesByDeletingItself) {
  struct Case {
    const char* name;
    bool floating;
    int32_t kind;
    int16_t at308;
  };
  const Case cases[] = {{"floating", true, 722, 2}, {"plain", false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace_.clear();
    // On the heap, because the closing event deletes it; the test does not delete it itself.
    auto* dialog = new TraceDialog(nullptr, "Palette", trace_);
    const int32_t form = dialog->GetFormReference();
    // Three events are posted below, one for each step, and the first is reported as not belonging
    // to the form.
    Forms().Script("Palette", {FormRunModel::NotTheForm(), FormRunModel::Report("b1"),
                               FormRunModel::Accept("bClose")});
    host_.ClearCalls();
    ASSERT_TRUE(dialog->RunModeless(9, c.floating));
    // No -408 here: the resource id travels with the registration -358 instead.
    EXPECT_EQ(Calls(), (std::vector<int32_t>{-201, -262, -358}));
    EXPECT_EQ(Last(-201).fields.at280, c.kind);
    EXPECT_EQ(Last(-201).fields.at308, c.at308);
    EXPECT_EQ(Last(-201).fields.at266, 0u);
    EXPECT_EQ(Last(-358).fields.at280, 0x444C4E56);
    EXPECT_EQ(Last(-358).fields.at284, 9);
    EXPECT_TRUE(dialog->IsOpen());

    FormRunModel::Event event;
    event.code = 1;
    EXPECT_FALSE(Forms().PostModelessEvent(form, event)) << "not the form's event";
    EXPECT_EQ(Last(-385).fields.at272, form);
    EXPECT_TRUE(Forms().PostModelessEvent(form, event));
    trace_.clear();
    host_.ClearCalls();
    EXPECT_TRUE(Forms().PostModelessEvent(form, event));
    EXPECT_EQ(trace_, (Trace{"OnObjectEvent bClose 1", "OnAccept bClose 1", "BeforeClose",
                             "AfterModelessClose", "deleted"}));
    // In order: find the dialog, put the event to the host, read the page, close the form.
    EXPECT_EQ(Calls(), (std::vector<int32_t>{-259, -385, -234, -359}));
    EXPECT_EQ(VHostDialog::FindDialogForForm(form), nullptr);
    EXPECT_EQ(Forms().FindInstance(form), nullptr);
  }
}

// An accept handler may delete its modeless dialog: the call-back touches
// nothing of it afterwards (AddressSanitizer tells).
TEST_F(HostDialogTest, AModelessAcceptHandlerMayDeleteItsDialog) {
  auto* dialog = new TraceDialog(nullptr, "Palette", trace_);
  const int32_t form = dialog->GetFormReference();
  dialog->onAccept = [dialog](const std::string&) {
    delete dialog;
    // The value is not looked at: the call-back finds the token unresolved and returns before it
    // uses the answer.
    return false;
  };
  Forms().Script("Palette", {FormRunModel::Accept("bClose")});
  ASSERT_TRUE(dialog->RunModeless(9, false));
  trace_.clear();
  FormRunModel::Event event;
  event.code = 1;
  EXPECT_TRUE(Forms().PostModelessEvent(form, event));
  // BeforeClose and AfterModelessClose are missing, since CloseModeless is not reached.
  EXPECT_EQ(trace_, (Trace{"OnObjectEvent bClose 1", "OnAccept bClose 1", "deleted"}));
  EXPECT_EQ(VHostDialog::FindDialogForForm(form), nullptr);
  // Deleting a dialog closes nothing of the host's: its form window goes
  // with the host.
  const FormRunModel::Instance* instance = Forms().FindInstance(form);
  ASSERT_NE(instance, nullptr);
  // The fixture's destructor counts windows before the host goes, so this one is disposed of by
  // hand.
  tbport::DisposeWindow(instance->window);
}

TEST_F(HostDialogTest, AModelessRunThatCannotOpenReportsFalse) {
  struct Case {
    const char* name;
    bool available;
    bool afterOpen;
    std::vector<int32_t> calls;
  };
  // A refused open is cancelled with -336. A form that did open has to be closed with -359; it was
  // not registered, so -358 is absent.
  const Case cases[] = {{"refused", false, true, {-201, -336}},
                        {"AfterOpen false", true, false, {-201, -262, -359}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A run that fails does not delete the dialog, so it can live on the stack here.
    TraceDialog dialog(nullptr, "Palette", trace_);
    dialog.afterOpen = [&] { return c.afterOpen; };
    Forms().SetFormAvailable("Palette", c.available);
    host_.ClearCalls();
    EXPECT_FALSE(dialog.RunModeless(0, true));
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_FALSE(dialog.IsOpen());
  }
}

// --- Window placement ---

TEST_F(HostDialogTest, SetWindowKindMapsTypesAndFlags) {
  struct Case {
    int16_t type;
    bool first;
    bool second;
    int16_t kind;
  };
  // For type 6 the first flag adds 4 and the second 8, giving 722, 726, 730 and 734. Types 0 and 8
  // leave the kind at -1, so a run's default still applies later.
  const Case cases[] = {
      {1, false, false, 1},   {2, false, false, 5},  {3, false, false, 2},  {4, false, false, 3},
      {5, true, true, 8},     {5, false, true, 12},  {5, true, false, 0},   {5, false, false, 4},
      {6, false, false, 722}, {6, true, false, 726}, {6, false, true, 730}, {6, true, true, 734},
      {7, true, true, 734},   {8, true, true, -1},   {0, false, false, -1},
  };
  for (const Case& c : cases) {
    TraceDialog dialog(nullptr, "Kinds", trace_);
    dialog.SetWindowKind(c.type, c.first, c.second, 3);
    EXPECT_EQ(dialog.GetWindowKind(), c.kind) << c.type << c.first << c.second;
    EXPECT_EQ(dialog.GetWindowFlag(), 3);
  }
  TraceDialog dialog(nullptr, "Kinds", trace_);
  Forms().Script("Kinds", {FormRunModel::Check([&] {
                             // Once the form is open the call changes nothing: the kind keeps the
                             // modal default 5 and the flag is not the 0 passed in.
                             dialog.SetWindowKind(6, true, true, 0);
                             EXPECT_EQ(dialog.GetWindowKind(), 5);
                             EXPECT_EQ(dialog.GetWindowFlag(), 1);
                           }),
                           FormRunModel::Accept()});
  dialog.RunModal(0);
}

TEST_F(HostDialogTest, TheFrameFollowsTheWindowOnceItIsOpen) {
  TraceDialog dialog(nullptr, "Frame", trace_);
  dialog.SetFrame(30, 20, 200, 100);
  int32_t x = 0, y = 0, w = 0, h = 0;
  dialog.GetFrame(&x, &y, &w, &h);
  EXPECT_EQ((std::array<int32_t, 4>{x, y, w, h}), (std::array<int32_t, 4>{30, 20, 200, 100}));
  Forms().Script("Frame", {FormRunModel::Check([&] {
                             int32_t fx = 0, fy = 0, fw = 0, fh = 0;
                             dialog.GetFrame(&fx, &fy, &fw, &fh);
                             EXPECT_EQ((std::array<int32_t, 4>{fx, fy, fw, fh}),
                                       (std::array<int32_t, 4>{30, 20, 200, 100}));
                             dialog.SetFrame(40, 50, 120, 80);
                             dialog.GetFrame(&fx, &fy, &fw, &fh);
                             EXPECT_EQ((std::array<int32_t, 4>{fx, fy, fw, fh}),
                                       (std::array<int32_t, 4>{40, 50, 120, 80}));
                             host_.ClearCalls();
                             // -1 keeps the present width of 120 from the SetFrame above, while
                             // the height becomes 60.
                             dialog.ResizeWindow(-1, 60);
                             EXPECT_EQ(Last(-397).fields.at276, 120);
                             EXPECT_EQ(Last(-397).fields.at280, 60);
                             dialog.ShowWindow(false);
                             EXPECT_TRUE(dialog.IsHidden());
                             EXPECT_FALSE(tbport::IsWindowVisible(dialog.GetWindow()));
                             dialog.ShowWindow(true);
                             EXPECT_TRUE(tbport::IsWindowVisible(dialog.GetWindow()));
                           }),
                           FormRunModel::Accept()});
  dialog.RunModal(0);
  // The run has reset the window to 0, so ResizeWindow then has nothing to send.
  host_.ClearCalls();
  dialog.ResizeWindow(10, 10);
  EXPECT_TRUE(Calls().empty()) << "no window, no call";
}

}  // namespace

}  // namespace vhost_dialog_test
