#include "host/VHostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostValue.h"
#include "host/VHostValueTestSupport.h"
#include "host/VHostVariableRef.h"
#include "testing/host/HostValueCodec.h"

namespace vhost_bridge_variables_test {

namespace {

using namespace host_value_test;
using standin::HostValue;
using Scope = standin::VariableModel::Scope;

constexpr uint32_t kStringList = 0x53545223;  // 'STR#'

VUniHandleString Name(std::u16string_view text) {
  VUniHandleString name;
  Put(name, text);
  return name;
}

// A string list as the host's file stores it: a big-endian count, then
// counted texts.
std::vector<uint8_t> StringList(const std::vector<std::string>& items) {
  // The high count byte is fixed at zero and each text has a one-byte length, so both the list and
  // each text are limited to 255. StringList({"ab"}) gives 0, 1, 2, 'a', 'b'.
  std::vector<uint8_t> bytes = {0, static_cast<uint8_t>(items.size())};
  for (const std::string& item : items) {
    bytes.push_back(static_cast<uint8_t>(item.size()));
    bytes.insert(bytes.end(), item.begin(), item.end());
  }
  return bytes;
}

class VHostBridgeVariables : public HostValueTest {
 protected:
  // The process variable whose name really starts with <> lets a read with an explicit process
  // scope succeed when the prefix is left in the name.
  void SetUp() override {
    host_.Variables().Set(Scope::kProcess, "Total", HostValue::Long(1));
    host_.Variables().Set(Scope::kInterprocess, "Total", HostValue::Long(2));
    host_.Variables().Set(Scope::kProcess, "<>Total", HostValue::Long(3));
  }
  // Looks at the last call only, so it must be read before another bridge call is made.
  uint8_t FlagSent() const { return host_.LastCall().arrived[398]; }
};

TEST_F(VHostBridgeVariables, ThePrefixChoosesTheScopeAndTheSelector) {
  StartBridge();
  VMacStr31 macLozenge;
  // A Pascal string: the leading 6 counts the lozenge byte and the five letters of Total.
  const uint8_t lozenge[] = {6, 0xD7, 'T', 'o', 't', 'a', 'l'};
  macLozenge.SetFromMacPascal(lozenge);
  // A read selector of 0 marks a case where both calls must fail without reaching the host.
  // Several cases share one text, so the bridge must leave the caller's name unchanged: if the
  // read stripped <> from angles, the write after it would go out as -20 instead of -126.
  struct Case {
    const char* name;
    VString* text;
    int32_t scope;
    int32_t read;
    int32_t write;
    std::string sent;
  };
  VUniHandleString angles = Name(u"<>Total");
  VUniHandleString uniLozenge = Name(u"\u25CATotal");
  VUniHandleString plain = Name(u"Total");
  VUniHandleString local = Name(u"$Total");
  // What this system's Mac table reads the byte 0xD7 as.
  VUniHandleString pairedLozenge = Name(u"\u00BETotal");
  const Case kCases[] = {
      {"<>", &angles, kScopeFromPrefix, -125, -126, "Total"},
      {"lozenge", &uniLozenge, kScopeFromPrefix, -125, -126, "Total"},
      {"lozenge in a Mac string", &macLozenge, kScopeFromPrefix, -125, -126, "Total"},
      {"Mac lozenge read as Unicode", &pairedLozenge, kScopeFromPrefix, -125, -126, "Total"},
      {"no prefix", &plain, kScopeFromPrefix, -19, -20, "Total"},
      {"local", &local, kScopeFromPrefix, 0, 0, ""},
      // A scope given is not read from the name.
      {"<> as a process name", &angles, kProcessScope, -19, -20, "<>Total"},
      {"plain as interprocess", &plain, kInterprocessScope, -125, -126, "Total"},
      {"local given", &plain, kLocalScope, 0, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Empties the record so that entries 0 and 1 below are this case's read and write.
    host_.ClearCalls();
    VHostValue record;
    const bool read = VHostBridge::ReadVariable(record.Bytes(), *c.text, c.scope);
    const bool wrote = VHostBridge::WriteVariable(record.Bytes(), *c.text, c.scope, 0);
    if (c.read == 0) {
      EXPECT_FALSE(read);
      EXPECT_FALSE(wrote);
      EXPECT_TRUE(host_.Calls().empty()) << "a local variable is never asked for";
      continue;
    }
    // Asserts rather than expects, because the checks below index both entries.
    ASSERT_EQ(host_.Calls().size(), 2u);
    EXPECT_TRUE(read);
    EXPECT_TRUE(wrote);
    EXPECT_EQ(host_.Calls()[0].selector, c.read);
    EXPECT_EQ(host_.Calls()[1].selector, c.write);
    EXPECT_EQ(host_.Calls()[0].fields.text10, c.sent);
    EXPECT_EQ(host_.Calls()[1].fields.text10, c.sent);
    EXPECT_NE(host_.Calls()[0].fields.at266, 0u) << "the record's token";
  }
}

TEST_F(VHostBridgeVariables, NamesAreCutTo31CharactersAfterThePrefix) {
  StartBridge();
  VHostValue record;
  // The name has 42 characters. Stripping first and cutting second leaves 31 n's; the other order
  // would leave only 29.
  VUniHandleString name = Name(u"<>" + std::u16string(40, u'n'));
  VHostBridge::WriteVariable(record.Bytes(), name, kScopeFromPrefix, 0);
  EXPECT_EQ(host_.LastCall().fields.text10, std::string(31, 'n'));

  // StripScopePrefix edits its argument in place and returns the scope, so it gets a string of its
  // own.
  VUniHandleString stripped = Name(u"<>" + std::u16string(40, u'n'));
  EXPECT_EQ(VHostBridge::StripScopePrefix(stripped), kInterprocessScope);
  EXPECT_EQ(Text(stripped), std::u16string(31, u'n'));

  struct Case {
    std::u16string text;
    int32_t scope;
    std::u16string left;
  };
  // Only a complete prefix at the very start counts: a lone < or a trailing <> stays in the name
  // and means process scope, as does an empty name.
  const Case kCases[] = {
      {u"$x", kLocalScope, u"x"},         {u"\u25CAx", kInterprocessScope, u"x"},
      {u"<>x", kInterprocessScope, u"x"}, {u"<x", kProcessScope, u"<x"},
      {u"x<>", kProcessScope, u"x<>"},    {u"", kProcessScope, u""},
  };
  for (const Case& c : kCases) {
    VUniHandleString text = Name(c.text);
    EXPECT_EQ(VHostBridge::StripScopePrefix(text), c.scope);
    EXPECT_EQ(Text(text), c.left);
  }
}

TEST_F(VHostBridgeVariables, TheCallersFlagReachesTheHostWithAWrite) {
  StartBridge();
  VHostValue record;
  VUniHandleString name = Name(u"Total");
  // 7 rather than 1 shows that the flag arrives as given and is not reduced to true or false.
  VHostBridge::WriteVariable(record.Bytes(), name, kScopeFromPrefix, 7);
  EXPECT_EQ(FlagSent(), 7);
  // A read takes no flag, and the 0 shows that the 7 from the write before it does not linger.
  VHostBridge::ReadVariable(record.Bytes(), name, kScopeFromPrefix);
  EXPECT_EQ(FlagSent(), 0);
}

TEST_F(VHostBridgeVariables, NewValueFromVariableCopiesTheVariable) {
  // 12.5 is exact in binary floating point, so the equality check below needs no tolerance.
  host_.Variables().Set(Scope::kInterprocess, "vReal", HostValue::Real(12.5));
  StartBridge();
  VUniHandleString name = Name(u"<>vReal");
  Value value(VHostBridge::NewValueFromVariable(name, kScopeFromPrefix));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetKind(), kRealKind);
  EXPECT_EQ(value->GetReal(-1), 12.5);

  VUniHandleString unknown = Name(u"vNone");
  // An unknown name still goes to the host, as the -19 call shows, and the caller gets null
  // instead of an empty value.
  EXPECT_EQ(Value(VHostBridge::NewValueFromVariable(unknown, kScopeFromPrefix)), nullptr);
  EXPECT_EQ(host_.LastCall().selector, -19);
  EXPECT_EQ(host_.LastCall().answered[270], 0xFF) << "the host knows no such variable";
}

TEST_F(VHostBridgeVariables, WriteVariableValueWritesTheArgumentRecord) {
  StartBridge();
  VUniHandleString name = Name(u"vText");
  VUniHandleString text = Name(u"hello");
  EXPECT_TRUE(VHostBridge::WriteVariableValue(text, name, kScopeFromPrefix, 0));
  HostValue expected = HostValue::String("hello");
  // The text is expected to be stored under this kind, so it is set by hand before the two values
  // are compared.
  expected.kind = standin::HostKind::kPascalString;
  EXPECT_EQ(host_.Variables().Get(Scope::kProcess, "vText"), expected);
}

TEST_F(VHostBridgeVariables, AWriteTheHostRefusesLeavesNoHandleBehind) {
  StartBridge();
  VHostVariableRef reference(int16_t{1}, int16_t{2});
  VUniHandleString local = Name(u"$vRef");
  VUniHandleString name = Name(u"vRef");
  // Counted once the reference and both names exist, so that only handles left over from the two
  // failed writes could change the number.
  const size_t before = LiveHandles();
  EXPECT_FALSE(VHostBridge::WriteVariableValue(reference, local, kScopeFromPrefix, 0));
  // The second failure takes another path: the name is acceptable and the call goes out, but the
  // host is told to fail it.
  host_.FailSelector(-20, 5);
  EXPECT_FALSE(VHostBridge::WriteVariableValue(reference, name, kScopeFromPrefix, 0));
  EXPECT_EQ(host_.LastCall().selector, -20);
  EXPECT_EQ(LiveHandles(), before);
}

TEST_F(VHostBridgeVariables, SystemVariablesAreNamedByTheHostFilesList) {
  StartBridge();
  // The caller passes no name; the OK sent to the host is looked up by the bridge.
  EXPECT_TRUE(VHostBridge::SetSuccessVariable(true));
  EXPECT_EQ(host_.LastCall().selector, -20);
  EXPECT_EQ(host_.LastCall().fields.text10, "OK");
  EXPECT_EQ(FlagSent(), 1);
  EXPECT_EQ(host_.Variables().Get(Scope::kProcess, "OK"), HostValue::Boolean(true));

  VUniHandleString path = Name(u"C:\\Docs\\a.txt");
  EXPECT_TRUE(VHostBridge::SetDocumentVariable(path));
  EXPECT_EQ(host_.LastCall().fields.text10, "Document");
  EXPECT_EQ(FlagSent(), 1);
  EXPECT_EQ(host_.Variables().Get(Scope::kProcess, "Document").text, "C:\\Docs\\a.txt");
}

TEST_F(VHostBridgeVariables, ASystemVariablesOwnPrefixDecidesItsScope) {
  // The S after \xD7 is no hex digit, so the escape ends there. Positions count from 1, and the
  // text from the colon on is not part of the name: entry 1 is sent as Shared with the
  // interprocess selector, while entry 2, lacking both prefix and colon, is sent whole to process
  // scope.
  host_.AddHostFileResource(kStringList, 3, "", StringList({"\xD7Shared:boolean", "NoColon"}));
  StartBridge();
  VLong value(3);
  EXPECT_TRUE(VHostBridge::SetSystemVariable(1, value));
  EXPECT_EQ(host_.LastCall().selector, -126);
  EXPECT_EQ(host_.LastCall().fields.text10, "Shared");
  EXPECT_TRUE(VHostBridge::SetSystemVariable(2, value));
  EXPECT_EQ(host_.LastCall().selector, -20);
  EXPECT_EQ(host_.LastCall().fields.text10, "NoColon");
}

TEST_F(VHostBridgeVariables, ReleaseHostValueLetsTheHostFreeTheRecordAt272) {
  StartBridge();
  // Counted before the record is filled, so whatever the encoding allocates must be gone again
  // after the release.
  const size_t before = LiveHandles();
  VHostValue record;
  standin::EncodeRecord(HostValue::Texts({"a", "b"}), record.Bytes());
  VHostBridge::ReleaseHostValue(record.Bytes());
  EXPECT_EQ(host_.LastCall().selector, 410);
  EXPECT_NE(host_.LastCall().fields.at272, 0);
  EXPECT_EQ(LiveHandles(), before);
  // The caller's own record is changed too: its four bytes from offset 6 read as zero after the
  // release.
  EXPECT_EQ(VHostValue::GetU32(record.Bytes(), 6), 0u);
}

}  // namespace

}  // namespace vhost_bridge_variables_test
