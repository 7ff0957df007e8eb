#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/DocumentWindow.h"
#include "foundation/strings/VUniStr.h"
#include "plugin/VDockMenuBar.h"
#include "plugin/VPackage.h"
#include "services/VEnvironment.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentWindowFixture.h"
#include "testing/host/StandInHost.h"

namespace document_window_opening_test {

namespace {

constexpr int32_t kWindowSet = 12257;
constexpr int32_t kMenuBar = 12000;
constexpr int32_t kFormulaBar = 12007;
constexpr int32_t kFetchDocument = -100;
constexpr uint32_t kTemplateFlag = 1u << 26;

std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

std::string TitleOf(DocumentWindow& window) {
  VUniStr255 title;
  window.GetTitle(title);
  return Narrow(title);
}

std::string DocumentNameOf(DocumentWindow& window) {
  VUniStr255 name;
  window.DocumentName(name);
  return Narrow(name);
}

int32_t CallsOf(const standin::StandInHost& host, int32_t selector) {
  int32_t count = 0;
  for (const standin::HostCall& call : host.Calls()) count += call.selector == selector ? 1 : 0;
  return count;
}

// The host's event 16 makes the window through the package; the window
// makes its area, its dock from the set 12257 with the menu bar and the
// formula bar, and its commands, marked and enabled for its edition.
TEST(DocumentWindowOpeningTest, TheHostsOpeningMakesTheWindowWithItsAreaDockAndCommands) {
  DocumentWindowFixture fixture;
  DocumentWindow* window = fixture.Open("Invoices");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(fixture.Package().GetInstanceKind(window), kAreaWindowKind);
  EXPECT_EQ(window->GetResourceId(), kWindowSet);
  SheetArea* area = window->GetArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(window->GetContentPane(), area);
  EXPECT_TRUE(area->IsTaloArea());

  VDockMenuBar* menuBar = window->GetMenuBar();
  ASSERT_NE(menuBar, nullptr);
  EXPECT_EQ(static_cast<VPane*>(window->FindBar(kMenuBar)), static_cast<VPane*>(menuBar));
  EXPECT_TRUE(window->IsBarVisible(kMenuBar));
  EXPECT_NE(window->FindBar(kFormulaBar), nullptr);

  ASSERT_NE(window->FindCommand(103), nullptr) << "the set's commands";
  EXPECT_EQ(window->GetCommandValue(415), 1) << "automatic recomputation";
  EXPECT_EQ(window->GetCommandValue(412), 1) << "the menu bar shows";
  EXPECT_FALSE(window->IsCommandEnabled(209));
  EXPECT_FALSE(window->IsCommandEnabled(103)) << "nothing to save";
  // Redraws wait six ticks.
  EXPECT_EQ(window->GetRedrawDeadline(), gEnvironment->ElapsedTicks() + 6);
}

TEST(DocumentWindowOpeningTest, BelowThePackagesWindowDefaultsTheWindowShowsItsPlaceholder) {
  struct Case {
    int16_t width;
    int16_t height;
    int16_t state;
  };
  const Case cases[] = {
      {150, 100, VDockWindow::kLive},
      {149, 100, VDockWindow::kPlaceholder},
      {150, 99, VDockWindow::kPlaceholder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    DocumentWindowFixture fixture;
    int16_t width = 0;
    int16_t height = 0;
    fixture.Package().WindowDefaults(&width, &height);
    ASSERT_EQ(width, 150);
    ASSERT_EQ(height, 100);
    DocumentWindow* window = fixture.Open(
        "Invoices", DocumentWindowFixture::OpenInTable(3),
        {10, 20, static_cast<int16_t>(10 + c.height), static_cast<int16_t>(20 + c.width)});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetState(), c.state);
  }
}

// A window of a table's form is named and titled after its area and may
// detach; one of a form without a table takes the host window's title and
// may not; one made by code takes the package's next untitled name.
TEST(DocumentWindowOpeningTest, NamesTitlesAndDetachingFollowTheTable) {
  struct Case {
    const char* name;
    int32_t table;  // -1: made by code
    const char* documentName;
    const char* title;
    bool detach;
    bool saveTemplate;
  };
  const Case cases[] = {
      {"Invoices", 3, "Invoices_", "Invoices", true, true},
      {"Invoices", 0, "Lumo_", "Orders form", false, false},
      {"", -1, "Lumo_", "Untitled1", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in table " + std::to_string(c.table));
    DocumentWindowFixture fixture;
    DocumentWindow* window = c.table < 0
                                 ? &fixture.MakeByCode()
                                 : fixture.Open(c.name, DocumentWindowFixture::OpenInTable(c.table));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetArea(), nullptr);
    EXPECT_EQ(DocumentNameOf(*window), c.documentName);
    EXPECT_EQ(TitleOf(*window), c.title);
    EXPECT_EQ(window->GetArea()->IsDetachAllowed(), c.detach);
    if (c.table >= 0) {
      EXPECT_EQ(window->IsCommandEnabled(106), c.saveTemplate);
    }
    // The flag is set after the opening's refresh; the next shows it.
    window->UpdateCommandStates(true);
    EXPECT_EQ(window->IsCommandEnabled(20), c.detach);
  }
}

// Hosts before 0x683 hand an area no document when it opens: an area with
// a field binding gets its own, any other starts from the template.
TEST(DocumentWindowOpeningTest, AnOlderHostsAreaWithoutFieldBindingStartsFromTheTemplate) {
  struct Case {
    uint32_t version;
    bool interprocess;
    bool loads;
  };
  const Case cases[] = {
      {0x682, false, true},
      {0x683, false, false},
      {0x682, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.interprocess ? " interprocess" : ""));
    DocumentWindowFixture fixture;
    fixture.SetHostVersion(c.version);
    fixture.SetHostFlags(0, kTemplateFlag);
    fixture.Host().ClearCalls();
    ASSERT_NE(fixture.Open("Invoices", DocumentWindowFixture::OpenInTable(3, c.interprocess)),
              nullptr);
    EXPECT_EQ(CallsOf(fixture.Host(), kFetchDocument) > 0, c.loads);
  }
}

}  // namespace

}  // namespace document_window_opening_test
