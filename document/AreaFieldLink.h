#pragma once

#include <cstdint>

#include "plugin/VHostBinding.h"

class DocumentWindow;

/// The area's host binding: it takes no data the host hands over on
/// opening, marks stored documents 'NVLU' version 0x10000, accepts a picture
/// field only when made for plug-in kind 1, and loads the area's document
/// from the bound field and saves it back through the running package.
/// Before a converted document is saved over, it asks once.
class AreaFieldLink : public VHostBinding {
 public:
  static constexpr uint32_t kDataTag = 0x4E564C55;  // 'NVLU'
  static constexpr uint32_t kDataVersion = 0x10000;
  /// The empty resource whose presence means "do not ask before converting".
  static constexpr uint32_t kNoWarningType = 0x4B565452;  // 'KVTR'

  /// The binding of a window: its kind is the window's id.
  explicit AreaFieldLink(DocumentWindow& view);
  /// A binding without a view, of the plug-in kind; it loads and saves
  /// nothing.
  explicit AreaFieldLink(int32_t kind);
  ~AreaFieldLink() override;

  bool AcceptsStoredData() override { return false; }
  uint32_t GetDataTag() override { return kDataTag; }
  uint32_t GetDataVersion() override { return kDataVersion; }
  bool AcceptsFieldKind30() override { return false; }
  bool AcceptsFieldKind3() override { return kind_ == 1; }
  /// Empties the area and lays it out for the window's kind, then reads the
  /// bound field (an accepted binding in a Talo window) or the template.
  /// A document that cannot be read leaves the template; nothing is thrown.
  void LoadFromField() override { Load(); }
  /// Saves the area into the bound field in a Talo window, after the
  /// conversion check for a converted document. A failure leaves the field
  /// as it was and is told through the host's alert.
  void SaveToField() override { Save(); }

  void Load();
  void Save();
  /// True when a converted document may be saved: nobody asks any more, the
  /// host's file says not to ask, or the user accepted the warning (and,
  /// clearing its box, asked never to be warned again).
  bool ConfirmConversion();

  DocumentWindow* GetView() const { return view_; }
  int32_t GetKind() const { return kind_; }

 private:
  DocumentWindow* view_;
  int32_t kind_;
};
