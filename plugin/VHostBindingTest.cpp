#include "plugin/VHostBinding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "plugin/VAreaPaneKind1.h"
#include "plugin/VDockWindow.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace {

using standin::HostKind;

/// A binding that accepts the field kinds it is told to.
class KindBinding : public VHostBinding {
 public:
  KindBinding(bool picture, bool blob) : picture_(picture), blob_(blob) {}
  bool AcceptsFieldKind3() override { return picture_; }
  bool AcceptsFieldKind30() override { return blob_; }

 private:
  bool picture_;
  bool blob_;
};

class HostBindingTest : public ::testing::Test {
 protected:
  static constexpr int16_t kTable = 5;

  // The body runs after both members are built, so the final ClearCalls drops whatever the host
  // heard up to then and each test counts from zero. Fields 4 and 9 share a name apart from case;
  // fields 2, 3 and 8 are near misses, without the underscore or with text after it.
  HostBindingTest() {
    standin::TableModel& tables = host_.Tables();
    tables.AddTable(kTable, "Orders");
    tables.AddField(kTable, 1, HostKind::kReal, "Total");
    tables.AddField(kTable, 2, HostKind::kBlob, "Sheet");
    tables.AddField(kTable, 3, HostKind::kText, "sheet_x");
    tables.AddField(kTable, 4, HostKind::kFieldPicture, "Sheet_");
    tables.AddField(kTable, 5, HostKind::kText, "Notes");
    tables.AddField(kTable, 6, HostKind::kBlob, "Other_");
    tables.AddField(kTable, 7, HostKind::kFieldPicture, "Picture");
    tables.AddField(kTable, 8, HostKind::kText, "Sheet");
    tables.AddField(kTable, 9, HostKind::kBlob, "SHEET_");
    tables.AddField(kTable, 10, HostKind::kText, "Comment");
    host_.ClearCalls();
  }

  /// The selectors the host heard, in order.
  std::vector<int32_t> Selectors() const {
    std::vector<int32_t> selectors;
    for (const standin::HostCall& call : host_.Calls()) selectors.push_back(call.selector);
    return selectors;
  }

  static VUniHandleString Name(const char* text) {
    VUniHandleString name;
    name.SetFromCString8(text, 1);
    return name;
  }

  // Must stay declared before session_, which is built on it and, as the later member, is
  // destroyed first.
  standin::StandInHost host_;
  HostSession session_{host_};
};

// Area "Sheet" becomes "Sheet_", and the search from field 10 down stops at 9, "SHEET_". A binding
// for pictures alone therefore ends with 9 unaccepted: the search does not go on to picture field
// 4. Area "Sheet_" becomes "Sheet__", which no field bears.
TEST_F(HostBindingTest, TheLastFieldOfTheNameWinsAndItsKindDecides) {
  struct Case {
    const char* name;
    bool picture;
    bool blob;
    const char* area;
    int16_t field;
    bool accepted;
  };
  // Fields 4 (picture) and 9 (blob) both bear "Sheet_", case apart.
  const Case kCases[] = {
      {"pictures only: 9 found, not accepted", true, false, "Sheet", 9, false},
      {"blobs only: 9 found and accepted", false, true, "Sheet", 9, true},
      {"both: 9 accepted", true, true, "sheet", 9, true},
      {"a blob field to a picture binding", true, false, "Other", 6, false},
      {"no field of the name", true, true, "Missing", 0, false},
      {"the underscore is part of the name", true, true, "Sheet_", 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KindBinding binding(c.picture, c.blob);
    VUniHandleString area = Name(c.area);
    binding.BindToHostField(kTable, area, false);
    EXPECT_EQ(binding.table, kTable);
    EXPECT_EQ(binding.field, c.field);
    EXPECT_EQ(binding.accepted != 0, c.accepted);
  }
}

TEST_F(HostBindingTest, TheSearchGoesDownFromTheLastFieldAndStopsAtTheFind) {
  KindBinding binding(true, true);
  VUniHandleString area = Name("Sheet");
  binding.BindToHostField(kTable, area, false);
  ASSERT_EQ(binding.field, 9);
  // One count, two name queries and one kind query make four calls. Names and kinds share a
  // selector, so the field numbers checked below tell how far the search went.
  const std::vector<int32_t> expected = {standin::TableModel::kCountFields,
                                         standin::TableModel::kFieldInfo,  // field 10
                                         standin::TableModel::kFieldInfo,  // field 9: found
                                         standin::TableModel::kFieldInfo};  // its kind
  EXPECT_EQ(Selectors(), expected);
  ASSERT_EQ(host_.Calls().size(), expected.size());
  EXPECT_EQ(host_.Calls()[1].fields.at2, 10);
  EXPECT_EQ(host_.Calls()[2].fields.at2, 9);
  EXPECT_EQ(host_.Calls()[3].fields.at2, 9);
}

TEST_F(HostBindingTest, WhatCannotBindNeverAsksTheHost) {
  struct Case {
    const char* name;
    int16_t table;
    bool interprocess;
    bool picture;
    bool blob;
  };
  const Case kCases[] = {
      {"an interprocess area", kTable, true, true, true},
      {"table 0", 0, false, true, true},
      {"table -1", -1, false, true, true},
      {"a binding that accepts neither kind", kTable, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KindBinding binding(c.picture, c.blob);
    // Leftovers of an earlier bind, put in by hand so that the checks below prove the early
    // returns still reset both members.
    binding.field = 7;
    binding.accepted = 1;
    host_.ClearCalls();
    VUniHandleString area = Name("Sheet");
    binding.BindToHostField(c.table, area, c.interprocess);
    EXPECT_TRUE(host_.Calls().empty());
    EXPECT_EQ(binding.table, c.table);
    EXPECT_EQ(binding.field, 0);
    EXPECT_EQ(binding.accepted, 0);
  }
}

TEST_F(HostBindingTest, TheBaseAcceptsStoredDataButNoFieldAndNoTag) {
  VHostBinding binding;
  EXPECT_TRUE(binding.AcceptsStoredData());
  EXPECT_EQ(binding.GetDataTag(), 0u);
  EXPECT_EQ(binding.GetDataVersion(), 0u);
  VUniHandleString area = Name("Sheet");
  // Table and area would match field 9, but both kind hooks of the base answer false, so the bind
  // returns before it asks the host.
  binding.BindToHostField(kTable, area, false);
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(binding.field, 0);
}

TEST_F(HostBindingTest, TheFrameworksOwnPanesMakeThePlainBinding) {
  VDockWindow window(3);
  VAreaPaneKind1 design(3, nullptr);
  struct Case {
    const char* name;
    std::unique_ptr<VHostBinding> binding;
  };
  Case cases[] = {
      {"a dock window's", std::unique_ptr<VHostBinding>(window.NewHostBinding())},
      {"a design pane's", std::unique_ptr<VHostBinding>(design.NewHostBinding())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.binding, nullptr);
    const VHostBinding& made = *c.binding;
    // Through a reference to a polymorphic class typeid gives the type of the object itself, so a
    // binding of a derived class would fail here even if its hooks gave the same answers.
    EXPECT_EQ(typeid(made), typeid(VHostBinding));
    EXPECT_TRUE(c.binding->AcceptsStoredData());
    EXPECT_EQ(c.binding->GetDataTag(), 0u);
    EXPECT_FALSE(c.binding->AcceptsFieldKind3());
    EXPECT_FALSE(c.binding->AcceptsFieldKind30());
  }
}

TEST_F(HostBindingTest, ATableTheHostDoesNotKnowFindsNothing) {
  KindBinding binding(true, true);
  VUniHandleString area = Name("Sheet");
  // Table 12 is above 0 and passes the early checks, so here the empty result comes from the
  // host's answers. The table member still keeps the number asked for.
  binding.BindToHostField(12, area, false);
  EXPECT_EQ(binding.table, 12);
  EXPECT_EQ(binding.field, 0);
  EXPECT_EQ(binding.accepted, 0);
}

}  // namespace
