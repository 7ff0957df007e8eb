#pragma once

// The sheet the Edit command tests share: a Talo area in a document window
// over the pane world's timeline, cells open for editing, the clipboard
// forms defined and the scrap empty before and after.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/PictureObject.h"
#include "cells/SharedAttributes.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "grid/VCellRange.h"
#include "grid/VGridItem.h"
#include "panes/VPane.h"
#include "platform/core/Timeline.h"
#include "platform/win32/Gdi.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "platform/tbport/Scrap.h"
#include "routines/dialogs/ClipboardOptionsDialog.h"
#include "services/pictures/VPictData.h"
#include "sheet/CellTextEditor.h"
#include "sheet/SheetArea.h"
#include "testing/CurrentPort.h"
#include "testing/SheetSession.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/MethodModel.h"
#include "testing/host/StandInHost.h"
#include "testing/host/VariableModel.h"
#include "testing/panes/PaneHarness.h"

namespace edit_test {

using Scope = standin::VariableModel::Scope;

constexpr uint32_t kText = SheetArea::kTextType;
constexpr uint32_t kPict = SheetArea::kPictType;
constexpr uint32_t kBlock = SheetArea::kKind;
constexpr int16_t kCellEditingMode = 9;

inline std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

inline VUniHandleString* Text(const std::string& text) {
  auto* value = new VUniHandleString();
  value->SetFromCString8(text.c_str(), 1);
  return value;
}

inline std::string UndoStepText(int16_t list, int16_t item) {
  VUniStr255 text;
  GetPlugInResourceFile()->GetIndexedString(text, list, item);
  return Narrow(text);
}

inline std::string PackageText(int16_t item) { return UndoStepText(kStrPackageTexts, item); }

/// A PICT picture whose frame is width x height, its bytes padded with a
/// marker so that two pictures differ.
inline VPictData* Picture(int16_t width, int16_t height, uint8_t marker) {
  stream_test::Bytes bytes = picture_layout::Head(0, 0, 0, height, width);
  while (bytes.size() < 40) bytes.push_back(marker);
  auto* picture = new VPictData();
  picture->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  return picture;
}

inline std::vector<uint8_t> Scrap(uint32_t type) {
  std::optional<std::vector<uint8_t>> item = tbport::GetScrap(type);
  return item ? *item : std::vector<uint8_t>{};
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

/// A Talo area of 10 x 10 cells in a document window over the pane
/// world's timeline; cells open for editing, the clipboard forms defined,
/// and the scrap empty before and after.
class SheetEditFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    tbport::hooks::ResetScrap();
    // The host always has a port current; a picture recorded for the
    // clipboard is drawn into it.
    port_.emplace();
    host_.Forms().DefineClipBoardForms();
    Open(SheetArea::kTaloWindowId);
  }
  void TearDown() override {
    session_.reset();
    tbport::hooks::ResetScrap();
    port_.reset();
  }

  void Open(int32_t windowId) {
    session_.reset();
    session_ = std::make_unique<SheetSession>(host_, 10, 10, InDocumentWindow(windowId));
    CellAttributes defaults;
    defaults.locked = 0;
    defaults.hidden = 0;
    Area().SetDefaultAttributes(defaults);
    Area().SetSelectionMode(kCellEditingMode);
  }

  SheetArea& Area() { return session_->GetArea(); }
  DocumentWindow& Window() { return *session_->GetWindow(); }
  bool Send(int32_t code) { return Area().HandleMessage(nullptr, code, 0); }

  void Enter(int32_t column, int32_t row, const std::string& text) {
    ASSERT_TRUE(Area().EnterCell(column, row, Text(text)));
  }
  /// The cell's value as plain text; "" for none.
  std::string ValueAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellValue(column, row));
    if (!value) return "";
    VUniHandleString text;
    value->GetText(text, nullptr);
    return Narrow(text);
  }
  void OwnAttributes(int32_t column, int32_t row, uint8_t locked) {
    CellAttributes attributes;
    attributes.locked = locked;
    auto* holder = new SharedAttributes(attributes);
    Area().GetOrCreateCell(column, row)->AsContent()->SetAttributes(holder);
    SharedAttributes::Release(holder);
  }
  void SelectCell(int32_t column, int32_t row) {
    Area().Select(VCellRange(column, row, column, row), VGridArea::kSelectReplace, column, row,
                  false);
  }
  void Shift(bool down) {
    standin::InputState state;
    state.shift = down;
    harness_.input.SetState(state);
  }
  void PutText(const std::string& text) {
    tbport::ZeroScrap();
    tbport::PutScrap(kText, text.data(), text.size());
  }
  PictureObject* AddPicture(int32_t column, int32_t row, uint8_t marker, bool selected) {
    auto* picture = new PictureObject(column, row, Picture(20, 10, marker));
    picture->SetSelected(selected);
    Area().GetPictures().Append(picture);
    return picture;
  }
  /// The next run of the clipboard options form ends accepted or not; the
  /// form's name and the dialog's prompt item go to the fixture.
  void ScriptOptions(bool accept) {
    const std::string form =
        Area().IsTaloArea() ? ClipboardOptionsDialog::kTaloForm : ClipboardOptionsDialog::kLumoForm;
    host_.FormRuns().Script(
        form, {standin::FormRunModel::Check([this] {
                 for (const auto& [reference, instance] : host_.FormRuns().Instances()) {
                   optionsForm_ = instance.name;
                   auto* dialog = dynamic_cast<ClipboardOptionsDialog*>(
                       VHostDialog::FindDialogForForm(reference));
                   optionsPrompt_ = dialog != nullptr ? dialog->GetPromptItem() : -1;
                 }
               }),
               accept ? standin::FormRunModel::Accept() : standin::FormRunModel::Cancel()});
  }
  /// The host's success value; -1 when none was set.
  int32_t SuccessValue() {
    if (!host_.Variables().Has(Scope::kProcess, "OK")) return -1;
    return host_.Variables().Get(Scope::kProcess, "OK").number;
  }

  std::optional<CurrentPort> port_;
  std::string optionsForm_;
  int32_t optionsPrompt_ = 0;
  pane_testing::PaneHarness harness_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
};

}  // namespace edit_test
