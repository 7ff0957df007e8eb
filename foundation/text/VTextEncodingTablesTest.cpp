/*
 * Pins down which table images IsValidTable accepts, using small images built number by number.
 * One list of named cases with their expected verdicts feeds two tests: the first checks each
 * verdict, the second takes the accepted images and moves the size by one byte either way. The
 * other tests cover absent or empty data and compare a resource of language names with its
 * expected bytes.
 */
#include "foundation/text/VTextEncodingTablesPrivate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/VTextEncodingTestSupportPrivate.h"

namespace vtext_encoding_tables_test {

namespace {

using text_tables::IsValidTable;
using text_tables::Layout;
using text_test::FourCharCode;
using text_test::ReadResource;
using text_test::TableImage;

// A one-byte-per-character table that maps each byte to itself. 256 codes give 2 + 512 = 514
// bytes, exactly what the layout needs; 255 codes give 512 and fall one number short.
TableImage OneCodePerByte(int32_t codes) {
  TableImage image;
  image.Number(1);
  for (int32_t byte = 0; byte < codes; ++byte) image.Number(byte);
  return image;
}

// One image and the verdict expected for it. The name serves only to identify the case when a
// check fails.
struct Case {
  const char* name;
  Layout layout;
  std::vector<uint8_t> image;
  bool valid;
};

// Each accepted image is exactly as long as its layout requires, with no spare bytes. The test
// that shortens images by one byte relies on this, so a new valid case must be exact as well. Most
// rejected images break a single rule, so that a failure points to the check concerned.
std::vector<Case> Cases() {
  // Some sizes, worked out: three entries with k = 2 need 4 + 3 * 4 = 16 bytes, and the case with
  // n past the data has only 12. With k = 3 a sequence is padded to 4 bytes, so one entry makes 4
  // + 6 = 10; two entries stored unpadded make 14 where 16 are needed. The sequence 82 00 after 82
  // A0 is refused because the 0 ends it early and makes it the smaller. Among the ranges, 0x41 to
  // 0x5A followed by 0x5A to 0x7A overlap, since both ends of a range belong to it.
  return {
      // Byte to code.
      {"256 codes", Layout::kByteToCode, OneCodePerByte(256).Data(), true},
      {"255 codes", Layout::kByteToCode, OneCodePerByte(255).Data(), false},
      {"k = 0", Layout::kByteToCode, TableImage().Number(0).Data(), false},
      {"k = -1 with entries", Layout::kByteToCode,
       TableImage().Numbers({-1, 1, 0x3042}).Bytes({0x82, 0xA0}).Data(), false},
      {"k = 2, ascending", Layout::kByteToCode,
       TableImage()
           .Numbers({2, 3, 0x3042}).Bytes({0x82, 0xA0})
           .Number(0x3044).Bytes({0x82, 0xA2})
           .Number(0xFF71).Bytes({0xB1, 0x00})
           .Data(),
       true},
      {"k = 2, n past the data", Layout::kByteToCode,
       TableImage()
           .Numbers({2, 3, 0x3042}).Bytes({0x82, 0xA0})
           .Number(0x3044).Bytes({0x82, 0xA2})
           .Data(),
       false},
      {"k = 2, descending", Layout::kByteToCode,
       TableImage()
           .Numbers({2, 2, 0x3044}).Bytes({0x82, 0xA2})
           .Number(0x3042).Bytes({0x82, 0xA0})
           .Data(),
       false},
      {"k = 2, a one-byte sequence after its longer neighbour", Layout::kByteToCode,
       TableImage()
           .Numbers({2, 2, 0x3042}).Bytes({0x82, 0xA0})
           .Number(0xFF62).Bytes({0x82, 0x00})
           .Data(),
       false},
      {"k = 2, the same sequence twice", Layout::kByteToCode,
       TableImage()
           .Numbers({2, 2, 0x3042}).Bytes({0x82, 0xA0})
           .Number(0x3043).Bytes({0x82, 0xA0})
           .Data(),
       false},
      {"k = 2, an empty sequence", Layout::kByteToCode,
       TableImage().Numbers({2, 1, 0x3042}).Bytes({0x00, 0xA0}).Data(), false},
      {"k = 3 in 4 bytes", Layout::kByteToCode,
       TableImage().Numbers({3, 1, 0x4E00}).Bytes({0x8E, 0xA1, 0xA1, 0x00}).Data(), true},
      {"k = 3 in 3 bytes", Layout::kByteToCode,
       TableImage()
           .Numbers({3, 2, 0x4E00}).Bytes({0x8E, 0xA1, 0xA1})
           .Number(0x4E01).Bytes({0x8E, 0xA1, 0xA2})
           .Data(),
       false},
      {"k without n", Layout::kByteToCode, TableImage().Number(2).Data(), false},
      {"one byte", Layout::kByteToCode, {0x01}, false},

      // Code to bytes.
      {"two ranges", Layout::kCodeToBytes,
       TableImage()
           .Numbers({1, 2, 0x80, 0x81}).Bytes({0xC4, 0x00, 0xC5, 0x00})
           .Numbers({0x2013, 0x2013}).Bytes({0xD0, 0x00})
           .Data(),
       true},
      {"a range up to U+FFFF", Layout::kCodeToBytes,
       TableImage().Numbers({1, 1, 0xFFFE, 0xFFFF}).Bytes({0xFE, 0x00, 0xFF, 0x00}).Data(),
       true},
      {"slots cut short", Layout::kCodeToBytes,
       TableImage().Numbers({1, 1, 0x80, 0x81}).Bytes({0xC4, 0x00}).Data(), false},
      {"w = 3 in 3-byte slots", Layout::kCodeToBytes,
       TableImage().Numbers({3, 1, 0x4E00, 0x4E00}).Bytes({0x8E, 0xA1, 0xA1}).Data(), false},
      {"last below first", Layout::kCodeToBytes,
       TableImage().Numbers({1, 1, 0x81, 0x80}).Bytes({0xC4, 0x00, 0xC5, 0x00}).Data(), false},
      {"overlapping ranges", Layout::kCodeToBytes,
       TableImage()
           .Numbers({1, 2, 0x80, 0x81}).Bytes({0xC4, 0x00, 0xC5, 0x00})
           .Numbers({0x81, 0x81}).Bytes({0xD0, 0x00})
           .Data(),
       false},
      {"descending ranges", Layout::kCodeToBytes,
       TableImage()
           .Numbers({1, 2, 0x2013, 0x2013}).Bytes({0xD0, 0x00})
           .Numbers({0x80, 0x80}).Bytes({0xC4, 0x00})
           .Data(),
       false},
      {"w = 0", Layout::kCodeToBytes,
       TableImage().Numbers({0, 1, 0x80, 0x80}).Bytes({0xC4, 0x00}).Data(), false},
      {"n past the data", Layout::kCodeToBytes,
       TableImage().Numbers({1, 3, 0x80, 0x80}).Bytes({0xC4, 0x00}).Data(), false},

      // Case mapping.
      {"case ranges", Layout::kCaseMapping,
       TableImage().Numbers({2, 0x41, 0x42, 0x61, 0x62, 0xC0, 0xC0, 0xE0}).Data(), true},
      {"no ranges", Layout::kCaseMapping, TableImage().Number(0).Data(), true},
      {"replacements cut short", Layout::kCaseMapping,
       TableImage().Numbers({1, 0x41, 0x43, 0x61, 0x62}).Data(), false},
      {"case n past the data", Layout::kCaseMapping,
       TableImage().Numbers({2, 0x41, 0x41, 0x61}).Data(), false},
      {"case ranges descending", Layout::kCaseMapping,
       TableImage().Numbers({2, 0xC0, 0xC0, 0xE0, 0x41, 0x41, 0x61}).Data(), false},

      // Class sets.
      {"class ranges", Layout::kClassSet,
       TableImage().Numbers({2, 0x41, 0x5A, 0x61, 0x7A}).Data(), true},
      {"class n past the data", Layout::kClassSet,
       TableImage().Numbers({3, 0x41, 0x5A, 0x61, 0x7A}).Data(), false},
      {"class range reversed", Layout::kClassSet, TableImage().Numbers({1, 0x5A, 0x41}).Data(),
       false},
      {"class ranges overlapping", Layout::kClassSet,
       TableImage().Numbers({2, 0x41, 0x5A, 0x5A, 0x7A}).Data(), false},
  };
}

TEST(TextEncodingTables, StructureIsCheckedAgainstTheSize) {
  for (const Case& c : Cases()) {
    // Adds the case name to failure messages, as the expectation below is the same line for every
    // case.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidTable(c.layout, c.image.data(), static_cast<uint32_t>(c.image.size())),
              c.valid);
  }
}

// The size is a lower bound: spare bytes after the last entry or range are accepted, but every
// byte the counts call for must be there.
TEST(TextEncodingTables, ValidTablesStayValidWithBytesToSpareButNotOneByteShort) {
  for (const Case& c : Cases()) {
    // Rejected images say nothing about the boundary. The size condition also passes over the case
    // mapping without ranges, which is only its 2-byte count.
    if (!c.valid || c.image.size() <= 2) continue;
    SCOPED_TRACE(c.name);
    // A copy, because the case itself is const and its original size is needed again for the
    // shorter check.
    std::vector<uint8_t> longer = c.image;
    longer.push_back(0);
    EXPECT_TRUE(IsValidTable(c.layout, longer.data(), static_cast<uint32_t>(longer.size())));
    // The data stays whole and only the stated size shrinks, so this passes only if the check goes
    // by the size it is given. For the two class ranges that is 9 instead of 2 + 2 * 4 = 10 bytes,
    // and the second range header no longer fits.
    EXPECT_FALSE(
        IsValidTable(c.layout, c.image.data(), static_cast<uint32_t>(c.image.size() - 1)));
  }
}

TEST(TextEncodingTables, NoDataIsNoTable) {
  // Gives the second expectation a pointer that is not null. Its value does not matter, because
  // with size 0 it is not read.
  const uint8_t byte = 0;
  for (Layout layout :
       {Layout::kByteToCode, Layout::kCodeToBytes, Layout::kCaseMapping, Layout::kClassSet}) {
    // The null pointer is refused before the layout is looked at; the size 0 below is refused by
    // each layout's own check, as even the first number takes 2 bytes.
    EXPECT_FALSE(IsValidTable(layout, nullptr, 0));
    EXPECT_FALSE(IsValidTable(layout, &byte, 0));
  }
}

// The keyed names of the plug-in's resource file, as read (numbers native).
TEST(TextEncodingTables, KeyedNamesListTheLanguagesOfTheWesternTable) {
  // A count of 9, then for each language a 32-bit id, a length byte and the name. The length
  // counts stored bytes, and a letter outside ASCII takes one: the name with 0x8D in it has length
  // 8. The ids ascend. A name added here needs the count raised and its own length byte set by
  // hand.
  const TableImage expected = TableImage()
      .Number(9)
      .Number32(1030).Bytes({5, 'D', 'a', 'n', 's', 'k'})
      .Number32(1031).Bytes({7, 'D', 'e', 'u', 't', 's', 'c', 'h'})
      .Number32(1033).Bytes({7, 'E', 'n', 'g', 'l', 'i', 's', 'h'})
      .Number32(1036).Bytes({8, 'F', 'r', 'a', 'n', 0x8D, 'a', 'i', 's'})
      .Number32(1040).Bytes({8, 'I', 't', 'a', 'l', 'i', 'a', 'n', 'o'})
      .Number32(1044).Bytes({5, 'N', 'o', 'r', 's', 'k'})
      .Number32(1053).Bytes({7, 'S', 'v', 'e', 'n', 's', 'k', 'a'})
      .Number32(2070).Bytes({9, 'P', 'o', 'r', 't', 'u', 'g', 'u', 0x90, 's'})
      .Number32(3082).Bytes({7, 'E', 's', 'p', 'a', 0x96, 'o', 'l'});
  // Compares the whole resource, so a changed order, a different count or an extra byte at the end
  // fails as surely as a misspelt name.
  EXPECT_EQ(ReadResource(FourCharCode("XDLN"), 128), expected.Data());
}

}  // namespace

}  // namespace vtext_encoding_tables_test
