/*
 * Checks the settings' stream record against images built by hand, and their stamps against a
 * clock the tests control. PutText and PutStamp build the expected bytes without using Write, so
 * an error shared by Write and Read would still show. A FixedClock has to exist before the
 * AreaSettings under test, because constructing the settings takes both stamps. Moving the clock
 * between steps then shows which step produced a given stamp.
 */
#include "sheet/AreaSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "cells/CellTablesTestSupport.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"

namespace area_settings_test {

namespace {

using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using cell_tables_test::Text;

// In PutText this code gives 16-bit units; any other code gives single bytes.
constexpr int32_t kUnicodeCharset = 2;
constexpr int32_t kWindowsCharset = 1;

/// A date and a time of day as the settings hold them.
struct Stamp {
  int16_t year;
  int16_t month;
  int16_t day;
  // Seconds since midnight: 3661 is 3600 + 60 + 1.
  int32_t seconds;
  bool operator==(const Stamp&) const = default;
};

constexpr Stamp kMarch5 = {2004, 3, 5, 3661};   // 01:01:01
constexpr Stamp kMarch6 = {2004, 3, 6, 7322};   // 02:02:02
constexpr Stamp kJune30 = {2011, 6, 30, 86399};  // 23:59:59

// GoogleTest finds this by argument lookup and uses it to print stamps in failure messages.
void PrintTo(const Stamp& s, std::ostream* out) {
  *out << s.year << "-" << s.month << "-" << s.day << " " << s.seconds << "s";
}

// The local clock fixed by the tests, read through an environment (the
// locale the dates and times ask); back to the machine's when done.
class FixedClock {
 public:
  explicit FixedClock(const Stamp& now) { Set(now); }
  ~FixedClock() { w32::hooks::ResetClock(); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

  void Set(const Stamp& now) {
    w32::SYSTEMTIME clock;
    clock.wYear = static_cast<uint16_t>(now.year);
    clock.wMonth = static_cast<uint16_t>(now.month);
    clock.wDay = static_cast<uint16_t>(now.day);
    // For 7322 seconds: 7322 / 3600 is hour 2, 7322 / 60 is 122 and 122 % 60 is minute 2, and 7322
    // % 60 is second 2.
    clock.wHour = static_cast<uint16_t>(now.seconds / 3600);
    clock.wMinute = static_cast<uint16_t>(now.seconds / 60 % 60);
    clock.wSecond = static_cast<uint16_t>(now.seconds % 60);
    w32::hooks::SetLocalTime(clock);
  }

 private:
  VEnvironment environment_;
};

Stamp StampOf(VDate& date, VTime& time) {
  VDateRecord record;
  date.GetDate(record);
  return {record.year, record.month, record.day, time.GetTime()};
}

Stamp FirstOf(AreaSettings& s) { return StampOf(s.GetFirstDate(), s.GetFirstTime()); }
Stamp SecondOf(AreaSettings& s) { return StampOf(s.GetSecondDate(), s.GetSecondTime()); }

using Texts = std::array<std::u16string, AreaSettings::kTextCount>;

Texts TextsOf(AreaSettings& s) {
  Texts texts;
  // GetText counts from 1, the array from 0.
  for (int32_t i = 1; i <= AreaSettings::kTextCount; ++i) texts[i - 1] = Text(s.GetText(i));
  return texts;
}

void SetTexts(AreaSettings& s, const Texts& texts) {
  for (int32_t i = 1; i <= AreaSettings::kTextCount; ++i) {
    s.GetText(i).SetFromUniCString(texts[i - 1].c_str());
  }
}

// --- Hand-written images -----------------------------------------------------

Image& PutText(Image& image, std::u16string_view text, int32_t charset = kUnicodeCharset) {
  // The count is in characters and leaves out the terminator.
  image.Long(static_cast<uint32_t>(text.size()));
  // An empty text is its zero count alone, 4 bytes with neither charset nor terminator.
  if (text.empty()) return image;
  image.Long(static_cast<uint32_t>(charset));
  for (const char16_t c : text) {
    if (charset == kUnicodeCharset) {
      image.Word(c);
    } else {
      image.Byte(static_cast<uint8_t>(c));
    }
  }
  // The terminator is as wide as the characters: "ab" takes 4 + 4 + 4 + 2 = 14 bytes in Unicode
  // and 4 + 4 + 2 + 1 = 11 in single bytes.
  return charset == kUnicodeCharset ? image.Word(0) : image.Byte(0);
}

Image& PutStamp(Image& image, const Stamp& s) {
  // Three words and a long, 10 bytes a stamp.
  return image.Word(static_cast<uint16_t>(s.year))
      .Word(static_cast<uint16_t>(s.month))
      .Word(static_cast<uint16_t>(s.day))
      .Long(static_cast<uint32_t>(s.seconds));
}

Bytes SettingsImage(int16_t order, const Texts& texts, const Stamp& first, const Stamp& second,
                    uint16_t version = AreaSettings::kStreamVersion) {
  // The version is taken unsigned so that a negative one can be passed as its bit pattern: -1 goes
  // in as 0xFFFF.
  Image image(order);
  image.Word(version);
  for (const std::u16string& text : texts) PutText(image, text);
  PutStamp(image, first);
  PutStamp(image, second);
  return image.bytes();
}

Bytes Written(AreaSettings& s, int16_t order) {
  return cell_tables_test::Written(order, [&](VStream& out) { s.Write(out); });
}

class AreaSettingsStream : public ::testing::TestWithParam<Order> {
 protected:
  int16_t order() const { return GetParam().code; }
};

TEST_P(AreaSettingsStream, TheRecordWritesItsImageAndReadsBackEqual) {
  const Texts kEmpty;
  // Empty texts between filled ones show that a bare count keeps the reader in step; the accented
  // letters go beyond ASCII.
  const Texts kSome = {u"ab", u"", u"Quarterly figures", u"", u"\u00e9t\u00e9"};
  for (const Texts& texts : {kEmpty, kSome}) {
    SCOPED_TRACE(testing::PrintToString(texts));
    FixedClock clock(kMarch5);
    AreaSettings written;
    SetTexts(written, texts);
    const Bytes image = SettingsImage(order(), texts, kMarch5, kMarch5);
    EXPECT_EQ(Written(written, order()), image);

    // The settings built next are stamped June 30, so finding March 5 after the read proves that
    // the stamps came from the image.
    clock.Set(kJune30);
    AreaSettings read;
    stream_test::Reading reading(image, order());
    read.Read(reading.stream());
    EXPECT_EQ(reading.stream().GetStatus(), kStreamOK);
    // Ending exactly at the image's size shows that nothing was left over.
    EXPECT_EQ(reading.stream().GetPosition(), static_cast<int32_t>(image.size()));
    EXPECT_EQ(TextsOf(read), texts);
    EXPECT_EQ(FirstOf(read), kMarch5);
    EXPECT_EQ(SecondOf(read), kMarch5);
  }
}

// Versions other than 1 are refused (newer) or hold nothing more (older):
// either way the values stay as they were reset.
TEST_P(AreaSettingsStream, OnlyVersionOneHoldsValues) {
  struct Case {
    int16_t version;
    bool refused;
  };
  // The two extremes pin down the signed comparison: 0x7FFF is newer than 1, while 0xFFFF reads as
  // -1 and counts as older.
  const Case kCases[] = {{2, true}, {INT16_MAX, true}, {0, false}, {-1, false}};
  const Texts stored = {u"ab", u"cd", u"", u"", u"ef"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.version);
    FixedClock clock(kMarch5);
    AreaSettings settings;
    // The stored texts and stamps differ from the reset ones, so any value taken from the image
    // would show.
    stream_test::Reading reading(
        SettingsImage(order(), stored, kMarch6, kJune30, static_cast<uint16_t>(c.version)),
        order());
    EXPECT_EQ(cell_tables_test::ThrowsVersionTooNew([&] { settings.Read(reading.stream()); }),
              c.refused);
    // Just the 16-bit version has been consumed, whether Read threw or returned.
    EXPECT_EQ(reading.stream().GetPosition(), 2);
    EXPECT_EQ(reading.stream().GetStatus(), kStreamOK);
    EXPECT_EQ(TextsOf(settings), Texts{});
    EXPECT_EQ(FirstOf(settings), kMarch5);
    EXPECT_EQ(SecondOf(settings), kMarch5);
  }
}

// A charset that is none of the three leaves no telling where the text's
// characters end, so nothing after it is read. A zero unit is what a
// reader out of step would take for an empty text and read on.
TEST_P(AreaSettingsStream, ATextOfAnUnknownCharsetEndsTheRecord) {
  struct Case {
    const char* name;
    int32_t charset;
    std::u16string stored;
    int32_t status;
    std::u16string text;
    // March 6 if the read reached the image's stamps, March 5 if those from construction were
    // kept.
    Stamp stamps;
  };
  // Built by count, because a string made from a literal would stop at the zero and come out
  // empty.
  const std::u16string zeroUnit(1, u'\0');
  // The first row is the control: the same layout with a known charset reads through to the
  // stamps, so the other rows fail on their charset.
  const Case kCases[] = {
      {"Windows bytes", kWindowsCharset, u"ab", kStreamOK, u"ab", kMarch6},
      {"charset 3", 3, zeroUnit, kStreamEndOfData, u"", kMarch5},
      {"charset -1", -1, zeroUnit, kStreamEndOfData, u"", kMarch5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FixedClock clock(kMarch5);
    Image image(order());
    image.Word(AreaSettings::kStreamVersion);
    PutText(image, c.stored, c.charset);
    // The rest of the record is complete, so the end-of-data status cannot come from the bytes
    // running out.
    for (int32_t i = 2; i <= AreaSettings::kTextCount; ++i) PutText(image, u"");
    PutStamp(image, kMarch6);
    PutStamp(image, kMarch6);
    AreaSettings settings;
    EXPECT_EQ(cell_tables_test::ReadBack(image.bytes(), order(),
                                         [&](VStream& in) { settings.Read(in); }),
              c.status);
    EXPECT_EQ(Text(settings.GetText(1)), c.text);
    EXPECT_EQ(FirstOf(settings), c.stamps);
    EXPECT_EQ(SecondOf(settings), c.stamps);
  }
}

// The last argument names each run by its byte order, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(Orders, AreaSettingsStream, ::testing::ValuesIn(kOrders),
                         [](const auto& info) {
                           return info.param.code == kBigEndian ? "BigEndian" : "LittleEndian";
                         });

// The images as a document written here holds them, byte for byte.
TEST(AreaSettingsTest, DocumentsHoldTheLittleEndianImage) {
  FixedClock clock(kMarch5);
  AreaSettings settings;
  // Spelled out without PutStamp, so that a mistake in the helper cannot hide: 0x07D4 is 2004,
  // then month 3 and day 5, and 0x0E4D is 3661 seconds.
  const Bytes stamp = {0xD4, 0x07, 0x03, 0x00, 0x05, 0x00, 0x4D, 0x0E, 0x00, 0x00};
  Bytes expected = {0x01, 0x00};
  // Five empty texts, each a 4-byte zero count.
  expected.insert(expected.end(), 5 * 4, 0x00);
  expected.insert(expected.end(), stamp.begin(), stamp.end());
  expected.insert(expected.end(), stamp.begin(), stamp.end());
  // 2 for the version, 20 for the texts and 10 for each stamp.
  ASSERT_EQ(expected.size(), 42u);
  EXPECT_EQ(Written(settings, kLittleEndian), expected);

  settings.GetText(1).SetFromUniCString(u"ab");
  // Count 2, charset 2, the two letters and a 16-bit zero.
  const Bytes ab = {0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                    0x61, 0x00, 0x62, 0x00, 0x00, 0x00};
  // Bytes 2 to 5 are the first text's zero count; the 14 bytes of "ab" take their place, making 42
  // - 4 + 14 = 52.
  expected.erase(expected.begin() + 2, expected.begin() + 6);
  expected.insert(expected.begin() + 2, ab.begin(), ab.end());
  EXPECT_EQ(Written(settings, kLittleEndian), expected);
}

TEST(AreaSettingsTest, TouchRenewsOnlyTheSecondStamp) {
  FixedClock clock(kMarch5);
  AreaSettings settings;
  // A filled text lets the test see that Touch leaves the texts alone.
  settings.GetText(4).SetFromUniCString(u"kept");
  const Texts texts = {u"", u"", u"", u"kept", u""};
  EXPECT_EQ(Written(settings, kLittleEndian),
            SettingsImage(kLittleEndian, texts, kMarch5, kMarch5));

  clock.Set(kMarch6);
  settings.Touch();
  EXPECT_EQ(Written(settings, kLittleEndian),
            SettingsImage(kLittleEndian, texts, kMarch5, kMarch6));
  clock.Set(kJune30);
  // A second call shows that the stamp is renewed each time and not just set once.
  settings.Touch();
  EXPECT_EQ(FirstOf(settings), kMarch5);
  EXPECT_EQ(SecondOf(settings), kJune30);
  EXPECT_EQ(TextsOf(settings), texts);
}

TEST(AreaSettingsTest, ResetEmptiesTheTextsAndRestampsBothPairs) {
  FixedClock clock(kMarch5);
  AreaSettings settings;
  SetTexts(settings, {u"a", u"b", u"c", u"d", u"e"});
  clock.Set(kMarch6);
  // Drives the two stamps apart, March 5 and March 6, so that finding June 30 in both proves that
  // Reset took each anew.
  settings.Touch();
  clock.Set(kJune30);
  settings.Reset();
  EXPECT_EQ(TextsOf(settings), Texts{});
  EXPECT_EQ(FirstOf(settings), kJune30);
  EXPECT_EQ(SecondOf(settings), kJune30);
}

}  // namespace

}  // namespace area_settings_test
