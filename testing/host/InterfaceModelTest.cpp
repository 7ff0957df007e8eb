#include "testing/host/InterfaceModel.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/BlockImage.h"
#include "testing/host/StandInHost.h"

namespace standin {
namespace {

// A counted text in a buffer of its own, lent to the host as the plug-in
// lends it.
struct LentText {
  // The length goes into the one byte at the front, so the text may have at most 255 characters:
  // "Delete?" becomes 7 and then its seven characters.
  explicit LentText(const std::string& text) {
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    token = Tokens().Issue(TokenKind::kHostText, bytes.data());
  }
  ~LentText() { Tokens().Release(token); }
  // A copy would hold a token that still points into the first object's buffer, and both
  // destructors would release it.
  LentText(const LentText&) = delete;
  LentText& operator=(const LentText&) = delete;

  // Goes by the length byte as it is now, so it shows what the host wrote rather than the text
  // given at construction.
  std::string Text() const { return std::string(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]); }

  // Room past the 256 bytes a text may use, to see that nothing lands there.
  std::array<uint8_t, 300> bytes{};
  uint32_t token = 0;
};

class InterfaceModelTest : public ::testing::Test {
 protected:
  // The host must go first: what it still holds would otherwise count as left behind.
  void TearDown() override {
    host_.reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "the model left a handle behind";
  }
  InterfaceModel& Ui() { return host_->Interface(); }

  // Declared before host_ because members are initialised in that order; the count must be taken
  // before the host is built.
  const size_t blocks_ = w32::hooks::LiveBlockCount();
  std::optional<StandInHost> host_{std::in_place};
};

TEST_F(InterfaceModelTest, AQuestionIsReadFromItsTokenAndAnsweredFromTheQueue) {
  LentText question("Delete?");
  // One answer is queued per round and used up by that round's call, while the same token serves
  // both, so the question is recorded twice.
  for (bool yes : {true, false}) {
    Ui().QueueConfirmation(yes);
    BlockImage block;
    block.Put32(272, question.token);
    block.Send(-250);
    EXPECT_EQ(block.Get32(276), yes ? 1 : 0);
    EXPECT_EQ(block.Get16(270), 0);
  }
  EXPECT_EQ(Ui().Confirmations(), (std::vector<std::string>{"Delete?", "Delete?"}));

  // A number the registry did not issue here must both fail the test and set the block's error.
  BlockImage stale;
  stale.Put32(272, 0x7FFFFFF0);
  EXPECT_NONFATAL_FAILURE(stale.Send(-250), "not a live text token");
  EXPECT_NE(stale.Get16(270), 0);
}

TEST_F(InterfaceModelTest, ARequestWritesAtMost255CharactersIntoTheAnswerBuffer) {
  LentText message("Name?");
  LentText answer("");
  LentText defaultText("Style 1");
  LentText second("");
  // A full counted text takes bytes 0 to 255, the length and 255 characters, so byte 256 is the
  // first that must stay untouched.
  answer.bytes[256] = 0xEE;
  Ui().QueueRequest(true, std::string(400, 'n'));
  Ui().QueueRequest(false, "unused");
  for (bool accepted : {true, false}) {
    BlockImage block;
    block.Put32(272, message.token);
    block.Put32(276, answer.token);
    block.Put32(280, defaultText.token);
    block.Put32(284, second.token);
    block.Send(-407);
    EXPECT_EQ(block.bytes[8], accepted ? 1 : 0);
  }
  // Checked after both rounds, so it also shows that the cancelled request did not write "unused"
  // over the first answer.
  EXPECT_EQ(answer.Text(), std::string(255, 'n'));
  EXPECT_EQ(answer.bytes[256], 0xEE);
  ASSERT_EQ(Ui().Requests().size(), 2u);
  EXPECT_EQ(Ui().Requests()[0].message, "Name?");
  EXPECT_EQ(Ui().Requests()[0].defaultText, "Style 1");

  host_->SetStrict(false);
  BlockImage unqueued;
  unqueued.Put32(272, message.token);
  unqueued.Put32(276, answer.token);
  unqueued.Put32(280, defaultText.token);
  unqueued.Put32(284, second.token);
  unqueued.Send(-407);
  EXPECT_NE(unqueued.Get16(270), 0) << "lenient: the call fails, the test does not";
}

TEST_F(InterfaceModelTest, DocumentsAreKeptByTheirExactNames) {
  std::array<uint8_t, 4> data = {1, 2, 3, 4};
  const uint32_t token = Tokens().Issue(TokenKind::kHostDataBuffer, data.data());
  BlockImage store;
  store.PutText(10, "Report.TXT");
  store.Put32(266, token);
  // One less than the buffer holds: the document must end after three bytes, without the 4.
  store.Put32(276, 3);
  store.Put32(280, 0x4E747874);
  store.Put32(284, 0x4E52564F);
  store.Send(-101);
  Tokens().Release(token);
  EXPECT_EQ(store.Get16(270), 0);
  const InterfaceModel::Document* stored = Ui().FindDocument("Report.TXT");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(stored->type, 0x4E747874u);
  EXPECT_EQ(stored->creator, 0x4E52564Fu);

  struct Case {
    const char* name;
    bool found;
  };
  const Case kCases[] = {{"Report.TXT", true}, {"Report", false}, {"report.txt", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BlockImage has;
    has.PutText(10, c.name);
    has.Send(-127);
    EXPECT_EQ(has.Get32(272), c.found ? 1 : 0);

    BlockImage fetch;
    fetch.PutText(10, c.name);
    fetch.Send(-100);
    EXPECT_EQ(fetch.Get16(270) == 0, c.found);
    if (!c.found) continue;
    const auto handle = static_cast<uint32_t>(fetch.Get32(266));
    ASSERT_EQ(tbport::GetHandleSize(handle), 3);
    EXPECT_EQ(static_cast<uint8_t*>(tbport::HLock(handle))[2], 3);
    tbport::HUnlock(handle);
    // Without this the fetched block would still be live when TearDown compares the counts.
    tbport::DisposeHandle(handle);  // the plug-in's from now on
  }
}

TEST_F(InterfaceModelTest, TheShapeRecordsTokenLivesAsLongAsTheHost) {
  // Four 16-bit numbers with the low byte first: 10, 20, 30 and 40 as top, left, bottom and right.
  std::array<uint8_t, 8> rect = {10, 0, 20, 0, 30, 0, 40, 0};
  const uint32_t rectToken = Tokens().Issue(TokenKind::kHostRect, rect.data());
  // Set through the model's reference and read back below through the token, which shows that both
  // reach the same record.
  Ui().ShapeRecord()[0] = 0x5A;
  uint32_t answered = 0;
  for (int32_t call = 0; call < 2; ++call) {
    BlockImage block;
    block.Put32(266, 0x4D524543);  // 'MREC'
    block.Put32(272, rectToken);
    block.Send(180);
    const auto token = static_cast<uint32_t>(block.Get32(272));
    if (call == 1) {
      EXPECT_EQ(token, answered) << "one record for the host's life";
    }
    answered = token;
  }
  Tokens().Release(rectToken);
  const auto* record =
      static_cast<const uint8_t*>(Tokens().Resolve(answered, TokenKind::kHostShapeRecord));
  ASSERT_TRUE(record);
  EXPECT_EQ(record[0], 0x5A);
  ASSERT_EQ(Ui().ShapeCalls().size(), 2u);
  EXPECT_EQ(Ui().ShapeCalls()[0].rect, (std::array<int16_t, 4>{10, 20, 30, 40}));

  // Ends the host early to see its token die; the reset in TearDown then finds the optional
  // already empty.
  host_.reset();
  EXPECT_EQ(Tokens().Resolve(answered, TokenKind::kHostShapeRecord), nullptr);
}

// 66 names the window twice, by its object token and its porting-layer
// window; the stand-in keeps the three fields apart, the title as written.
TEST_F(InterfaceModelTest, AWindowTitleIsRecordedWithBothOfItsWindowNumbers) {
  // The empty title must be recorded as a call of its own, not skipped.
  for (const std::string& title : {std::string("Sales"), std::string()}) {
    BlockImage block;
    block.PutText(10, title);
    block.Put32(266, 0x1234);
    block.Put32(304, 77);
    block.Send(InterfaceModel::kWindowTitle);
    EXPECT_EQ(block.Get16(270), 0);
  }
  ASSERT_EQ(Ui().WindowTitles().size(), 2u);
  EXPECT_EQ(Ui().WindowTitles()[0].title, "Sales");
  EXPECT_EQ(Ui().WindowTitles()[0].window, 0x1234u);
  EXPECT_EQ(Ui().WindowTitles()[0].portWindow, 77);
  EXPECT_EQ(Ui().WindowTitles()[1].title, "");
}

}  // namespace
}  // namespace standin
