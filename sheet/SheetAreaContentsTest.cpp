/*
 * Tests how an area makes and drops empty cells, which watchers it passes host changes to, and
 * that closing it ends the watches of its cells.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cells/CellContent.h"
#include "cells/HostWatcher.h"
#include "cells/VariableContent.h"
#include "foundation/strings/VUniStr.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace {

TEST(SheetAreaContentsTest, NewCellsAreEmptyContentsThatCompactAway) {
  SheetArea area;
  area.SetColumnCount(3, false);
  area.SetRowCount(3, false);
  auto* content = dynamic_cast<CellContent*>(area.GetOrCreateCell(2, 2));
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->IsEmpty());
  EXPECT_EQ(content->GetAttributes(), nullptr);
  // The cell exists with no content or attributes, so compacting removes it and GetCell finds
  // nothing.
  area.CompactCell(2, 2);
  EXPECT_EQ(area.GetCell(2, 2), nullptr);
}

/// A watcher that counts the changes it is told of.
class CountingWatcher : public HostWatcher {
 public:
  void OnHostChange(CellArea&) override { ++changes; }
  void StartWatching(uint32_t, uint32_t) override {}
  void StopWatching(uint32_t) override {}
  int32_t changes = 0;
};

TEST(SheetAreaContentsTest, OnlyListedWatchersHearOfChanges) {
  SheetArea area;
  CountingWatcher listed;
  CountingWatcher unlisted;
  VHostWatcher plain;
  area.AddWatchedReference(&listed);
  area.AddWatchedReference(&listed);  // listed once
  // Two entries must be passed over: unlisted is not in the area's list, and plain is no
  // HostWatcher, so the cast yields null.
  VHostWatcher* const reported[] = {&listed, &unlisted, &plain};
  area.HostChangeCallback(reported, 3);
  EXPECT_EQ(listed.changes, 1);
  EXPECT_EQ(unlisted.changes, 0);

  area.RemoveWatchedReference(&listed);
  EXPECT_FALSE(area.IsWatchedReference(&listed));
  // The same report again: the count stays at 1 because listed has left the list.
  area.HostChangeCallback(reported, 3);
  EXPECT_EQ(listed.changes, 1);
}

TEST(SheetAreaContentsTest, AClosingAreaStopsTheWatchesOfItsCells) {
  standin::StandInHost host;
  host.Variables().Set(standin::VariableModel::Scope::kProcess, "Rate",
                       standin::HostValue::Real(1.0));
  {
    // The inner block ends the session while the host lives on, so that the host can be asked
    // which watches remain.
    SheetSession session(host, 5, 5);
    VUniStr31 name;
    name.SetFromCString8("Rate", 1);
    session.GetArea().SetCell(2, 2, new VariableContent(2, 2, name, 1), true);
    EXPECT_EQ(host.Watches().Watches().size(), 1u);
  }
  EXPECT_TRUE(host.Watches().Watches().empty());
  EXPECT_EQ(VPackage::GetPackage(), nullptr);
}

}  // namespace
