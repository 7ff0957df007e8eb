/*
 * Checks how a pane talks to the input method, where its undo and redo texts come from, and how
 * far its drop zone reaches. The input method tests switch on a fake context, drive the pane and
 * then read the recorded Imm calls back through Calls. The drop tests ask a pane directly, and
 * once through its window, whether it accepts a point, a type list and a kind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "panes/VDragTypeList.h"
#include "panes/VPane.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Imm.h"
#include "testing/panes/PaneHarness.h"

namespace vpane_input_method_test {

namespace {

using pane_testing::PaneHarness;
using w32::hooks::ImeCall;

// Picks the recorded calls with one name, in the order they were made. The record grows through a
// test, so later checks expect higher counts and look at the last entry.
std::vector<ImeCall> Calls(const std::string& name) {
  std::vector<ImeCall> found;
  for (const auto& call : w32::hooks::ImeCalls()) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

TEST(VPaneInputMethodTest, TheFontAndPointGoToAnOpenContext) {
  PaneHarness h;
  const VRectShape frame(30, 40, 100, 20);
  VPane pane(&h.Window(), &frame);
  w32::hooks::SetFakeImeContext(true);
  VUniStr63 face;
  face.SetFromCString8("Test Face", 1);
  pane.SetImeFont(face, 12, true, false, 5, 7);

  const auto fonts = Calls("ImmSetCompositionFontA");
  ASSERT_EQ(fonts.size(), 1u);
  // 12 points times 96 / 72 is 16 pixels; a negative height asks for the character height rather
  // than the cell height.
  EXPECT_EQ(fonts[0].font.lfHeight, -16) << "12 points at 96 pixels an inch";
  EXPECT_EQ(fonts[0].font.lfWeight, 700);
  EXPECT_EQ(fonts[0].font.lfItalic, 0);
  EXPECT_STREQ(fonts[0].font.lfFaceName, "Test Face");
  const auto windows = Calls("ImmSetCompositionWindow");
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].form.dwStyle, w32::CFS_POINT);
  // The pane's left edge is 30, and the x offset 5 arrives as 4; the y offset 7 is added
  // unchanged.
  EXPECT_EQ(windows[0].form.ptCurrentPos.x, 30 + 4);
  EXPECT_EQ(windows[0].form.ptCurrentPos.y, 40 + 7);
  // Each context the pane obtains must be released again; the count covers both calls above.
  EXPECT_EQ(w32::hooks::OpenImeContextCount(), 0);

  // The point follows the pane.
  pane.MoveTo(50, 60, kRedrawNone);
  const auto moved = Calls("ImmSetCompositionWindow");
  // The move alone sent the second call, with the offsets kept from SetImeFont.
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[1].form.ptCurrentPos.x, 50 + 4);
  EXPECT_EQ(moved[1].form.ptCurrentPos.y, 60 + 7);

  // A long face name is cut to the field, terminator included.
  VUniStr63 longFace;
  longFace.SetFromCString8(std::string(40, 'f').c_str(), 1);
  pane.SetImeFont(longFace, 10, false, true, 0, 0);
  const auto second = Calls("ImmSetCompositionFontA");
  ASSERT_EQ(second.size(), 2u);
  // The face name field holds 32 characters, so 31 of the 40 remain before the terminator.
  EXPECT_EQ(std::string(second[1].font.lfFaceName), std::string(31, 'f'));
  EXPECT_EQ(second[1].font.lfItalic, 1);
  EXPECT_EQ(second[1].font.lfWeight, 400);

  // Losing the focus and closing complete the composition.
  pane.LoseFocus(nullptr);
  pane.Close();
  const auto completions = Calls("ImmNotifyIME");
  // One completion comes from the lost focus and one from closing.
  ASSERT_EQ(completions.size(), 2u);
  EXPECT_EQ(completions[0].action, w32::NI_COMPOSITIONSTR);
  EXPECT_EQ(completions[0].index, w32::CPS_COMPLETE);
  EXPECT_EQ(w32::hooks::OpenImeContextCount(), 0);
}

TEST(VPaneInputMethodTest, WithoutAContextNothingIsSet) {
  // No fake context is set here, so the pane finds none and must skip every call checked below.
  PaneHarness h;
  VPane pane(&h.Window(), nullptr);
  VUniStr63 face;
  face.SetFromCString8("Test Face", 1);
  pane.SetImeFont(face, 12, true, false, 5, 7);
  pane.MoveTo(3, 3, kRedrawNone);
  pane.Close();
  for (const char* name : {"ImmSetCompositionFontA", "ImmSetCompositionWindow", "ImmNotifyIME"}) {
    EXPECT_TRUE(Calls(name).empty()) << name;
  }
  EXPECT_EQ(w32::hooks::OpenImeContextCount(), 0);
}

TEST(VPaneTextsTest, UndoAndRedoTextsComeFromThePlugInsResourceFile) {
  VMacResourceFile plugIn(tbport::CurResFile());
  PaneHarness h;
  // The texts are looked up through this global setting, so it must be in place before they are
  // asked for.
  SetPlugInResourceFile(&plugIn);
  VPane pane(&h.Window(), nullptr);
  VUniStr255 undo;
  pane.GetUndoText(undo);
  // A result of 0 means that the strings are equal.
  EXPECT_EQ(undo.CompareCString("Undo", 1, 1), 0);
  VUniStr255 redo;
  pane.GetRedoText(redo);
  EXPECT_EQ(redo.CompareCString("Redo", 1, 1), 0);
}

// Accepts "TEXT" drops of kind 1, with margins of 4 all round.
class DropPane : public VPane {
 public:
  DropPane(VContainerPane* parent, const VRectShape& frame) : VPane(parent, &frame) {
    VUniStr63 text;
    text.SetFromUniCString(u"TEXT");
    // The two flags are offer and accept: this pane only accepts the type, while the list in the
    // test only offers it.
    spec.AddType(false, true, text);
    spec.SetKinds(1);
    spec.SetMargins(4, 4, 4, 4);
  }
  VDragTypeList* GetDropSpec() override { return &spec; }
  VDragTypeList spec;
};

TEST(VPaneDropTest, TheDropZoneReachesOutByTheLeftAndTopMargins) {
  PaneHarness h;
  DropPane pane(&h.Window(), VRectShape(100, 100, 50, 30));
  VDragTypeList offered;
  VUniStr63 text;
  text.SetFromUniCString(u"TEXT");
  offered.AddType(true, false, text);
  struct Case {
    int32_t x;
    int32_t y;
    bool found;
  };
  // In the pane's coordinates, with a box of 50 x 30. A margin of 4 lets -4 in and keeps -5 out,
  // but on the right and bottom the zone ends with the box, at 49 and 29.
  const Case kCases[] = {
      {-4, 0, true},  {-5, 0, false}, {49, 0, true}, {50, 0, false},
      {0, -4, true},  {0, -5, false}, {0, 29, true}, {0, 30, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(pane.FindDropTarget(VPoint(c.x, c.y), &offered, 1), c.found ? &pane : nullptr);
  }
  // Through the window, in its coordinates.
  EXPECT_EQ(h.Window().FindDropTarget(VPoint(97, 97), &offered, 1), &pane);
  EXPECT_EQ(pane.FindDropTarget(VPoint(0, 0), &offered, 2), nullptr) << "another kind";
  // With no kinds accepted, the kind that was found above is refused, although type and point
  // still match.
  pane.spec.SetKinds(0);
  EXPECT_EQ(pane.FindDropTarget(VPoint(0, 0), &offered, 1), nullptr) << "mask 0";
}

}  // namespace

}  // namespace vpane_input_method_test
