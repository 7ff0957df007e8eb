#pragma once

#include <cstdint>

#include "plugin/VHostDialog.h"

/// Asks for a column width or a row height over the form "TaloColRowSize"
/// (the Talo edition) or "LumoColRowSize"; the value is typed into
/// "vValue".
class ColRowSizeDialog : public VHostDialog {
 public:
  static constexpr const char* kTaloForm = "TaloColRowSize";
  static constexpr const char* kLumoForm = "LumoColRowSize";
  static constexpr const char* kValueField = "vValue";
  static constexpr const char* kOkButton = "bOK";

  /// size: the one shown first, negative for none; columns: a column width
  /// rather than a row height.
  ColRowSizeDialog(int16_t size, int32_t standardSize, bool columns, bool taloEdition);
  ~ColRowSizeDialog() override;

  /// "bOK" takes the leading integer of "vValue", or -1 when it is empty.
  void OnObjectEvent(VString& name, int16_t page) override;

  /// The size; read it after RunModal answered true. Negative: the field
  /// was left empty.
  int16_t GetSize() const { return size_; }
  int32_t GetStandardSize() const { return standardSize_; }
  bool IsColumnWidth() const { return columns_; }
  bool IsTaloEdition() const { return taloEdition_; }

 private:
  int16_t size_;
  int32_t standardSize_;
  bool columns_;
  bool taloEdition_;
};
