#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/DocumentWindow.h"
#include "document/printing/PrintingPlugIn.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "plugin/VAreaPaneKind1.h"
#include "plugin/VAreaPaneKind5.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"
#include "testing/HostSession.h"
#include "testing/host/AreaDriver.h"
#include "testing/host/StandInHost.h"

namespace sheet_package_areas_test {

namespace {

VUniStr31 Name(const char* text) {
  VUniStr31 name;
  name.SetFromCString8(text, 1);
  return name;
}

/// A package running over the stand-in host; the running package is put
/// back as it was found.
class SheetPackageAreasTest : public ::testing::Test {
 protected:
  // The members are set up in their declared order, so the session is begun on the host before the
  // running package is read. That pointer is kept before the test's own package is built, so the
  // destructor can put it back.
  SheetPackageAreasTest() : session_(host_), saved_(VPackage::GetPackage()) {
    package_ = std::make_unique<SheetPackage>(nullptr);
  }
  // The old package is put back before this one is destroyed, so the running-package pointer does
  // not dangle even when a failed ASSERT leaves a test before its Stop.
  ~SheetPackageAreasTest() override {
    VPackage::SetPackage(saved_);
    package_.reset();
  }
  void Run() { VPackage::SetPackage(package_.get()); }
  void Stop() { VPackage::SetPackage(nullptr); }
  // Positions count from 1 up to and including CountAreas. The areas come back in registry order,
  // so comparing the vectors checks order as well as membership.
  std::vector<SheetArea*> Registry() {
    std::vector<SheetArea*> areas;
    for (int32_t i = 1; i <= package_->CountAreas(); ++i) areas.push_back(package_->GetAreaAt(i));
    return areas;
  }

  // Declared ahead of the session, which is built from it, and so destroyed after it.
  standin::StandInHost host_;
  HostSession session_;
  VPackage* saved_;
  std::unique_ptr<SheetPackage> package_;
};

TEST_F(SheetPackageAreasTest, AreasMadeWhileThePackageRunsAreOpenUntilDestroyed) {
  auto before = std::make_unique<SheetArea>();
  Run();
  auto first = std::make_unique<SheetArea>();
  auto second = std::make_unique<SheetArea>();
  auto third = std::make_unique<SheetArea>();
  EXPECT_EQ(Registry(), (std::vector<SheetArea*>{first.get(), second.get(), third.get()}));

  second.reset();
  EXPECT_EQ(Registry(), (std::vector<SheetArea*>{first.get(), third.get()}));
  // An area made with no package running stays out, even destroyed while
  // one runs.
  before.reset();
  EXPECT_EQ(Registry(), (std::vector<SheetArea*>{first.get(), third.get()}));

  // The first call takes out an area that is still alive; the second finds it already gone and
  // must leave the rest of the registry alone. Destroying the area afterwards must cope with its
  // absence too.
  package_->RemoveArea(first.get());
  package_->RemoveArea(first.get());
  EXPECT_EQ(Registry(), std::vector<SheetArea*>{third.get()});
  first.reset();
  third.reset();
  EXPECT_TRUE(Registry().empty());
  Stop();
}

TEST_F(SheetPackageAreasTest, AreasAreFoundByNameCaseBlindAndLiterally) {
  Run();
  struct Named {
    const char* name;
    std::unique_ptr<SheetArea> area;
  };
  // "Sales" and "sales" differ only in case, so a query for either fits both and the order of
  // making decides which is found.
  Named areas[] = {{"Q1", nullptr}, {"Sales", nullptr}, {"sales", nullptr}, {"Q@", nullptr}};
  for (Named& named : areas) {
    named.area = std::make_unique<SheetArea>();
    VUniStr31 name = Name(named.name);
    named.area->SetName(name);
  }
  // Compared with the wildcard on, "Q@" would stand for every name that
  // begins with "Q".
  VUniStr31 q1 = Name("Q1");
  VUniStr31 pattern = Name("Q@");
  ASSERT_EQ(q1.Compare(pattern, 0), 0);

  struct Case {
    const char* query;
    SheetArea* found;
  };
  // "Q" is shorter than "Q1" and "Q1 " has a trailing blank, so both expect null: the whole name
  // has to agree, apart from case.
  const Case cases[] = {
      {"q1", areas[0].area.get()},
      {"SALES", areas[1].area.get()},  // the first in the registry
      {"Q@", areas[3].area.get()},
      {"Q", nullptr},
      {"Q1 ", nullptr},
      {"Purchases", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    VUniStr31 query = Name(c.query);
    EXPECT_EQ(package_->FindAreaByName(query), c.found);
  }
  // Without "Q@" open, the pattern finds nothing.
  areas[3].area.reset();
  EXPECT_EQ(package_->FindAreaByName(pattern), nullptr);
  // The areas go while the package still runs. The fourth is already null, and resetting it again
  // does nothing.
  for (Named& named : areas) named.area.reset();
  Stop();
}

TEST_F(SheetPackageAreasTest, AnInstanceReferenceNamesTheAreaOfATaloWindowOnly) {
  Run();
  constexpr int32_t kTalo = SheetArea::kTaloWindowId;
  // Made by code: detached windows. With a host area: an area window.
  DocumentWindow detached(kTalo);
  detached.InitWithoutArea();
  std::unique_ptr<DocumentWindow> opened;
  standin::PlugInArea& place = host_.Areas().Add(0x00010001, "Sheet1");
  // The window has to be built from the block handed over with the open event, so it is made
  // inside the delivery callback and kept in a variable of the test.
  host_.Areas().SetDelivery(
      [&](int32_t, void* block) { opened = std::make_unique<DocumentWindow>(kTalo, block); });
  host_.Areas().Send(place, standin::AreaEvent::Open());
  // The callback refers to a local variable and would replace the window on a further event, so it
  // is taken off as soon as the window exists.
  host_.Areas().SetDelivery({});
  ASSERT_NE(opened, nullptr);
  DocumentWindow& inHostArea = *opened;
  inHostArea.InitWithoutArea();
  ASSERT_EQ(package_->GetInstanceKind(&inHostArea), kAreaWindowKind);
  ASSERT_EQ(package_->GetInstanceKind(&detached), kDetachedKind);
  DocumentWindow lumo(kTalo + 1);
  lumo.InitWithoutArea();
  // Left without InitWithoutArea on purpose: its identifier fits, but there is no area to be
  // named.
  DocumentWindow empty(kTalo);
  VAreaPaneKind1 design(kTalo, nullptr);
  VAreaPaneKind5 printing(kTalo, nullptr);
  SheetPrintingPlugIn sheetPrinting(kTalo, nullptr);
  auto* printedWindow = dynamic_cast<DocumentWindow*>(sheetPrinting.GetWindow());
  ASSERT_NE(printedWindow, nullptr);
  SheetPrintingPlugIn lumoPrinting(kTalo + 1, nullptr);
  uint32_t stale = 0;
  {
    // The inner scope destroys the window while its token lives on. The check inside shows that
    // the token did resolve before, so the null expected later comes from the window's end.
    DocumentWindow gone(kTalo);
    gone.InitWithoutArea();
    stale = gone.GetInstanceToken();
    ASSERT_EQ(package_->AreaFromReference(stale), gone.GetArea());
  }

  struct Case {
    const char* name;
    uint32_t reference;
    SheetArea* area;
  };
  const Case cases[] = {
      {"a detached Talo window", detached.GetInstanceToken(), detached.GetArea()},
      {"a Talo area window", inHostArea.GetInstanceToken(), inHostArea.GetArea()},
      {"a window of identifier 2", lumo.GetInstanceToken(), nullptr},
      {"a Talo window without its area", empty.GetInstanceToken(), nullptr},
      {"a design instance", design.GetInstanceToken(), nullptr},
      {"a printing instance without a window", printing.GetInstanceToken(), nullptr},
      {"the sheet's printing instance", sheetPrinting.GetInstanceToken(), printedWindow->GetArea()},
      {"a printing instance of identifier 2", lumoPrinting.GetInstanceToken(), nullptr},
      {"a stale token", stale, nullptr},
      {"the area's own pane token", detached.GetArea()->GetPaneToken(), nullptr},
      {"no token", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(package_->AreaFromReference(c.reference), c.area);
  }
  // The first two cases take their expected value from GetArea. Were that null, a lookup that
  // found nothing would pass them, so both areas are shown to exist.
  ASSERT_NE(detached.GetArea(), nullptr);
  ASSERT_NE(inHostArea.GetArea(), nullptr);
}

TEST_F(SheetPackageAreasTest, ANameIsCutToThirtyOneCharacters) {
  SheetArea area;
  VUniStr255 longName;
  // 26 letters and 10 digits make 36 characters, five more than a name holds.
  longName.SetFromCString8("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1);
  area.SetName(longName);
  EXPECT_EQ(area.GetName().GetLength(), 31);
  // The 26 letters and the digits 0 to 4 make exactly 31, so the cut drops 5 to 9 from the end.
  VUniStr31 cut = Name("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  EXPECT_EQ(area.GetName().Compare(cut, kCompareLiteral), 0);
}

}  // namespace

}  // namespace sheet_package_areas_test
