/*
 * Saves, saves under another name and closes documents, then checks the folder, the document file,
 * the modified flag and what the host was told. A test puts a number into the area, scripts the
 * file dialog, the question about changes or a failing file call, and runs the save or the close.
 * The written file is then read back into the same area, which overwrites its cells, so checks of
 * the area's own content have to come before that. File lists are compared whole, so a temporary
 * file left behind shows up as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cells/ConstantContent.h"
#include "document/DocumentWindow.h"
#include "document/formats/DocumentFilesTestSupport.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VGridPane.h"
#include "sheet/CellTextEditor.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/Files.h"
#include "testing/NativeDocumentIO.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/VariableModel.h"

namespace document_save_test {

namespace {

using namespace document_files_test;
using standin::HostValue;
using standin::VariableModel;

// Narrows each character to a byte, which is enough for the ASCII titles compared here.
std::string Title(DocumentWindow& window) {
  VUniStr255 title;
  window.GetTitle(title);
  std::string text;
  for (int32_t i = 1; i <= title.GetLength(); ++i) text.push_back(static_cast<char>(title.GetCharAt(i)));
  return text;
}

/// The item's path with its extension; "" for none.
std::string PathOf(VFileItem* file) {
  if (file == nullptr) return "";
  VUniStr255 path;
  file->GetFullPath(path);
  std::string text;
  // A character up to 0xFF keeps its value as a byte: U+00E9 becomes 0xE9, the byte for it in the
  // Windows set. That lets the path be compared with the name as it was typed.
  for (int32_t i = 1; i <= path.GetLength(); ++i) text.push_back(static_cast<char>(path.GetCharAt(i)));
  return text;
}

// Works on the Talo session the base fixture opens, unless a test calls Open itself. The helpers
// bring the area to a known state, a document file on disk and a changed number, before the save
// under test.
class SaveDocumentTest : public DocumentFilesTest {
 protected:
  // The flag is set by hand so that a save has something to clear and a close something to ask
  // about, whatever setting the cell does to it.
  void PutNumber(int32_t column, int32_t row, double value) {
    Area().SetCellContent(column, row, new ConstantContent(new VReal(value)), true);
    Area().SetDocumentModified(true);
  }
  /// The area adopts "doc.TAD" holding a document whose (1, 1) is old.
  void AdoptDocument(double old) {
    // A failed ASSERT leaves only this helper and the calling test runs on, so later failures may
    // just follow from this one.
    Put("doc.TAD", NativeDocument(old));
    ASSERT_EQ(OpenFile(Item("doc", kLutd), kLutd), std::nullopt);
    ASSERT_NE(Area().GetDocumentFile(), nullptr);
  }
  /// The number (1, 1) of the native document in the file, read into the
  /// area.
  std::optional<double> NumberInFile(const std::string& name) {
    // ReadDocument answers with a value when it fails, which becomes "no number" here. It fills
    // the area under test, so calling this ends what can be checked about the area's own cells.
    if (native_test::ReadDocument(Area(), Get(name))) return std::nullopt;
    return Number(1, 1);
  }
  /// The document variable's text.
  std::string DocumentVariable() { return Variable("Document").text; }
  // The save dialog's path and outcome land in the process variables "Document" and "OK".
  HostValue Variable(const char* name) {
    return Host().Variables().Get(VariableModel::Scope::kProcess, name);
  }
};

// With no document file, a Talo area asks with its own dialog and always saves as LUTD. The path
// typed as "book.tad" ends in the map's spelling, "book.TAD".
TEST_F(SaveDocumentTest, ATaloSaveWithoutAFileAsksForOneAndAdoptsIt) {
  PutNumber(1, 1, 7);
  w32::hooks::ScriptFileChoice("K:\\book.tad", 1);
  ASSERT_TRUE(Area().SaveDocument());

  const std::vector<w32::hooks::FileDialogCall> calls = w32::hooks::FileDialogCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].initialFile, "Lumo_.TAD") << "named after the document";
  VFileItem* file = Area().GetDocumentFile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetFileType(), kLutd);
  // The item is made anew after the dialog, with this creator in place of whatever the dialog's
  // item had.
  EXPECT_EQ(file->GetCreator(), kCreator);
  EXPECT_EQ(Title(Window()), "book.TAD");
  EXPECT_FALSE(Area().IsDocumentModified());
  EXPECT_EQ(Files(), std::vector<std::string>{"book.TAD"}) << "no temporary file is left";
  EXPECT_FALSE(w32::DeleteFileA("K:\\book.TAD")) << "held open";
  EXPECT_EQ(NumberInFile("book.TAD"), 7);
}

// The dialog passes its result to the variables only while a routine runs. A cancel must clear the
// path as well as "OK", or the routine would go on with a former one.
TEST_F(SaveDocumentTest, ARunningRoutineLearnsThePathChosenOrTheCancel) {
  // Raised by hand, as no real routine runs here, and lowered again at the end.
  ++Window().runningRoutines;
  PutNumber(1, 1, 7);
  w32::hooks::ScriptFileCancel();
  EXPECT_FALSE(Area().SaveDocument());
  EXPECT_EQ(DocumentVariable(), "");
  EXPECT_EQ(Variable("OK"), HostValue::Boolean(false));
  EXPECT_TRUE(Area().IsDocumentModified());
  EXPECT_TRUE(Files().empty());

  w32::hooks::ScriptFileChoice("K:\\book.tad", 1);
  EXPECT_TRUE(Area().SaveDocument());
  EXPECT_EQ(DocumentVariable(), "K:\\book.TAD");
  EXPECT_EQ(Variable("OK"), HostValue::Boolean(true));
  --Window().runningRoutines;
}

// Outside a Talo area, SaveDocument without a file hands over to SaveDocumentAs, which proposes
// the type LUMD.
TEST_F(SaveDocumentTest, ALumoSaveWithoutAFileRunsSaveAs) {
  Open(kLumo);
  PutNumber(1, 1, 7);
  w32::hooks::ScriptFileChoice("K:\\sheet.lud", 1);
  ASSERT_TRUE(Area().SaveDocument());
  ASSERT_NE(Area().GetDocumentFile(), nullptr);
  EXPECT_EQ(Area().GetDocumentFile()->GetFileType(), kLumd);
  EXPECT_EQ(Files(), std::vector<std::string>{"sheet.LUD"});
  // The tag is written as a little-endian number, so the bytes of 'LUMD' lie on disk reversed, as
  // "DMUL".
  EXPECT_EQ(Get("sheet.LUD").size() > 4 ? Text(Get("sheet.LUD")).substr(0, 4) : "", "DMUL")
      << "the Lumo form, little-endian";
}

// The number goes from 1 to 2, so reading the file back tells the new document from the old one.
TEST_F(SaveDocumentTest, SaveReplacesTheDocumentFileOnlyOnceTheNewOneIsWritten) {
  AdoptDocument(1);
  PutNumber(1, 1, 2);
  // Forgets the calls made while adopting the file, leaving only the save's in the log.
  w32::hooks::ClearFileCalls();
  ASSERT_TRUE(Area().SaveDocument());
  EXPECT_FALSE(Area().IsDocumentModified());

  // Written beside it, then the closed old file goes and the new one moves in.
  std::vector<std::string> steps;
  for (const w32::hooks::FileCall& call : w32::hooks::FileCalls()) {
    if (call.function == "DeleteFileA" || call.function == "MoveFileA") steps.push_back(call.function + " " + call.path);
  }
  // The old file has to go first because the new one takes its name. A move is logged under the
  // path it starts from, here the first temporary name, "doc~1.TAD".
  EXPECT_EQ(steps, (std::vector<std::string>{"DeleteFileA K:\\doc.TAD", "MoveFileA K:\\doc~1.TAD"}));
  EXPECT_EQ(Files(), std::vector<std::string>{"doc.TAD"});
  EXPECT_FALSE(w32::DeleteFileA("K:\\doc.TAD")) << "held open again";
  EXPECT_EQ(NumberInFile("doc.TAD"), 2);
}

// Both failures strike before the old file is touched: the first while the temporary file is
// written, the second when it is made. The save must then remove what it wrote, open the document
// file again and leave the modified flag set.
TEST_F(SaveDocumentTest, AFailedSaveKeepsTheOldFileAndTheChanges) {
  struct Case {
    const char* name;
    void (*fail)();
    std::vector<std::string> files;  // after the save
  };
  const Case cases[] = {
      {"the disk fills half-way", [] { w32::hooks::SetDiskFullAfter(100); }, {"doc.TAD"}},
      {"the temporary file cannot be made",
       [] { w32::hooks::FailFileCall(w32::hooks::FileFunction::kCreateFile, 1, w32::ERROR_ACCESS_DENIED); },
       {"doc.TAD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kTalo);
    AdoptDocument(1);
    const ByteList old = Get("doc.TAD");
    PutNumber(1, 1, 2);
    // Armed only after the document was adopted and changed, so that the failure meets the save
    // and not the preparation. The create failure is for one call: reopening the document file
    // later in the same save has to succeed.
    c.fail();
    EXPECT_FALSE(Area().SaveDocument());
    w32::hooks::SetDiskFullAfter(std::nullopt);
    w32::hooks::FailFileCall(w32::hooks::FileFunction::kCreateFile, 0, 0);
    // Compared byte for byte with the copy taken before the save, as a file that still opens could
    // nevertheless have been changed.
    EXPECT_EQ(Get("doc.TAD"), old);
    EXPECT_TRUE(Area().IsDocumentModified());
    EXPECT_NE(Area().GetDocumentFile(), nullptr);
    EXPECT_EQ(Files(), c.files);
    EXPECT_FALSE(w32::DeleteFileA("K:\\doc.TAD")) << "still the document file, open";
    // Once the disk takes it, the same save goes through.
    EXPECT_TRUE(Area().SaveDocument());
    EXPECT_FALSE(Area().IsDocumentModified());
  }
}

// The one failure in which the old file is already deleted. The temporary file then holds the only
// copy on disk, so it is kept, and the alert names its path instead of the chosen one.
TEST_F(SaveDocumentTest, WhenTheNewFileCannotMoveInItStaysBesideAndTheSaveSaysWhere) {
  AdoptDocument(1);
  PutNumber(1, 1, 2);
  Host().ClearAlerts();
  w32::hooks::FailFileCall(w32::hooks::FileFunction::kMoveFile, 1, w32::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Area().SaveDocument());
  // Still modified, so closing would ask again and not drop the changes.
  EXPECT_TRUE(Area().IsDocumentModified());
  EXPECT_EQ(Files(), std::vector<std::string>{"doc~1.TAD"}) << "the new document is kept";
  ASSERT_EQ(Host().Alerts().size(), 1u);
  EXPECT_EQ(Host().Alerts()[0],
            "The old file is gone, but the new one could not take its name: the document is "
            "saved as \"K:\\doc~1.TAD\".");
  EXPECT_EQ(NumberInFile("doc~1.TAD"), 2);
}

// What a person types into the save dialog is the file written, with the
// type's extension in place of one the map knows, or added to the name as
// given; nothing else in the folder changes.
TEST_F(SaveDocumentTest, TheDocumentGoesIntoTheFileChosenAndNoOther) {
  // With "K:\" and ".TAD" this makes a path of 247 characters, and 249 with the "~1" of the
  // temporary file, so a long name has to come through both steps uncut.
  const std::string longName(240, 'n');
  struct Case {
    std::string typed;    // in the Windows character set
    std::string path;     // the document file's, after "K:\"
    // Given in UTF-8, unlike the typed name: the single byte 0xE9 becomes the two bytes 0xC3 0xA9.
    std::string disk;     // the file on disk, in the drive's folder
    std::string sibling;  // on disk: a file that a wrong cut would replace
  };
  // The map knows no extension "2", so "v1.2" gains ".TAD"; cutting at its last dot would hit the
  // sibling "v1.TAD". In "a.tad.tad" only the last extension is replaced. For ".tad" the target is
  // "K:\.TAD", whose stem is just "K:\": the first temporary name, "K:\~1.TAD", is the sibling, so
  // it is skipped and "K:\~2.TAD" is used. In "x.d\name" the dot belongs to the folder and must
  // not be taken for the start of an extension.
  const Case cases[] = {
      {"v1.2", "v1.2.TAD", "v1.2.TAD", "v1.TAD"},
      {"a.b", "a.b.TAD", "a.b.TAD", "a.TAD"},
      {"a.b.tad", "a.b.TAD", "a.b.TAD", "a.TAD"},
      {"a.tad.tad", "a.tad.TAD", "a.tad.TAD", "a.TAD"},
      {"a.TAD", "a.TAD", "a.TAD", "a.TAD.TAD"},
      {"a.", "a..TAD", "a..TAD", "a.TAD"},
      {".tad", ".TAD", ".TAD", "~1.TAD"},
      {"a b.c d", "a b.c d.TAD", "a b.c d.TAD", "a b.TAD"},
      {"x.d\\name", "x.d\\name.TAD", "x.d/name.TAD", "x.TAD"},
      {longName, longName + ".TAD", longName + ".TAD", "n.TAD"},
      {"D\xE9mo file.2026", "D\xE9mo file.2026.TAD", "D\xC3\xA9mo file.2026.TAD",
       "D\xC3\xA9mo file.TAD"},
  };
  const ByteList siblingBytes = NativeDocument(1);
  // The two ways build the item differently: SaveDocument makes it once more from the full path,
  // with the type LUTD, so the name has to survive one more round there.
  for (const bool saveAs : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((saveAs ? "save as " : "save ") + c.typed);
      Open(kTalo);
      std::filesystem::create_directory(Disk("x.d"));
      Put(c.sibling, siblingBytes);
      PutNumber(1, 1, 7);
      w32::hooks::ScriptFileChoice("K:\\" + c.typed, 1);
      ASSERT_TRUE(saveAs ? Area().SaveDocumentAs(false, false) : Area().SaveDocument());

      EXPECT_EQ(PathOf(Area().GetDocumentFile()), "K:\\" + c.path);
      EXPECT_EQ(Get(c.sibling), siblingBytes) << "the other file keeps its bytes";
      const bool inSubfolder = c.disk.find('/') != std::string::npos;
      // The folder "x.d" is itself an entry of the listing. Files does not look inside it, so its
      // content is listed separately below.
      std::vector<std::string> expected = {"x.d", c.sibling};
      if (!inSubfolder) expected.push_back(c.disk);
      // Files answers in sorted order, and comparing vectors depends on the order.
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Files(), expected) << "one new file, no temporary one";
      std::vector<std::string> inFolder;
      for (const auto& entry : std::filesystem::directory_iterator(Disk("x.d")))
        inFolder.push_back("x.d/" + entry.path().filename().string());
      EXPECT_EQ(inFolder, inSubfolder ? std::vector<std::string>{c.disk} : std::vector<std::string>{});
      // The save cleared the modified flag, so closing asks nothing. It also empties the area, so
      // the 7 read next must come from the file.
      ASSERT_TRUE(Area().CloseDocument(SheetArea::kTaloWindowId));
      EXPECT_EQ(NumberInFile(c.disk), 7);
    }
  }
}

// A folder does not count as an existing target, so nothing is deleted and the temporary file is
// written in full. Only the rename fails, and as no old file was lost, the temporary one is
// removed again.
TEST_F(SaveDocumentTest, ASaveThatCannotTakeTheNameLeavesNoFileAndSaysSo) {
  // A folder holds the name chosen.
  std::filesystem::create_directory(Disk("demo.TAD"));
  PutNumber(1, 1, 7);
  Host().ClearAlerts();
  w32::hooks::ScriptFileChoice("K:\\demo.tad", 1);
  EXPECT_FALSE(Area().SaveDocument());
  EXPECT_EQ(Files(), std::vector<std::string>{"demo.TAD"}) << "no document under another name";
  EXPECT_TRUE(std::filesystem::is_empty(Disk("demo.TAD")));
  ASSERT_EQ(Host().Alerts().size(), 1u);
  EXPECT_EQ(Host().Alerts()[0], "The document could not be saved as \"K:\\demo.TAD\".");
  EXPECT_TRUE(Area().IsDocumentModified());
  // The chosen file is adopted only after a successful save, so the area has no document file, as
  // before.
  EXPECT_EQ(Area().GetDocumentFile(), nullptr);
}

// The type comes from the dialog's answer, not from the one proposed: with the same arguments the
// Talo dialog yields SYLK, text or a document.
TEST_F(SaveDocumentTest, SaveAsWritesTheChosenTypeAndAdoptsOnlyNativeFiles) {
  struct Case {
    const char* name;
    bool html;
    bool asTemplate;
    std::string answer;
    // The position, counted from 1, of the file type picked in the dialog's list.
    int32_t filter;
    std::string onDisk;
    std::string starts;  // the file's first bytes
    bool adopted;
  };
  // The template starts with "DTUL" just like the document: both are written in the native form
  // and differ in type and extension.
  const Case cases[] = {
      {"SYLK", false, false, "K:\\out.slk", 4, "out.SLK", "ID;", false},
      {"text", false, false, "K:\\out.txt", 3, "out.TXT", "7\t", false},
      {"web page", true, false, "K:\\page.htm", 1, "page.HTM", "<html>", false},
      {"template", false, true, "K:\\tmpl.tat", 2, "tmpl.TAT", "DTUL", true},
      {"document", false, false, "K:\\copy.tad", 1, "copy.TAD", "DTUL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kTalo);
    AdoptDocument(1);
    PutNumber(1, 1, 7);
    // The former document "doc.TAD" is still held at this point. SaveDocumentAs closes it before
    // writing, because the person may choose that very file.
    w32::hooks::ScriptFileChoice(c.answer, c.filter);
    ASSERT_TRUE(Area().SaveDocumentAs(c.html, c.asTemplate));
    EXPECT_EQ(Text(Get(c.onDisk)).substr(0, c.starts.size()), c.starts);
    if (c.adopted) {
      EXPECT_EQ(PathOf(Area().GetDocumentFile()), "K:\\" + c.onDisk);
      EXPECT_EQ(Title(Window()), c.onDisk);
      EXPECT_FALSE(Area().IsDocumentModified());
      // Adopting the new file drops the former one, which keeps its old bytes and can now be
      // deleted.
      EXPECT_TRUE(w32::DeleteFileA("K:\\doc.TAD")) << "the former document file is let go";
    } else {
      EXPECT_EQ(PathOf(Area().GetDocumentFile()), "K:\\doc.TAD");
      // An export does not bring the document file up to date: it still holds 1 while the area
      // holds 7, so the changes count as unsaved.
      EXPECT_TRUE(Area().IsDocumentModified());
      EXPECT_FALSE(w32::DeleteFileA("K:\\doc.TAD")) << "the document file is held again";
    }
    std::filesystem::remove(Disk(c.onDisk));
  }
}

// A cancelled dialog ends the call with false before any file is made. A temporary file that
// cannot be created gets its own alert, which names no path.
TEST_F(SaveDocumentTest, SaveAsThatCannotCreateTheFileSaysSo) {
  PutNumber(1, 1, 7);
  w32::hooks::ScriptFileCancel();
  EXPECT_FALSE(Area().SaveDocumentAs(false, false));

  w32::hooks::ScriptFileChoice("K:\\out.slk", 4);
  w32::hooks::FailFileCall(w32::hooks::FileFunction::kCreateFile, 1, w32::ERROR_ACCESS_DENIED);
  // Clears earlier alerts, so that exactly one can be expected from the failing save.
  Host().ClearAlerts();
  EXPECT_FALSE(Area().SaveDocumentAs(false, false));
  ASSERT_EQ(Host().Alerts().size(), 1u);
  EXPECT_EQ(Host().Alerts()[0], "The file could not be created.");
  EXPECT_TRUE(Files().empty());
}

TEST_F(SaveDocumentTest, ClosingWithoutAskingEmptiesTheAreaWithTheKindsDefaults) {
  AdoptDocument(1);
  // Differs from the 256 columns that Open sets, so the 256 found after closing must come from the
  // defaults of the window kind.
  Area().SetColumnCount(10, true);
  PutNumber(1, 1, 7);
  Area().SetAskBeforeClosing(false);
  // The answer 2 means going on without saving; 0 would save first and 1 would stop the close.
  // With asking turned off no form is run, so none is defined here.
  EXPECT_EQ(Area().AskSaveChanges(1), 2);
  ASSERT_TRUE(Area().CloseDocument(SheetArea::kTaloWindowId));
  EXPECT_EQ(Number(1, 1), std::nullopt);
  EXPECT_EQ(Area().ColumnCount(), 256);
  EXPECT_FALSE(Area().IsDocumentModified()) << "a new document";
  EXPECT_EQ(Area().GetDocumentFile(), nullptr);
  EXPECT_TRUE(w32::DeleteFileA("K:\\doc.TAD")) << "closed";
  ASSERT_NE(Area().PaneAt(1, 1), nullptr);
  EXPECT_NE(Area().PaneAt(1, 1)->HorizontalBarLeadView(), nullptr) << "the name box";
}

// Clicking "b1" stops the close, "b2" lets the changes go and accepting with "bOK" saves them
// first. The area is emptied only in the last two.
TEST_F(SaveDocumentTest, ClosingAsksAboutUnsavedChangesAndFollowsTheAnswer) {
  using standin::FormRunModel;
  struct Case {
    const char* name;
    FormRunModel::Step answer;
    bool closed;
    std::optional<double> inFile;  // (1, 1) of "doc.TAD" afterwards
  };
  const Case cases[] = {
      {"stop", FormRunModel::Click("b1"), false, 1},
      {"go on without saving", FormRunModel::Click("b2"), true, 1},
      {"save first", FormRunModel::Accept("bOK"), true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kTalo);
    AdoptDocument(1);
    VUniStr255 title;
    title.SetFromUniCString(u"doc.TAD");
    // The question is given the window's title, so it is set to the file's name here.
    Window().SetTitle(title);
    PutNumber(1, 1, 7);
    Host().Forms().DefineDirtyDocumentForms();
    Host().FormRuns().Script("TaloDirtyDocument", {c.answer});
    EXPECT_EQ(Area().CloseDocument(SheetArea::kTaloWindowId), c.closed);
    // Only the "save first" case ends with 7 in the file, so comparing with it stands for "the
    // form was accepted". Saving to a file already adopted runs no dialog that could set the
    // variable again.
    EXPECT_EQ(Variable("OK"), HostValue::Boolean(c.inFile == 7)) << "accepted";
    EXPECT_EQ(Area().GetDocumentFile() == nullptr, c.closed);
    // Has to come before the file is read back, which puts a number into the area again.
    EXPECT_EQ(Number(1, 1), c.closed ? std::nullopt : std::optional<double>(7));
    EXPECT_EQ(NumberInFile("doc.TAD"), c.inFile);
  }
  // Unchanged, nothing is asked.
  Open(kTalo);
  AdoptDocument(1);
  EXPECT_TRUE(Area().CloseDocument(SheetArea::kTaloWindowId));
}

// Asks the window and not the area: CanClose goes through the same question but leaves the cells
// alone, so 7 stays in (1, 1) whatever the answer.
TEST_F(SaveDocumentTest, AWindowClosesOnlyOnceItsChangesAreSavedOrLetGo) {
  using standin::FormRunModel;
  struct Case {
    const char* name;
    bool withFile;  // the area has adopted "doc.TAD"
    FormRunModel::Step answer;
    bool fileChoiceCancelled;
    bool mayClose;
    std::optional<double> inFile;  // (1, 1) of "doc.TAD" afterwards
  };
  const Case cases[] = {
      {"stop", true, FormRunModel::Click("b1"), false, false, 1},
      {"go on without saving", true, FormRunModel::Click("b2"), false, true, 1},
      {"save first", true, FormRunModel::Accept("bOK"), false, true, 7},
      {"save, the file choice cancelled", false, FormRunModel::Accept("bOK"), true, false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kTalo);
    if (c.withFile) AdoptDocument(1);
    PutNumber(1, 1, 7);
    Host().Forms().DefineDirtyDocumentForms();
    Host().FormRuns().Script("TaloDirtyDocument", {c.answer});
    // Without a document file the accepted save runs the file dialog. Its cancel makes the save
    // fail, and the window must then stay open or the changes would be lost.
    if (c.fileChoiceCancelled) w32::hooks::ScriptFileCancel();
    EXPECT_EQ(Window().CanClose(true), c.mayClose);
    EXPECT_EQ(Number(1, 1), 7) << "the window does not empty the area";
    // Only a finished save clears the flag. Going on without saving lets the window close while
    // the area still counts as modified.
    EXPECT_EQ(Area().IsDocumentModified(), c.inFile != 7);
    if (c.withFile) {
      EXPECT_EQ(NumberInFile("doc.TAD"), c.inFile);
    } else {
      EXPECT_TRUE(Files().empty()) << "nothing written";
    }
  }
}

// An entry still being typed is no change to the document: the window ends the editing and drops
// the entry without asking.
TEST_F(SaveDocumentTest, AWindowWithoutChangesClosesAndDropsTheEntryBeingTyped) {
  Open(kTalo);
  AdoptDocument(1);
  Area().SetCurrentCellRaw(1, 1);
  ASSERT_TRUE(Area().BeginEditing(true));
  ASSERT_NE(Area().GetActiveTextEditor(), nullptr);
  VUniStr255 typed;
  typed.SetFromUniCString(u"99");
  Area().GetActiveTextEditor()->SetText(typed, true);
  // Marks the text as changed, as real typing would, so that a pending entry is at stake and not
  // an untouched editor.
  Area().GetActiveTextEditor()->SetModified(true);
  // No dirty-document form is scripted: asking would fail the test.
  EXPECT_TRUE(Window().CanClose(true));
  EXPECT_EQ(Area().GetActiveEditor(), nullptr) << "the entry was ended";
  EXPECT_EQ(Number(1, 1), 1) << "and discarded";
  EXPECT_FALSE(Area().IsDocumentModified());
}

}  // namespace

}  // namespace document_save_test
