/*
 * Runs a document window through its commands and key strokes and checks the effect of each step
 * before going on. File steps share one path: the dialog's answer is scripted first, the command
 * runs, and then its result, the number of dialogs and any new alerts are judged together. The
 * drive mapping, the current resource file and the scripted dialogs are state outside the window,
 * so objects with constructors and destructors hold the first two for as long as a step needs
 * them. Edits go in through the formula field and are checked by reading the cell back.
 */
#include "testing/demo/CommandSession.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "grid/VCellRange.h"
#include "grid/VGridArea.h"
#include "panes/VKeyStroke.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/FileSystem.h"
#include "services/VEnvironment.h"
#include "testing/host/FormObjectModel.h"
#include "testing/host/FormRunModel.h"

namespace sheet_demo {

namespace {

// Does not return, so the code after a failed check can rely on its condition. The exception
// unwinds the stack, which lets the local guards put back what they changed.
[[noreturn]] void Fail(const std::string& message) { throw ScriptFailure{message}; }

/// What the plug-in said since `from`, to stderr.
void PrintAlerts(DemoWindow& demo, const MappedDrive& drive, size_t from) {
  for (size_t i = from; i < demo.Alerts().size(); ++i) {
    // The host's alerts come in the Mac character set.
    VUniHandleString alert;
    // Goes from the Mac character set through Unicode to the Windows one, because Real takes its
    // text in the Windows character set.
    alert.SetFromCString8(demo.Alerts()[i].c_str(), kMacCharset);
    // One byte more than there are characters; the string is then cut to the count that GetChars8
    // returns.
    std::string windows(static_cast<size_t>(alert.GetLength()) + 1, '\0');
    windows.resize(static_cast<size_t>(
        alert.GetChars8(reinterpret_cast<uint8_t*>(windows.data()),
                        static_cast<int32_t>(windows.size()), kWindowsCharset)));
    std::fprintf(stderr, "sheetdemo: the plug-in says: %s\n", drive.Real(windows).c_str());
  }
}

/// Runs the step with its file dialog answered by the path and the
/// dialog's file type; the dialog must have been asked once and the
/// plug-in must have said nothing.
template <typename Step>
void WithFileChoice(DemoWindow& demo, const MappedDrive& drive, const std::string& path,
                    int32_t filter, const char* what, Step step) {
  // Lives until the function is left, so the earlier resource file comes back even when a Fail
  // below throws.
  const PlugInResources resources;
  // Clears what earlier steps left behind, since the check below wants exactly one dialog call.
  w32::hooks::ResetFileDialogs();
  w32::hooks::ScriptFileChoice(path, filter);
  const size_t alerts = demo.Alerts().size();
  const bool done = step();
  // Has to be read before the reset on the next line.
  const bool asked = w32::hooks::FileDialogCalls().size() == 1;
  w32::hooks::ResetFileDialogs();
  // Comes before the checks that throw, so the plug-in's own words are printed even when the step
  // fails.
  PrintAlerts(demo, drive, alerts);
  if (!asked) Fail(std::string(what) + " did not ask for its file");
  // An alert counts as failure even if the step returned true.
  if (!done || demo.Alerts().size() != alerts) {
    Fail(std::string(what) + " " + drive.Real(path) + " failed");
  }
}

}  // namespace

// --- Drives and resources ---------------------------------------------------------

MappedDrive::MappedDrive(char drive, const std::filesystem::path& folder)
    : drive_(drive), folder_(folder) {
  w32::hooks::SetDriveRoot(drive_, folder.string());
}

MappedDrive::~MappedDrive() { w32::hooks::SetDriveRoot(drive_, ""); }

std::string MappedDrive::PathOn(char drive, const std::string& fileName) {
  return std::string(1, drive) + ":\\" + fileName;
}

// With drive D on the folder /tmp/x, the text D:\sub\a.txt becomes /tmp/x/sub/a.txt. The drive
// prefix is replaced first, then the backslashes after it are turned round.
std::string MappedDrive::Real(const std::string& windowsText) const {
  std::string text = w32::hooks::HostName(windowsText);
  const std::string drive = PathOf("");
  // Joining an empty name adds the closing separator, which stands in for the backslash that is
  // part of the drive prefix.
  const std::string folder = (folder_ / "").string();
  // The search goes on behind the inserted folder, so the folder's own characters are not searched
  // again.
  for (size_t at = 0; (at = text.find(drive, at)) != std::string::npos; at += folder.size()) {
    text.replace(at, drive.size(), folder);
    // A path is taken to end at a double quote or at the end of the text, since a file name may
    // contain spaces.
    for (size_t name = at + folder.size(); name < text.size() && text[name] != '"'; ++name) {
      if (text[name] == '\\') text[name] = '/';
    }
  }
  return text;
}

PlugInResources::PlugInResources()
    : file_(new VMacResourceFile(tbport::CurResFile())), previous_(GetPlugInResourceFile()) {
  SetPlugInResourceFile(file_);
  // Without the map a document would be saved without its extension.
  gEnvironment->LoadFileTypeMap();
  // A constructor that throws gets no destructor call, so the earlier file is put back and the new
  // one deleted here by hand.
  if (!gEnvironment->IsKnownType(kTaloDocumentType)) {
    SetPlugInResourceFile(previous_);
    delete file_;
    Fail("the plug-in's resource file names no Talo document type");
  }
}

PlugInResources::~PlugInResources() {
  // The earlier file becomes current before this one is deleted, so the current file is not left
  // pointing at a deleted object. The earlier one is not owned here.
  SetPlugInResourceFile(previous_);
  delete file_;
}

// --- Files ------------------------------------------------------------------------

void OpenByCommand(DemoWindow& demo, const MappedDrive& drive, const std::string& path,
                   int32_t filter) {
  WithFileChoice(demo, drive, path, filter, "opening",
                 [&] { return demo.Window().DoCommand(nullptr, 102, 0); });
}

void OpenGnumericGoods(DemoWindow& demo, const MappedDrive& drive) {
  const std::filesystem::path sylk(SHEETDEMO_GNUMERIC_SYLK);
  // A local object, so the mapping of G ends when the function is left, whether the command
  // succeeds or throws.
  const MappedDrive sylkDrive('G', sylk.parent_path());
  OpenByCommand(demo, drive, sylkDrive.PathOf(sylk.filename().string()), kOpenSylk);
}

void SaveAsByCommand(DemoWindow& demo, const MappedDrive& drive, const std::string& path,
                     int32_t filter) {
  WithFileChoice(demo, drive, path, filter, "save as",
                 [&] { return demo.Window().DoCommand(nullptr, 104, 0); });
}

void SaveWebPage(DemoWindow& demo, const MappedDrive& drive, const std::string& path) {
  // The page's own dialog has one file type.
  WithFileChoice(demo, drive, path, 1, "saving the web page",
                 [&] { return demo.Area().SaveDocumentAs(true, false); });
}

// --- Editing ----------------------------------------------------------------------

void EnterThroughFormulaField(DemoWindow& demo, int32_t column, int32_t row,
                              const std::string& text) {
  SheetArea& area = demo.Area();
  area.Select(VCellRange(column, row, column, row), VGridArea::kSelectReplace, column, row, false);
  FormulaField& field = demo.LinkFormulaField();
  field.TakeFocus();
  if (demo.Window().GetFocus() != &field) Fail("the formula field does not take the focus");
  // Selects what the field already shows, so that the first key replaces it; otherwise the new
  // text would be mixed with the old entry.
  field.SetSelection(0, 32767);
  // The keys go to the field as the window hands them to its focus.
  for (const char c : text) {
    // Each key carries the character as typed and the upper-case letter as its key code: 'a' goes
    // with 65. One char makes one key, so the text has to be ASCII.
    VKeyStroke key(static_cast<char16_t>(c),
                   static_cast<int16_t>(std::toupper(static_cast<unsigned char>(c))), false,
                   false, false);
    if (field.KeyDown(key) != kKeyHandled) Fail("the formula field refused a key");
  }
  if (!field.IsTextChanged()) Fail("typing into the formula field changed nothing");
  // Return accepts the entry: the area's line-break setting breaks lines
  // only with a modifier held.
  VKeyStroke accept(u'\r', 13, false, false, false);
  // Uses the chain, unlike the typed characters, because Return may be handled by the area behind
  // the field.
  if (field.KeyDownChain(accept) != kKeyHandled) Fail("neither the field nor its area took Return");
  // Compares with the text the cell displays, so the entry has to be written just as the cell will
  // show it.
  if (DisplayedText(area, column, row) != text) {
    Fail(CellName(column, row) + " did not take \"" + text + "\" from the formula field");
  }
}

void ChangeWithRecalculationOff(DemoWindow& demo) {
  SheetArea& area = demo.Area();
  double before = 0;
  // Read before anything changes, as the value the total must still have while the change is
  // waiting.
  if (!area.GetLinkedValue(before, kTotalColumn, kChangedRow)) {
    Fail(CellName(kTotalColumn, kChangedRow) + " holds no number");
  }
  demo.Window().DoCommand(nullptr, 416, 0);
  EnterThroughFormulaField(demo, 2, kChangedRow, std::to_string(kChangedQuantity));
  double waiting = 0;
  area.GetLinkedValue(waiting, kTotalColumn, kChangedRow);
  // Both signs are needed: a change is queued and the total has not moved. The exact comparison is
  // fine, since an untouched total is the same stored number.
  if (area.PendingChangeCount() == 0 || waiting != before) {
    Fail("the changed quantity was recalculated while automatic recalculation was off");
  }
  // Recalculates while the automatic mode is still off, so this command deals with the waiting
  // change before the mode is switched back on.
  demo.Window().DoCommand(nullptr, 414, 0);
  demo.Window().DoCommand(nullptr, 415, 0);
}

// --- Closing ----------------------------------------------------------------------

void CloseSavingChanges(DemoWindow& demo) {
  // The form and its answer have to be in place before CanClose, which brings up the save
  // question.
  demo.Host().Forms().DefineDirtyDocumentForms();
  demo.Host().FormRuns().Script("TaloDirtyDocument", {standin::FormRunModel::Accept("bOK")});
  const PlugInResources resources;
  if (!demo.Window().CanClose(true)) Fail("the window did not close");
  // Checked between the two closing calls: the window's consent alone does not show that the
  // document was saved.
  if (demo.Area().IsDocumentModified()) Fail("closing did not save the changes");
  if (!demo.Area().CloseDocument(SheetArea::kTaloWindowId)) Fail("the saved document did not close");
}

}  // namespace sheet_demo
