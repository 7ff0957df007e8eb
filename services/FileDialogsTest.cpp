/*
 * Runs the save, open and folder dialogs against scripted answers and checks both sides: what was
 * passed to Windows and what came back to the caller. A test builds a description with its
 * filters, queues a choice or a cancel (with events for the dialog's hook where needed), shows the
 * dialog, then reads the recorded call. The script has to be queued before the dialog is shown.
 * Scripts, recorded calls, Windows version and locale live outside the test objects, so loops that
 * count calls reset the dialogs on each round. The description also carries results back: the last
 * filter index and whether the extra button was pressed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VTextArray.h"
#include "services/FileDialogs.h"
#include "services/FileDialogsTestSupport.h"
#include "services/VFileItem.h"
#include "services/VFolderItem.h"

namespace file_dialogs_test {

namespace {

using dialog_test::Code;
using dialog_test::FileDialogTest;
using dialog_test::kPct;
using dialog_test::kPict;
using dialog_test::kText;
using dialog_test::kTxt;
using dialog_test::Text;
using dialog_test::Uni;
using w32::hooks::FileDialogCall;
using w32::hooks::FileDialogCalls;
using w32::hooks::FileDialogEvent;

// The flags of a dialog with neither hook nor template. The tables further down spell out the
// hooked values in full, so a change here has to be carried into them by hand.
constexpr w32::DWORD kSaveFlags = 0xA84806;
constexpr w32::DWORD kOpenFlags = 0xA01804;

// The index counts filters from 1, and the text is what the file name box holds when the type
// changes. The hook builds the new name from that text.
FileDialogEvent TypeChange(int32_t index, const char* text) {
  return {FileDialogEvent::kTypeChange, index, text, 0};
}
FileDialogEvent ExtraButton() { return {FileDialogEvent::kExtraButton, 0, "", 0}; }
FileDialogEvent Resize(int32_t width) { return {FileDialogEvent::kResize, 0, "", width}; }

std::string FullPath(VFileSystemItem& item) {
  VUniStr255 path;
  item.GetFullPath(path);
  return Text(path);
}

/// A description with a filter per (name, type).
std::unique_ptr<VFileDialogSpec> Filters(
    const std::vector<std::pair<const char*, std::vector<uint32_t>>>& filters) {
  // The order of the list gives the filter numbers used by scripts and by GetDefaultFilter,
  // starting at 1: in {Text, Picture, Other}, Picture is 2. An empty type list makes a filter
  // without an extension.
  auto spec = std::make_unique<VFileDialogSpec>();
  for (const auto& [name, types] : filters) {
    auto* filter = new VFileTypeFilter(name, 0, 0);
    for (uint32_t type : types) filter->AddType(type, 0);
    spec->AddFilter(filter);
  }
  return spec;
}

// An empty caption leaves the dialog without the extra button, so table rows can pass "" for the
// plain case. The second optional text stays empty throughout.
void SetCaption(VFileDialogSpec& spec, const char* caption) {
  VUniStr255 text = Uni(caption);
  VUniStr255 none;
  spec.SetOptionalTexts(text, none);
}

class FileDialogsTest : public FileDialogTest {
 protected:
  void SetUp() override {
    // The base has to run first. It saves the global environment before installing its own; with
    // the order reversed it would save this test's environment, delete it at once, and TearDown
    // would restore a dangling pointer.
    FileDialogTest::SetUp();
    // Replaces the base's environment, whose map has text alone, because the picture filters need
    // an extension for PICT as well.
    UseEnvironment({{kText, kTxt}, {kPict, kPct}});
  }
};

TEST_F(FileDialogsTest, TheSaveDialogProposesTheItemAndAnswersTheNameWithoutItsExtension) {
  auto spec = Filters({{"Text", {kText}}});
  VFileItem proposed("C:\\Docs\\Report", kText, 0);
  // The answer is a full path and the number of the filter selected when the dialog closes.
  w32::hooks::ScriptFileChoice("C:\\Docs\\Summary.txt", 1);
  std::unique_ptr<VFileItem> item(ShowSaveFileDialog(&proposed, *spec));

  const std::vector<FileDialogCall> calls = FileDialogCalls();
  ASSERT_EQ(calls.size(), 1u);
  const FileDialogCall& call = calls[0];
  EXPECT_TRUE(call.save);
  const std::vector<uint8_t> filter = {0x54, 0x65, 0x78, 0x74, 0x20, 0x28, 0x2A, 0x2E, 0x74, 0x78,
                                       0x74, 0x29, 0x00, 0x2A, 0x2E, 0x74, 0x78, 0x74, 0x00, 0x00};
  EXPECT_EQ(call.filterBytes, filter);
  // The proposed path has no extension, so the one the map holds for TEXT is added: Report becomes
  // Report.TXT. The folder goes separately into the initial directory, without a closing
  // backslash.
  EXPECT_EQ(call.initialFile, "Report.TXT");
  EXPECT_TRUE(call.hasInitialDir);
  EXPECT_EQ(call.initialDir, "C:\\Docs");
  EXPECT_EQ(call.flags, kSaveFlags);
  EXPECT_FALSE(call.hooked) << "one filter needs no hook";
  EXPECT_EQ(call.filterIndex, 1u);
  EXPECT_FALSE(call.hasTitle);
  EXPECT_EQ(call.structSize, 88u) << "Windows XP";
  EXPECT_EQ(call.owner, environment_->GetMainWindow());

  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Text(item->Path()), "C:\\Docs\\Summary");
  // The type comes from the chosen filter, number 1, and the path above has lost ".txt" because
  // the type now stands for it.
  EXPECT_EQ(item->GetFileType(), kText);
  EXPECT_EQ(item->GetCreator(), 0u);
  EXPECT_EQ(spec->GetDefaultFilter(), 1);
}

TEST_F(FileDialogsTest, TheStructureSizeFollowsTheSystemKind) {
  struct Case {
    w32::DWORD platform;
    w32::DWORD major;
    w32::DWORD minor;
    bool verifyPresent;
    w32::DWORD size;
  };
  const Case kCases[] = {
      {w32::VER_PLATFORM_WIN32_NT, 5, 1, true, 88},     // kind 7
      {w32::VER_PLATFORM_WIN32_NT, 5, 0, false, 88},    // kind 6
      {w32::VER_PLATFORM_WIN32_WINDOWS, 4, 10, false, 76},  // kind 5
      {w32::VER_PLATFORM_WIN32_NT, 4, 0, false, 76},    // kind 4
  };
  for (const Case& c : kCases) {
    // Version and VerifyVersionInfo have to be set before UseEnvironment, since the system kind is
    // decided when an environment is constructed. Set afterwards, the dialogs would still get the
    // previous row's size.
    w32::hooks::SetWindowsVersion(c.platform, c.major, c.minor);
    w32::hooks::SetVerifyVersionInfoPresent(c.verifyPresent);
    UseEnvironment({{kText, kTxt}});
    // Drops the calls of the previous row, so that index 0 is this row's save dialog and index 1
    // its open dialog.
    w32::hooks::ResetFileDialogs();
    auto spec = Filters({{"Text", {kText}}});
    // With no script the dialog cancels and the result is null, which delete accepts. The call is
    // recorded all the same.
    delete ShowSaveFileDialog(nullptr, *spec);
    delete ShowOpenFileDialog(*spec);
    const std::vector<FileDialogCall> calls = FileDialogCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].structSize, c.size) << c.major << "." << c.minor;
    EXPECT_EQ(calls[1].structSize, c.size) << c.major << "." << c.minor;
  }
}

TEST_F(FileDialogsTest, TheSaveDialogHooksOnlyForMoreThanOneFilterOrACaption) {
  struct Case {
    int32_t filters;
    const char* caption;
    w32::DWORD flags;
    bool hooked;
    int32_t templateId;
  };
  // A second filter adds 0x20 to the plain flags (0xA84806 to 0xA84826) and needs no template. A
  // caption adds 0x60 (0xA84866) and brings in template 6701, even with a single filter.
  const Case kCases[] = {
      {1, "", kSaveFlags, false, 0},
      {2, "", 0xA84826, true, 0},
      {1, "Convert", 0xA84866, true, 6701},
  };
  for (const Case& c : kCases) {
    w32::hooks::ResetFileDialogs();
    auto spec = c.filters == 1 ? Filters({{"Text", {kText}}})
                               : Filters({{"Text", {kText}}, {"Picture", {kPict}}});
    SetCaption(*spec, c.caption);
    delete ShowSaveFileDialog(nullptr, *spec);
    const std::vector<FileDialogCall> calls = FileDialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags, c.flags) << c.filters << " " << c.caption;
    EXPECT_EQ(calls[0].hooked, c.hooked) << c.filters << " " << c.caption;
    EXPECT_EQ(calls[0].templateId, c.templateId) << c.filters << " " << c.caption;
    EXPECT_EQ(calls[0].initialFile, "*.*") << "no proposed item";
    EXPECT_FALSE(calls[0].hasInitialDir);
  }
}

TEST_F(FileDialogsTest, TheSaveAnswerLosesOnlyItsLastExtensionAndOnlyOneTheMapKnows) {
  struct Case {
    const char* chosen;
    const char* path;
    const char* full;  // the file the item names
  };
  // An ending is removed when the map knows it, and the full path then adds the type's own:
  // a.txt.txt gives a.txt, then a.txt.TXT. The "2" of v1.2 is unknown and stays part of the name.
  // A dot in a folder name, as in Do.cs, is no extension.
  const Case kCases[] = {
      {"C:\\Docs\\Summary.txt", "C:\\Docs\\Summary", "C:\\Docs\\Summary.TXT"},
      {"C:\\Docs\\Summary", "C:\\Docs\\Summary", "C:\\Docs\\Summary.TXT"},
      {"C:\\Docs\\v1.2", "C:\\Docs\\v1.2", "C:\\Docs\\v1.2.TXT"},
      {"C:\\Docs\\v1.2.txt", "C:\\Docs\\v1.2", "C:\\Docs\\v1.2.TXT"},
      {"C:\\Docs\\a.txt.txt", "C:\\Docs\\a.txt", "C:\\Docs\\a.txt.TXT"},
      {"C:\\Docs\\a..txt", "C:\\Docs\\a.", "C:\\Docs\\a..TXT"},
      {"C:\\Do.cs\\Summary", "C:\\Do.cs\\Summary", "C:\\Do.cs\\Summary.TXT"},
      {".x", ".x", ".x.TXT"},
  };
  for (const Case& c : kCases) {
    auto spec = Filters({{"Text", {kText}}});
    w32::hooks::ScriptFileChoice(c.chosen, 1);
    std::unique_ptr<VFileItem> item(ShowSaveFileDialog(nullptr, *spec));
    ASSERT_NE(item, nullptr) << c.chosen;
    EXPECT_EQ(Text(item->Path()), c.path) << c.chosen;
    VUniHandleString full;
    item->GetFullPath(full);
    EXPECT_EQ(Text(full), c.full) << c.chosen;
  }
}

// Index 3 lies past the single filter, so there is no type to give an item and none is made. The
// index is stored regardless, so code reading the default filter back must expect a number beyond
// the list.
TEST_F(FileDialogsTest, ASaveIndexWithoutAFilterAnswersNullButIsKept) {
  auto spec = Filters({{"Text", {kText}}});
  w32::hooks::ScriptFileChoice("C:\\Docs\\Summary.txt", 3);
  EXPECT_EQ(ShowSaveFileDialog(nullptr, *spec), nullptr);
  EXPECT_EQ(spec->GetDefaultFilter(), 3);
}

TEST_F(FileDialogsTest, ChangingTheTypeGivesTheTypedNameTheFiltersExtension) {
  struct Case {
    int32_t filter;
    const char* typed;
    const char* shown;
  };
  // Here the name is cut at its first dot, unlike the save answer, which loses its last extension:
  // a.b.c becomes a.pct. An empty name turns into a pattern, *.pct, and a filter without types
  // gives ".*".
  const Case kCases[] = {
      {2, "Summary.txt", "Summary.pct"},
      {2, "Summary", "Summary.pct"},
      {2, "", "*.pct"},
      {2, "a.b.c", "a.pct"},
      {1, "Summary.pct", "Summary.txt"},
      {3, "Summary.txt", "Summary.*"},  // a filter without an extension
  };
  for (const Case& c : kCases) {
    w32::hooks::ResetFileDialogs();
    auto spec = Filters({{"Text", {kText}}, {"Picture", {kPict}}, {"Other", {}}});
    // The type change is played before the cancel. The new default filter therefore has to be
    // stored by the hook during the change, as a cancelled dialog returns no choice to take it
    // from.
    w32::hooks::ScriptFileCancel({TypeChange(c.filter, c.typed)});
    EXPECT_EQ(ShowSaveFileDialog(nullptr, *spec), nullptr);
    EXPECT_EQ(spec->GetDefaultFilter(), c.filter) << "the hook keeps the last choice";
    const std::vector<FileDialogCall> calls = FileDialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].hooked);
    // Stops the test before the index below when the hook wrote no name, or more than one.
    ASSERT_EQ(calls[0].editTexts.size(), 1u);
    EXPECT_EQ(calls[0].editTexts[0], c.shown) << c.typed;
  }
}

TEST_F(FileDialogsTest, TheExtraButtonLeavesTheDialogAndIsReported) {
  struct Case {
    bool save;
    w32::DWORD flags;
    uintptr_t buttonAnswer;
  };
  // Against the plain dialogs, the button adds 0x60 to the save flags (0xA84806 to 0xA84866) but
  // 0x80060 to the open flags (0xA01804 to 0xA81864). The hooks also answer the press differently,
  // 0 for save and 1 for open.
  const Case kCases[] = {{true, 0xA84866, 0}, {false, 0xA81864, 1}};
  for (const Case& c : kCases) {
    w32::hooks::ResetFileDialogs();
    auto spec = Filters({{"Text", {kText}}});
    SetCaption(*spec, "Convert");
    // A valid file is scripted along with the press, so a null result shows that the press wins
    // over the choice.
    w32::hooks::ScriptFileChoice("C:\\Docs\\Summary.txt", 1, {ExtraButton()});
    VFileItem* item = c.save ? ShowSaveFileDialog(nullptr, *spec) : ShowOpenFileDialog(*spec);
    EXPECT_EQ(item, nullptr) << "the button cancels";
    // Frees the item if the expectation above fails, since EXPECT_EQ lets the test go on. Normally
    // it deletes null.
    delete item;
    EXPECT_EQ(spec->GetExtraButtonPressed(), 1);
    const std::vector<FileDialogCall> calls = FileDialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    const FileDialogCall& call = calls[0];
    EXPECT_EQ(call.flags, c.flags);
    EXPECT_EQ(call.templateId, 6701);
    EXPECT_EQ(call.instance, environment_->GetApplicationInstance());
    EXPECT_EQ(call.buttonCaption, "Convert");
    EXPECT_TRUE(call.cancelledByHook);
    // WM_INITDIALOG, CDN_INITDONE, the button.
    ASSERT_EQ(call.hookAnswers.size(), 3u);
    EXPECT_EQ(call.hookAnswers[1], c.save ? 0u : 1u);
    EXPECT_EQ(call.hookAnswers[2], c.buttonAnswer);

    // The next dialog starts without the press.
    auto next = Filters({{"Text", {kText}}});
    // The second description has the button too, so a press remembered outside the first
    // description would show up here.
    SetCaption(*next, "Convert");
    w32::hooks::ScriptFileCancel();
    delete (c.save ? ShowSaveFileDialog(nullptr, *next) : ShowOpenFileDialog(*next));
    EXPECT_EQ(next->GetExtraButtonPressed(), 0);
  }
}

TEST_F(FileDialogsTest, TheButtonTakesTheSystemFontInEastAsianAndHebrewSystems) {
  struct Case {
    w32::LCID locale;
    int32_t resets;
  };
  // 0x0404 and 0x1404 share their low ten bits, 0x004, which hold the primary language in a
  // Windows locale identifier. Both reset the font, so the sublanguage must not decide it.
  const Case kCases[] = {{0x0411, 1}, {0x0404, 1}, {0x040D, 1}, {0x1404, 1},
                         {0x0409, 0}, {0x0407, 0}};
  for (const Case& c : kCases) {
    w32::hooks::ResetFileDialogs();
    // The locale changes while the environment from SetUp stays in place, and the expected count
    // changes with it. It therefore has to be read anew for the dialogs, not kept from the
    // environment's construction.
    w32::hooks::SetSystemDefaultLCID(c.locale);
    auto spec = Filters({{"Text", {kText}}});
    SetCaption(*spec, "Convert");
    delete ShowSaveFileDialog(nullptr, *spec);
    const std::vector<FileDialogCall> calls = FileDialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].buttonFontResets, c.resets) << std::hex << c.locale;
  }
}

TEST_F(FileDialogsTest, TheTemplateFollowsTheDialogsWidth) {
  for (const bool save : {true, false}) {
    w32::hooks::ResetFileDialogs();
    w32::hooks::SetFileDialogWidth(560);
    auto spec = Filters({{"Text", {kText}}});
    SetCaption(*spec, "Convert");
    // Starting from 560, the widths change by 60, 0 and 50. The button goes from 460 to 400, stays
    // there for the repeated 500, then goes to 350.
    w32::hooks::ScriptFileCancel({Resize(500), Resize(500), Resize(450)});
    delete (save ? ShowSaveFileDialog(nullptr, *spec) : ShowOpenFileDialog(*spec));
    const std::vector<FileDialogCall> calls = FileDialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<w32::hooks::WindowMove>& moves = calls[0].moves;
    // The hook window grows to the dialog's width once it is shown; each
    // change of width moves the button by the difference, a repeated width
    // moves nothing.
    ASSERT_EQ(moves.size(), 3u) << save;
    EXPECT_EQ(moves[0].controlId, 0);
    EXPECT_EQ(moves[0].width, 560);
    EXPECT_EQ(moves[0].height, 40);
    EXPECT_EQ(moves[1].controlId, 6702);
    EXPECT_EQ(moves[1].x, 400);
    EXPECT_EQ(moves[2].controlId, 6702);
    EXPECT_EQ(moves[2].x, 350);
    EXPECT_EQ(calls[0].hookWidth, 450);
    // Answers 0 and 1 belong to the two start-up messages, and the second differs between save and
    // open. The size messages begin at index 2.
    for (size_t i = 2; i < calls[0].hookAnswers.size(); ++i)
      EXPECT_EQ(calls[0].hookAnswers[i], 1u) << "WM_SIZE answers 1";
  }
}

TEST_F(FileDialogsTest, TheOpenDialogListsEveryTypeAndStartsOle) {
  // The count runs on across dialogs, so the test compares it with its value before the call
  // instead of with a fixed number.
  const int32_t oleStarts = w32::hooks::OleStartCount();
  auto spec = Filters({{"Docs", {kText, kPict}}});
  w32::hooks::ScriptFileChoice("C:\\x\\notes.txt", 1);
  std::unique_ptr<VFileItem> item(ShowOpenFileDialog(*spec));
  EXPECT_EQ(w32::hooks::OleStartCount(), oleStarts + 1) << "and never undone";
  const std::vector<FileDialogCall> calls = FileDialogCalls();
  ASSERT_EQ(calls.size(), 1u);
  const FileDialogCall& call = calls[0];
  EXPECT_FALSE(call.save);
  // The explicit length keeps the embedded zeros, where a plain C string would end at the first.
  // It is 18 characters and a zero for the name, 11 for the patterns, and two closing zeros: 32.
  const std::string text("Docs (*.txt;*.pct)\0*.txt;*.pct\0\0", 32);
  EXPECT_EQ(call.filterBytes, std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(call.flags, kOpenFlags);
  EXPECT_FALSE(call.hooked);
  EXPECT_EQ(call.initialFile, "");
  EXPECT_FALSE(call.hasInitialDir);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetFileType(), kText);
  // The chosen ending is split off and written again from the map, which is why .txt comes back as
  // .TXT.
  EXPECT_EQ(FullPath(*item), "C:\\x\\notes.TXT");
}

TEST_F(FileDialogsTest, AnOpenedFilesTypeComesFromItsShortExtensionAndStays) {
  auto spec = std::make_unique<VOpenDialogSpec>(File(), 210);
  w32::hooks::ScriptFileChoice("C:\\x\\photo.jpeg", 2);
  std::unique_ptr<VFileItem> photo(ShowOpenFileDialog(*spec));
  ASSERT_NE(photo, nullptr);
  // The map set up for this test has TXT and PCT alone, so the type for JPEG has to be added while
  // the test runs.
  const uint32_t invented = photo->GetFileType();
  EXPECT_EQ(environment_->ExtensionOfType(invented), Code("JPEG"));
  EXPECT_EQ(spec->GetDefaultFilter(), 2);
  // Destroys the description before the map is asked, to show that the type does not depend on the
  // description that was used to open the file.
  spec.reset();
  EXPECT_TRUE(environment_->IsKnownType(invented)) << "an opened file's type stays in the map";

  VOpenDialogSpec other(File(), 210);
  w32::hooks::ScriptFileChoice("C:\\x\\a.tar.gz5", 1);
  std::unique_ptr<VFileItem> archive(ShowOpenFileDialog(other));
  ASSERT_NE(archive, nullptr);
  // An item made with type 0 takes its type from its name, which gives the value to compare with.
  // The full path keeps gz5 as typed, unlike notes.txt in the test above.
  VFileItem named("C:\\x\\a.tar.gz5", 0, 0);
  EXPECT_EQ(archive->GetFileType(), named.GetFileType()) << "derived from the name";
  EXPECT_EQ(FullPath(*archive), "C:\\x\\a.tar.gz5") << "the path whole";
}

TEST_F(FileDialogsTest, ACancelledOpenKeepsTheDefaultFilter) {
  VOpenDialogSpec spec(File(), 210);
  w32::hooks::ScriptFileCancel();
  EXPECT_EQ(ShowOpenFileDialog(spec), nullptr);
  // The 2 comes from the description loaded from resource 210, as no dialog has changed it yet.
  EXPECT_EQ(spec.GetDefaultFilter(), 2);
  // Zero tells a cancel apart from a dialog that failed, since both give a null item.
  EXPECT_EQ(w32::CommDlgExtendedError(), 0u);
  EXPECT_EQ(ShowOpenFileDialog(spec), nullptr) << "an empty script cancels";
}

TEST_F(FileDialogsTest, TheFolderBrowserAnswersTheChosenFolder) {
  const int32_t live = w32::hooks::LiveShellAllocations();
  // The three answers are used up in this order, one for each ChooseFolder call below.
  w32::hooks::ScriptFolderChoice("C:\\Data\\Sub");
  w32::hooks::ScriptFolderWithoutPath();
  w32::hooks::ScriptFolderCancel();
  VUniStr255 title = Uni("Where to?");
  std::unique_ptr<VFolderItem> folder(ChooseFolder(title));
  ASSERT_NE(folder, nullptr);
  // The folder's path gains a closing backslash that the chosen path did not have.
  EXPECT_EQ(Text(folder->Path()), "C:\\Data\\Sub\\");
  EXPECT_EQ(ChooseFolder(title), nullptr) << "no file-system path";
  EXPECT_EQ(ChooseFolder(title), nullptr) << "cancelled";
  // Three browses may leave just one shell allocation more than before, so a later browse has to
  // release what an earlier one kept.
  EXPECT_EQ(w32::hooks::LiveShellAllocations(), live + 1) << "the environment keeps the last";
  const std::vector<w32::hooks::FolderBrowseCall> calls = w32::hooks::FolderBrowseCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].owner, environment_->GetMainWindow());
  EXPECT_EQ(calls[0].title, "Where to?");
  EXPECT_EQ(calls[0].flags, 0u);
  EXPECT_FALSE(calls[0].hasRoot);
  EXPECT_TRUE(calls[0].hasDisplayName);
}

}  // namespace

}  // namespace file_dialogs_test
