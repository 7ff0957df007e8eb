/*
 * Checks which template LoadTemplate picks and where SaveTemplate puts one, on a test drive or
 * among the host's documents. A test sets the host's paths, the host flag and the package's
 * template flags, supplies candidates, then looks at cell (1, 1), the stored bytes, the alerts and
 * the confirmations. Candidates carry different numbers, so the number found in the cell tells
 * which one was read. Reopen begins a new round and has to come before the flags, paths and files
 * of that round.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cells/ConstantContent.h"
#include "document/formats/DocumentFilesTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostBridge.h"
#include "testing/NativeDocumentIO.h"
#include "testing/host/InterfaceModel.h"

namespace templates_test {

namespace {

using namespace document_files_test;
using standin::InterfaceModel;

constexpr uint32_t kFlagDBit = 1u << 26;

class TemplatesTest : public DocumentFilesTest {
 protected:
  TemplatesTest() { UseFolders(false); }

  /// The host's template folders on drive K: -411 names "K:\Host\", -427
  /// "K:\Shared" (without its backslash); with the template flag, the
  /// templates live in the folder of the host under the second.
  void UseFolders(bool hostFlag) {
    std::filesystem::create_directories(Disk("Host"));
    std::filesystem::create_directories(Disk("Shared"));
    Host().Interface().SetPath(InterfaceModel::kHostPath, "K:\\Host\\");
    Host().Interface().SetPath(InterfaceModel::kTemplatePath, "K:\\Shared");
    Host().SetHostFlags(0, hostFlag ? kFlagDBit : 0);
    // Comes last, so that the host bridge initializes with the new paths and flags in place.
    gHostBridge->Initialize();
  }
  // Folders are set up after opening because the drive starts empty again: the last round of the
  // first test finds no template, though the round before put two there.
  void Reopen(DocumentPlace place, bool hostFlag) {
    Open(place);
    UseFolders(hostFlag);
  }
  void PutNumber(double value) {
    Area().SetCellContent(1, 1, new ConstantContent(new VReal(value)), true);
  }
  // Accepts the real number 7 or the one-character text "7", so a seven counts whichever kind of
  // value the loaded document left. An empty cell is false. GetCharAt counts from 1.
  bool HasSeven() {
    if (Number(1, 1) == 7) return true;
    std::unique_ptr<VValue> value(Area().GetCellValue(1, 1));
    if (!value) return false;
    VUniHandleString text;
    value->GetText(text, nullptr);
    return text.GetLength() == 1 && text.GetCharAt(1) == u'7';
  }
};

TEST_F(TemplatesTest, OnDiskTheDocumentExtensionComesBeforeTheOlderOne) {
  Put("Host/Lumo_.TAS", LegacyDocument());
  Area().LoadTemplate();
  EXPECT_TRUE(HasSeven()) << "only the older document";

  Reopen(kTalo, false);
  Put("Host/Lumo_.TAS", LegacyDocument());
  Put("Host/Lumo_.TAD", NativeDocument(5));
  Area().LoadTemplate();
  EXPECT_EQ(Number(1, 1), 5);

  Reopen(kTalo, false);
  Area().LoadTemplate();
  EXPECT_EQ(Number(1, 1), std::nullopt) << "no template: nothing happens";
}

// The cell stored before the cut stays in the area. The area also gets no document file, so a
// loaded template does not become the open document.
TEST_F(TemplatesTest, AFaultyTemplateLoadsAsFarAsItGoesAndSaysNothing) {
  Put("Host/Lumo_.TAD", NativeDocumentCutInCells(7));
  Host().ClearAlerts();
  Area().LoadTemplate();
  EXPECT_EQ(Number(1, 1), 7);
  EXPECT_TRUE(Host().Alerts().empty());
  EXPECT_EQ(Area().GetDocumentFile(), nullptr);
}

TEST_F(TemplatesTest, SavingOverATemplateAsksFirstAndLeavesTheDocumentAlone) {
  Put("Host/Lumo_.TAD", std::string("old bytes"));
  PutNumber(7);
  Area().SetDocumentModified(true);
  // The answer is queued before the save that asks for it: false keeps the old bytes, and true
  // further down replaces them.
  Host().Interface().QueueConfirmation(false);
  Area().SaveTemplate();
  ASSERT_EQ(Host().Interface().Confirmations().size(), 1u);
  EXPECT_EQ(Host().Interface().Confirmations()[0], "A template file of this name exists. Replace it?");
  EXPECT_EQ(Text(Get("Host/Lumo_.TAD")), "old bytes");

  Host().Interface().QueueConfirmation(true);
  Area().SaveTemplate();
  EXPECT_EQ(Text(Get("Host/Lumo_.TAD")).substr(0, 4), "DTUL");
  EXPECT_TRUE(Area().IsDocumentModified()) << "a template is no save of the document";
  EXPECT_EQ(Area().GetDocumentFile(), nullptr);

  Reopen(kTalo, false);
  Put("Host/Lumo_.TAD", NativeDocument(7));
  Area().LoadTemplate();
  EXPECT_EQ(Number(1, 1), 7);
}

TEST_F(TemplatesTest, WithoutTheHostsFolderNoTemplateIsReadOrWritten) {
  for (bool hostFlag : {false, true}) {
    SCOPED_TRACE(hostFlag ? "the host's template flag" : "the host path");
    Reopen(kTalo, hostFlag);
    session_->Package().SetTemplateFlags(false, false);
    // Must follow Reopen, which sets both paths again. Only the path that goes with this flag
    // value is taken away; the other still names a folder, so the checks also show that it is no
    // fallback.
    Host().Interface().SetPath(hostFlag ? InterfaceModel::kTemplatePath : InterfaceModel::kHostPath, "");
    PutNumber(7);
    Host().ClearAlerts();
    Area().SaveTemplate();
    ASSERT_EQ(Host().Alerts().size(), 1u);
    EXPECT_EQ(Host().Alerts()[0], "The template file could not be written.");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Host", "Shared"})) << "nothing written anywhere on the drive";
    Area().LoadTemplate();
    // The 7 is the one put in before saving, so finding it means the load left the cell alone.
    EXPECT_EQ(Number(1, 1), 7) << "nothing read";
  }
}

TEST_F(TemplatesTest, ALumoTemplateGoesByItsOwnTypeBothWays) {
  Reopen(kLumo, false);
  PutNumber(7);
  Area().SaveTemplate();
  ASSERT_TRUE(OnDisk("Host/Lumo_.LUD"));
  // Copied out now, because the next Reopen empties the drive.
  const ByteList saved = Get("Host/Lumo_.LUD");
  EXPECT_EQ(Text(saved).substr(0, 4), "DMUL");

  Reopen(kLumo, false);
  // A decoy: had this file been read, the cell would show 5 instead of 7.
  Put("Host/Lumo_.TAD", NativeDocument(5));
  Put("Host/Lumo_.LUD", saved);
  Area().LoadTemplate();
  EXPECT_EQ(Number(1, 1), 7) << "the Talo extensions are not the Lumo edition's";
}

TEST_F(TemplatesTest, WithTheHostsFlagTemplatesLiveInTheFolderOfTheHost) {
  Reopen(kTalo, true);
  session_->Package().SetTemplateFlags(false, false);
  PutNumber(7);
  Area().SaveTemplate();
  EXPECT_TRUE(OnDisk("Shared/LumoTemplates/Norvo/Lumo_.TAD")) << "the folders are made";
  Reopen(kTalo, true);
  session_->Package().SetTemplateFlags(false, false);
  // The new drive holds only Host and Shared, so the subfolders that SaveTemplate made in the
  // first round are made here by hand.
  std::filesystem::create_directories(Disk("Shared/LumoTemplates/Norvo"));
  Put("Shared/LumoTemplates/Norvo/Lumo_.TAD", NativeDocument(7));
  Area().LoadTemplate();
  EXPECT_EQ(Number(1, 1), 7);
}

TEST_F(TemplatesTest, ThroughTheHostTheDocumentTypeComesBeforeTheOlderOne) {
  struct Case {
    const char* name;
    bool native;
    bool older;
    std::optional<double> number;
    bool seven;
  };
  // The host keeps what it was given from one case to the next.
  const Case cases[] = {
      {"neither: the disk", false, false, 3, false},
      {"only the older document", false, true, std::nullopt, true},
      {"both", true, true, 5, false},
  };
  // The order of the cases matters, since host documents pile up: first none, so the disk's 3 is
  // read; then the older one, giving seven; then the native one beside it, giving 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen(kTalo, true);
    // With both flags true the host's documents are tried before the disk; the tests that pass
    // false for both work with files.
    session_->Package().SetTemplateFlags(true, true);
    if (c.native) Host().Interface().AddDocument("Lumo_", {NativeDocument(5), kLutd, kCreator});
    if (c.older) Host().Interface().AddDocument("Lumo_.TAS", {LegacyDocument(), kTaloType, kCreator});
    std::filesystem::create_directories(Disk("Shared/LumoTemplates/Norvo"));
    Put("Shared/LumoTemplates/Norvo/Lumo_.TAD", NativeDocument(3));
    Area().LoadTemplate();
    // No number means this check is skipped and HasSeven alone decides.
    if (c.number) {
      EXPECT_EQ(Number(1, 1), c.number);
    }
    EXPECT_EQ(HasSeven(), c.seven);
  }
}

TEST_F(TemplatesTest, StoringInTheHostAsksBeforeReplacing) {
  Reopen(kTalo, true);
  session_->Package().SetTemplateFlags(true, true);
  PutNumber(7);
  Area().SaveTemplate();
  const InterfaceModel::Document* stored = Host().Interface().FindDocument("Lumo_");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->type, kLutd);
  EXPECT_EQ(stored->creator, kCreator);
  EXPECT_EQ(Text(stored->bytes).substr(0, 4), "DTUL");
  EXPECT_TRUE(Host().Interface().Confirmations().empty());

  PutNumber(8);
  Host().Interface().QueueConfirmation(false);
  Area().SaveTemplate();
  EXPECT_EQ(Host().Interface().Confirmations().size(), 1u);
  // Looked up again rather than reusing the pointer from before the second save.
  stored = Host().Interface().FindDocument("Lumo_");
  ASSERT_NE(stored, nullptr);
  // The area held 8, so after reopening, a 7 can only come from the stored bytes. The pointer is
  // used across Reopen, which relies on the host keeping its documents.
  Reopen(kTalo, false);
  ASSERT_EQ(native_test::ReadDocument(Area(), stored->bytes), std::nullopt);
  EXPECT_EQ(Number(1, 1), 7) << "refused: the host keeps the first";
}

}  // namespace

}  // namespace templates_test
