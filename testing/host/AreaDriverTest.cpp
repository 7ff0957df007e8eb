#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/tbport/Windows.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace area_driver_test {
namespace {

// The byte images below are written in the machine's order of this build.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;

// Copies through memcpy because a field can start at an address unfit for a uint32_t, such as the
// message at offset 2 of an event. The bytes 0D 0C 0B 0A read as 0x0A0B0C0D.
uint32_t Word(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

/// What the plug-in found behind the block's four tokens during the call.
struct Seen {
  int32_t selector = 0;
  std::array<uint32_t, 4> tokens{};
  Bytes event;
  Bytes rect;
  Bytes name;
  Bytes opening;
  bool slotIsTheAreasCell = false;
};

// A null address gives an empty vector, so a token that resolved to nothing stays distinguishable
// from a record full of zeros.
Bytes Copy(void* at, size_t size) {
  if (!at) return {};
  auto* bytes = static_cast<uint8_t*>(at);
  return Bytes(bytes, bytes + size);
}

class AreaDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Areas().SetDelivery([this](int32_t selector, void* block) { Look(selector, block); });
  }

  // Runs inside the call, while the tokens still resolve. It takes copies rather than addresses,
  // since the records are looked at after Send has returned.
  void Look(int32_t selector, void* parameters) {
    auto* block = static_cast<uint8_t*>(parameters);
    seen_.selector = selector;
    // The block starts with four 32-bit tokens: the event at 0, the rectangle at 4, the name at 8
    // and the slot at 12.
    for (int32_t i = 0; i < 4; ++i) seen_.tokens[i] = Word(block + 4 * i);
    seen_.event = Copy(Tokens().Resolve(seen_.tokens[0], TokenKind::kAreaEventRecord), 16);
    seen_.rect = Copy(Tokens().Resolve(seen_.tokens[1], TokenKind::kAreaRect), 8);
    seen_.name = Copy(Tokens().Resolve(seen_.tokens[2], TokenKind::kAreaName), 6);
    // Compares addresses, not contents: the token must lead to the area's own cell, or a value
    // written by the plug-in would be lost after the call.
    seen_.slotIsTheAreasCell =
        Tokens().Resolve(seen_.tokens[3], TokenKind::kAreaSlot) == area_->SlotCell();
    // The 32-bit message at offset 2 of the event is tried as an opening record token. When it
    // does not resolve as one, Copy returns an empty vector, which also clears what an earlier
    // event left in opening.
    if (!seen_.event.empty()) {
      void* opening = Tokens().Resolve(Word(seen_.event.data() + 2), TokenKind::kAreaOpeningRecord);
      seen_.opening = Copy(opening, 38);
    }
    // Comes last so that seen_ holds the state before the answer changes anything, and so that the
    // answer can use it.
    if (answer_) answer_(block);
  }

  StandInHost host_;
  PlugInArea* area_ = nullptr;
  Seen seen_;
  std::function<void(uint8_t* block)> answer_;
};

TEST_F(AreaDriverTest, TheBlockNamesTheHostsRecordsByTokensForTheCallAlone) {
  // Each byte of the rectangle is different, so two swapped fields or swapped bytes would show:
  // 0x0102 must arrive as 02 01.
  area_ = &host_.Areas().Add(0x00020001, "Sheet", {0x0102, 0x0304, 0x0506, 0x0708});
  const size_t live = Tokens().LiveCount();
  AreaEvent event = AreaEvent::Other(0x1234, 0x0A0B0C0D);
  event.when = 0x11223344;
  event.whereV = 0x5566;
  event.whereH = 0x7788;
  event.modifiers = 0x99AA;
  host_.Areas().Send(*area_, event);

  EXPECT_EQ(seen_.selector, 0x00020001);
  // The 16 bytes are the code at 0, the message at 2, the time at 6, the vertical and horizontal
  // position at 10 and 12 and the modifiers at 14.
  EXPECT_EQ(seen_.event, (Bytes{0x34, 0x12, 0x0D, 0x0C, 0x0B, 0x0A, 0x44, 0x33, 0x22, 0x11, 0x66,
                                0x55, 0x88, 0x77, 0xAA, 0x99}));
  EXPECT_EQ(seen_.rect, (Bytes{0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07}))
      << "top, left, bottom, right";
  EXPECT_EQ(seen_.name, (Bytes{5, 'S', 'h', 'e', 'e', 't'}));
  EXPECT_TRUE(seen_.slotIsTheAreasCell);
  EXPECT_TRUE(seen_.opening.empty()) << "only 602 names a record";
  for (uint32_t token : seen_.tokens) EXPECT_NE(token, 0u);
  EXPECT_EQ(Tokens().LiveCount(), live) << "every token is released after the call";
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(Word(host_.Areas().LastBlock().data() + 4 * i), seen_.tokens[i]);
}

TEST_F(AreaDriverTest, Event602NamesItsOpeningRecordByAToken) {
  area_ = &host_.Areas().Add(1);
  struct Case {
    bool window;
    bool printing;
  };
  const Case kCases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.window << c.printing);
    host_.Areas().Send(*area_, AreaEvent::OpenWithRecord(c.window, c.printing));
    ASSERT_EQ(seen_.event.size(), 16u);
    // 602 is 0x025A, so byte 0 holds 0x5A and byte 1 holds 0x02.
    EXPECT_EQ(seen_.event[0] | seen_.event[1] << 8, 602);
    // The whole record is compared, so a stray value outside bytes 24 and 25 fails as well.
    Bytes expected(38, 0);
    expected[24] = c.window ? 1 : 0;
    expected[25] = c.printing ? 1 : 0;
    EXPECT_EQ(seen_.opening, expected);
  }
}

TEST_F(AreaDriverTest, AnswersAndTheSlotAreReadBackAfterTheCall) {
  area_ = &host_.Areas().Add(1);
  // Writes through the tokens as a plug-in would: the message at 2 and the time at 6 of the event,
  // and a value in the slot. The block itself is untouched, so blockRestored stays true.
  answer_ = [](uint8_t* block) {
    auto* event = static_cast<uint8_t*>(Tokens().Resolve(Word(block), TokenKind::kAreaEventRecord));
    auto* slot = static_cast<uint8_t*>(Tokens().Resolve(Word(block + 12), TokenKind::kAreaSlot));
    const int32_t message = 604;
    const int32_t when = 12550;
    std::memcpy(event + 2, &message, 4);
    std::memcpy(event + 6, &when, 4);
    const uint32_t instance = 0x4242;
    std::memcpy(slot, &instance, 4);
  };
  const AreaAnswer answer = host_.Areas().Send(*area_, AreaEvent::ToolIcon());
  EXPECT_EQ(answer.code, 604);
  EXPECT_EQ(answer.message, 604);
  EXPECT_EQ(answer.when, 12550);
  EXPECT_TRUE(answer.blockRestored);
  EXPECT_EQ(area_->SlotToken(), 0x4242u) << "the slot keeps what the plug-in put there";
  host_.Areas().Send(*area_, AreaEvent::Click());
  EXPECT_EQ(area_->SlotToken(), 0x4242u);
}

TEST_F(AreaDriverTest, ABlockThatComesBackChangedFailsTheTest) {
  area_ = &host_.Areas().Add(1);
  // Byte 12 is the low byte of the slot token. Flipping all its bits makes it differ whatever the
  // token was.
  answer_ = [](uint8_t* block) { block[12] ^= 0xFF; };
  AreaAnswer answer;
  EXPECT_NONFATAL_FAILURE(answer = host_.Areas().Send(*area_, AreaEvent::Click()),
                          "the block came back changed");
  EXPECT_FALSE(answer.blockRestored);
}

// The window's events carry their area data in the event record, and 602
// its table, page, look and stored document in the opening record, whose
// document the host lends by a token of its own for the call.
TEST_F(AreaDriverTest, TheWindowsOpeningEventsCarryTheirAreaData) {
  area_ = &host_.Areas().Add(1);
  host_.Areas().Send(*area_, AreaEvent::OpenArea(-1, 3, true));
  EXPECT_EQ(seen_.event, (Bytes{16, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 3, 0, 1, 0}))
      << "table -1 at 6, the interprocess byte at 10, page 3 at 12, an area window";

  // The document has 9 bytes while the length passed with it is 8, so the check at 20 tells the
  // length as given from the real size.
  Bytes document{'N', 'V', 'L', 'U', 0, 0, 1, 0, 9};
  Bytes seenDocument;
  // The document's token has to be resolved here, during the call. Look has already filled
  // seen_.opening by then, so the token can be read from its offset 16.
  answer_ = [&](uint8_t*) {
    const uint32_t data = Word(seen_.opening.data() + 16);
    seenDocument = Copy(Tokens().Resolve(data, TokenKind::kAreaStoredData), document.size());
  };
  const size_t live = Tokens().LiveCount();
  host_.Areas().Send(*area_,
                     AreaEvent::OpenWindowWithRecord(0x606, 5, 2, 3).WithStoredData(document, 8));
  ASSERT_EQ(seen_.opening.size(), 38u);
  EXPECT_EQ(seen_.opening[0] | seen_.opening[1] << 8, 0x606);
  EXPECT_EQ(Word(seen_.opening.data() + 20), 8u) << "the length as given";
  EXPECT_EQ(seen_.opening[24], 1) << "an area window";
  EXPECT_EQ(seen_.opening[26] | seen_.opening[27] << 8, 2) << "page";
  EXPECT_EQ(seen_.opening[28] | seen_.opening[29] << 8, 5) << "table";
  EXPECT_EQ(seen_.opening[36] | seen_.opening[37] << 8, 3) << "look plus 1";
  EXPECT_EQ(seenDocument, document);
  EXPECT_EQ(Tokens().LiveCount(), live);

  // The answer reads at offset 16 of seen_.opening, which is empty for an event without a record,
  // so it must be removed before the next Send.
  answer_ = nullptr;
  host_.Areas().Send(*area_, AreaEvent::OpenWithoutRecord());
  EXPECT_EQ(Word(seen_.event.data() + 2), 0u) << "602 without a record names none";
}

// The drag records are the stand-in's own: the type list goes in as a
// porting-layer handle of the drag type list's layout, and the record and
// the list live for the call alone; the record comes back as the plug-in
// left it.
TEST_F(AreaDriverTest, DragEventsNameTheirRecordAndTypeListForTheCall) {
  area_ = &host_.Areas().Add(1);
  Bytes record;
  Bytes list;
  answer_ = [&](uint8_t*) {
    auto* bytes = static_cast<uint8_t*>(
        Tokens().Resolve(Word(seen_.event.data() + 2), TokenKind::kAreaDragRecord));
    ASSERT_NE(bytes, nullptr);
    // Code 83 has a record of its own: 22 bytes with the type list's handle at 0. The other drag
    // events here use 90 bytes with the handle at 78.
    const bool feedback = seen_.event[0] == 83;
    record = Copy(bytes, feedback ? 22 : 90);
    list = HandleBytes(Word(bytes + (feedback ? 0 : 78)));
    // Changed after the copy, so record shows the byte as sent, while LastDragRecord shows the
    // 0x42.
    bytes[9] = 0x42;  // an answer in the rectangle
  };
  const size_t live = Tokens().LiveCount();
  const size_t handles = w32::hooks::LiveBlockCount();

  host_.Areas().Send(*area_, AreaEvent::Drop(30, 40, 6, {"LUMD", "TEXT"}));
  EXPECT_EQ(record[32] | record[33] << 8, 30);
  EXPECT_EQ(record[34] | record[35] << 8, 40);
  EXPECT_EQ(Word(record.data() + 86), 6u);
  // The list is a 26-byte head followed by 70 bytes for each type. The name's characters start 4
  // bytes into an entry, so the second name begins at 26 + 70 + 4 = 100.
  ASSERT_EQ(list.size(), 26u + 2 * 70);
  EXPECT_EQ(list[24] | list[25] << 8, 2) << "the count";
  EXPECT_EQ(list[26], 1) << "offered";
  EXPECT_EQ(list[28] | list[29] << 8, 4) << "the name's length";
  EXPECT_EQ(list[30], 'L');
  EXPECT_EQ(list[26 + 70 + 4], 'T');

  AreaEvent claimed = AreaEvent::DragOver(1, 2, 3, {"TEXT"});
  // Makes the list claim 300 types while it holds a single entry, so the count and the size
  // disagree.
  claimed.dragTypeClaim = 300;
  host_.Areas().Send(*area_, claimed);
  EXPECT_EQ(list.size(), 26u + 70) << "one entry held";
  EXPECT_EQ(list[24] | list[25] << 8, 300) << "claimed";

  host_.Areas().Send(*area_, AreaEvent::DragFeedback({1, 2, 3, 4}, 5, 6, 1, 7, {"PICT"}));
  // The first four bytes are the list's handle, whose value cannot be foretold, so they are
  // compared with themselves. After them come 7, the rectangle 1 to 4, the point 5, 6 and the
  // final 1.
  EXPECT_EQ(record, (Bytes{record[0], record[1], record[2], record[3], 7, 0, 0, 0, 1, 0, 2, 0, 3,
                           0, 4, 0, 5, 0, 6, 0, 1, 0}));
  EXPECT_EQ(list.size(), 26u + 70);
  EXPECT_EQ(host_.Areas().LastDragRecord()[9], 0x42);

  EXPECT_EQ(Tokens().LiveCount(), live);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), handles) << "the type lists are gone";
}

// The area's form window is current while its events go, and the port
// before it afterwards.
TEST_F(AreaDriverTest, TheAreasWindowIsCurrentForItsEvents) {
  area_ = &host_.Areas().Add(1);
  const ToolboxPort window = tbport::NewWindow({10, 10, 110, 210}, "Form", true, 0, 0);
  area_->SetWindow(window);
  ToolboxPort during = 0;
  answer_ = [&](uint8_t*) { during = tbport::GetPort(); };
  // Read after the window is made, so whatever port is current at that point is the one expected
  // back.
  const ToolboxPort before = tbport::GetPort();
  host_.Areas().Send(*area_, AreaEvent::Idle());
  EXPECT_EQ(during, window);
  EXPECT_EQ(tbport::GetPort(), before);
  tbport::DisposeWindow(window);
}

TEST(AreaDriverDelivery, WithoutADeliveryEventsGoThroughTheEntryPointWithThePackageSlot) {
  // Static variables can be used in a lambda without a capture, which lets the entry point below
  // report what it was given.
  static void* seenSlot = nullptr;
  static int32_t seenSelector = 0;
  static int32_t* seenResult = nullptr;
  StandInHost host;
  host.SetEntryPoint([](int32_t selector, void*, void** slot, int32_t* result) {
    seenSelector = selector;
    seenSlot = *slot;
    seenResult = result;
  });
  // The variable's address serves as a recognizable slot value; its contents are not used.
  int package = 0;
  host.Slot() = &package;
  PlugInArea& area = host.Areas().Add(0x00050001);
  host.Areas().Send(area, AreaEvent::Open());
  EXPECT_EQ(seenSelector, 0x00050001);
  EXPECT_EQ(seenSlot, &package);
  EXPECT_NE(seenResult, nullptr);
}

}  // namespace

}  // namespace area_driver_test
}  // namespace standin
