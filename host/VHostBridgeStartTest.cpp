// The bridge's own start: what -56 tells, the resource files it makes, the
// extra file of -334 and texts in handles.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "host/VHostCallBlock.h"
#include "host/VHostResourceFile.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vhost_bridge_start_test {

namespace {

constexpr uint32_t kStrList = 0x53545223;  // 'STR#'
constexpr uint32_t kVersionType = 0x78564552;  // 'xVER'

// The length is asked for first to size the buffer; an empty string skips the copy.
std::u16string Text(VString& string) {
  std::u16string text(static_cast<size_t>(string.GetLength()), u'\0');
  if (!text.empty()) string.GetUniChars(text.data(), static_cast<int32_t>(text.size()));
  return text;
}

void SetText(VString& string, const std::u16string& text) {
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
}

// Adds the comparison itself, which counts as 1 or 0, over the calls recorded so far.
int32_t Selectors(const standin::StandInHost& host, int32_t selector) {
  int32_t count = 0;
  for (const standin::HostCall& call : host.Calls()) count += call.selector == selector;
  return count;
}

// Holds no session, unlike a fixture that starts one: the bridge asks the host when it starts, so
// each test must set up the host before it creates the session.
class VHostBridgeStart : public ::testing::Test {
 protected:
  standin::StandInHost host_;
};

TEST_F(VHostBridgeStart, EachFlagBitSetsItsFlagAlone) {
  // The two words are named after their offsets in the answer to -56. Each row sets a bit in just
  // one of them.
  struct Case {
    uint32_t at266;
    uint32_t at272;
    VHostBridge::HostFlag flag;
  };
  const Case kCases[] = {
      {1u << 30, 0, VHostBridge::kFlagA}, {1u << 29, 0, VHostBridge::kFlagB},
      {0, 1u << 27, VHostBridge::kFlagC}, {0, 1u << 26, VHostBridge::kFlagD},
      {0, 1u << 25, VHostBridge::kFlagE},
  };
  for (const Case& c : kCases) {
    // The word under test also gets the bits that mean something only in the other word. The first
    // row gives 0x4E000000 and 0, the third 0 and 0x68000000. A bridge that looked in the wrong
    // word would raise a second flag.
    SCOPED_TRACE(c.flag);
    // The neighbouring bits of the other word say nothing.
    host_.SetHostFlags(c.at266 | (c.at272 ? 0 : 0x0E000000), c.at272 | (c.at266 ? 0 : 0x60000000));
    // A new session for each row, since the flags are read once at the start.
    HostSession session(host_);
    for (int32_t flag = 0; flag < VHostBridge::kFlagCount; ++flag)
      EXPECT_EQ(session.Bridge().GetFlag(static_cast<VHostBridge::HostFlag>(flag)), flag == c.flag)
          << "flag " << flag;
  }
}

TEST_F(VHostBridgeStart, KeepsTheVersionAndTheHostTexts) {
  host_.SetHostVersion(0x00010673);
  // 0x8A is ä in the Mac character set. The second text has 90 characters, and the bridge keeps
  // the first 80.
  host_.SetHostTexts("Norvo \x8A", std::string(90, 'b'));
  HostSession session(host_);
  EXPECT_EQ(session.Bridge().GetHostVersion(), 0x00010673u);
  EXPECT_EQ(Text(session.Bridge().GetFirstHostText()), u"Norvo ä") << "Mac characters";
  EXPECT_EQ(Text(session.Bridge().GetSecondHostText()), std::u16string(80, u'b'));
}

TEST_F(VHostBridgeStart, TheHostFileIsSearchedAlone) {
  host_.SetPlugInVersionLimit(500, 0x06730000);
  HostSession session(host_);
  VMacResourceFile* hostFile = session.Bridge().GetHostFileResources();
  ASSERT_NE(hostFile, nullptr);
  EXPECT_TRUE(hostFile->HasResource(kVersionType, 500));
  // The plug-in's own file is current and holds this list; the host's file
  // must not fall through to it.
  EXPECT_FALSE(hostFile->HasResource(kStrList, 12260));
  // Shows that the list really exists in the plug-in's file; without this, the false result above
  // would prove nothing.
  ASSERT_NE(GetPlugInResourceFile(), nullptr);
  EXPECT_TRUE(GetPlugInResourceFile()->HasResource(kStrList, 12260));
}

TEST_F(VHostBridgeStart, AFailedStartLeavesNothingOfTheHost) {
  host_.SetHostVersion(0x673);
  // Every flag bit and a version are set, so the zeros and false values below can only mean that
  // the failed answer was ignored.
  host_.SetHostFlags(0xFFFFFFFF, 0xFFFFFFFF);
  // Must come before the session, as -56 is sent during its start.
  host_.FailSelector(-56, 3);
  HostSession session(host_);
  EXPECT_EQ(session.Bridge().GetHostVersion(), 0u);
  for (int32_t flag = 0; flag < VHostBridge::kFlagCount; ++flag)
    EXPECT_FALSE(session.Bridge().GetFlag(static_cast<VHostBridge::HostFlag>(flag)));
  EXPECT_EQ(session.Bridge().GetFirstHostText().GetLength(), 0);
  // The file object exists even after a failed start, but -1 says that no file stands behind it.
  EXPECT_EQ(session.Bridge().GetHostFileResources()->GetFileNumber(), -1);
}

TEST_F(VHostBridgeStart, InitializeReplacesWhatItMadeAndTheDestructorDeletesIt) {
  host_.HostFileReference();  // the host's own, open before start-up
  // Taken after the host's file is open, so that file is part of the chain and must still be there
  // at the end.
  const std::vector<int16_t> files = tbport::hooks::OpenFileChain();
  {
    HostSession session(host_);
    VHostBridge& bridge = session.Bridge();
    // The session has already started the bridge once, and those calls are not in the record. The
    // counts of one below therefore belong to this second start.
    bridge.Initialize();
    EXPECT_EQ(Selectors(host_, -56), 1);
    EXPECT_EQ(Selectors(host_, -347), 1) << "a new host-kept file";
    EXPECT_NE(GetPlugInResourceFile(), nullptr);
    ASSERT_NE(gDialogList, nullptr);
    EXPECT_EQ(gDialogList->Count(), 0);
  }
  // Checked outside the block, once the session and its bridge are gone: both globals must be back
  // to null, leaving no dangling pointers.
  EXPECT_EQ(gDialogList, nullptr);
  EXPECT_EQ(GetPlugInResourceFile(), nullptr);
  EXPECT_EQ(tbport::hooks::OpenFileChain(), files) << "the bridge closes only what it opened: nothing";
}

TEST_F(VHostBridgeStart, ADeletedBridgeLeavesAPlugInFileItDidNotMake) {
  std::optional<HostSession> session(std::in_place, host_);
  VMemoryResourceSet mine(nullptr, 0);
  // Takes the place of the file the bridge made. On deletion the bridge must notice that the
  // global no longer points to its own file and leave it alone.
  SetPlugInResourceFile(&mine);
  session.reset();
  EXPECT_EQ(GetPlugInResourceFile(), &mine);
  // The set is a local variable, so the global must let go of it before the test returns.
  SetPlugInResourceFile(nullptr);
}

TEST_F(VHostBridgeStart, TheExtraFileComesAndGoesThroughTheHost) {
  HostSession session(host_);
  // Null is the host's answer and not a shortcut: the next lines show that the host was asked
  // once.
  EXPECT_EQ(session.Bridge().OpenExtraResourceFile(), nullptr) << "a host without one";
  ASSERT_EQ(host_.Calls().size(), 1u);
  EXPECT_EQ(host_.LastCall().selector, -334);
  // The same selector opens and closes; the field at 8 is 1 to open and 0 to close.
  EXPECT_EQ(host_.LastCall().fields.at8, 1);

  // The host's own file serves as the extra one, so a file that is really open stands behind the
  // reference.
  host_.SetExtraFileReference(host_.HostFileReference());
  VMacResourceFile* extra = session.Bridge().OpenExtraResourceFile();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->GetFileNumber(), host_.HostFileReference());
  session.Bridge().CloseExtraResourceFile();
  EXPECT_EQ(host_.LastCall().selector, -334);
  EXPECT_EQ(host_.LastCall().fields.at8, 0);
  EXPECT_NE(tbport::CurResFile(), -1);
}

// --- Texts in handles ------------------------------------------------------------

class VHostBridgeHostText : public ::testing::Test {
 protected:
  // Frees what the test left in the slot before counting, so any remaining difference is a block
  // lost by the bridge. A test that empties the slot has a zero handle here, and nothing is
  // disposed of.
  void TearDown() override {
    ToolboxHandle handle = Handle();
    if (handle) tbport::DisposeHandle(handle);
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_);
  }
  // The slot is a two-byte length followed at once by a four-byte handle. The handle at offset 2
  // is unaligned, so both are read with memcpy.
  int16_t Length() const {
    int16_t length = 0;
    std::memcpy(&length, slot_, sizeof length);
    return length;
  }
  ToolboxHandle Handle() const {
    ToolboxHandle handle = 0;
    std::memcpy(&handle, slot_ + 2, sizeof handle);
    return handle;
  }
  std::string Bytes() const {
    const ToolboxHandle handle = Handle();
    const auto* data = static_cast<const char*>(tbport::HLock(handle));
    // Takes the size from the handle and not from the stored length, so a disagreement between the
    // two would show.
    std::string bytes(data ? data : "", static_cast<size_t>(tbport::GetHandleSize(handle)));
    tbport::HUnlock(handle);
    return bytes;
  }

  // Set when the fixture is built, before the test body can allocate anything.
  size_t blocks_ = w32::hooks::LiveBlockCount();
  uint8_t slot_[6] = {};
};

TEST_F(VHostBridgeHostText, ATextGoesInAsMacCharactersWithoutATerminator) {
  VUniStr255 text;
  SetText(text, u"Grüße");
  VHostBridge::TextToHostText(text, slot_);
  EXPECT_EQ(Length(), 5);
  // The literal is split before the e, which is a hex digit and would otherwise be taken into the
  // escape \xA7. In Mac characters ü is 9F and ß is A7, one byte each, which makes the length 5.
  EXPECT_EQ(Bytes(), "Gr\x9F\xA7" "e");
  VUniStr255 back;
  VHostBridge::TextFromHostText(back, slot_);
  EXPECT_EQ(Text(back), u"Grüße");
}

TEST_F(VHostBridgeHostText, ALongTextStopsAt31999Characters) {
  VUniHandleString text;
  // The temporary string lives until the end of this statement, so its data stays valid while the
  // characters are copied.
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(std::string(32001, 'q').data()), 0, 32001,
                     kMacCharset);
  VHostBridge::TextToHostText(text, slot_);
  EXPECT_EQ(Length(), 31999);
  // Exactly as large as the stored length, so no terminator was added.
  EXPECT_EQ(tbport::GetHandleSize(Handle()), 31999);
}

TEST_F(VHostBridgeHostText, AHandleInTheSlotIsReusedAndAnEmptyTextFreesIt) {
  VUniStr255 text;
  SetText(text, u"first text");
  VHostBridge::TextToHostText(text, slot_);
  const ToolboxHandle first = Handle();
  SetText(text, u"second, longer text");
  VHostBridge::TextToHostText(text, slot_);
  // The handle keeps its number while its contents grow from 10 to 19 bytes.
  EXPECT_EQ(Handle(), first);
  EXPECT_EQ(Bytes(), "second, longer text");

  text.Clear();
  VHostBridge::TextToHostText(text, slot_);
  EXPECT_EQ(Length(), 0);
  EXPECT_EQ(Handle(), 0u);
}

TEST_F(VHostBridgeHostText, ReadingNeverPassesTheHandlesEnd) {
  VUniStr255 text;
  SetText(text, u"abc");
  VHostBridge::TextToHostText(text, slot_);
  // Claims 300 characters for a handle of three bytes. The reader has to take the smaller of the
  // two, which gives "abc".
  const int16_t tooLong = 300;
  std::memcpy(slot_, &tooLong, sizeof tooLong);
  VUniStr255 back;
  VHostBridge::TextFromHostText(back, slot_);
  EXPECT_EQ(Text(back), u"abc");

  // A length of zero wins over the bytes still in the handle, and the old "abc" in the target is
  // cleared.
  const int16_t none = 0;
  std::memcpy(slot_, &none, sizeof none);
  VHostBridge::TextFromHostText(back, slot_);
  EXPECT_EQ(back.GetLength(), 0);
}

TEST_F(VHostBridgeHostText, ANewHandleHoldsTheCharactersOrNothing) {
  VUniStr255 text;
  SetText(text, u"note");
  const ToolboxHandle handle = VHostBridge::TextToNewHandle(text);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(tbport::GetHandleSize(handle), 4);
  // The new handle belongs to the caller, not to the slot, so TearDown would not free it.
  tbport::DisposeHandle(handle);

  w32::hooks::FailAllocations(1, -1);
  EXPECT_EQ(VHostBridge::TextToNewHandle(text), 0u);
  // With no memory the slot stays consistent: length and handle are both zero, never a length
  // without a handle.
  VHostBridge::TextToHostText(text, slot_);
  EXPECT_EQ(Length(), 0);
  EXPECT_EQ(Handle(), 0u);
  w32::hooks::FailAllocations(0);
}

}  // namespace

}  // namespace vhost_bridge_start_test
