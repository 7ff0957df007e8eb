#pragma once

#include <cstdint>

#include "plugin/VHostDialog.h"

class SheetArea;

/// The dialog that asks which parts of the cells a cut, a paste or a clear
/// takes: values, formulas, formats and borders. It runs over the host form
/// "TaloClipBoard" (the Talo edition) or "LumoClipBoard"; the prompt item
/// is the text of STR# 12260 it heads the form with.
class ClipboardOptionsDialog : public VHostDialog {
 public:
  static constexpr const char* kTaloForm = "TaloClipBoard";
  static constexpr const char* kLumoForm = "LumoClipBoard";
  /// The prompts of the three uses.
  static constexpr int16_t kCutPrompt = 22;
  static constexpr int16_t kPastePrompt = 23;
  static constexpr int16_t kClearPrompt = 24;

  /// Every choice starts on.
  ClipboardOptionsDialog(SheetArea& area, int16_t promptItem, bool taloEdition);
  ~ClipboardOptionsDialog() override;

  SheetArea& GetArea() const { return area_; }
  int16_t GetPromptItem() const { return promptItem_; }
  /// The four choices; read them only after RunModal answered true.
  void GetChoices(bool& values, bool& formulas, bool& formats, bool& borders) const;

 private:
  SheetArea& area_;
  int16_t promptItem_;
  bool values_ = true;
  bool formulas_ = true;
  bool formats_ = true;
  bool borders_ = true;
};
