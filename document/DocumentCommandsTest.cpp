/*
 * Runs the open command (102) and the page setup command (109) through DoCommand and checks what
 * they leave behind. Each test prepares a file or the sheet, scripts the answer the dialog will
 * give, and only then sends the command, because the command asks its dialog while it runs.
 * Results are read from the cells, the adopted file, the host's alerts and, where a routine is
 * pretended, the process variables. The return value tells that a command was handled, which is
 * not the same as success.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cells/ConstantContent.h"
#include "document/DocumentWindow.h"
#include "document/formats/DocumentFilesTestSupport.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/PrintDialogs.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"
#include "testing/PrintFixture.h"
#include "testing/host/VariableModel.h"

namespace document_commands_test {

namespace {

using namespace document_files_test;
using standin::HostValue;
using standin::VariableModel;

// Characters are numbered from 1, so the loop includes GetLength() itself. Each one is cut to a
// single char, which is enough for plain text.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  }
  return out;
}

// Expected alert texts come from the plug-in's own string list, so the comparison does not depend
// on their wording.
std::string PackageText(int16_t item) {
  VUniStr255 text;
  GetPlugInResourceFile()->GetIndexedString(text, SheetArea::kPackageTexts, item);
  return Narrow(text);
}

class DocumentCommandsTest : public DocumentFilesTest {
 protected:
  bool Command(int32_t command) { return Window().DoCommand(nullptr, command, 0); }
  std::string Title() {
    VUniStr255 title;
    Window().GetTitle(title);
    return Narrow(title);
  }
  void PutNumber(int32_t column, int32_t row, double value) {
    Area().SetCellContent(column, row, new ConstantContent(new VReal(value)), true);
  }
  // Process scope is where the tests find Document and OK, the two values a command leaves for a
  // running routine.
  HostValue Variable(const char* name) {
    return Host().Variables().Get(VariableModel::Scope::kProcess, name);
  }
};

// --- Opening a document -----------------------------------------------------------

TEST_F(DocumentCommandsTest, OpenReadsTheChosenDocumentAndAdoptsItsFile) {
  Put("book.TAD", NativeDocument(7));
  // A marker outside the document's own cell: it must be gone once the file has replaced the
  // sheet.
  PutNumber(2, 2, 1);
  // With the flag cleared there are no unsaved changes to ask about.
  Area().SetDocumentModified(false);
  // The choice is spelled in lower case while the file was stored as book.TAD; the title expected
  // below has the stored spelling.
  w32::hooks::ScriptFileChoice("K:\\book.tad", 1);
  EXPECT_TRUE(Command(102));
  EXPECT_EQ(Number(1, 1), 7);
  EXPECT_EQ(Number(2, 2), std::nullopt) << "the document before is gone";
  ASSERT_NE(Area().GetDocumentFile(), nullptr);
  EXPECT_EQ(Area().GetDocumentFile()->GetFileType(), kLutd);
  EXPECT_EQ(Title(), "book.TAD");
  EXPECT_TRUE(Host().Alerts().empty());
}

// A file the area would adopt must take the saves to come, whatever its
// edition's type; a document that cannot be read leaves an empty area with
// the window's layout.
TEST_F(DocumentCommandsTest, OpenRefusesAFileItCannotWriteAndEmptiesTheAreaOnAReadError) {
  struct Case {
    const char* name;
    DocumentPlace place;
    const char* file;
    ByteList bytes;
    bool readOnly;
    // Index into the package's string list, resolved by PackageText.
    int16_t alertItem;
    bool keepsArea;
  };
  const Case kCases[] = {
      {"read-only Talo document", kTalo, "ro.TAD", NativeDocument(7), true, 44, true},
      {"read-only Lumo document", kLumo, "ro.LUD", NativeDocument(7), true, 44, true},
      {"corrupt Talo document", kTalo, "bad.TAD", ByteList{'L', 'U', 'T', 'D', 1, 2}, false, 47,
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(c.place);
    Put(c.file, c.bytes);
    if (c.readOnly) {
      // Set only after Put has stored the bytes, which a read-only file would refuse.
      ASSERT_TRUE(w32::SetFileAttributesA((std::string("K:\\") + c.file).c_str(),
                                          w32::FILE_ATTRIBUTE_READONLY));
    }
    // Any count other than the Talo layout's 256 would do: 20 afterwards means the area was kept,
    // 256 that it was emptied.
    Area().SetColumnCount(20, true);
    PutNumber(2, 2, 1);
    Area().SetDocumentModified(false);
    // The check below compares the whole alert list, so alerts from the preparation must not be in
    // it.
    Host().ClearAlerts();
    w32::hooks::ScriptFileChoice(std::string("K:\\") + c.file, 1);
    EXPECT_TRUE(Command(102)) << "handled";
    EXPECT_EQ(Host().Alerts(), std::vector<std::string>{PackageText(c.alertItem)});
    EXPECT_EQ(Area().GetDocumentFile(), nullptr) << "not adopted";
    if (c.keepsArea) {
      EXPECT_EQ(Number(2, 2), 1);
      EXPECT_EQ(Area().ColumnCount(), 20);
    } else {
      EXPECT_EQ(Number(2, 2), std::nullopt);
      EXPECT_EQ(Area().ColumnCount(), 256) << "the Talo layout";
      EXPECT_EQ(Area().RowCount(), 8190);
    }
  }
}

TEST_F(DocumentCommandsTest, ARoutineLearnsTheChosenPathOrTheCancel) {
  Put("book.TAD", NativeDocument(7));
  // A count above 0 is all the window needs to take a routine as running; it is lowered again at
  // the end so the window is left as it was found.
  ++Window().runningRoutines;
  w32::hooks::ScriptFileCancel();
  EXPECT_FALSE(Command(102));
  // A cancel still writes both variables, an empty path and a false OK.
  EXPECT_EQ(Variable("Document").text, "");
  EXPECT_EQ(Variable("OK"), HostValue::Boolean(false));

  w32::hooks::ScriptFileChoice("K:\\book.tad", 1);
  EXPECT_TRUE(Command(102));
  EXPECT_EQ(Variable("Document").text, "K:\\book.TAD");
  EXPECT_EQ(Variable("OK"), HostValue::Boolean(true));
  EXPECT_EQ(Number(1, 1), 7);
  --Window().runningRoutines;
}

TEST_F(DocumentCommandsTest, UnsavedChangesCanStopTheOpen) {
  Put("book.TAD", NativeDocument(7));
  Host().Forms().DefineDirtyDocumentForms();
  PutNumber(2, 2, 1);
  Area().SetDocumentModified(true);
  // "b1": the answer 1, stop.
  Host().FormRuns().Script("TaloDirtyDocument", {standin::FormRunModel::Click("b1")});
  // The choice is scripted although the open should stop: had it gone on, cell (1, 1) would hold
  // 7.
  w32::hooks::ScriptFileChoice("K:\\book.tad", 1);
  EXPECT_FALSE(Command(102));
  EXPECT_EQ(Number(2, 2), 1);
  EXPECT_EQ(Number(1, 1), std::nullopt);
  EXPECT_TRUE(Area().IsDocumentModified());
}

// --- Page setup -------------------------------------------------------------------

class PageSetupCommandTest : public print_testing::PrintFixture {
 protected:
  bool Command(int32_t command) { return Window().DoCommand(nullptr, command, 0); }
};

// Margins travel in hundredths of a millimetre. 16 px at 96 dpi are 4.23 mm, cut to 4 and handed
// over as 400. On the way back 400 gives 15.1 px, 500 gives 18.9 and 1000 gives 37.8, cut to 15,
// 18 and 37. A margin confirmed unchanged therefore still moves from 16 to 15.
TEST_F(PageSetupCommandTest, PageSetupHandsWholeMillimetresToTheRecordAndTakesThemBack) {
  Area().SetDocumentModified(false);
  // Both flags start cleared, so finding them set afterwards shows that the command did it.
  Area().ClearChanged();
  w32::hooks::ScriptPageSetupConfirm({21000, 29700}, {400, 500, 400, 1000});
  EXPECT_TRUE(Command(109));
  const std::vector<w32::hooks::PageSetupCall> calls = w32::hooks::PageSetupCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].margin.left, 400) << "16 px at 96 dpi: 4 mm";
  EXPECT_EQ(calls[0].margin.top, 400);
  EXPECT_EQ(calls[0].margin.right, 400);
  EXPECT_EQ(calls[0].margin.bottom, 400);
  const PageSetup& setup = SheetPageSetup();
  EXPECT_EQ(setup.LeftMargin(), 15);
  EXPECT_EQ(setup.TopMargin(), 18);
  EXPECT_EQ(setup.RightMargin(), 15);
  EXPECT_EQ(setup.BottomMargin(), 37);
  EXPECT_TRUE(Area().IsDocumentModified());
  EXPECT_TRUE(Area().IsChanged());
}

TEST_F(PageSetupCommandTest, ACancelledPageSetupChangesNothingAndTellsTheRoutine) {
  Area().SetDocumentModified(false);
  CancelPageSetup();
  ++Window().runningRoutines;
  // Unlike a cancelled open, a cancelled page setup still counts as handled; only the OK variable
  // tells the routine.
  EXPECT_TRUE(Command(109));
  --Window().runningRoutines;
  EXPECT_EQ(Host().Variables().Get(VariableModel::Scope::kProcess, "OK"),
            HostValue::Boolean(false));
  EXPECT_EQ(SheetPageSetup().LeftMargin(), kMargin);
  EXPECT_EQ(SheetPageSetup().BottomMargin(), kMargin);
  EXPECT_FALSE(Area().IsDocumentModified());
}

}  // namespace

}  // namespace document_commands_test
