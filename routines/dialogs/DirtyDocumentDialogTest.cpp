#include "routines/dialogs/DirtyDocumentDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "routines/SheetPackage.h"
#include "testing/HostSession.h"
#include "testing/PlugInTexts.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/StandInHost.h"

namespace dirty_document_dialog_test {

namespace {

using standin::FormRunModel;

constexpr int16_t kPackageTexts = 12260;

/// What the open form showed the user before any step.
struct Shown {
  std::string form;
  std::string prompt;
  // Tells a prompt that was set to an empty text from one that was not set at all.
  bool hasPrompt = false;
  bool b1Enabled = false;
  bool b2Enabled = false;
};

class DirtyDocumentDialogTest : public ::testing::Test {
 protected:
  DirtyDocumentDialogTest() { host_.Forms().DefineDirtyDocumentForms(); }

  // Must be the first step of a script: a button step may end the run and close the form before
  // its state is copied.
  FormRunModel::Step Note(Shown& shown) {
    return FormRunModel::Check([this, &shown] {
      for (const auto& [reference, instance] : host_.FormRuns().Instances()) {
        shown.form = instance.name;
        standin::FormInstance& open = host_.Forms().Instance(reference);
        shown.prompt = open.Object("vPrompt").longText;
        shown.hasPrompt = open.Object("vPrompt").hasLongText;
        shown.b1Enabled = open.Object("b1").enabled;
        shown.b2Enabled = open.Object("b2").enabled;
      }
    });
  }

  // Callers keep the result in a variable, because the dialog takes the name by non-const
  // reference and a temporary would not bind.
  static VUniStr255 Name(const char* text) {
    VUniStr255 name;
    name.SetFromCString8(text, kWindowsCharset);
    return name;
  }

  standin::StandInHost host_;
  HostSession session_{host_};
};

TEST_F(DirtyDocumentDialogTest, ThePromptNamesTheDocumentInItsFirstPlaceholder) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: the shipped text
    const char* document;
    const char* prompt;
  };
  const Case kCases[] = {
      {"the shipped text", std::nullopt, "book.tad", "Save the changes to \"book.tad\"?"},
      {"a name holding the placeholder", std::nullopt, "a$b", "Save the changes to \"a$b\"?"},
      {"an empty name", std::nullopt, "", "Save the changes to \"\"?"},
      {"only the first placeholder", "$ or $?", "book", "book or $?"},
      {"the placeholder last", "Keep $", "book", "Keep book"},
      {"a text without placeholder", "Keep the changes?", "book", "Keep the changes?"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Declared outside the if so that the replaced texts last until RunModal, where BeforeOpen
    // loads the prompt. Each pass destroys its own.
    std::unique_ptr<PlugInTexts> texts;
    if (c.text) {
      // The empty string fills item 1, which puts the case's text at item 2, the one the dialog
      // loads.
      texts = std::make_unique<PlugInTexts>(kPackageTexts, std::vector<std::string>{"", *c.text});
      ASSERT_NE(texts->File(), nullptr);
    }
    Shown shown;
    host_.FormRuns().Script("TaloDirtyDocument", {Note(shown), FormRunModel::Accept("bOK")});
    VUniStr255 name = Name(c.document);
    DirtyDocumentDialog dialog(name, true, true);
    EXPECT_TRUE(dialog.RunModal(0));
    EXPECT_TRUE(shown.hasPrompt);
    EXPECT_EQ(shown.prompt, c.prompt);
  }
}

TEST_F(DirtyDocumentDialogTest, AButtonAnswersItsDigitAndTheFormsAcceptAnswersZero) {
  struct Case {
    const char* name;
    bool talo;
    bool stopAllowed;
    std::vector<FormRunModel::Step> steps;
    bool accepted;
    int16_t answer;
  };
  std::vector<Case> cases;
  // "b1" gives '1' - '0' = 1 and then cancels, so RunModal answers false although the user did
  // choose.
  cases.push_back({"Talo, stop", true, true, {FormRunModel::Click("b1")}, false, 1});
  cases.push_back({"Talo, go on", true, true, {FormRunModel::Click("b2")}, false, 2});
  // The accept button reaches the dialog as an object first: it is no
  // answer of its own.
  cases.push_back({"Talo, save", true, true, {FormRunModel::Accept("bOK")}, true, 0});
  // Closing the window is also a cancelled run; only the answer 0 tells it from "b1" or "b2".
  cases.push_back({"Talo, the window closed", true, true, {FormRunModel::Cancel()}, false, 0});
  cases.push_back({"Talo, no stopping, go on", true, false, {FormRunModel::Click("b2")}, false, 2});
  cases.push_back({"Lumo, stop", false, true, {FormRunModel::Click("b1")}, false, 1});
  cases.push_back({"Lumo, go on", false, true, {FormRunModel::Click("b2")}, false, 2});
  cases.push_back(
      {"Lumo, no stopping, save", false, false, {FormRunModel::Accept("bOK")}, true, 0});
  // "vPrompt" is not two characters long, so the dialog ignores its report and the run goes on to
  // the accept.
  cases.push_back({"Lumo, the prompt touched, then save",
                   false,
                   true,
                   {FormRunModel::Report("vPrompt"), FormRunModel::Accept("bOK")},
                   true,
                   0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* form = c.talo ? "TaloDirtyDocument" : "LumoDirtyDocument";
    Shown shown;
    std::vector<FormRunModel::Step> steps = {Note(shown)};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    host_.FormRuns().Script(form, steps);
    VUniStr255 name = Name("book");
    DirtyDocumentDialog dialog(name, c.stopAllowed, c.talo);
    // The answer is 0 before the run, so a 0 afterwards means that no digit button was taken.
    EXPECT_EQ(dialog.GetAnswer(), 0);
    EXPECT_EQ(dialog.RunModal(0), c.accepted);
    EXPECT_EQ(dialog.GetAnswer(), c.answer);
    EXPECT_EQ(shown.form, form);
    EXPECT_EQ(shown.b1Enabled, c.stopAllowed) << "only a stop allowed leaves b1 usable";
    EXPECT_TRUE(shown.b2Enabled);
    EXPECT_TRUE(host_.FormRuns().Instances().empty()) << "the form is closed";
  }
}

TEST_F(DirtyDocumentDialogTest, ThePackageAsksInTheEditionsFormAndPassesTheAnswerOn) {
  SheetPackage package(nullptr);
  DocumentFileServices& services = package;
  Shown shown;
  host_.FormRuns().Script("LumoDirtyDocument", {Note(shown), FormRunModel::Accept("bOK")});
  VUniStr255 name = Name("book");
  // Starts false so that the call itself has to set it. The answer 0 alone would not tell a save
  // from a closed window.
  bool accepted = false;
  // The two false arguments select the Lumo form and forbid stopping, which the form name and the
  // disabled "b1" confirm below.
  EXPECT_EQ(services.AskDirtyDocument(name, false, false, accepted), 0);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(shown.form, "LumoDirtyDocument");
  EXPECT_EQ(shown.prompt, "Save the changes to \"book\"?");
  EXPECT_FALSE(shown.b1Enabled);
}

}  // namespace

}  // namespace dirty_document_dialog_test
