#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "services/VEnvironment.h"
#include "testing/ResourceImageFile.h"

namespace venvironment_file_types_test {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kFileMap = 0x464D4150;  // 'FMAP'
constexpr uint32_t kUnknown = 0x3F3F3F3F;  // '????'

/// The code of four characters, the first in the most significant byte.
constexpr uint32_t Code(const char* text) {
  return uint32_t{static_cast<uint8_t>(text[0])} << 24 |
         uint32_t{static_cast<uint8_t>(text[1])} << 16 |
         uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

/// The character 8 and up to three digits, zero bytes after them.
uint32_t Invented(const std::string& digits) {
  uint32_t code = 8;
  for (size_t i = 0; i < 3; ++i) code = code << 8 | (i < digits.size() ? uint8_t(digits[i]) : 0);
  return code;
}

std::string Show(uint32_t code) {
  std::string text;
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<uint8_t>(code >> shift);
    if (c >= 0x20 && c < 0x7F) {
      text.push_back(static_cast<char>(c));
    } else {
      text += "\\x" + std::to_string(c);
    }
  }
  return text;
}

struct Entry {
  const char* type;
  const char* alias;
  const char* extension;
  uint8_t flags;
};

void PutBE(Bytes& out, uint32_t value, int32_t bytes) {
  for (int32_t i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

/// An 'FMAP' resource as stored: big-endian count, then 14-byte entries.
Bytes FileMap(const std::vector<Entry>& entries, int32_t count = -1) {
  Bytes out;
  PutBE(out, static_cast<uint32_t>(count < 0 ? entries.size() : count), 2);
  for (const Entry& entry : entries) {
    PutBE(out, Code(entry.type), 4);
    PutBE(out, Code(entry.alias), 4);
    PutBE(out, Code(entry.extension), 4);
    out.push_back(entry.flags);
    out.push_back(0);
  }
  return out;
}

/// A resource file of 'FMAP' resources, the plug-in's own for its lifetime.
class MapFile : public PlugInResources {
 public:
  explicit MapFile(const std::vector<tbport::format::ResourceRecord>& records)
      : PlugInResources(Image(records)) {}

  bool IsOpen() { return File() != nullptr; }

 private:
  static tbport::format::ResourceFileImage Image(
      const std::vector<tbport::format::ResourceRecord>& records) {
    tbport::format::ResourceFileImage image;
    image.resources = records;
    return image;
  }
};

tbport::format::ResourceRecord MapResource(int16_t id, Bytes data) {
  tbport::format::ResourceRecord record;
  record.type = kFileMap;
  record.id = id;
  record.data = std::move(data);
  return record;
}

class VEnvironmentFileTypes : public ::testing::Test {
 protected:
  void TearDown() override {
    delete gEnvironment;
    gEnvironment = nullptr;
  }

  static VEnvironment& Start() {
    delete gEnvironment;
    gEnvironment = new VEnvironment();
    return *gEnvironment;
  }

  /// An environment whose map holds count entries of types 'T000' on.
  static VEnvironment& StartWithEntries(int32_t count) {
    VEnvironment& environment = Start();
    for (int32_t i = 0; i < count; ++i) {
      std::string type = "T";
      type += std::to_string(1000 + i).substr(1);
      environment.AddFileType(Code(type.c_str()), Code("EXT\0"), Code("ALIA"));
    }
    return environment;
  }
};

TEST_F(VEnvironmentFileTypes, ExtensionsAreNormalised) {
  struct Case {
    const char* code;
    const char* normalised;
  };
  const Case kCases[] = {
      {".txt", "TXT\0"},
      {"txt ", "TXT\0"},
      {".doc", "DOC\0"},
      {"doc ", "DOC\0"},
      {"DOC ", "DOC\0"},
      {"TIFF", "TIFF"},
      {"Jpeg", "JPEG"},
      {"a b ", "A B\0"},
      {".   ", "\0\0\0\0"},
      {"MP3 ", "MP3\0"},
      {"1a2b", "1A2B"},
      {"X_Y ", "X_Y\0"},
      // Any character but a digit or an upper-case letter marks the code,
      // which is then upper-cased through the language's tables for the Mac
      // set.
      {"caf\x8E", "CAF\x83"},
      {"AB\x8E ", "AB\x83\0"},
  };
  VEnvironment& environment = Start();
  for (const Case& c : kCases) {
    SCOPED_TRACE(Show(Code(c.code)));
    uint32_t code = Code(c.code);
    environment.NormalizeExtension(&code);
    EXPECT_EQ(Show(code), Show(Code(c.normalised)));
  }
}

TEST_F(VEnvironmentFileTypes, TheExtensionOfANameIsFoundAmongItsLastCharacters) {
  struct Case {
    std::u16string name;
    const char* extension;  // null: none
  };
  const Case kCases[] = {
      {u"report.Doc", "DOC\0"},
      {u"archive.tar.gz", "GZ\0\0"},
      {u"C:\\Docs\\Report.TXT", "TXT\0"},
      {u"page.html", "HTML"},
      {u"x.abcde", "ABCD"},    // at most four characters
      {u"x.abcdef", nullptr},  // the dot is too far from the end
      {u"name.", nullptr},     // a last dot is not sought
      {u"README", nullptr},
      {u".a", "A\0\0\0"},
      {u"", nullptr},
      {u"a.b.c", "B.C\0"},               // the first dot of the last six characters
      {u"caf\u00E9.\u0161bc", "ABC\0"},  // the low eight bits of each character
  };
  VEnvironment& environment = Start();
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    VUniStr255 name;
    name.SetFromUniChars(c.name.data(), 0, static_cast<int32_t>(c.name.size()));
    EXPECT_EQ(Show(environment.ExtensionOfName(name)), Show(c.extension ? Code(c.extension) : 0));
  }
}

TEST_F(VEnvironmentFileTypes, AnEmptyMapKnowsNothingButTheUnknownType) {
  VEnvironment& environment = Start();
  environment.LoadFileTypeMap();  // no plug-in resource file registered
  EXPECT_EQ(environment.ExtensionOfType(Code("TEXT")), 0u);
  EXPECT_EQ(environment.TypeOfExtension(Code("TXT\0")), 0u);
  EXPECT_EQ(environment.AliasOfType(Code("TEXT")), 0u);
  EXPECT_EQ(environment.MapTypeCode(Code("W8BN"), false, nullptr), 0u);
  EXPECT_FALSE(environment.IsKnownType(Code("TEXT")));
  EXPECT_FALSE(environment.GetTypeFlag(Code("TEXT")));

  EXPECT_EQ(environment.ExtensionOfType(kUnknown), kUnknown);
  EXPECT_EQ(environment.TypeOfExtension(kUnknown), kUnknown);
  EXPECT_EQ(environment.AliasOfType(kUnknown), kUnknown);
  EXPECT_EQ(environment.MapTypeCode(kUnknown, true, nullptr), kUnknown);
  EXPECT_FALSE(environment.GetTypeFlag(kUnknown));
}

// Two resources, listed 130 before 128, an empty one, and one whose count
// claims more entries than it holds. Entries 1-3 come from 130, 4-6 from
// 128, 7 from 131.
class VEnvironmentLoadedMap : public VEnvironmentFileTypes {
 protected:
  void SetUp() override {
    file_ = std::make_unique<MapFile>(std::vector<tbport::format::ResourceRecord>{
        MapResource(130, FileMap({{"W8BN", "W8BN", "doc ", 0x00},
                                  {"TEXT", "TEXT", ".txt", 0x00},
                                  {"RTF ", "TEXT", "RTF ", 0x80}})),
        MapResource(128, FileMap({{"XLS8", "XLS8", "xls ", 0xFF},
                                  {"CSV ", "CSV ", ".csv", 0x7F},
                                  {"TEXT", "XLS8", ".xlw", 0x80}})),
        MapResource(129, {}),
        MapResource(131,
                    [] {
                      Bytes data = FileMap(
                          {{"TRNC", "TRNC", "trn ", 0x00}, {"LOST", "LOST", "lst ", 0x00}}, 9);
                      data.resize(data.size() - 1);  // the second entry is cut short
                      return data;
                    }()),
    });
    ASSERT_TRUE(file_->IsOpen());
    Start().LoadFileTypeMap();
  }
  void TearDown() override {
    VEnvironmentFileTypes::TearDown();
    file_.reset();
  }

  static uint32_t Map(const char* code, bool flag, const char16_t* name) {
    if (!name) return gEnvironment->MapTypeCode(Code(code), flag, nullptr);
    VUniStr255 text;
    text.SetFromUniChars(name, 0, static_cast<int32_t>(std::char_traits<char16_t>::length(name)));
    return gEnvironment->MapTypeCode(Code(code), flag, &text);
  }

  std::unique_ptr<MapFile> file_;
};

TEST_F(VEnvironmentLoadedMap, EntriesComeInFileOrderAndTheFirstMatchWins) {
  VEnvironment& environment = *gEnvironment;
  struct Case {
    const char* type;
    const char* extension;
    const char* alias;
    bool flag;
  };
  const Case kCases[] = {
      {"W8BN", "DOC\0", "W8BN", false}, {"TEXT", "TXT\0", "TEXT", false},
      {"RTF ", "RTF\0", "TEXT", true},  {"XLS8", "XLS\0", "XLS8", true},
      {"CSV ", "CSV\0", "CSV ", false}, {"TRNC", "TRN\0", "TRNC", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_TRUE(environment.IsKnownType(Code(c.type)));
    EXPECT_EQ(Show(environment.ExtensionOfType(Code(c.type))), Show(Code(c.extension)));
    EXPECT_EQ(Show(environment.AliasOfType(Code(c.type))), Show(Code(c.alias)));
    EXPECT_EQ(environment.GetTypeFlag(Code(c.type)), c.flag);
  }
  EXPECT_EQ(Show(environment.TypeOfExtension(Code("XLW\0"))), "TEXT");
  EXPECT_EQ(Show(environment.TypeOfExtension(Code("XLS\0"))), "XLS8");
  EXPECT_EQ(environment.TypeOfExtension(Code(".csv")), 0u) << "lookups take normalised codes";
  EXPECT_FALSE(environment.IsKnownType(Code("LOST"))) << "past the end of its resource";
}

TEST_F(VEnvironmentLoadedMap, MapTypeCodeFollowsTheFlagOnce) {
  struct Case {
    const char* name;
    const char* code;
    bool flag;
    const char16_t* fileName;
    const char* type;  // "" for 0
  };
  const Case kCases[] = {
      {"unknown passes", "????", true, u"a.txt", "????"},
      {"TEXT by extension", "TEXT", false, u"notes.txt", "TEXT"},
      {"an entry of the other flag is not found", "TEXT", false, u"memo.rtf", "TEXT"},
      {"an entry of the same flag", "TEXT", true, u"memo.rtf", "RTF "},
      {"another type by its extension", "TEXT", false, u"data.CSV", "CSV "},
      {"flag bits 0-6 do not count", "TEXT", true, u"data.csv", "TEXT"},
      {"no extension", "TEXT", true, u"README", "TEXT"},
      {"an unknown extension", "TEXT", false, u"a.zzz", "TEXT"},
      {"TEXT without a name: by alias", "TEXT", false, nullptr, "TEXT"},
      {"alias of the other flag, then the next", "TEXT", true, nullptr, "RTF "},
      {"the next is taken whatever its flag", "XLS8", false, nullptr, "TEXT"},
      {"no next", "W8BN", true, nullptr, ""},
      {"a name only counts for TEXT", "W8BN", false, u"memo.rtf", "W8BN"},
      {"unknown alias", "ABCD", false, nullptr, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const uint32_t type = Map(c.code, c.flag, c.fileName);
    EXPECT_EQ(Show(type), Show(*c.type ? Code(c.type) : 0));
  }
}

TEST_F(VEnvironmentLoadedMap, RemovingAnEntryKeepsTheArraysInStep) {
  VEnvironment& environment = *gEnvironment;
  environment.RemoveFileType(Code("ABCD"));  // unknown: nothing
  environment.RemoveFileType(Code("W8BN"));
  EXPECT_FALSE(environment.IsKnownType(Code("W8BN")));
  EXPECT_EQ(environment.TypeOfExtension(Code("DOC\0")), 0u);
  EXPECT_EQ(Show(environment.ExtensionOfType(Code("RTF "))), Show(Code("RTF\0")));
  EXPECT_TRUE(environment.GetTypeFlag(Code("RTF ")));
  EXPECT_FALSE(environment.GetTypeFlag(Code("TRNC")));

  // A type listed twice loses its first entry only.
  environment.RemoveFileType(Code("TEXT"));
  EXPECT_EQ(Show(environment.ExtensionOfType(Code("TEXT"))), Show(Code("XLW\0")));
  EXPECT_EQ(Show(environment.AliasOfType(Code("TEXT"))), "XLS8");
  EXPECT_TRUE(environment.GetTypeFlag(Code("TEXT")));
  EXPECT_EQ(environment.TypeOfExtension(Code("TXT\0")), 0u);
}

TEST_F(VEnvironmentFileTypes, AddFileTypeAddsOnlyUnknownTypes) {
  VEnvironment& environment = StartWithEntries(2);
  EXPECT_EQ(environment.AddFileType(Code("T001"), Code("NEW\0"), Code("NEWA")), 2);
  EXPECT_EQ(Show(environment.ExtensionOfType(Code("T001"))), Show(Code("EXT\0")));

  EXPECT_EQ(environment.AddFileType(Code("PDF "), Code("PDF\0"), Code("PDFA")), 3);
  EXPECT_EQ(Show(environment.ExtensionOfType(Code("PDF "))), Show(Code("PDF\0")));
  EXPECT_EQ(Show(environment.AliasOfType(Code("PDF "))), "PDFA");
  EXPECT_FALSE(environment.GetTypeFlag(Code("PDF ")));
}

TEST_F(VEnvironmentFileTypes, InventedTypesCountTheEntries) {
  struct Case {
    int32_t entries;
    const char* digits;
  };
  const Case kCases[] = {
      {0, "1"},     {5, "6"},     {9, "10"},
      {122, "123"}, {999, "100"},  // the digits of 1000, cut to four bytes
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.entries);
    VEnvironment& environment = StartWithEntries(c.entries);
    const uint32_t type = environment.AddTypeForExtension(Code(".htm"));
    EXPECT_EQ(Show(type), Show(Invented(c.digits)));
    EXPECT_EQ(Show(environment.ExtensionOfType(type)), Show(Code("HTM\0")));
    EXPECT_EQ(environment.AliasOfType(type), type);
    EXPECT_EQ(environment.TypeOfExtension(Code("HTM\0")), type);

    // Removed and added again, the entry gets the same type.
    environment.RemoveFileType(type);
    EXPECT_EQ(environment.AddTypeForExtension(Code("htm ")), type);
  }
}

TEST_F(VEnvironmentFileTypes, AnInventedTypeStandsForItsAlias) {
  VEnvironment& environment = StartWithEntries(3);
  const uint32_t type = environment.AddTypeForAlias(Code("ABCD"));
  EXPECT_EQ(Show(type), Show(Invented("4")));
  EXPECT_EQ(environment.ExtensionOfType(type), type);
  EXPECT_EQ(Show(environment.AliasOfType(type)), "ABCD");
  EXPECT_EQ(environment.MapTypeCode(Code("ABCD"), false, nullptr), type);
  EXPECT_FALSE(environment.GetTypeFlag(type));
}

// Invented from the count alone, a type after the removal of an earlier
// entry would repeat the last one's, and its lookups would find the older
// entry.
TEST_F(VEnvironmentFileTypes, AnInventedTypeIsNeverOneTheMapHas) {
  VEnvironment& environment = StartWithEntries(2);
  const uint32_t first = environment.AddTypeForAlias(Code("AAAA"));
  EXPECT_EQ(Show(first), Show(Invented("3")));
  environment.RemoveFileType(Code("T000"));
  const uint32_t second = environment.AddTypeForAlias(Code("BBBB"));
  EXPECT_EQ(Show(second), Show(Invented("4")));
  EXPECT_EQ(Show(environment.AliasOfType(first)), "AAAA");
  EXPECT_EQ(Show(environment.AliasOfType(second)), "BBBB");
}

}  // namespace

}  // namespace venvironment_file_types_test
