#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgeTestSupport.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Windows.h"
#include "plugin/VDockWindow.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VHostDialog.h"
#include "plugin/VPackage.h"
#include "testing/HostSession.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/StandInHost.h"

namespace vhost_dialog_events_test {

namespace {

using host_bridge_test::Selectors;
using standin::FormRunModel;
using standin::TokenKind;
using standin::Tokens;
using Trace = std::vector<std::string>;

std::string Text(VString& text) {
  char bytes[256] = {};
  text.GetCString8(bytes, sizeof bytes, kWindowsCharset);
  return bytes;
}

/// A window of a form's area that notes the events it gets.
class AreaWindow : public VDockWindow {
 public:
  // The trace is held by reference and written to by the destructor too, so it must outlive the
  // window, even one that outlives its dialog.
  AreaWindow(VHostDialog* dialog, VString& name, void* block, Trace& trace)
      : VDockWindow(dialog, name, block), trace_(trace) {}
  ~AreaWindow() override { trace_.push_back("window deleted"); }
  // Noted before the base class acts, so the event stands in the trace ahead of whatever handling
  // it causes.
  void HandleAreaEvent(void* block) override {
    trace_.push_back("event " + std::to_string(VHostAreaEvent(VHostAreaBlock(block).GetEvent()).GetCode()));
    VDockWindow::HandleAreaEvent(block);
  }

 private:
  Trace& trace_;
};

/// A dialog whose areas are AreaWindows, noting what it is given.
class AreaDialog : public VHostDialog {
 public:
  AreaDialog(const char* form, Trace& trace) : VHostDialog(nullptr, form), trace_(trace) {}
  ~AreaDialog() override { trace_.push_back("dialog deleted"); }

  // Runs inside the host's opening event. The rectangle is copied and the current resource file
  // noted here, because the test looks at both only after the run has ended.
  VPane* NewAreaObject(VString& name, void* parameters) override {
    VHostAreaBlock block(parameters);
    const auto* rect =
        static_cast<const uint8_t*>(Tokens().Resolve(block.GetToken(VHostAreaBlock::kRect),
                                                     TokenKind::kAreaRect));
    // Copies four 16-bit values, 8 bytes. If the token does not resolve, seenRect stays all zero
    // and the comparison in the test fails.
    if (rect) std::memcpy(seenRect.data(), rect, sizeof(int16_t) * seenRect.size());
    currentFile = tbport::CurResFile();
    trace_.push_back("NewAreaObject " + Text(name));
    return new AreaWindow(this, name, parameters, trace_);
  }
  bool OnAccept(VString&, int16_t) override { return acceptEnds; }
  // Answering true reports the command as handled, which the window's HandleMessage is expected to
  // pass back.
  bool OnAreaCommand(VStreamable*, int32_t command, intptr_t) override {
    trace_.push_back("command " + std::to_string(command));
    return true;
  }

  std::array<int16_t, 4> seenRect{};
  int16_t currentFile = 0;
  bool acceptEnds = true;

 private:
  Trace& trace_;
};

class HostDialogEventsTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: the window count is taken before the host
  // and session exist, and the host is there before the session that uses it.
  HostDialogEventsTest() : session_(host_) {
    host_.Forms().Define("Areas", {standin::FormObject::Area("Area1")});
  }
  ~HostDialogEventsTest() override {
    // The body of the destructor runs before the members are destroyed, so windows are counted
    // while host and session still exist. A dialog or window leaked by a test shows up here.
    EXPECT_EQ(tbport::hooks::LiveToolboxWindowCount(), windowsBefore_);
  }

  // Searches from the newest call backwards, so a selector sent several times yields its latest
  // block.
  const standin::HostCall& Last(int32_t selector) const {
    for (auto it = host_.Calls().rbegin(); it != host_.Calls().rend(); ++it)
      if (it->selector == selector) return *it;
    ADD_FAILURE() << "no call of " << selector;
    return host_.Calls().front();
  }

  /// The file number the plug-in's resource file has while it is in use.
  static int16_t PlugInFile() {
    VResourceFile* file = VPackage::GetResourceFile();
    if (!file) return tbport::kNoResFile;
    // The number is read between BeginUse and EndUse because only then is the plug-in's file
    // expected to be the current one.
    file->BeginUse();
    const int16_t number = tbport::CurResFile();
    file->EndUse();
    return number;
  }

  size_t windowsBefore_ = tbport::hooks::LiveToolboxWindowCount();
  standin::StandInHost host_;
  HostSession session_;
  Trace trace_;
};

FormRunModel::Event AreaEvent(uint16_t code) {
  FormRunModel::Event event;
  event.code = code;
  return event;
}

TEST_F(HostDialogEventsTest, InstallingAnAreaObjectNamesTheCallBackAndTheFlag) {
  struct Case {
    uint8_t flag;
    int32_t at304;
  };
  // A set flag must bring the constant 6642 along, and a clear one must send 0 in both fields.
  for (const Case& c : {Case{1, 6642}, Case{0, 0}}) {
    AreaDialog dialog("Areas", trace_);
    // Clearing after the dialog is built keeps the calls of its constructor out of the log.
    host_.ClearCalls();
    dialog.InstallAreaObject("Area1", nullptr, c.flag);
    const standin::HostCall& call = Last(-221);
    EXPECT_EQ(call.fields.at272, dialog.GetFormReference());
    // The object's name is read as a C string at byte 310 of the block as it arrived.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(call.arrived.data() + 310)), "Area1");
    EXPECT_EQ(static_cast<uint32_t>(call.fields.at276), VHostDialog::GetAreaObjectToken());
    EXPECT_EQ(call.fields.at266, c.flag);
    EXPECT_EQ(call.fields.at304, c.at304);
  }
  // With no call-back given, the token sent must lead to the dialog class's own
  // AreaObjectCallback.
  EXPECT_EQ(Tokens().Resolve(VHostDialog::GetAreaObjectToken(), TokenKind::kAreaObjectCallBack),
            reinterpret_cast<void*>(&VHostDialog::AreaObjectCallback));
}

// Follows one pane through its life: event 16 creates it, event 1 reaches it, and event 17 closes
// and deletes it. The checks between the events show the dialog holding one pane, then none.
TEST_F(HostDialogEventsTest, AnAreaOfTheFormLivesAsAPaneOfTheDialogUntilEvent17) {
  AreaDialog dialog("Areas", trace_);
  host_.FormRuns().SetAreaRect("Area1", 5, 6, 55, 106);
  // Compared again after the run, to show that the call-back puts the earlier resource file back.
  const int16_t before = tbport::CurResFile();
  host_.FormRuns().Script("Areas",
                 {FormRunModel::Check([&] { dialog.InstallAreaObject("Area1", nullptr, 1); }),
                  FormRunModel::AreaEvent("Area1", AreaEvent(16)),
                  FormRunModel::Check([&] {
                    EXPECT_EQ(dialog.CountPanes(), 1);
                    ASSERT_EQ(host_.FormRuns().AreaObjects().size(), 1u);
                    EXPECT_NE(host_.FormRuns().AreaObjects()[0].slot, 0u) << "the pane stands in the slot";
                  }),
                  FormRunModel::AreaEvent("Area1", AreaEvent(1)),
                  FormRunModel::AreaEvent("Area1", AreaEvent(17)),
                  FormRunModel::Check([&] { EXPECT_EQ(dialog.CountPanes(), 0); }),
                  FormRunModel::Accept()});
  host_.ClearCalls();
  EXPECT_TRUE(dialog.RunModal(0));
  // The opening event itself also reaches the new window, so "event 16" follows the creation. The
  // deletion comes after "event 17" because the window handles its closing before it is deleted.
  EXPECT_EQ(trace_, (Trace{"NewAreaObject Area1", "event 16", "event 1", "event 17",
                           "window deleted"}));
  EXPECT_EQ(dialog.seenRect, (std::array<int16_t, 4>{5, 6, 55, 106}));
  EXPECT_EQ(dialog.currentFile, PlugInFile());
  EXPECT_EQ(tbport::CurResFile(), before);
  // The opening event asked for the current form, then for its dialog.
  std::vector<int32_t> calls = Selectors(host_);
  // The two lookups must stand directly next to each other: -261 names the form and -259 finds its
  // dialog.
  auto opened = std::find(calls.begin(), calls.end(), -261);
  ASSERT_NE(opened, calls.end());
  EXPECT_EQ(*(opened + 1), -259);
}

// A command of an area's window is the dialog's; then the host redraws the
// dialog's window (-227) when the dialog had begun an update.
TEST_F(HostDialogEventsTest, AnAreaWindowsCommandGoesToItsDialogWhichHasTheHostRedraw) {
  AreaDialog dialog("Areas", trace_);
  const int32_t form = dialog.GetFormReference();
  // Looks the window up anew through the host's slot at each use. The slot holds a token for a
  // VPane, so the cast from void goes to VPane first and only then to the window type.
  const auto window = [&] {
    const uint32_t slot = host_.FormRuns().AreaObjects().at(0).slot;
    return dynamic_cast<VDockWindow*>(static_cast<VPane*>(Tokens().Resolve(slot, TokenKind::kPane)));
  };
  host_.FormRuns().Script(
      "Areas", {FormRunModel::Check([&] { dialog.InstallAreaObject("Area1", nullptr, 1); }),
                FormRunModel::AreaEvent("Area1", AreaEvent(16)),
                FormRunModel::Check([&] {
                  ASSERT_NE(window(), nullptr);
                  // Command 701 comes with no update open and must leave this count as it is.
                  // Command 702 follows BeginObjectUpdate and must raise it by exactly one, for
                  // this dialog's form.
                  const size_t ends = host_.FormRuns().UpdateEnds().size();
                  EXPECT_TRUE(window()->HandleMessage(nullptr, 701, 0));
                  EXPECT_EQ(host_.FormRuns().UpdateEnds().size(), ends) << "no update open";
                  dialog.BeginObjectUpdate();
                  EXPECT_TRUE(window()->HandleMessage(nullptr, 702, 0));
                  ASSERT_EQ(host_.FormRuns().UpdateEnds().size(), ends + 1);
                  EXPECT_EQ(host_.FormRuns().UpdateEnds().back(), form);
                }),
                FormRunModel::AreaEvent("Area1", AreaEvent(17)), FormRunModel::Accept()});
  EXPECT_TRUE(dialog.RunModal(0));
  EXPECT_EQ(trace_, (Trace{"NewAreaObject Area1", "event 16", "command 701", "command 702",
                           "event 17", "window deleted"}));
}

TEST_F(HostDialogEventsTest, AModelessDialogClosesCleanlyAndItsWindowMayGoAfterIt) {
  // Made with new because a modeless dialog deletes itself when it closes; the test must not
  // delete it or use the pointer after that.
  auto* dialog = new AreaDialog("Areas", trace_);
  // Read now, since the form number is needed after the run has started and for the event that
  // ends the dialog.
  const int32_t form = dialog->GetFormReference();
  host_.FormRuns().Script("Areas", {FormRunModel::Check([&] { dialog->InstallAreaObject("Area1", nullptr, 0); }),
                           FormRunModel::AreaEvent("Area1", AreaEvent(16)),
                           FormRunModel::Accept("bClose")});
  ASSERT_TRUE(dialog->RunModeless(0, false));
  const FormRunModel::Event click = AreaEvent(1);
  EXPECT_TRUE(host_.FormRuns().PostModelessEvent(form, click));
  // No event 17 was sent, so the dialog is gone while its area's window is not.
  EXPECT_EQ(trace_, (Trace{"NewAreaObject Area1", "event 16", "dialog deleted"}));
  // The area's window outlived its dialog: deleting it now touches nothing
  // of the dialog.
  ASSERT_EQ(host_.FormRuns().AreaObjects().size(), 1u);
  uint32_t slot = host_.FormRuns().AreaObjects()[0].slot;
  auto* window = static_cast<VPane*>(Tokens().Resolve(slot, TokenKind::kPane));
  ASSERT_NE(window, nullptr);
  // The dialog's end must have cleared the window's link to it; otherwise the delete below could
  // reach a dialog that no longer exists.
  EXPECT_EQ(dynamic_cast<VDockWindow&>(*window).GetOwnerDialog(), nullptr);
  delete window;
  EXPECT_EQ(trace_.back(), "window deleted");
}

// Only the lookup -259 may be made: with no dialog found, the call-back answers false without
// sending anything further.
TEST_F(HostDialogEventsTest, AModelessCallBackForAFormWithoutADialogAnswersFalse) {
  uint8_t event[16] = {};
  host_.ClearCalls();
  EXPECT_FALSE(VHostDialog::ModelessCallback(0x7777, event));
  EXPECT_EQ(Selectors(host_), (std::vector<int32_t>{-259}));
}

// Gives 25 names but expects 20 items, which is as many as the block holds: 402 + 20 * 50 = 1402
// bytes.
TEST_F(HostDialogEventsTest, SortArraysSendsOneItemPerNameInALongBlock) {
  AreaDialog dialog("Areas", trace_);
  std::vector<std::string> names;
  for (int i = 1; i <= 25; ++i) names.push_back("ar" + std::to_string(i));
  // One name of 60 characters, to show that names are cut at 41.
  names[1] = std::string(60, 'x');
  std::vector<const char*> list;
  for (const std::string& name : names) list.push_back(name.c_str());
  // The list carries no count; a null pointer marks its end.
  list.push_back(nullptr);

  std::vector<uint8_t> seen;
  // The bytes are copied while the call is running, as the block belongs to the caller.
  host_.Override(553, [&](standin::BlockView block) {
    seen.assign(block.Bytes(), block.Bytes() + 1402);
  });
  dialog.SortArrays(false, list.data());
  ASSERT_EQ(seen.size(), 1402u);

  // The block written by hand from the layout.
  std::vector<uint8_t> expected(1402, 0);
  const int32_t form = dialog.GetFormReference();
  std::memcpy(expected.data() + 272, &form, 4);
  const int16_t count = 20;
  std::memcpy(expected.data() + 400, &count, 2);
  for (int i = 0; i < 20; ++i) {
    // Items are 50 bytes apart: item 0 starts at 402, item 1 at 452, and item 19 at 1352, ending
    // at 1402.
    uint8_t* item = expected.data() + 402 + 50 * i;
    const int16_t one = 1, minusOne = -1;
    std::memcpy(item + 2, &one, 2);
    std::memcpy(item + 4, &minusOne, 2);
    // Only the first item carries the 5 in this byte; the others hold 0.
    item[6] = i == 0 ? 5 : 0;
    // A name of 41 bytes fills its item exactly, since it starts at byte 9 and 9 + 41 = 50. The
    // 60-character name is therefore expected with length 41.
    const size_t length = std::min<size_t>(names[i].size(), 41);
    item[8] = static_cast<uint8_t>(length);
    std::memcpy(item + 9, names[i].data(), length);
  }
  EXPECT_EQ(seen, expected);

  host_.ClearCalls();
  // An empty list still makes one call to the host, with a count of 0.
  const char* none[] = {nullptr};
  dialog.SortArrays(true, none);
  ASSERT_EQ(host_.Calls().size(), 1u);
  EXPECT_EQ(host_.Calls()[0].arrived[400], 0);
}

}  // namespace

}  // namespace vhost_dialog_events_test
