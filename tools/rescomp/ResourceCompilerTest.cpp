#include "tools/rescomp/ResourceCompiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tbport/ResourceFileFormat.h"

namespace rescomp {

namespace resource_compiler_test {
namespace {

using tbport::format::ResourceFileImage;
using tbport::format::ResourceRecord;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t FourCharCode(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

CompileResult Compile(const std::string& text) { return CompileSources({{"test.r", text}}); }

std::vector<std::string> ErrorLines(const CompileResult& result) {
  std::vector<std::string> lines;
  for (const Diagnostic& diagnostic : result.diagnostics.Errors()) {
    lines.push_back(FormatDiagnostic(diagnostic));
  }
  return lines;
}

/// The resources as a reader of the written file sees them.
std::vector<ResourceRecord> ReadBack(const CompileResult& result) {
  ResourceFileImage image;
  std::string error;
  EXPECT_TRUE(DecodeResourceFile(EncodeResourceFile(result.image), &image, &error)) << error;
  return image.resources;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

TEST(RescompCompile, WritesEachResourceAsItsHandWrittenImage) {
  const CompileResult result = Compile(R"(# Every body kind once.
resource 'STR#' kStrDemo = 1200 "Demo texts" [purgeable, preload] {
    "One"      # a comment after an item
    "Café"
    ""
}
resource 'STR ' kStrTitle = 1201 {
    "Tab\there"
}
resource 'TEXT' 1202 {
    "Line 1\r"
    "\"quoted\" \\ \x01"
}
resource 'XDEM' -128 {
    int16 -2
    uint8 255
    fourcc 'ABCD'
    pstring[8] ref kStrDemo, 2
    list16 {
        { int32 70000  pstring "ab"     list16 { { uint16 kStrTitle } } }
        { int32 -1     pstring ":1201"  list16 { } }
    }
    words { 1 0xFFFF -2 }
}
)");
  ASSERT_FALSE(result.diagnostics.HasErrors()) << ErrorLines(result)[0];

  struct Expected {
    uint32_t type;
    int16_t id;
    std::optional<std::string> name;
    uint8_t attributes;
    Bytes data;
  };
  const Expected kExpected[] = {
      {FourCharCode("STR#"), 1200, "Demo texts", 0x24,
       {0x00, 0x03, 3, 'O', 'n', 'e', 4, 'C', 'a', 'f', 0x8E, 0}},
      {FourCharCode("STR "), 1201, std::nullopt, 0, {8, 'T', 'a', 'b', 0x09, 'h', 'e', 'r', 'e'}},
      {FourCharCode("TEXT"), 1202, std::nullopt, 0,
       Join({Text("Line 1\r\"quoted\" \\ "), {0x01}})},
      {FourCharCode("XDEM"), -128, std::nullopt, 0,
       Join({{0xFF, 0xFE, 0xFF, 'A', 'B', 'C', 'D'},
             {7}, Text(":1200,2"),
             {0x00, 0x02},
             {0x00, 0x01, 0x11, 0x70, 2, 'a', 'b', 0x00, 0x01, 0x04, 0xB1},
             {0xFF, 0xFF, 0xFF, 0xFF, 5}, Text(":1201"), {0x00, 0x00},
             {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE}})},
  };
  const std::vector<ResourceRecord> resources = ReadBack(result);
  ASSERT_EQ(resources.size(), std::size(kExpected));
  for (size_t i = 0; i < resources.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(resources[i].type, kExpected[i].type);
    EXPECT_EQ(resources[i].id, kExpected[i].id);
    EXPECT_EQ(resources[i].name, kExpected[i].name);
    EXPECT_EQ(resources[i].attributes, kExpected[i].attributes);
    EXPECT_EQ(resources[i].data, kExpected[i].data);
  }
}

TEST(RescompCompile, LaysOutEveryFieldKind) {
  struct Case {
    const char* fields;
    Bytes data;
  };
  const Case kCases[] = {
      {"int8 -128 int8 127 uint8 0", {0x80, 0x7F, 0x00}},
      {"int16 -32768 uint16 0xABCD", {0x80, 0x00, 0xAB, 0xCD}},
      {"int32 -2147483648 uint32 0xFFFFFFFF", {0x80, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"fourcc 'STR ' fourcc '\\x00\\x01ab'", {'S', 'T', 'R', ' ', 0x00, 0x01, 'a', 'b'}},
      {"pstring \"\"", {0}},
      {"pstring \"\\n\\r\\t\\\"\\\\\\x00\\xFF\"", {7, 0x0A, 0x0D, 0x09, '"', '\\', 0x00, 0xFF}},
      // Padding to even counts the string's own bytes, not its offset.
      {"pstring even \"ab\"", {2, 'a', 'b', 0}},
      {"pstring even \"abc\"", {3, 'a', 'b', 'c'}},
      {"uint8 9 pstring even \"a\"", {9, 1, 'a'}},
      {"pstring[4] \"ab\" pstring[1] \"\"", {2, 'a', 'b', 0, 0}},
      {"cstring \"ab\" cstring[4] \"a\"", {'a', 'b', 0, 'a', 0, 0, 0}},
      {"pstring ref 500, 2 cstring ref 501", Join({{6}, Text(":500,2"), Text(":501"), {0}})},
      {"hex \"0a0B ff\" hex \"\"", {0x0A, 0x0B, 0xFF}},
      {"words { 1 -1 0xFFFF -32768 } words { }", {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00}},
      {"list16minus1 { }", {0xFF, 0xFF}},
      {"list16minus1 { { int8 1 } { int8 2 } }", {0x00, 0x01, 0x01, 0x02}},
      {"list32 { { uint8 7 } }", {0x00, 0x00, 0x00, 0x01, 0x07}},
      {"list16 { { list16 { { int8 1 } { int8 2 } } } { list16 { } } { } }",
       {0x00, 0x03, 0x00, 0x02, 0x01, 0x02, 0x00, 0x00}},
      {"int16 kList int32 kList", {0x01, 0xF4, 0x00, 0x00, 0x01, 0xF4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fields);
    const CompileResult result = Compile(std::string(R"(
resource 'STR#' kList = 500 { "a" "b" }
resource 'STR ' 501 { "c" }
resource 'XTST' 1 {
)") + c.fields + "\n}\n");
    ASSERT_FALSE(result.diagnostics.HasErrors()) << ErrorLines(result)[0];
    const std::vector<ResourceRecord> resources = ReadBack(result);
    ASSERT_EQ(resources.size(), 3u);
    EXPECT_EQ(resources[2].data, c.data);
  }
}

TEST(RescompCompile, IncludesFilesRelativeToTheSource) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) /
      ("rescomp_" + std::to_string(::getpid()) + "_include");
  std::filesystem::create_directories(folder / "pictures");
  {
    std::ofstream blob(folder / "pictures" / "blob.bin", std::ios::binary);
    blob.write("\x00\xFF\x10", 3);
  }
  const CompileResult result = CompileSources(
      {{(folder / "Pictures.r").string(),
        "resource 'PICT' 128 { hex \"01\" file \"pictures/blob.bin\" }\n"}});
  std::filesystem::remove_all(folder);

  ASSERT_FALSE(result.diagnostics.HasErrors()) << ErrorLines(result)[0];
  const std::vector<ResourceRecord> resources = ReadBack(result);
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].data, (Bytes{0x01, 0x00, 0xFF, 0x10}));
}

TEST(RescompCompile, ChecksReferencesAndNamesAcrossSources) {
  // The list and the names are defined in the source after the one using
  // them: checks run once every source has been read.
  const std::vector<SourceText> sources = {
      {"a.r", "resource 'XTST' 1 {\n  pstring ref kStrLater, 2\n  int16 kStrLater\n}\n"},
      {"b.r", "resource 'STR#' kStrLater = 700 { \"x\" \"y\" }\n"},
  };
  const CompileResult good = CompileSources(sources);
  ASSERT_FALSE(good.diagnostics.HasErrors()) << ErrorLines(good)[0];
  EXPECT_EQ(good.image.resources[0].data, Join({{6}, Text(":700,2"), {0x02, 0xBC}}));

  const CompileResult bad = CompileSources(
      {sources[1], {"c.r", "resource 'XTST' 1 {\n  pstring ref kStrLater, 3\n}\n"}});
  EXPECT_EQ(ErrorLines(bad), std::vector<std::string>{
                                 "c.r:2: error: text reference :700,3 is outside the 2 texts "
                                 "of STR# 700"});
}

TEST(RescompErrors, ReportsEachProblemAtItsFileAndLine) {
  struct Case {
    const char* what;
    std::string source;
    const char* error;
  };
  const std::string kLongText(256, 'x');
  const Case kCases[] = {
      {"duplicate id", "resource 'STR#' 9003 { \"a\" }\nresource 'STR#' 9003 { \"b\" }\n",
       "test.r:2: error: duplicate resource 'STR#' 9003 (first defined at test.r:1)"},
      {"duplicate symbolic name",
       "resource 'STR ' kA = 1 { \"a\" }\nresource 'STR ' kA = 2 { \"b\" }\n",
       "test.r:2: error: name 'kA' already names a resource at test.r:1"},
      {"reference to a missing list",
       "resource 'STR#' 9003 { \"a\" }\nresource 'XTST' 1 {\n  pstring ref 9004, 1\n}\n",
       "test.r:3: error: text reference :9004,1 names no STR# list 9004"},
      {"index beyond the list",
       "resource 'STR#' 9003 { \"a\" }\nresource 'XTST' 1 {\n  pstring ref 9003, 2\n}\n",
       "test.r:3: error: text reference :9003,2 is outside the 1 texts of STR# 9003"},
      {"index below 1", "resource 'XTST' 1 {\n  pstring ref 9003, 0\n}\n",
       "test.r:2: error: value 0 out of range for a list index (1 to 32767)"},
      {"literal reference beyond the list",
       "resource 'STR#' 9003 { \"a\" }\nresource 'XTST' 1 { pstring[32] \":9003,3\" }\n",
       "test.r:2: error: text reference :9003,3 is outside the 1 texts of STR# 9003"},
      {"reference to a missing 'STR '",
       "resource 'STR#' 9003 { \"a\" }\nresource 'XTST' 1 { cstring ref 9003 }\n",
       "test.r:2: error: text reference :9003 names no 'STR ' resource 9003"},
      {"value out of range for int8", "resource 'XTST' 1 {\n  int8 128\n}\n",
       "test.r:2: error: value 128 out of range for int8 (-128 to 127)"},
      {"negative value for uint16", "resource 'XTST' 1 {\n  uint16 -1\n}\n",
       "test.r:2: error: value -1 out of range for uint16 (0 to 65535)"},
      {"value out of range for uint32", "resource 'XTST' 1 {\n  uint32 0x100000000\n}\n",
       "test.r:2: error: value 4294967296 out of range for uint32 (0 to 4294967295)"},
      {"word out of range", "resource 'XTST' 1 {\n  words { 1\n 65536 }\n}\n",
       "test.r:3: error: value 65536 out of range for a word (-32768 to 65535)"},
      {"resource id out of range", "resource 'STR ' 40000 { \"x\" }\n",
       "test.r:1: error: resource id 40000 out of range (-32768 to 32767)"},
      {"unknown name", "resource 'XTST' 1 {\n  int16 kNothing\n}\n",
       "test.r:2: error: unknown name 'kNothing'"},
      {"unterminated string", "resource 'STR#' 1 {\n  \"abc\n}\n",
       "test.r:2: error: unterminated string"},
      {"unknown field type", "resource 'XTST' 1 {\n  int16 1\n  int64 5\n}\n",
       "test.r:3: error: unknown field type 'int64'"},
      {"character with no Mac byte", "resource 'STR#' 1 {\n  \"a \xE2\x89\xA0 b\"\n}\n",
       "test.r:2: error: character U+2260 has no Mac character set byte"},
      {"text that is not UTF-8", "resource 'STR#' 1 {\n  \"\xC3(\"\n}\n",
       "test.r:2: error: text is not valid UTF-8"},
      {"unknown escape", "resource 'STR ' 1 { \"\\q\" }\n", "test.r:1: error: unknown escape \\q"},
      {"name longer than 255 bytes", "resource 'STR ' 1 \"" + kLongText + "\" { \"x\" }\n",
       "test.r:1: error: resource name of 256 bytes is longer than 255"},
      {"list item longer than 255 bytes", "resource 'STR#' 1 {\n\"a\"\n\"" + kLongText + "\"\n}\n",
       "test.r:3: error: string of 256 bytes is longer than 255"},
      {"text too long for a fixed field", "resource 'XTST' 1 { pstring[4] \"abcd\" }\n",
       "test.r:1: error: string of 4 bytes does not fit a pstring[4] (3 at most)"},
      {"zero byte in a cstring", "resource 'XTST' 1 { cstring \"a\\x00\" }\n",
       "test.r:1: error: a cstring cannot hold a zero byte"},
      {"odd hex digits", "resource 'XTST' 1 {\n  hex \"abc\"\n}\n",
       "test.r:2: error: hex data has an odd number of digits"},
      {"four-character code of 3", "resource 'XTST' 1 { fourcc 'ABC' }\n",
       "test.r:1: error: a four-character code needs exactly 4 characters, not 3"},
      {"missing included file", "resource 'PICT' 1 {\n  file \"missing.bin\"\n}\n",
       "test.r:2: error: cannot read file 'missing.bin'"},
      {"unknown attribute", "resource 'STR ' 1 [shared] { \"x\" }\n",
       "test.r:1: error: unknown attribute 'shared' (sysheap, purgeable, locked, protected, "
       "preload)"},
      {"type without quotes", "resource STR# 1 { \"x\" }\n",
       "test.r:1: error: expected a resource type such as 'STR#', found 'STR'"},
      {"missing closing brace", "resource 'STR#' 1 {\n  \"a\"\n",
       "test.r:3: error: expected '}' before the end of the file"},
      {"two strings in a 'STR '", "resource 'STR ' 1 {\n  \"a\"\n  \"b\"\n}\n",
       "test.r:3: error: a 'STR ' resource holds one string"},
      {"text outside a resource", "resource 'STR ' 1 { \"a\" }\n\"stray\"\n",
       "test.r:2: error: expected 'resource'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorLines(Compile(c.source)), std::vector<std::string>{c.error});
  }
}

TEST(RescompErrors, ReportsEveryResourceInOneRun) {
  // A syntax error drops the rest of its resource only; the later resources
  // are still read and checked.
  const CompileResult result = Compile(R"(resource 'XTST' 1 {
  int8 300
  bogus 1
}
resource 'XTST' 2 {
  uint8 -1
}
resource 'STR#' 3 { "ok" }
resource 'STR#' 3 { "again" }
)");
  EXPECT_EQ(ErrorLines(result),
            (std::vector<std::string>{
                "test.r:3: error: unknown field type 'bogus'",
                "test.r:9: error: duplicate resource 'STR#' 3 (first defined at test.r:8)",
                "test.r:6: error: value -1 out of range for uint8 (0 to 255)",
            }));
}

TEST(RescompCommandLists, AGroupEntryNamesACommandListByItsResolvedName) {
  // The member list's own negative entry names nothing: a list found by
  // name holds members, whose signs do not count.
  const std::string kMembers =
      "resource 'XCOM' 129 \"Align\" {\n"
      "  list16 { { int32 10 pstring[32] \"Left\" } { int32 -11 pstring[32] \"Right\" } }\n"
      "}\n"
      "resource 'STR#' 700 { \"x\" \"Align\" }\n";
  struct Case {
    const char* what;
    std::string entry;
    std::vector<std::string> errors;
  };
  const Case kCases[] = {
      {"a plain name", "{ int32 -9 pstring[32] \"Align\" }", {}},
      {"a literal reference", "{ int32 -9 pstring[32] \":700,2\" }", {}},
      {"a written reference", "{ int32 -9 pstring[32] ref 700, 2 }", {}},
      {"a positive entry names nothing", "{ int32 9 pstring[32] \"Nothing\" }", {}},
      {"a missing list",
       "{ int32 -9 pstring[32] \"Nothing\" }",
       {"test.r:7: error: 'XCOM' entry -9 names no 'XCOM' resource \"Nothing\""}},
      {"a reference to another text",
       "{ int32 -9 pstring[32] ref 700, 1 }",
       {"test.r:7: error: 'XCOM' entry -9 names no 'XCOM' resource \"x\""}},
      {"a reference to nothing is reported once",
       "{ int32 -9 pstring[32] ref 700, 3 }",
       {"test.r:7: error: text reference :700,3 is outside the 2 texts of STR# 700"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string source =
        kMembers + "resource 'XCOM' 128 {\n  list16 {\n" + c.entry + "\n  }\n}\n";
    EXPECT_EQ(ErrorLines(Compile(source)), c.errors);
  }
}

TEST(RescompReferences, ReferenceSourcesServeTheChecksOnly) {
  const std::vector<SourceText> references = {
      {"product.r",
       "resource 'STR#' kStrKeys = 9000 { \"\" \"Ctrl\" \"Alt\" }\n"
       "resource 'STR#' 9002 { \"Undo\" }\n"
       "resource 'XTST' 1 { uint8 300 }\n"  // never checked
       "resource 'STR ' 5 { \"Align\" }\n"},
  };
  const CompileResult result = CompileSources(
      {{"fixture.r",
        "resource 'STR#' 9002 { \"Own undo\" \"Own redo\" }\n"
        "resource 'XTST' 1 {\n"
        "  pstring[32] \":9000,2\"\n"
        "  pstring[32] ref kStrKeys, 3\n"
        "  pstring[32] \":9002,2\"\n"
        "}\n"
        "resource 'XCOM' 128 { list16 { { int32 -9 pstring[32] \":5\" } } }\n"
        "resource 'XCOM' 129 \"Align\" { list16 { } }\n"}},
      references);
  ASSERT_FALSE(result.diagnostics.HasErrors()) << ErrorLines(result)[0];
  // Only the fixture's resources are written; its 9002 is the one checked.
  ASSERT_EQ(result.image.resources.size(), 4u);
  EXPECT_EQ(result.image.resources[0].data, Join({{0, 2, 8}, Text("Own undo"), {8},
                                                  Text("Own redo")}));
  EXPECT_TRUE(result.ids.empty());

  const CompileResult outside = CompileSources(
      {{"fixture.r", "resource 'XTST' 2 { pstring[32] \":9000,4\" }\n"}}, references);
  EXPECT_EQ(ErrorLines(outside),
            std::vector<std::string>{
                "fixture.r:1: error: text reference :9000,4 is outside the 3 texts of STR# 9000"});
  const CompileResult without =
      CompileSources({{"fixture.r", "resource 'XTST' 2 { pstring[32] \":9000,2\" }\n"}});
  EXPECT_EQ(ErrorLines(without),
            std::vector<std::string>{
                "fixture.r:1: error: text reference :9000,2 names no STR# list 9000"});
}

TEST(RescompFileTypeMap, EachEntryTakesFourteenBytesWithOnlyTheFlagBit) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> errors;
  };
  const std::string kEntry = "{ fourcc 'TEXT' fourcc 'TEXT' fourcc 'TXT ' ";
  const Case kCases[] = {
      {"flag clear", kEntry + "uint8 0 uint8 0 }", {}},
      {"flag set", kEntry + "uint8 0x80 uint8 0 }", {}},
      {"no entries", "", {}},
      {"a flag written as 1",
       kEntry + "uint8 1 uint8 0 }",
       {"test.r:3: error: 'FMAP' entry 1 ends in 1, 0: the flags byte is 0 or 0x80, the last 0"}},
      {"the unused byte set",
       kEntry + "uint8 0x80 uint8 2 }",
       {"test.r:3: error: 'FMAP' entry 1 ends in 128, 2: the flags byte is 0 or 0x80, the last 0"}},
      {"the unused byte left out",
       kEntry + "uint8 0 }",
       {"test.r:3: error: 'FMAP' entry 1 takes 13 bytes, not 14 (type, alias, extension, "
        "flags, unused)"}},
      {"flags as a word",
       kEntry + "uint8 0 uint8 0 }\n" + kEntry + "uint16 0x8000 uint8 0 }",
       {"test.r:4: error: 'FMAP' entry 2 takes 15 bytes, not 14 (type, alias, extension, "
        "flags, unused)"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const CompileResult result =
        Compile("resource 'FMAP' 128 {\n  list16 {\n" + c.body + "\n  }\n}\n");
    EXPECT_EQ(ErrorLines(result), c.errors);
  }

  const CompileResult one =
      Compile("resource 'FMAP' 128 {\n  list16 {\n" + kEntry + "uint8 0x80 uint8 0 }\n  }\n}\n");
  ASSERT_EQ(one.image.resources.size(), 1u);
  EXPECT_EQ(one.image.resources[0].data,
            Join({{0, 1}, Text("TEXTTEXTTXT "), {0x80, 0}}));

  const CompileResult loose = Compile("resource 'FMAP' 128 {\n  int16 1\n  hex \"5445\"\n}\n");
  EXPECT_EQ(ErrorLines(loose),
            std::vector<std::string>{
                "test.r:1: error: an 'FMAP' holds one list16 of entries and nothing else"});
}

// An item: reserved, box, kind, then its data as a length-prefixed text and
// a filler byte where the item would end at an odd size.
TEST(RescompDialogs, EachItemOfAListEndsEvenAndEachDialogNamesItsList) {
  struct Case {
    const char* what;
    std::string items;
    std::vector<std::string> errors;
  };
  const std::string kHead = "{ int32 0 int16 1 int16 2 int16 3 int16 4 uint8 4 ";
  const Case kCases[] = {
      {"even data", kHead + "pstring \"Stop\" }", {}},
      {"no data", kHead + "pstring \"\" }", {}},
      {"odd data with its filler", kHead + "pstring \"Go!\" uint8 0 }", {}},
      {"no items", "", {}},
      {"odd data without its filler",
       kHead + "pstring \"Go!\" }\n" + kHead + "pstring \"\" }",
       {"test.r:7: error: 'DITL' item 1 takes 17 bytes, not 18 (reserved, box, kind, data "
        "length, data, a filler to even)"}},
      {"a filler where none is due",
       kHead + "pstring \"\" }\n" + kHead + "pstring \"Stop\" uint8 0 }",
       {"test.r:8: error: 'DITL' item 2 takes 19 bytes, not 18 (reserved, box, kind, data "
        "length, data, a filler to even)"}},
      // The length is read where it would stand: a letter of the title.
      {"a box edge missing",
       "{ int32 0 int16 1 int16 2 int16 3 uint8 4 pstring \"Stop\" }",
       {"test.r:7: error: 'DITL' item 1 takes 16 bytes, not 130 (reserved, box, kind, data "
        "length, data, a filler to even)"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const CompileResult result =
        Compile("resource 'DLOG' 128 {\n  int16 0 int16 0 int16 90 int16 280 int16 1\n"
                "  uint8 0 uint8 0 uint8 0 uint8 0 int32 0 int16 128 pstring \"\"\n}\n"
                "resource 'DITL' 128 {\n  list16minus1 {\n" +
                c.items + "\n  }\n}\n");
    EXPECT_EQ(ErrorLines(result), c.errors);
  }

  const CompileResult one = Compile(
      "resource 'DITL' 7 {\n  list16minus1 {\n" + kHead + "pstring \"Go!\" uint8 0 }\n  }\n}\n");
  ASSERT_EQ(one.image.resources.size(), 1u);
  EXPECT_EQ(one.image.resources[0].data,
            Join({{0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 4, 3}, Text("Go!"), {0}}));

  const CompileResult loose = Compile("resource 'DITL' 7 {\n  int16 0\n}\n");
  EXPECT_EQ(ErrorLines(loose),
            std::vector<std::string>{
                "test.r:1: error: a 'DITL' holds one list16minus1 of items and nothing else"});

  const std::string kTemplate =
      "int16 0 int16 0 int16 90 int16 280 int16 1 uint8 0 uint8 0 uint8 0 uint8 0 int32 0 ";
  const CompileResult orphan =
      Compile("resource 'DLOG' 128 {\n  " + kTemplate + "int16 129 pstring \"\"\n}\n");
  EXPECT_EQ(ErrorLines(orphan),
            std::vector<std::string>{"test.r:1: error: 'DLOG' names no 'DITL' 129 for its items"});
  const CompileResult untitled = Compile("resource 'DLOG' 128 {\n  " + kTemplate + "int16 128\n}\n"
                                         "resource 'DITL' 128 {\n  list16minus1 {\n  }\n}\n");
  EXPECT_EQ(ErrorLines(untitled),
            std::vector<std::string>{
                "test.r:1: error: a 'DLOG' takes 20 bytes of fields (bounds, definition, "
                "visible, close box, reference value, item list id), then its title"});
}

TEST(RescompDockTemplates, EveryIdOfADockAndEveryTemplateItemOfABarExists) {
  // Lines 1 to 6: a button, a menu button, a bar and a menu bar.
  const std::string kTemplates =
      "resource 'XBUT' 600 { int32 1 }\n"
      "resource 'XMBU' 630 { int32 2 }\n"
      "resource 'XBAR' 660 {\n"
      "  uint8 2 uint8 0x80 int32 0 int32 0 pstring[32] \"\" list16 { { fourcc 'XBUT' int16 600 } }\n"
      "}\n"
      "resource 'XMBA' 663 { uint8 2 uint8 0 int32 0 int32 0 hex \"" +
      std::string(96 * 2, '0') + "\" list16 { } }\n";
  const std::string kBarHead = "uint8 2 uint8 0 int32 0 int32 0 pstring[32] \"\"\n";
  struct Case {
    const char* what;
    std::string source;  // from line 7
    std::vector<std::string> errors;
  };
  const Case kCases[] = {
      {"a dock of existing bars",
       "resource 'XDOK' 690 {\n  int16 663 int16 660\n  list16 { { int16 660 } }\n}\n", {}},
      {"no menu bar and no status bar",
       "resource 'XDOK' 690 {\n  int16 0 int16 0\n  list16 { }\n}\n", {}},
      {"a missing tool bar",
       "resource 'XDOK' 690 {\n  int16 663 int16 660\n  list16 {\n    { int16 660 }\n    { int16 "
       "661 }\n  }\n}\n",
       {"test.r:11: error: 'XDOK' 690 names no 'XBAR' 661"}},
      {"a bar for a menu bar",
       "resource 'XDOK' 690 {\n  int16 660 int16 0\n  list16 { }\n}\n",
       {"test.r:8: error: 'XDOK' 690 names no 'XMBA' 660"}},
      {"a missing status bar in words",
       "resource 'XDOK' 690 {\n  words { 0\n 665\n 0 }\n}\n",
       {"test.r:9: error: 'XDOK' 690 names no 'XBAR' 665"}},
      {"a count beyond the ids", "resource 'XDOK' 690 {\n  words { 0 0 40 660 }\n}\n", {}},
      {"a missing button",
       "resource 'XBAR' 661 {\n  " + kBarHead +
           "  list16 {\n    { fourcc 'XBUT' int16 600 }\n    { fourcc 'XBUT' int16 601 }\n  "
           "}\n}\n",
       {"test.r:11: error: 'XBAR' 661 item 2 names no 'XBUT' 601"}},
      {"markers, separators and the window's own items",
       "resource 'XBAR' 661 {\n  " + kBarHead +
           "  list16 {\n    { fourcc 'XGRP' int16 500 }\n    { fourcc 'XSPC' int16 0 }\n    { "
           "fourcc 'XTAB' int16 0 }\n    { fourcc 'FOED' int16 9 }\n  }\n}\n",
       {}},
      {"a menu bar's missing menu button",
       "resource 'XMBA' 664 {\n  uint8 2 uint8 0 int32 0 int32 0 hex \"" + std::string(96 * 2, '0') +
           "\"\n  list16 {\n    { fourcc 'XMBU' int16 630 }\n    { fourcc 'XMBU' int16 631 }\n  }\n}\n",
       {"test.r:11: error: 'XMBA' 664 item 2 names no 'XMBU' 631"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorLines(Compile(kTemplates + c.source)), c.errors);
  }

  // The templates are looked for among the sources, not the references.
  const CompileResult referenced = CompileSources(
      {{"test.r", "resource 'XBAR' 661 {\n  " + kBarHead +
                      "  list16 { { fourcc 'XBUT' int16 600 } }\n}\n"}},
      {{"plugin.r", "resource 'XBUT' 600 { int32 1 }\n"}});
  EXPECT_EQ(ErrorLines(referenced),
            std::vector<std::string>{"test.r:3: error: 'XBAR' 661 item 1 names no 'XBUT' 600"});
}

TEST(RescompHeader, DeclaresTheNamedIdsSortedByName) {
  const CompileResult result = Compile(R"(
resource 'STR#' kZeta = 9003 { "False" "True" }
resource 'STR ' 12 { "unnamed" }
resource 'XTST' kAlpha = -3 { }
)");
  ASSERT_FALSE(result.diagnostics.HasErrors()) << ErrorLines(result)[0];
  EXPECT_EQ(IdHeaderText(result.ids),
            "// Generated by rescomp from the resource sources: do not edit.\n"
            "#pragma once\n"
            "\n"
            "#include <cstdint>\n"
            "\n"
            "constexpr int16_t kAlpha = -3;\n"
            "constexpr int16_t kZeta = 9003;\n");
}

}  // namespace

}  // namespace resource_compiler_test
}  // namespace rescomp
