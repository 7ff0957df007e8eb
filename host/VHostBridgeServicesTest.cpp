/*
 * Drives the bridge's numbered service wrappers against a test host and checks both directions of
 * each call: the bytes that reach the host, and what the wrapper makes of the answer. A table
 * holds one row per situation; a single loop installs the row's answer, makes the call, compares
 * the arrived block byte by byte, and then, where the row asks for it, repeats the call with the
 * host failing. Two further tests cover the paths on which the host must not be called. Handles
 * are counted around the calls and lent addresses after the session ends, so a leak in a wrapper
 * shows up as a failed count.
 */
#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "host/VHostBridgeTestSupport.h"
#include "host/VHostValueTestSupport.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "services/VFileItem.h"
#include "testing/host/StandInHost.h"

namespace vhost_bridge_services_test {

namespace {

using host_bridge_test::WindowPane;
using host_value_test::LiveHandles;
using host_value_test::Put;
using host_value_test::Text;
using host_value_test::TextOf;
using standin::BlockView;
using standin::TokenKind;

// The host's marker values of -443 and -444, as its interface gives them.
constexpr uint32_t kMarkerOne = 0x4D524B31;  // 'MRK1'
constexpr uint32_t kMarkerTwo = 0x4D524B32;  // 'MRK2'

// One field the wrapper writes: its bytes as they must arrive, or, for an
// address or a handle that differs from run to run, any non-zero word.
struct Sent {
  // A byte position counted from the start of the block, not a field index. Many fields, such as
  // those at 266 and 394, are not aligned to four bytes.
  int32_t offset;
  std::vector<uint8_t> bytes;
  // When set, the contents of bytes are not compared; only their number matters, because that many
  // bytes are blanked before the check for zeros.
  bool anyNonZero = false;
};

Sent U8(int32_t offset, uint8_t value) { return {offset, {value}}; }
// The cast to unsigned comes first so that a negative value shifts predictably. -2 becomes 0xFFFE
// and is expected as the bytes FE FF, low byte first.
Sent I16(int32_t offset, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  return {offset, {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)}};
}
// Takes the bit pattern, so a negative number passed here converts to its two's complement form:
// -151 arrives as 0xFFFFFF69, expected as 69 FF FF FF.
Sent I32(int32_t offset, uint32_t value) {
  return {offset,
          {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)}};
}
// The four zero bytes are not the expected contents; they give the width of the field to blank.
Sent Word(int32_t offset) { return {offset, std::vector<uint8_t>(4), true}; }
// One length byte and then the characters, with no terminator: "off" becomes 03 6F 66 66. The text
// must not exceed 255 bytes, as the length is cut to eight bits and 256 would be written as 0.
Sent Counted(int32_t offset, const std::string& text) {
  Sent sent{offset, {static_cast<uint8_t>(text.size())}};
  sent.bytes.insert(sent.bytes.end(), text.begin(), text.end());
  return sent;
}

// A handle's bytes as a string.
std::string HandleText(uint32_t handle) {
  // An empty handle returns before anything is locked, so the lock and unlock below stay paired.
  const int32_t size = tbport::GetHandleSize(handle);
  if (size == 0) return {};
  const auto* bytes = static_cast<const char*>(tbport::HLock(handle));
  // Built from the handle's size rather than up to a zero byte, so a stray terminator or trailing
  // byte would make the comparisons fail.
  std::string text(bytes, bytes + size);
  tbport::HUnlock(handle);
  return text;
}

constexpr ToolboxPort kPort = 0x2345;

class VHostBridgeServices : public ::testing::Test {
 protected:
  void TearDown() override {
    // The session has to end before the tokens are counted, so that anything it gives back on
    // closing is already gone. Left to the destructor, it would end after this check.
    session_.reset();
    for (TokenKind kind : {TokenKind::kHostDataBuffer, TokenKind::kHostServiceRecord})
      EXPECT_EQ(standin::Tokens().LiveCount(kind), 0u) << "an address outlived its call";
  }

  // The block as it reached the host holds the fields given and zeros
  // everywhere else.
  void ExpectSent(const std::array<uint8_t, standin::kBlockSize>& arrived,
                  const std::vector<Sent>& fields) {
    // A copy from which each checked field is blanked. Whatever is left must be zero: for the row
    // "-1" only bytes 0 and 1 are blanked, and a stray write anywhere else fails the test.
    auto rest = arrived;
    for (const Sent& field : fields) {
      const auto at = static_cast<size_t>(field.offset);
      uint32_t word = 0;
      // Four bytes are read for every field, even a one-byte one, so an offset must lie at least
      // four bytes before the end of the block. The copy by memcpy also allows for unaligned
      // offsets.
      std::memcpy(&word, arrived.data() + at, sizeof word);
      if (field.anyNonZero) {
        EXPECT_NE(word, 0u) << "offset " << field.offset;
      } else {
        EXPECT_EQ(std::vector<uint8_t>(arrived.begin() + field.offset,
                                       arrived.begin() + field.offset +
                                           static_cast<int32_t>(field.bytes.size())),
                  field.bytes)
            << "offset " << field.offset;
      }
      // Uses the length of bytes for both kinds of field, which is why an any-non-zero field still
      // needs a vector of the right size.
      std::memset(rest.data() + at, 0, field.bytes.size());
    }
    for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(rest[i], 0) << "byte " << i;
  }

  // Declared before the session, which holds on to it: members are built in this order and
  // destroyed in reverse, so the host outlives the session.
  standin::StandInHost host_;
  // Optional so that TearDown can end the session at a chosen moment.
  std::optional<HostSession> session_{std::in_place, host_};
};

// Each wrapper against a host that answers through an override: what it
// sends, what it makes of the answer, what it gives when the call fails,
// and which handles live on after it.
TEST_F(VHostBridgeServices, EachWrapperSendsItsFieldsAndReadsItsAnswer) {
  // One row of the table. The host runs answer in the middle of call, so the two share state only
  // through captured variables. A null failed skips the second pass with the failing host.
  struct Case {
    const char* name;
    int32_t selector;
    // Fields left out here are required to be zero, so an empty list claims that the wrapper sends
    // a blank block.
    std::vector<Sent> sent;
    // The host's side: checks what only it can see and writes the answer.
    std::function<void(BlockView)> answer;
    // Calls the wrapper and checks its result.
    std::function<void()> call;
    // Calls the wrapper against a failing host and checks the failure form.
    std::function<void()> failed;
  };
  // Leaves the block as it was sent. A wrapper that reads a number back then finds what it put
  // there itself, or zero, as in "-149 zero".
  const auto none = [](BlockView) {};
  // Carries a handle number from the host's side of a row to the caller's side, where the handle
  // is examined and disposed of. The lambdas capture it by reference, so it must outlive the
  // table.
  uint32_t keptHandle = 0;
  // The host's list for -112: two counted entries of 32 bytes.
  std::vector<uint8_t> entries(64, 0);
  // The literal is split because F is a hex digit: "\x05First" would be read as the escape \x5F.
  // Six bytes are copied, the count and five letters.
  std::memcpy(entries.data(), "\x05" "First", 6);
  std::memcpy(entries.data() + 32, "\x06" "Second", 7);
  // Made before the loop, so it is part of each row's starting handle count. A wrapper that
  // disposed of the list would lower the count and fail its row.
  const uint32_t listHandle = standin::NewHandleWith(entries.data(), entries.size());
  const auto list = [listHandle](BlockView b) {
    // The list's handle goes to 266 and its number of entries to 272; the wrapper needs both to
    // decide whether an index lies inside the list.
    b.SetU32(266, listHandle);
    b.SetI32(272, 2);
  };
  // The 36 bytes the host lends for -137.
  std::array<uint8_t, 36> source{};
  // Values 1 to 36, so that no byte equals the zeros of the destination and a shifted or short
  // copy is noticed.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i + 1);
  // Set by the host's side of "-137 copy" and released on the caller's side once the copy is made.
  // Without that release, TearDown would count a token still alive.
  uint32_t lentToken = 0;
  // The place of the answer depends on the service: 272 in many rows, but 276 for -255, 280 for
  // -150, 284 for -426, 304 for -344 and 266 for -551 and 525. Wrappers that return a number give
  // -1 when the host fails. Two rows probe the width of the read: -149 answers 0x100, which is
  // true though its low byte is zero, and -400 answers 0x00017FFF, of which only the low 16 bits,
  // 0x7FFF, are returned.
  const Case kCases[] = {
      {"-1", -1, {I16(0, 7)}, none, [] { VHostBridge::Service1(7); }, nullptr},
      {"-3", -3, {I16(0, 7), U8(8, 1), U8(9, 2)}, none, [] { VHostBridge::Service3(7, 1, 2); },
       nullptr},
      {"-4", -4, {I16(0, -2), U8(8, 3), U8(9, 4)}, none, [] { VHostBridge::Service4(-2, 3, 4); },
       nullptr},
      {"-43", -43, {I16(0, 5)}, none, [] { VHostBridge::Service43(5); }, nullptr},
      {"-44", -44, {I16(0, 6)}, none, [] { VHostBridge::Service44(6); }, nullptr},
      {"-80", -80, {}, [](BlockView b) { b.SetI32(272, 80801); },
       [] { EXPECT_EQ(VHostBridge::Service80(), 80801); },
       [] { EXPECT_EQ(VHostBridge::Service80(), -1); }},
      {"-90 pane", -90, {I32(266, kPort)}, [](BlockView b) { b.SetI32(272, 9001); },
       [] { EXPECT_EQ(VHostBridge::Service90(WindowPane(kPort)), 9001); },
       [] { EXPECT_EQ(VHostBridge::Service90(WindowPane(kPort)), -1); }},
      {"-90 pane without a port", -90, {}, [](BlockView b) { b.SetI32(272, 9002); },
       [] { EXPECT_EQ(VHostBridge::Service90(WindowPane(0)), 9002); }, nullptr},
      {"-90 flag 1", -90, {I32(276, 1)}, [](BlockView b) { b.SetI32(272, 9003); },
       [] { EXPECT_EQ(VHostBridge::Service90Flag(1), 9003); },
       [] { EXPECT_EQ(VHostBridge::Service90Flag(1), -1); }},
      {"-90 flag 2", -90, {}, [](BlockView b) { b.SetI32(272, 9004); },
       [] { EXPECT_EQ(VHostBridge::Service90Flag(2), 9004); }, nullptr},
      {"-90 value", -90, {I32(266, 0x12345678)}, [](BlockView b) { b.SetI32(272, -9005); },
       [] { EXPECT_EQ(VHostBridge::Service90Value(0x12345678), -9005); },
       [] { EXPECT_EQ(VHostBridge::Service90Value(1), -1); }},
      {"-106 freed", -106, {Word(266), Word(272)},
       [](BlockView b) {
         // The data travels in a handle of exactly the length passed, four bytes, without the
         // literal's terminator.
         EXPECT_EQ(HandleText(b.U32(266)), "data");
         // The record reaches the host as a token, not as an address, and has to be resolved under
         // the kind it was issued for.
         auto* record = static_cast<uint8_t*>(
             standin::Tokens().Resolve(b.U32(272), TokenKind::kHostServiceRecord));
         // A fatal assertion leaves only this lambda, not the test; the loop goes on to check the
         // result.
         ASSERT_NE(record, nullptr);
         EXPECT_EQ(record[1], 0xAB);
         // All bits but the top one. With this value the wrapper frees the data handle after the
         // call, which the loop's handle count confirms; the next row sets 0x80 and the handle
         // stays alive.
         record[0] = 0x7F;
         b.SetI16(270, 3);
       },
       [] {
         // The 0xAB in the second byte is there for the host to find, proving that it sees the
         // caller's own record.
         uint8_t record[4] = {0, 0xAB, 0, 0};
         EXPECT_EQ(VHostBridge::Service106(record, "data", 4), 3);
       },
       nullptr},
      {"-106 kept", -106, {Word(266), Word(272)},
       [&keptHandle](BlockView b) {
         keptHandle = b.U32(266);
         auto* record = static_cast<uint8_t*>(
             standin::Tokens().Resolve(b.U32(272), TokenKind::kHostServiceRecord));
         ASSERT_NE(record, nullptr);
         // The top bit alone tells the wrapper to leave the data handle to the host.
         record[0] = 0x80;
       },
       [&keptHandle] {
         uint8_t record[4] = {};
         // The host wrote nothing at 270, so the result is the zero already in the block.
         EXPECT_EQ(VHostBridge::Service106(record, "kept", 4), 0);
         // The host took the handle; it lets it go here.
         EXPECT_EQ(HandleText(keptHandle), "kept");
         // Brings the number of live handles back to where the loop counted it.
         tbport::DisposeHandle(keptHandle);
       },
       nullptr},
      {"-107", -107, {}, none, [] { VHostBridge::Service107(); }, nullptr},
      {"-108", -108, {}, none, [] { VHostBridge::Service108(); }, nullptr},
      {"-147", -147, {}, none, [] { VHostBridge::Service147(); }, nullptr},
      {"-148", -148, {}, none, [] { VHostBridge::Service148(); }, nullptr},
      {"-112", -112, {}, list,
       [] {
         // Entries are counted from one: index 2 is the entry at byte 32 of the list.
         VUniHandleString out;
         VHostBridge::GetListEntry112(2, out);
         EXPECT_EQ(TextOf(out), u"Second");
       },
       [] {
         VUniHandleString out;
         // Old text is put in first, so an empty result proves that the wrapper cleared the string
         // and did not just leave it alone.
         Put(out, u"old");
         VHostBridge::GetListEntry112(1, out);
         EXPECT_EQ(TextOf(out), u"");
       }},
      {"-112 before the list", -112, {}, list,
       [] {
         // Index 0 lies before the first entry. The host is still asked, as the loop expects one
         // call, but the text is the wrapper's own fallback.
         VUniHandleString out;
         VHostBridge::GetListEntry112(0, out);
         EXPECT_EQ(TextOf(out), u"Unknow");
       },
       nullptr},
      {"-112 past the list", -112, {}, list,
       [] {
         // The host reports two entries, so 3 is the first index beyond them and gives the same
         // fallback text.
         VUniHandleString out;
         VHostBridge::GetListEntry112(3, out);
         EXPECT_EQ(TextOf(out), u"Unknow");
       },
       nullptr},
      {"-137 copy", -137, {},
       [&lentToken, &source](BlockView b) {
         lentToken = standin::Tokens().Issue(TokenKind::kHostDataBuffer, source.data());
         b.SetU32(266, lentToken);
       },
       [&lentToken] {
         // Four bytes longer than the copy, so that the byte just after it can be checked for an
         // overrun.
         std::array<uint8_t, 40> destination{};
         VHostBridge::Service137(destination.data());
         for (size_t i = 0; i < 36; ++i) EXPECT_EQ(destination[i], i + 1) << i;
         EXPECT_EQ(destination[36], 0) << "36 bytes only";
         standin::Tokens().Release(lentToken);
       },
       [] {
         std::array<uint8_t, 36> destination{};
         VHostBridge::Service137(destination.data());
         EXPECT_EQ(destination, (std::array<uint8_t, 36>{}));
       }},
      {"-137 text", -137, {}, [](BlockView b) { b.SetText(10, "Caf\x8E", 255); },
       [] {
         // The host answers in Mac characters, where 0x8E is é; the wrapper converts it to U+00E9.
         VUniHandleString out;
         VHostBridge::Service137(out);
         EXPECT_EQ(TextOf(out), u"Caf\u00E9");
       },
       [] {
         VUniHandleString out;
         Put(out, u"old");
         VHostBridge::Service137(out);
         EXPECT_EQ(TextOf(out), u"");
       }},
      {"-137 file", -137, {I32(276, 0x4D4D4D4D), Word(280), I32(284, 512)},
       [](BlockView b) {
         // The buffer belongs to the wrapper and is lent through the token at 280. The host writes
         // a path ending in a zero byte into it.
         auto* buffer =
             static_cast<char*>(standin::Tokens().Resolve(b.U32(280), TokenKind::kHostDataBuffer));
         ASSERT_NE(buffer, nullptr);
         std::strcpy(buffer, "C:\\Norvo\\Report");
         // Accepts the path. The row "-137 file refused" writes the same path but leaves 272 at
         // zero, and the wrapper then returns null.
         b.SetI32(272, 1);
       },
       [] {
         // The caller owns the returned item, so it is held in a unique_ptr here and in the rows
         // that expect null.
         std::unique_ptr<VFileItem> file(VHostBridge::Service137());
         ASSERT_TRUE(file);
         EXPECT_EQ(TextOf(file->Path()), u"C:\\Norvo\\Report");
       },
       [] { EXPECT_EQ(std::unique_ptr<VFileItem>(VHostBridge::Service137()), nullptr); }},
      {"-137 file refused", -137, {I32(276, 0x4D4D4D4D), Word(280), I32(284, 512)},
       [](BlockView b) {
         auto* buffer =
             static_cast<char*>(standin::Tokens().Resolve(b.U32(280), TokenKind::kHostDataBuffer));
         std::strcpy(buffer, "C:\\Norvo\\Report");
       },
       [] { EXPECT_EQ(std::unique_ptr<VFileItem>(VHostBridge::Service137()), nullptr); }, nullptr},
      {"-142", -142, {I32(272, 0xFFFFFFFF), Counted(10, "Caf\x8E")}, none,
       [] {
         VUniHandleString text;
         Put(text, u"Caf\u00E9");
         VHostBridge::Service142(text);
       },
       nullptr},
      {"-152", -152, {I32(272, 0xFFFFFFFF), Counted(10, std::string(255, 'x'))}, none,
       [] {
         // 300 characters are cut to 255, the most that a single length byte can count.
         VUniHandleString text;
         Put(text, std::u16string(300, u'x'));
         VHostBridge::Service152(text);
       },
       nullptr},
      {"-149", -149, {}, [](BlockView b) { b.SetI32(272, 0x100); },
       [] { EXPECT_TRUE(VHostBridge::Service149()); },
       [] { EXPECT_FALSE(VHostBridge::Service149()); }},
      {"-149 zero", -149, {}, none, [] { EXPECT_FALSE(VHostBridge::Service149()); }, nullptr},
      {"-150", -150, {I32(272, 150), I16(276, -2), I32(280, 5), Word(266)},
       [](BlockView b) {
         EXPECT_EQ(HandleText(b.U32(266)), "abc");
         // The answer comes back at the offset that carried 5 on the way in, so the wrapper must
         // read it after the call and not reuse what it sent.
         b.SetI32(280, 15015);
       },
       [] { EXPECT_EQ(VHostBridge::Service150(150, -2, "abc", 3), 15015); },
       [] { EXPECT_EQ(VHostBridge::Service150(150, -2, "abc", 3), -1); }},
      {"-151 counted", -151, {I32(272, 151), I16(276, 3), Word(266)},
       [](BlockView b) {
         EXPECT_EQ(HandleText(b.U32(266)), "xy");
         b.SetText(310, "Answer", 80);
       },
       [] {
         VUniHandleString out;
         VHostBridge::Service151(151, 3, "xy", 2, out);
         EXPECT_EQ(TextOf(out), u"Answer");
       },
       [] {
         VUniHandleString out;
         Put(out, u"old");
         VHostBridge::Service151(151, 3, "xy", 2, out);
         EXPECT_EQ(TextOf(out), u"");
       }},
      {"-151 as it stands", -151, {I32(272, -151), I16(276, 4), Word(266)},
       [](BlockView b) {
         EXPECT_EQ(HandleText(b.U32(266)), "z");
         // Fills bytes 310 to 390 and leaves no terminator among them, so the text has its
         // greatest length: "Raw" and 78 times 'r', 81 characters in all.
         std::memset(b.Bytes() + 310, 'r', 81);
         std::memcpy(b.Bytes() + 310, "Raw", 3);
         // Non-zero bytes from 392 on, which must not turn up in the text. Byte 391 between them
         // is still zero, as it was sent.
         b.SetI32(392, 0x01010101);
       },
       [] {
         VUniHandleString out;
         VHostBridge::Service151Raw(-151, 4, "z", 1, out);
         EXPECT_EQ(TextOf(out), u"Raw" + std::u16string(78, u'r'));
       },
       [] {
         VUniHandleString out;
         Put(out, u"old");
         VHostBridge::Service151Raw(-151, 4, "z", 1, out);
         EXPECT_EQ(TextOf(out), u"");
       }},
      {"-181", -181, {I32(266, 181)}, none, [] { VHostBridge::Service181(181); }, nullptr},
      {"-183", -183, {I32(266, 0xFFFFFF49)}, none, [] { VHostBridge::Service183(-183); }, nullptr},
      {"-255", -255, {I32(272, 255)}, [](BlockView b) { b.SetI32(276, 2550); },
       [] { EXPECT_EQ(VHostBridge::Service255(255), 2550); },
       [] { EXPECT_EQ(VHostBridge::Service255(255), -1); }},
      {"-264", -264, {Word(266)},
       [](BlockView b) { EXPECT_EQ(HandleText(b.U32(266)), "Caf\x8E"); },
       [] {
         // é must reach the handle as the single Mac byte 0x8E. The wrapper frees this handle
         // itself, so nothing is disposed of here.
         VUniHandleString text;
         Put(text, u"Caf\u00E9");
         VHostBridge::Service264(text);
       },
       nullptr},
      {"-344", -344, {I16(0, 3), I16(2, 4), I32(266, 0x55), I32(284, 911)},
       [](BlockView b) { b.SetI32(304, 3440); },
       [] { EXPECT_EQ(VHostBridge::Service344(3, 4, 0x55, 911), 3440); },
       [] { EXPECT_EQ(VHostBridge::Service344(3, 4, 0x55, 911), -1); }},
      {"-345", -345, {I32(304, 345), I32(284, 1)},
       [](BlockView b) {
         b.SetI16(0, 8);
         b.SetI16(2, 9);
         b.SetU32(266, 0x66);
       },
       [] {
         // Starts from zero, so the values 8, 9 and 0x66 can only have come from the block.
         int16_t table = 0;
         int16_t field = 0;
         ToolboxHandle handle = 0;
         VHostBridge::Service345(345, &table, &field, &handle, 1);
         EXPECT_EQ(table, 8);
         EXPECT_EQ(field, 9);
         EXPECT_EQ(handle, 0x66u);
       },
       [] {
         // Starts from one, so the zeros below prove that a failed call writes all three results
         // instead of leaving them untouched.
         int16_t table = 1;
         int16_t field = 1;
         ToolboxHandle handle = 1;
         VHostBridge::Service345(345, &table, &field, &handle, 1);
         EXPECT_EQ(table, 0);
         EXPECT_EQ(field, 0);
         EXPECT_EQ(handle, 0u);
       }},
      {"-354 on", -354, {I16(0, 35), Counted(10, std::string(80, 'n')), U8(9, 1)}, none,
       [] {
         // 90 characters are cut to 80, and the true flag arrives as 1 in byte 9, just before the
         // text's length byte at 10.
         VUniHandleString text;
         Put(text, std::u16string(90, u'n'));
         VHostBridge::Service354(35, text, true);
       },
       nullptr},
      {"-354 off", -354, {I16(0, 35), Counted(10, "off")}, none,
       [] {
         // The false flag has no field in the row: byte 9 must be zero, and the scan of the
         // remaining bytes checks that.
         VUniHandleString text;
         Put(text, u"off");
         VHostBridge::Service354(35, text, false);
       },
       nullptr},
      {"-355", -355, {Counted(10, std::string(80, 'a'))}, none,
       [] {
         // 81 characters, one more than fits, so the limit of 80 is tested at its edge.
         VUniHandleString text;
         Put(text, std::u16string(81, u'a'));
         VHostBridge::Service355(text);
       },
       nullptr},
      {"-356", -356, {Counted(10, "Caf\x8E")}, none,
       [] {
         VUniHandleString text;
         Put(text, u"Caf\u00E9");
         VHostBridge::Service356(text);
       },
       nullptr},
      {"-400", -400, {}, [](BlockView b) { b.SetI32(272, 0x00017FFF); },
       [] { EXPECT_EQ(VHostBridge::Service400(), 0x7FFF); },
       [] { EXPECT_EQ(VHostBridge::Service400(), -1); }},
      {"-402", -402, {I32(266, 40), I32(284, 2), Counted(10, "name")},
       [](BlockView b) { b.SetI32(272, 4020); },
       [] {
         VUniHandleString text;
         Put(text, u"name");
         EXPECT_EQ(VHostBridge::Service402(40, 2, text), 4020);
       },
       [] {
         VUniHandleString text;
         EXPECT_EQ(VHostBridge::Service402(40, 2, text), -1);
       }},
      {"-403", -403, {}, [](BlockView b) { b.SetText(10, "Caf\x8E", 255); },
       [] {
         // The caller owns the new value and has to delete it.
         std::unique_ptr<VValue> value(VHostBridge::Service403());
         ASSERT_TRUE(value);
         EXPECT_EQ(host_value_test::TextOf(value.get()), u"Caf\u00E9");
       },
       [] { EXPECT_EQ(std::unique_ptr<VValue>(VHostBridge::Service403()), nullptr); }},
      {"-412", -412, {I16(0, 41), I16(2, 2)}, [](BlockView b) { b.Bytes()[8] = 1; },
       [] { EXPECT_TRUE(VHostBridge::Service412(41, 2)); },
       [] { EXPECT_FALSE(VHostBridge::Service412(41, 2)); }},
      {"-413", -413, {I16(0, 41), I16(2, 3)}, none, [] { VHostBridge::Service413(41, 3); },
       nullptr},
      {"-426", -426, {}, [](BlockView b) { b.SetI32(284, 4260); },
       [] { EXPECT_EQ(VHostBridge::Service426(), 4260); },
       [] { EXPECT_EQ(VHostBridge::Service426(), -1); }},
      {"-432", -432, {}, [](BlockView b) { b.SetI32(272, 4320); },
       [] { EXPECT_EQ(VHostBridge::Service432(), 4320); },
       [] { EXPECT_EQ(VHostBridge::Service432(), -1); }},
      {"-443 first", -443, {I32(272, kMarkerOne)}, none, [] { VHostBridge::Service443(); },
       nullptr},
      {"-443 second", -443, {I32(272, kMarkerTwo)}, none,
       [] { VHostBridge::Service443Second(); }, nullptr},
      {"-444 first", -444, {I32(272, kMarkerOne)}, none, [] { VHostBridge::Service444(); },
       nullptr},
      {"-444 second", -444, {I32(272, kMarkerTwo)}, none,
       [] { VHostBridge::Service444Second(); }, nullptr},
      {"-551", -551, {I32(272, 55), I32(276, 1)}, [](BlockView b) { b.SetI32(266, 5510); },
       [] { EXPECT_EQ(VHostBridge::Service551(55, 1), 5510); },
       [] { EXPECT_EQ(VHostBridge::Service551(55, 1), -1); }},
      {"165", 165, {I32(266, 16), I16(272, -5)}, none, [] { VHostBridge::Service165(16, -5); },
       nullptr},
      {"525", 525, {I32(272, 52)}, [](BlockView b) { b.SetI32(266, 5250); },
       [] { EXPECT_EQ(VHostBridge::Service525(52), 5250); },
       [] { EXPECT_EQ(VHostBridge::Service525(52), -1); }},
      {"534", 534,
       {I16(392, 5), Word(394), I32(272, 1), I32(276, 2), I32(280, 3), I32(284, 4), I16(308, 5)},
       [&keptHandle](BlockView b) {
         // Noted here because the wrapper does not hand the handle back to its caller.
         keptHandle = b.U32(394);
         EXPECT_EQ(HandleText(keptHandle), "Texts");
       },
       [&keptHandle] {
         VUniHandleString text;
         Put(text, u"Texts");
         VHostBridge::Service534(text, 1, 2, 3, 4, 5);
         // The text's handle is the host's now.
         EXPECT_EQ(HandleText(keptHandle), "Texts");
         // Done before the loop counts handles again; otherwise the text given to the host would
         // look like a leak.
         tbport::DisposeHandle(keptHandle);
       },
       nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.Override(c.selector, c.answer);
    // Makes the check for exactly one call count this row alone.
    host_.ClearCalls();
    // Taken afresh for each row, after the long-lived list handle exists and before the wrapper
    // can create anything.
    const size_t handles = LiveHandles();
    c.call();
    // Fatal, because the checks that follow look at the last call and mean nothing if there was
    // none.
    ASSERT_EQ(host_.Calls().size(), 1u);
    EXPECT_EQ(host_.LastCall().selector, c.selector);
    ExpectSent(host_.LastCall().arrived, c.sent);
    EXPECT_EQ(LiveHandles(), handles) << "a handle outlived the call";
    // The row's answer is removed before the failing pass, so that pass sees only the failure.
    host_.Override(c.selector, nullptr);
    if (!c.failed) continue;
    host_.FailSelector(c.selector, 1);
    c.failed();
    // Lifts the failure again. Several rows share a selector: if -90 kept failing after "-90
    // pane", the next row would get -1 instead of 9002.
    host_.FailSelector(c.selector, 0);
    EXPECT_EQ(LiveHandles(), handles);
  }
  // Only after the loop, since three rows lend this same handle.
  tbport::DisposeHandle(listHandle);
}

// Each of these wrappers has to put its data into a handle before it can call. When that fails, it
// must give its failure result without troubling the host.
TEST_F(VHostBridgeServices, WithoutRoomForTheDataHandleNothingIsCalled) {
  const size_t handles = LiveHandles();
  // Stays in force over all five wrapper calls, until the reset below.
  w32::hooks::FailAllocations(1, -1);
  uint8_t record[1] = {};
  const int16_t error = VHostBridge::Service106(record, "data", 4);
  const int32_t answer = VHostBridge::Service150(1, 2, "data", 4);
  VUniHandleString out;
  Put(out, u"old");
  VHostBridge::Service151(1, 2, "data", 4, out);
  VUniHandleString raw;
  Put(raw, u"old");
  VHostBridge::Service151Raw(1, 2, "data", 4, raw);
  VUniHandleString text;
  Put(text, u"text");
  VHostBridge::Service264(text);
  // Results are collected first and checked only now, so that the checks themselves run with
  // allocation working.
  w32::hooks::Reset();
  // 100 is the error Service106 reports itself when it has no handle; the other numeric wrapper
  // uses its usual -1.
  EXPECT_EQ(error, 100);
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(TextOf(out), u"");
  EXPECT_EQ(TextOf(raw), u"");
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(LiveHandles(), handles);
}

// With no text there is nothing to hand over, so the wrapper returns before it reaches the host,
// whatever the five numbers are.
TEST_F(VHostBridgeServices, AnEmptyTextMakesNoCallOf534) {
  VUniHandleString empty;
  VHostBridge::Service534(empty, 1, 2, 3, 4, 5);
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace

}  // namespace vhost_bridge_services_test
