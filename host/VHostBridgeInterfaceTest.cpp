#include "host/VHostBridge.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostBridgeTestSupport.h"
#include "host/VHostValueTestSupport.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/GlobalMemory.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vhost_bridge_interface_test {

namespace {

using Bytes = std::vector<uint8_t>;
using host_value_test::Put;
using host_value_test::TextOf;
using host_bridge_test::WindowPane;
using standin::BlockView;
using standin::InterfaceModel;

// Packs four characters with the first in the highest byte, as in "TEXT" to 0x54455854. Each goes
// through uint8_t so that a character above 0x7F does not spread its sign over the others. The
// text must have at least four characters.
constexpr uint32_t Code(const char* text) {
  return uint32_t{static_cast<uint8_t>(text[0])} << 24 |
         uint32_t{static_cast<uint8_t>(text[1])} << 16 |
         uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

// -56's word at 272: flag D.
constexpr uint32_t kFlagDBit = 1u << 26;

// The test resource file's lists and types.
constexpr int16_t kQuestions = 500;
// List items are numbered from 1: this is the first of the three texts that TestResources stores.
constexpr int16_t kDeleteStyle = 1;
// Present in the list, but with a length of 0.
constexpr int16_t kEmptyItem = 2;
constexpr int16_t kDiskFull = 3;
// Beyond the list's three items, so there is no text to load.
constexpr int16_t kMissingItem = 9;
constexpr uint32_t kTextType = Code("TEXT");
// The alias code that stands beside TEXT in FileMap's first entry.
constexpr uint32_t kTextAlias = Code("Ntxt");
constexpr uint32_t kPlainType = Code("PLAN");  // in the map, without an extension
constexpr uint32_t kStrangeType = Code("ZZZZ");  // not in the map

// Writes the highest of the wanted bytes first: the value 3 in 2 bytes becomes 00 03.
void PutBE(Bytes& out, uint32_t value, int32_t bytes) {
  for (int32_t i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// STR# as stored: a big-endian count, then counted Mac texts.
Bytes StringList(const std::vector<std::string>& items) {
  Bytes out;
  PutBE(out, static_cast<uint32_t>(items.size()), 2);
  for (const std::string& item : items) {
    out.push_back(static_cast<uint8_t>(item.size()));
    out.insert(out.end(), item.begin(), item.end());
  }
  return out;
}

// 'FMAP' as stored: a big-endian count, then 14-byte entries of type,
// alias code, extension, flags and a spare byte.
Bytes FileMap() {
  const Bytes bytes = {
      0x00, 0x02,                                              // two entries
      'T',  'E',  'X',  'T', 'N', 't', 'x', 't', 't', 'x', 't', ' ', 0x00, 0x00,  // TEXT
      'P',  'L',  'A',  'N', 'N', 'p', 'l', 'n', 0,   0,   0,   0,   0x00, 0x00,  // PLAN
  };
  return bytes;
}

tbport::format::ResourceRecord Resource(const char* type, int16_t id, Bytes data) {
  tbport::format::ResourceRecord record;
  record.type = Code(type);
  record.id = id;
  record.data = std::move(data);
  return record;
}

// A resource file of the test's own with the questions' STR# and an 'FMAP',
// opened with the plug-in's swap procedure; the environment's file-type map
// is loaded from it. The environment that was there before comes back.
class TestResources {
 public:
  // Each early return leaves file_ null and the environment untouched. The destructor goes by the
  // same members, so it undoes just the steps that were reached.
  TestResources() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "SheetPackUi-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so it needs a buffer it can change, and
    // gives null when it cannot make the folder.
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    tbport::format::ResourceFileImage image;
    image.resources = {
        Resource("STR#", kQuestions, StringList({"Delete the style?", "", "Disk full"})),
        Resource("FMAP", 128, FileMap()),
    };
    const Bytes bytes = tbport::format::EncodeResourceFile(image);
    const std::string path = folder_ + "/Interface.rsr";
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before it is opened below.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // OpenResFile takes a counted name: one length byte and then the path, which must therefore be
    // no longer than 255 bytes.
    Bytes name(1, static_cast<uint8_t>(path.size()));
    name.insert(name.end(), path.begin(), path.end());
    number_ = tbport::OpenResFile(name.data());
    if (number_ == tbport::kNoResFile) return;
    // Installed before anything is loaded, so that the string list and the file map both pass
    // through the procedure.
    tbport::InstallSwapProc(number_, SwapRsrcProc);
    file_ = std::make_unique<VMacResourceFile>(number_);

    // Saved only once the file is open, and put back by the destructor under the same condition.
    previousEnvironment_ = gEnvironment;
    gEnvironment = new VEnvironment();
    // The map is loaded from whatever file is set as the plug-in's, so the test's file takes that
    // place for the one call and the former file is set again right after it.
    VResourceFile* previousFile = GetPlugInResourceFile();
    SetPlugInResourceFile(file_.get());
    gEnvironment->LoadFileTypeMap();
    SetPlugInResourceFile(previousFile);
  }
  ~TestResources() {
    // The test's environment goes first, then the file object, and the resource file is closed
    // only when nothing made here uses it any more.
    if (file_) {
      delete gEnvironment;
      gEnvironment = previousEnvironment_;
    }
    file_.reset();
    if (number_ != tbport::kNoResFile) tbport::CloseResFile(number_);
    // The form of remove_all that takes an error code does not throw when a file cannot be
    // deleted, which matters in a destructor.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  TestResources(const TestResources&) = delete;
  TestResources& operator=(const TestResources&) = delete;

  // Null when the set-up failed, so a test that needs the file asserts it first.
  VResourceFile* File() { return file_.get(); }

 private:
  std::string folder_;
  int16_t number_ = tbport::kNoResFile;
  std::unique_ptr<VMacResourceFile> file_;
  VEnvironment* previousEnvironment_ = nullptr;
};

// The double-byte code page for the guard's life.
class DoubleByteCodePage {
 public:
  // Takes the state as an argument so that a table of cases can run with the switch on or off. The
  // destructor sets it off and does not restore what was there before, so guards must not be
  // nested.
  explicit DoubleByteCodePage(bool on) { w32::hooks::SetDoubleByteCodePage(on); }
  ~DoubleByteCodePage() { w32::hooks::SetDoubleByteCodePage(false); }
  DoubleByteCodePage(const DoubleByteCodePage&) = delete;
  DoubleByteCodePage& operator=(const DoubleByteCodePage&) = delete;
};

// Adds up the live tokens of the kinds that are lent to the host for a call. The host's own shape
// record is left out, because its token is not a loan from the bridge.
size_t LentTokens() {
  size_t count = 0;
  for (auto kind : {standin::TokenKind::kHostText, standin::TokenKind::kHostRect,
                    standin::TokenKind::kHostRegion, standin::TokenKind::kHostDataBuffer,
                    standin::TokenKind::kHostAlertText})
    count += standin::Tokens().LiveCount(kind);
  return count;
}

class VHostBridgeInterface : public ::testing::Test {
 protected:
  void TearDown() override {
    // The session ends before the counting, so a loan that the end of the session should have
    // closed is caught as well.
    session_.reset();
    EXPECT_EQ(LentTokens(), 0u) << "an address lent to the host outlived its call";
    EXPECT_EQ(host_.Interface().PendingAnswers(), 0u) << "an answer the test queued was not asked";
  }

  // Left to each test and not done in SetUp, because some of them have to set the host's flags
  // first or start a second session.
  void StartSession() { session_.emplace(host_); }

  InterfaceModel& Ui() { return host_.Interface(); }

  // The caller's memory-manager handle with the bytes.
  static VMemoryHandle HandleWith(const std::string& bytes) {
    // The handle is the test's own and has to be disposed of by it.
    return gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  static std::string BytesOf(VMemoryHandle handle) {
    const uint32_t size = gMemoryManager->GetHandleSize(handle);
    // An empty handle has no bytes to lock, so it is answered before the lock. For the others the
    // string is a copy, made before the unlocking.
    if (size == 0) return {};
    const auto* data = static_cast<const char*>(gMemoryManager->LockHandle(handle));
    std::string bytes(data, size);
    gMemoryManager->UnlockHandle(handle);
    return bytes;
  }

  std::vector<int32_t> Selectors() const { return host_bridge_test::Selectors(host_); }

  // Members are destroyed in reverse order, so the host outlives the session that was given it.
  standin::StandInHost host_;
  TestResources resources_;
  std::optional<HostSession> session_;
};

// --- Questions, alerts and requests -------------------------------------

TEST_F(VHostBridgeInterface, ConfirmLendsItsTextAndAnswersTheHostsYes) {
  StartSession();
  struct Case {
    std::u16string text;
    bool yes;
    std::string asked;
  };
  // The accented e leaves as 0x8E, its code in the Mac set, and 300 characters arrive as the 255
  // that a counted text can hold.
  const Case kCases[] = {
      {u"Delete the row?", true, "Delete the row?"},
      {u"Caf\u00E9?", false, "Caf\x8E?"},
      {std::u16string(300, u'q'), true, std::string(255, 'q')},
  };
  for (const Case& c : kCases) {
    // The answer has to wait in the queue before the question is put: a question without one is
    // reported as a test failure.
    Ui().QueueConfirmation(c.yes);
    VUniStr255 text;
    Put(text, c.text);
    EXPECT_EQ(VHostBridge::Confirm(text), c.yes);
    ASSERT_FALSE(Ui().Confirmations().empty());
    EXPECT_EQ(Ui().Confirmations().back(), c.asked);
    EXPECT_EQ(host_.LastCall().selector, -250);
  }
}

TEST_F(VHostBridgeInterface, AnUnqueuedQuestionFailsTheTestAndAnswersNo) {
  StartSession();
  VUniStr255 text;
  Put(text, u"Anyone?");
  // Starts as true, so the false below must have come from Confirm.
  bool answer = true;
  EXPECT_NONFATAL_FAILURE(answer = VHostBridge::Confirm(text), "no answer to a question");
  EXPECT_FALSE(answer);
}

TEST_F(VHostBridgeInterface, ResourceStringsAreShownUnlessTheItemIsEmpty) {
  StartSession();
  VResourceFile* file = resources_.File();
  ASSERT_TRUE(file);

  // Of these three calls the first alone raises an alert; the empty and the missing item both load
  // as an empty text.
  VHostBridge::AlertResourceString(file, kQuestions, kDiskFull);
  VHostBridge::AlertResourceString(file, kQuestions, kEmptyItem);
  VHostBridge::AlertResourceString(file, kQuestions, kMissingItem);
  EXPECT_EQ(host_.Alerts(), std::vector<std::string>{"Disk full"});

  // One queued answer is enough for the three calls below. If it were not used, TearDown would
  // report it.
  Ui().QueueConfirmation(true);
  EXPECT_TRUE(VHostBridge::ConfirmResourceString(file, kQuestions, kDeleteStyle));
  EXPECT_FALSE(VHostBridge::ConfirmResourceString(file, kQuestions, kEmptyItem));
  EXPECT_FALSE(VHostBridge::ConfirmResourceString(file, kQuestions, kMissingItem));
  EXPECT_EQ(Ui().Confirmations(), std::vector<std::string>{"Delete the style?"});
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-249, -250})) << "empty items make no call";
}

TEST_F(VHostBridgeInterface, AnAcceptedRequestIsReadByTheValueInItsOwnKind) {
  StartSession();
  VUniStr255 message;
  Put(message, u"How many?");
  VUniStr255 defaultText;
  Put(defaultText, u"12");

  // The value starts at 7, so 42 can have come only from the answer.
  Ui().QueueRequest(true, "42");
  VLong number(7);
  EXPECT_TRUE(VHostBridge::Request(message, number, &defaultText, nullptr));
  EXPECT_EQ(number.GetLong(), 42);

  // The same request with a date value: the text is read month first, giving 25 December 2021.
  Ui().QueueRequest(true, "12/25/2021");
  VDate date;
  VUniStr255 second;
  Put(second, u"Dates");
  EXPECT_TRUE(VHostBridge::Request(message, date, nullptr, &second));
  VDateRecord record;
  date.GetDate(record);
  EXPECT_EQ(record.day, 25);
  EXPECT_EQ(record.month, 12);
  EXPECT_EQ(record.year, 2021);

  ASSERT_EQ(Ui().Requests().size(), 2u);
  EXPECT_EQ(Ui().Requests()[0].message, "How many?");
  EXPECT_EQ(Ui().Requests()[0].defaultText, "12");
  // A text that was not given reaches the host as an empty one.
  EXPECT_EQ(Ui().Requests()[0].secondText, "");
  EXPECT_EQ(Ui().Requests()[1].defaultText, "");
  EXPECT_EQ(Ui().Requests()[1].secondText, "Dates");
  const standin::HostCall& call = host_.LastCall();
  EXPECT_EQ(call.selector, -407);
  // The accepted flag goes out as 0, so a yes can come only from the host.
  EXPECT_EQ(call.fields.at8, 0);
  // Each call lends all four buffers, even where the caller passed null for the default or the
  // second text.
  for (int32_t at : {call.fields.at272, call.fields.at276, call.fields.at280, call.fields.at284})
    EXPECT_NE(at, 0) << "four lent texts";
}

TEST_F(VHostBridgeInterface, ACancelledRequestLeavesTheValue) {
  StartSession();
  VUniStr255 message;
  Put(message, u"Name?");
  // The queued text comes with a refusal, so it must not find its way into the value, which keeps
  // its 7.
  Ui().QueueRequest(false, "ignored");
  VLong number(7);
  EXPECT_FALSE(VHostBridge::Request(message, number, nullptr, nullptr));
  EXPECT_EQ(number.GetLong(), 7);
}

TEST_F(VHostBridgeInterface, ARequestsAnswerFillsAtMostItsBuffer) {
  StartSession();
  // A host that writes the count 255 and fills every byte of the buffer.
  host_.Override(-407, [](BlockView block) {
    // 276 holds the token of the answer buffer, and it resolves only while the call is running.
    auto* buffer = static_cast<uint8_t*>(
        standin::Tokens().Resolve(block.U32(276), standin::TokenKind::kHostText));
    ASSERT_TRUE(buffer);
    // A count of 255 and 255 characters take up all 256 bytes, the most that the count byte can
    // claim.
    buffer[0] = 255;
    for (int32_t i = 1; i < 256; ++i) buffer[i] = 'a';
    // The flag at 8 says that the request was accepted; without it the answer would not be read.
    block.Bytes()[8] = 1;
  });
  VUniStr255 message;
  Put(message, u"Long?");
  VUniStr255 answer;
  EXPECT_TRUE(VHostBridge::Request(message, answer, nullptr, nullptr));
  EXPECT_EQ(TextOf(answer), std::u16string(255, u'a'));

  // The stand-in cuts a longer answer to 255 characters.
  host_.Override(-407, {});
  Ui().QueueRequest(true, std::string(300, 'b'));
  EXPECT_TRUE(VHostBridge::Request(message, answer, nullptr, nullptr));
  EXPECT_EQ(TextOf(answer), std::u16string(255, u'b'));
}

// --- Help tips ------------------------------------------------------------

TEST_F(VHostBridgeInterface, AHelpTipSendsThePanesRectangleAndWhereItPoints) {
  StartSession();
  // At (10, 20) in a window pane at (5, 7).
  WindowPane pane(0x1234, 15, 27, 100, 50);
  VUniStr255 text;
  // 100 characters, to show that the tip's text is cut to the 80 that its field takes.
  Put(text, std::u16string(100, u't'));

  VHostBridge::ShowHelpTip(text, pane, nullptr);
  // Counted from the pane's origin at (15, 27), so the tip points to 15 + 3 = 18 and 27 + 4 = 31.
  const VPoint offset(3, 4);
  VHostBridge::ShowHelpTip(text, pane, &offset);

  ASSERT_EQ(Ui().HelpTips().size(), 2u);
  for (const InterfaceModel::HelpTip& tip : Ui().HelpTips()) {
    EXPECT_EQ(tip.text, std::string(80, 't'));
    // Origin and size give the edges: 27 + 50 = 77 at the bottom and 15 + 100 = 115 on the right.
    EXPECT_EQ(tip.top, 27);
    EXPECT_EQ(tip.left, 15);
    EXPECT_EQ(tip.bottom, 77);
    EXPECT_EQ(tip.right, 115);
  }
  const InterfaceModel::HelpTip& plain = Ui().HelpTips()[0];
  EXPECT_FALSE(plain.where);
  EXPECT_EQ(host_.Calls()[0].fields.at276, 0);
  EXPECT_EQ(plain.h, 0);
  EXPECT_EQ(plain.v, 0);
  const InterfaceModel::HelpTip& pointing = Ui().HelpTips()[1];
  EXPECT_TRUE(pointing.where);
  EXPECT_EQ(pointing.h, 18);
  EXPECT_EQ(pointing.v, 31);
}

// --- Folders --------------------------------------------------------------

TEST_F(VHostBridgeInterface, TheHostFolderComesFrom335WithFlagDAndFrom411Without) {
  for (bool flagD : {false, true}) {
    SCOPED_TRACE(flagD);
    // Set before the session starts. Each pass has a session of its own, so the flag is in place
    // from its beginning.
    host_.SetHostFlags(0, flagD ? kFlagDBit : 0);
    StartSession();
    // Both paths are set in each pass and share no folder, so asking the wrong selector shows in
    // the text as well as in the list of calls.
    Ui().SetPath(-411, "C:\\Norvo\\Data\\Base.nrv");
    Ui().SetPath(-335, "D:\\Structure\\Base.nrs");
    VUniStr255 folder;
    VHostBridge::GetHostFolder(folder);
    EXPECT_EQ(TextOf(folder), flagD ? u"D:\\Structure\\" : u"C:\\Norvo\\Data\\");
    EXPECT_EQ(Selectors(), std::vector<int32_t>{flagD ? -335 : -411});
    // Ended before the calls are cleared, so nothing from this pass is left in the next one's
    // list.
    session_.reset();
    host_.ClearCalls();
  }
}

TEST_F(VHostBridgeInterface, ATrailByteOf0x5CIsNoBackslash) {
  struct Case {
    const char* name;
    bool doubleByte;
    std::string path;
    std::u16string folder;  // read in code page 1252
  };
  // With the double-byte switch on, 95 5C is one character and its second byte does not end a
  // folder; with it off, the same 5C is a backslash and stays in the result. The literal is split
  // before "file" because the hex escape would otherwise take the f as another digit.
  const Case kCases[] = {
      {"trail byte last", true, "C:\\Data\\\x95\x5C", u"C:\\Data\\"},
      {"trail byte, then a name", true, "C:\\Data\\\x95\x5C" "file", u"C:\\Data\\"},
      {"two characters", true, "C:\\\x83\x5C\x95\x5C\\x", u"C:\\\u0192\\\u2022\\\\"},
      {"switch off", false, "C:\\Data\\\x95\x5C", u"C:\\Data\\\u2022\\"},
      {"a lead byte last stands alone", true, "C:\\Data\\\x95", u"C:\\Data\\"},
      {"no backslash", true, "Base.nrv", u""},
  };
  StartSession();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DoubleByteCodePage codePage(c.doubleByte);
    Ui().SetPath(-411, c.path);
    VUniStr255 folder;
    // Old text in the output, so the case without a backslash shows that the result is emptied and
    // not left alone.
    Put(folder, u"old");
    VHostBridge::GetHostFolder(folder);
    EXPECT_EQ(TextOf(folder), c.folder);
  }
}

TEST_F(VHostBridgeInterface, PathsAreReadInTheWindowsSet) {
  StartSession();
  // 0xE9 is the accented e in the Windows set and another letter in the Mac set, so reading the
  // path with the wrong set would fail the comparison.
  Ui().SetPath(-411, "C:\\Caf\xE9\\Base.nrv");
  Ui().SetPath(-427, "C:\\Mod\xE8les\\");
  Ui().SetPath(-335, "C:\\S\\Base.nrs");
  struct Case {
    // The wrappers are static, so plain function pointers can name them.
    void (*wrapper)(VString&);
    int32_t selector;
    std::u16string path;
  };
  // Unlike GetHostFolder, these give the path whole, with the file name left on.
  const Case kCases[] = {
      {&VHostBridge::GetHostPath, -411, u"C:\\Caf\u00E9\\Base.nrv"},
      {&VHostBridge::GetHostPath427, -427, u"C:\\Mod\u00E8les\\"},
      {&VHostBridge::GetHostPath335, -335, u"C:\\S\\Base.nrs"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.selector);
    VUniStr255 path;
    c.wrapper(path);
    EXPECT_EQ(TextOf(path), c.path);
    EXPECT_EQ(host_.LastCall().selector, c.selector);
  }
}

// --- Documents ------------------------------------------------------------

TEST_F(VHostBridgeInterface, FetchDocumentFindsTheNameWithTheTypesExtensionOnTheSecondCall) {
  StartSession();
  // Stored under the full name only, so the first call for "Report" misses.
  Ui().AddDocument("Report.TXT", {{'h', 'e', 'l', 'l', 'o'}, kTextAlias, Code("NRVO")});
  // Two bytes, so the handle has to grow to take the five of "hello".
  const VMemoryHandle data = HandleWith("xy");
  // Counted with the caller's handle already made: an equal count afterwards means that the host's
  // handle is gone and the caller's is still there.
  const size_t live = w32::hooks::LiveBlockCount();

  VUniStr255 name;
  Put(name, u"Report");
  EXPECT_TRUE(VHostBridge::FetchDocument(data, name, kTextType));
  EXPECT_EQ(BytesOf(data), "hello") << "the caller's handle is resized to the host's data";
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live) << "the host's handle is freed";
  ASSERT_EQ(host_.Calls().size(), 2u);
  EXPECT_EQ(host_.Calls()[0].fields.text10, "Report");
  EXPECT_EQ(host_.Calls()[1].fields.text10, "Report.TXT");
  for (const standin::HostCall& call : host_.Calls()) {
    EXPECT_EQ(call.selector, -100);
    // The handle field arrives as zero in both calls, so a handle read from it must be one that
    // the host wrote.
    EXPECT_EQ(call.fields.at266, 0u);
  }
  gMemoryManager->DisposeHandle(data);
}

TEST_F(VHostBridgeInterface, FetchDocumentTriesOnceWhenTheNameIsFoundOrTheTypeHasNoExtension) {
  StartSession();
  Ui().AddDocument("Notes", {{'n'}, 0, 0});
  struct Case {
    std::u16string name;
    uint32_t type;
    bool found;
    size_t calls;
  };
  // A second call needs both a miss and an extension. PLAN is in the map without one and ZZZZ is
  // not in the map, so both stop after one call, while TEXT goes on to a second.
  const Case kCases[] = {
      {u"Notes", kTextType, true, 1},
      {u"Absent", kPlainType, false, 1},
      {u"Absent", kStrangeType, false, 1},
      {u"Absent", kTextType, false, 2},
  };
  const VMemoryHandle data = HandleWith("old");
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(i);
    host_.ClearCalls();
    VUniStr255 name;
    Put(name, c.name);
    EXPECT_EQ(VHostBridge::FetchDocument(data, name, c.type), c.found);
    EXPECT_EQ(host_.Calls().size(), c.calls);
  }
  // One handle serves all the cases: the first wrote "n" over "old", and the three misses after it
  // changed nothing.
  EXPECT_EQ(BytesOf(data), "n");
  gMemoryManager->DisposeHandle(data);
}

TEST_F(VHostBridgeInterface, FetchDocumentFreesTheHostsHandleWhenTheCopyCannotBeMade) {
  StartSession();
  // Longer than the caller's two bytes, so the copy cannot be made without a resize.
  Ui().AddDocument("Report", {{'l', 'o', 'n', 'g', 'e', 'r'}, 0, 0});
  const VMemoryHandle data = HandleWith("xy");
  // A locked handle cannot be resized.
  gMemoryManager->LockHandle(data);
  // Taken before the fetch, so a handle from the host that was not freed would raise the second
  // count.
  const size_t live = w32::hooks::LiveBlockCount();
  VUniStr255 name;
  Put(name, u"Report");
  EXPECT_FALSE(VHostBridge::FetchDocument(data, name, kTextType));
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);
  gMemoryManager->UnlockHandle(data);
  // The failed resize comes before any copying, so the old contents are still whole.
  EXPECT_EQ(BytesOf(data), "xy");
  gMemoryManager->DisposeHandle(data);
}

TEST_F(VHostBridgeInterface, StoreDocumentLendsTheLockedDataWithTheMappedTypeCode) {
  StartSession();
  struct Case {
    std::u16string name;
    std::string bytes;
    uint32_t type;
    uint32_t hostType;
  };
  // The type is sent as the map's alias code, and as 0 when the map does not know it. The empty
  // document checks that a call without any data still stores one.
  const Case kCases[] = {
      {u"Notes", "abc", kTextType, kTextAlias},
      {u"Plain", "z", kPlainType, Code("Npln")},
      {u"Strange", "q", kStrangeType, 0},
      {u"Empty", "", kTextType, kTextAlias},
  };
  for (const Case& c : kCases) {
    VUniStr255 name;
    Put(name, c.name);
    const VMemoryHandle data = HandleWith(c.bytes);
    EXPECT_TRUE(VHostBridge::StoreDocument(data, name, c.type, Code("NRVO")));
    EXPECT_FALSE(gMemoryManager->IsLocked(data)) << "locked for the call only";
    gMemoryManager->DisposeHandle(data);

    // A character-by-character narrowing, which is right here because the names are plain ASCII.
    const std::string shown(c.name.begin(), c.name.end());
    const InterfaceModel::Document* stored = Ui().FindDocument(shown);
    ASSERT_TRUE(stored) << shown;
    EXPECT_EQ(std::string(stored->bytes.begin(), stored->bytes.end()), c.bytes);
    EXPECT_EQ(stored->type, c.hostType);
    EXPECT_EQ(stored->creator, Code("NRVO"));
    EXPECT_EQ(host_.LastCall().fields.at276, static_cast<int32_t>(c.bytes.size()));
  }
  VUniStr255 name;
  Put(name, u"Notes");
  EXPECT_TRUE(VHostBridge::HasDocument(name));
  Put(name, u"notes");
  EXPECT_FALSE(VHostBridge::HasDocument(name));
}

// --- Every field of the other wrappers ------------------------------------

// One wrapper's call: what the host answers, what the call must have sent
// (every other byte of the block zero) and what the wrapper must make of
// the answer.
struct FieldCase {
  const char* name;
  int32_t selector;
  std::function<void(BlockView)> answer;
  std::function<void()> call;
  // 64 bits wide, so that a negative number such as -1 and an unsigned code both fit. ExpectSent
  // narrows them to 32 bits.
  std::vector<std::pair<int32_t, int64_t>> longs;     // 32-bit fields sent
  std::vector<std::pair<int32_t, int16_t>> shorts;    // 16-bit fields sent
  std::vector<std::pair<int32_t, uint8_t>> flags;     // bytes sent
  std::vector<std::pair<int32_t, std::string>> texts; // counted texts sent
  // Offsets alone, since a token's value is not known beforehand; it is checked for not being
  // zero.
  std::vector<int32_t> tokens;                        // non-zero tokens sent
};

void ExpectSent(const standin::HostCall& call, const FieldCase& c) {
  // A copy, which the view below reads. Each expected field is checked and then zeroed in it, so
  // whatever is still set at the end was sent without being expected. The fields of a case must
  // not overlap, or the later one would read zeros.
  auto bytes = call.arrived;
  const BlockView view(bytes.data());
  auto clear = [&](int32_t offset, int32_t width) {
    for (int32_t i = 0; i < width; ++i) bytes[static_cast<size_t>(offset + i)] = 0;
  };
  for (auto [offset, value] : c.longs) {
    EXPECT_EQ(view.I32(offset), static_cast<int32_t>(value)) << "at " << offset;
    clear(offset, 4);
  }
  for (auto [offset, value] : c.shorts) {
    EXPECT_EQ(view.I16(offset), value) << "at " << offset;
    clear(offset, 2);
  }
  for (auto [offset, value] : c.flags) {
    EXPECT_EQ(view.U8(offset), value) << "at " << offset;
    clear(offset, 1);
  }
  for (const auto& [offset, text] : c.texts) {
    EXPECT_EQ(view.Text(offset), text) << "at " << offset;
    // One byte more than the text, for its count: "Undo Typing" at 10 clears 12 bytes.
    clear(offset, 1 + static_cast<int32_t>(text.size()));
  }
  for (int32_t offset : c.tokens) {
    EXPECT_NE(view.U32(offset), 0u) << "at " << offset;
    clear(offset, 4);
  }
  // The other half of the check: a stray byte anywhere in the block fails with its offset.
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(VHostBridgeInterface, EachWrapperSendsItsFieldsAndReadsItsAnswer) {
  StartSession();
  WindowPane pane(0x4321, 0, 0, 10, 10);
  // Window 0 and flag false together make a block of nothing but zeros, which is the case without
  // a port.
  WindowPane portless(0, 0, 0, 10, 10);
  VUniStr255 first;
  Put(first, u"Undo Typing");
  VUniStr255 second;
  // 90 characters, of which the second text field takes 80.
  Put(second, std::u16string(90, u'r'));
  VUniStr255 name;
  Put(name, u"Caf\u00E9");
  ToolboxRect rect{1, 2, 3, 4};
  uint8_t record[VHostBridge::kShapeRecordSize] = {};
  uint32_t region = 77;

  // One call for each case, with numbers that differ between arguments where a wrapper takes
  // several. For the rectangle 11, 12, 13 and 14 are expected at 276, 304, 280 and 284, so two
  // swapped arguments would show.
  const FieldCase kCases[] = {
      {"-307", -307, [](BlockView) {}, [&] { VHostBridge::Service307(5, first, second); },
       {{272, 5}}, {}, {}, {{10, "Undo Typing"}, {310, std::string(80, 'r')}}, {}},
      {"-418 on", -418, [](BlockView) {}, [&] { VHostBridge::Service418(pane, true); },
       {{266, 0x4321}}, {}, {{8, 1}}, {}, {}},
      {"-418 without a port", -418, [](BlockView) {},
       [&] { VHostBridge::Service418(portless, false); }, {}, {}, {}, {}, {}},
      {"-419", -419, [](BlockView b) { b.Bytes()[8] = 1; },
       [&] { EXPECT_TRUE(VHostBridge::Service419(pane)); }, {{266, 0x4321}}, {}, {}, {}, {}},
      {"-421", -421, [](BlockView) {}, [&] { VHostBridge::Service421(pane); },
       {{266, 0x4321}}, {}, {}, {}, {}},
      {"-422", -422, [](BlockView b) { b.Bytes()[8] = 1; },
       [&] { EXPECT_TRUE(VHostBridge::Service422(pane)); }, {{266, 0x4321}}, {}, {}, {}, {}},
      {"-178", -178,
       [](BlockView b) {
         b.Bytes()[272] = 9;
         // Below zero and too large for one byte, so both the width and the sign of the reading
         // are tested.
         b.SetI16(276, -300);
       },
       [&] {
         uint8_t byte = 0;
         int16_t number = 0;
         VHostBridge::Service178(&byte, &number);
         EXPECT_EQ(byte, 9);
         EXPECT_EQ(number, -300);
       },
       {}, {}, {}, {}, {}},
      {"-179", -179, [](BlockView) {}, [&] { VHostBridge::Service179(2); }, {{272, 2}}, {}, {},
       {}, {}},
      {"535 mode 2", 535, [](BlockView b) { b.SetI32(272, 2); },
       [&] { EXPECT_TRUE(VHostBridge::Service535()); }, {{272, -1}}, {}, {}, {}, {}},
      {"535 mode 1", 535, [](BlockView b) { b.SetI32(272, 1); },
       [&] { EXPECT_FALSE(VHostBridge::Service535()); }, {{272, -1}}, {}, {}, {}, {}},
      {"-357", -357, [](BlockView) {}, [&] { VHostBridge::Service357(8); }, {}, {{272, 8}}, {},
       {}, {}},
      {"180 rectangle", 180,
       [](BlockView b) {
         // Checked inside the answer because the token is alive only during the call.
         EXPECT_TRUE(standin::Tokens().Resolve(b.U32(272), standin::TokenKind::kHostRect));
         // A zero written over the lent token means that there is no record, so the wrapper has to
         // return false.
         b.SetU32(272, 0);
       },
       [&] {
         EXPECT_FALSE(VHostBridge::GetShapeRecord(VHostBridge::kRectShapeCode, &rect, 11, 12,
                                                  13, 14, record));
       },
       {{266, Code("MREC")}, {276, 11}, {304, 12}, {280, 13}, {284, 14}}, {}, {}, {}, {272}},
      {"180 region", 180,
       [](BlockView b) {
         // The region has to resolve under its own kind of token, not under the rectangle's.
         EXPECT_TRUE(standin::Tokens().Resolve(b.U32(272), standin::TokenKind::kHostRegion));
         b.SetU32(272, 0);
       },
       [&] {
         EXPECT_FALSE(VHostBridge::GetShapeRecord(VHostBridge::kRegionShapeCode, &region, 0,
                                                  0, 0, 0, record));
       },
       {{266, Code("HRGN")}}, {}, {}, {}, {272}},
      {"524", 524, [](BlockView) {}, [&] { VHostBridge::Service524(0x40001234, 99); },
       {{272, 0x40001234}, {266, 99}}, {}, {}, {}, {}},
      {"-127", -127, [](BlockView b) { b.SetI32(272, 3); },
       [&] { EXPECT_TRUE(VHostBridge::HasDocument(name)); }, {}, {}, {}, {{10, "Caf\x8E"}}, {}},
      {"184", 184, [](BlockView b) { b.SetU32(266, 0x40000077); },
       [&] { EXPECT_EQ(VHostBridge::GetTextServiceEntry(), 0x40000077u); }, {}, {}, {}, {}, {}},
      {"-411", -411, [](BlockView b) { b.SetText(10, "C:\\P", 255); },
       [&] {
         VUniStr255 path;
         VHostBridge::GetHostPath(path);
         EXPECT_EQ(TextOf(path), u"C:\\P");
       },
       {}, {}, {}, {}, {}},
  };
  for (const FieldCase& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.ClearCalls();
    // The override is taken away again after the call, so that cases which share a selector do not
    // answer for each other.
    host_.Override(c.selector, c.answer);
    c.call();
    host_.Override(c.selector, {});
    // Asserted before the last call is looked at, and proof that the wrapper made exactly one.
    ASSERT_EQ(host_.Calls().size(), 1u);
    EXPECT_EQ(host_.LastCall().selector, c.selector);
    ExpectSent(host_.LastCall(), c);
  }
}

TEST_F(VHostBridgeInterface, GetShapeRecordCopiesTheHostsRecord) {
  StartSession();
  // Fills the record with 1 to 180, so that a copy which is shifted or stops short shows at one of
  // its ends.
  for (int32_t i = 0; i < InterfaceModel::kShapeRecordSize; ++i)
    Ui().ShapeRecord()[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
  ToolboxRect rect{10, 20, 30, 40};
  uint8_t record[VHostBridge::kShapeRecordSize] = {};
  EXPECT_TRUE(VHostBridge::GetShapeRecord(VHostBridge::kRectShapeCode, &rect, 1, 2, 3, 4, record));
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(record[179], 180);
  ASSERT_EQ(Ui().ShapeCalls().size(), 1u);
  EXPECT_EQ(Ui().ShapeCalls()[0].rect, (std::array<int16_t, 4>{10, 20, 30, 40}));

  Ui().SetShapeRecordAvailable(false);
  // Stays zero through both failing calls below, which shows that the output is written only on
  // success.
  uint8_t untouched[VHostBridge::kShapeRecordSize] = {};
  EXPECT_FALSE(
      VHostBridge::GetShapeRecord(VHostBridge::kRectShapeCode, &rect, 1, 2, 3, 4, untouched));
  EXPECT_EQ(untouched[0], 0);
  EXPECT_FALSE(VHostBridge::GetShapeRecord(Code("OVAL"), &rect, 1, 2, 3, 4, untouched));
  EXPECT_EQ(host_.Calls().size(), 2u) << "an unknown shape code makes no call";
}

TEST_F(VHostBridgeInterface, AFailingHostGivesEachWrappersFailureForm) {
  StartSession();
  // Each wrapper below that has something to report meets the host's error 5. Those that return
  // nothing have no failure form and are left out.
  for (int32_t selector : {-250, -407, -419, -422, -178, 535, 180, -411, -427, -335, -127, -101,
                           -100, 184})
    host_.FailSelector(selector, 5);
  WindowPane pane(7, 0, 0, 10, 10);
  VUniStr255 text;
  Put(text, u"Report");
  VLong number(7);
  EXPECT_FALSE(VHostBridge::Confirm(text));
  EXPECT_FALSE(VHostBridge::Request(text, number, nullptr, nullptr));
  EXPECT_EQ(number.GetLong(), 7);
  EXPECT_FALSE(VHostBridge::Service419(pane));
  EXPECT_FALSE(VHostBridge::Service422(pane));
  // Both outputs start at 1, so the zeros below must have been written by the failed call.
  uint8_t byte = 1;
  int16_t value = 1;
  VHostBridge::Service178(&byte, &value);
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(VHostBridge::Service535());
  ToolboxRect rect;
  uint8_t record[VHostBridge::kShapeRecordSize] = {};
  EXPECT_FALSE(VHostBridge::GetShapeRecord(VHostBridge::kRectShapeCode, &rect, 0, 0, 0, 0, record));
  // The four share one signature, so one loop can show that each of them empties the old text.
  for (auto wrapper : {&VHostBridge::GetHostPath, &VHostBridge::GetHostPath427,
                       &VHostBridge::GetHostPath335, &VHostBridge::GetHostFolder}) {
    VUniStr255 path;
    Put(path, u"old");
    wrapper(path);
    EXPECT_EQ(TextOf(path), u"");
  }
  EXPECT_FALSE(VHostBridge::HasDocument(text));
  const VMemoryHandle data = HandleWith("keep");
  EXPECT_FALSE(VHostBridge::StoreDocument(data, text, kTextType, 0));
  // The plain name and the name with the extension both fail, and the caller's data must come
  // through the two tries unchanged.
  EXPECT_FALSE(VHostBridge::FetchDocument(data, text, kTextType));
  EXPECT_EQ(BytesOf(data), "keep");
  gMemoryManager->DisposeHandle(data);
  EXPECT_EQ(VHostBridge::GetTextServiceEntry(), 0u);
}

TEST_F(VHostBridgeInterface, TheStandInHasNoTextServiceUnlessATestInstallsOne) {
  StartSession();
  EXPECT_EQ(VHostBridge::GetTextServiceEntry(), 0u);
  // Installed between two calls of the same session, so the second answer shows that the entry is
  // asked for anew and not kept from the first.
  Ui().SetTextServiceEntry(0x40000123);
  EXPECT_EQ(VHostBridge::GetTextServiceEntry(), 0x40000123u);
  Ui().SetTextServiceEntry(0);
}

}  // namespace

}  // namespace vhost_bridge_interface_test
