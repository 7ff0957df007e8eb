#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <optional>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostValueTestSupport.h"
#include "platform/core/TokenRegistry.h"
#include "services/VFolderItem.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vhost_bridge_calls_test {

namespace {

using host_value_test::Put;
using host_value_test::TextOf;

constexpr int32_t kPath = 0x50415448;  // 'PATH'

// Frees what the folder item holds when the test is done with it.
struct ItemDeleter {
  void operator()(VFolderItem* item) const { delete item; }
};
using Item = std::unique_ptr<VFolderItem, ItemDeleter>;

size_t LentBuffers() {
  return standin::Tokens().LiveCount(standin::TokenKind::kHostAlertText) +
         standin::Tokens().LiveCount(standin::TokenKind::kHostPathBuffer);
}

class VHostBridgeCalls : public ::testing::Test {
 protected:
  void TearDown() override {
    // The session has to end before the count, so that a buffer still found has outlived the
    // session as well as its call.
    session_.reset();
    EXPECT_EQ(LentBuffers(), 0u) << "a buffer lent to the host outlived its call";
  }

  // The block as it reached the host, with the bytes of the named fields
  // zeroed: what is left must be zero too.
  void ExpectNothingElseSent(std::initializer_list<std::pair<int32_t, int32_t>> fields) {
    auto bytes = host_.LastCall().arrived;
    // Each pair is a byte offset and a width: {272, 4} clears bytes 272 to 275, and any other
    // non-zero byte then fails the test.
    for (auto [offset, width] : fields)
      for (int32_t i = 0; i < width; ++i) bytes[static_cast<size_t>(offset + i)] = 0;
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
  }

  standin::StandInHost host_;
  // Declared after host_, so it is also destroyed before the host it was built with.
  std::optional<HostSession> session_{std::in_place, host_};
};

TEST_F(VHostBridgeCalls, GetPreferencesFolderAsksForAPathIn260Bytes) {
  host_.SetPreferencesFolder("D:\\Caf\xE9\\Prefs\\");
  Item folder(VHostBridge::GetPreferencesFolder());
  ASSERT_TRUE(folder);
  EXPECT_EQ(TextOf(folder->Path()), u"D:\\Caf\u00E9\\Prefs\\") << "the path is in the Windows set";

  const standin::HostCall& call = host_.LastCall();
  EXPECT_EQ(call.selector, -115);
  EXPECT_EQ(call.fields.at276, kPath);
  EXPECT_NE(call.fields.at280, 0);
  EXPECT_EQ(call.fields.at284, 260);
  ExpectNothingElseSent({{276, 4}, {280, 4}, {284, 4}});
}

TEST_F(VHostBridgeCalls, GetPreferencesFolderTakesAtMost259CharactersOfAnUnterminatedPath) {
  host_.Override(-115, [](standin::BlockView block) {
    auto* buffer = static_cast<uint8_t*>(standin::Tokens().Resolve(
        block.U32(280), standin::TokenKind::kHostPathBuffer));
    // A failed ASSERT here returns from the lambda only; the test body goes on after the call.
    ASSERT_TRUE(buffer);
    // Fills all 260 bytes and leaves no terminator, so the wrapper must stop by itself at 259; the
    // added separator makes the expected path 260 characters.
    for (int32_t i = 0; i < block.I32(284); ++i) buffer[i] = 'p';
  });
  Item folder(VHostBridge::GetPreferencesFolder());
  ASSERT_TRUE(folder);
  // A folder's path ends with a separator.
  EXPECT_EQ(TextOf(folder->Path()), std::u16string(259, u'p') + u"\\");
}

TEST_F(VHostBridgeCalls, ShowAlertLendsTheTextsFirst255MacCharactersAt272) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string shown;
  };
  const Case kCases[] = {
      {"plain", u"Disk full", "Disk full"},
      {"Mac set", u"Caf\u00E9 \u2022", "Caf\x8E \xA5"},
      {"empty", u"", ""},
      {"300 characters", std::u16string(300, u'w'), std::string(255, 'w')},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniHandleString text;
    Put(text, c.text);
    VHostBridge::ShowAlert(text);

    // back() on an empty list is undefined, so the test stops here if no alert arrived.
    ASSERT_FALSE(host_.Alerts().empty());
    EXPECT_EQ(host_.Alerts().back(), c.shown);
    EXPECT_EQ(host_.LastCall().selector, -249);
    ExpectNothingElseSent({{272, 4}});
  }
  EXPECT_EQ(host_.Alerts().size(), std::size(kCases));
}

TEST_F(VHostBridgeCalls, GetNameByNumberReadsTheMacNameAt10) {
  host_.SetNameByNumber(15, "Caf\x8E");
  host_.SetNameByNumber(2, std::string(255, 'n'));
  struct Case {
    int32_t number;
    std::u16string name;
  };
  const Case kCases[] = {{15, u"Caf\u00E9"}, {2, std::u16string(255, u'n')}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    VUniHandleString out;
    // The old text is longer than the first case's four characters, so leftovers would show, and
    // the null flag is set so that a good answer has to clear it.
    Put(out, u"an older, longer text");
    out.SetNull(true);
    VHostBridge::GetNameByNumber(c.number, out);
    EXPECT_EQ(TextOf(out), c.name);
    EXPECT_FALSE(out.IsNull());
    EXPECT_EQ(host_.LastCall().fields.at272, c.number);
    ExpectNothingElseSent({{272, 4}});
  }
}

// What a wrapper gives when the host fails its call or no host is there.
void ExpectFailureForms(standin::StandInHost& host) {
  EXPECT_EQ(Item(VHostBridge::GetPreferencesFolder()), nullptr);

  VUniStr255 name;
  Put(name, u"old");
  VHostBridge::GetNameByNumber(15, name);
  // Null and length are checked apart, since the flag alone would not show that "old" is gone.
  EXPECT_TRUE(name.IsNull());
  EXPECT_EQ(name.GetLength(), 0);

  VUniStr255 alert;
  Put(alert, u"Not shown");
  VHostBridge::ShowAlert(alert);
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(VHostBridgeCalls, AFailingHostGivesEachWrappersFailureForm) {
  // Number 15 does have a name here, so the null result can come only from the forced failure.
  host_.SetNameByNumber(15, "Prefix");
  for (int32_t selector : {-115, -249, -505}) host_.FailSelector(selector, 5);
  ExpectFailureForms(host_);
  // One call for each wrapper: a failure is not retried.
  EXPECT_EQ(host_.Calls().size(), 3u);
}

TEST_F(VHostBridgeCalls, AnUnknownNumberIsAFailedCall) {
  VUniStr255 name;
  Put(name, u"old");
  // No name was set for 99, and no selector was told to fail.
  VHostBridge::GetNameByNumber(99, name);
  EXPECT_TRUE(name.IsNull());
}

TEST_F(VHostBridgeCalls, WithoutACallBackEachWrapperGivesItsFailureForm) {
  // Replaces the session with one that has no host; host_ stays alive to show that nothing reached
  // it.
  session_.emplace();
  ExpectFailureForms(host_);
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace

}  // namespace vhost_bridge_calls_test
