#pragma once

#include <cstdint>

#include "panes/VPopupList.h"

class VControlTemplate;
class VGraphicsPort;
class VKeyFilter;
class VPopupListPane;
class VResourceFile;
class VScrollerPane;
class VValueArray;

/// Where a drop-down list's choices come from: the 'XDRP' source code.
enum VDropDownSource : uint32_t {
  kDropDownReals = 0x5245414C,        // REAL: item texts read as reals
  kDropDownLongs = 0x4C4F4E47,        // LONG: item texts read as integers
  kDropDownTexts = 0x54455854,        // TEXT: item texts resolved like titles
  kDropDownStringList = 0x53545223,   // STR#: the list item 1 names by id or name
  kDropDownResourceNames = 0x52455323,  // RES#: the names of item 1's type
  kDropDownScalableFonts = 0x464E5454,  // FNTT: the environment's second list
  kDropDownFonts = 0x464F4E54,        // FONT: the first list, drawn in its faces
};

/// The 'XDRP' template after the head, as the swap procedure leaves it:
/// the filter kind, the source and the count in host order, the rest bytes.
enum VDropDownTemplate : int32_t {
  kDropTitleOffset = 20,
  kDropTitleFieldSize = 32,
  kDropFilterOffset = 56,   // as an edit field's: -1 to -4, other none
  kDropSourceOffset = 58,   // a VDropDownSource
  kDropRowsOffset = 62,     // 0: five
  kDropFlagsOffset = 63,
  kDropCountOffset = 64,
  kDropItemsOffset = 66,
  kDropTemplateFixedSize = 66,
  kDropItemSize = 66,       // a reserved word, then the text field
  kDropItemTextOffset = 2,
  kDropItemTextFieldSize = 64,
};

enum VDropDownFlag : uint8_t {
  kDropFlagSorted = 0x10,
  kDropFlagEditable = 0x80,
};

/// The popup list read from an 'XDRP' template: it shows its command's
/// text and opens the command's value provider, the list of choices, in a
/// popup window; the chosen text becomes the command's value. The template
/// names where the choices come from (numbers, texts, a string list,
/// resource names or font names); the font lists are the environment's and
/// shared, every other list the command's own.
///
/// An editable list has a text field for typing a value; while the list is
/// open, typing also selects the first choice that begins with the text.
class VDropDownList : public VPopupList {
 public:
  /// The 'XDRP' resource type.
  static constexpr uint32_t kTemplateType = 0x58445250;  // XDRP
  static constexpr int16_t kDefaultVisibleRows = 5;

  /// From the 'XDRP' template of that id (none with id 0 or no file); a
  /// command number other than 0 overrides the template's.
  VDropDownList(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                int16_t templateId, int32_t commandNumber);
  /// An empty list for cloning.
  explicit VDropDownList(VContainerPane* parent);
  /// Deletes the key filter.
  ~VDropDownList() override;
  VDropDownList(const VDropDownList&) = delete;
  VDropDownList& operator=(const VDropDownList&) = delete;

  // --- Pane slots ---
  /// The popup list's, then a text field selects all.
  void TakeFocus() override;
  /// True after a cancelled popup, else Commit.
  bool CanLoseFocus() override;
  /// The text field's modified flag; false without one.
  bool IsModified() override;
  /// The text cursor over the text box of an editable list; else 0.
  int32_t GetCursorAt(VEventState& event) override;
  /// Tab, Return and Enter commit; the arrows and paging keys open a
  /// closed list or go to the open one; Escape cancels; other keys type. A
  /// VKeyAnswer.
  int32_t KeyDown(VKeyStroke& key) override;
  /// Edit commands go to a text field; the rest as the popup list does.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// The popup list's copy, then rows, row height, font-list flag and the
  /// filter kind.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;

  // --- Control slots ---
  /// A value that is not text becomes a text value of 255 characters made
  /// from it, or from the current choice when there is none.
  void EnsureCommandValue() override;

  // --- Popup list slots ---
  /// The command has choices.
  bool CanPopUp() override;
  /// Whole rows of the choices, at most visibleRows, that fit the room; 0
  /// without choices.
  int32_t ListHeight(int32_t available) override;
  /// The command's text as a list item; a font list in its own face.
  void DrawValue(VGraphicsPort* port, const VRectShape& box) override;
  /// A scroller filling the window with the list pane, scrolled to the
  /// current choice.
  void BuildPopupContent(VPopupWindow* window) override;
  /// Forgets the panes the closing window takes along.
  void EndPopup() override;
  /// Runs the list from the command's value and takes the pick into it.
  void OpenPopup(VEventState& event) override;
  /// The text field inside the text box, centred on the field font's line.
  void CreateTextField() override;
  /// The current choice's text into the command's value, in place, and
  /// into a text field, all selected and modified.
  void UpdateFromList() override;

  // --- The drop-down list's own ---
  /// Replaces (and deletes) the filter; the text field gets the new one.
  virtual void SetKeyFilter(VKeyFilter* filter);
  /// Hands a text or a pick to the command and sends it. False without a
  /// parent; true when there was nothing to commit; otherwise whether the
  /// handler took it. A refused text is put back and the field keeps the
  /// focus.
  bool Commit();

  VKeyFilter* GetKeyFilter() const { return keyFilter_; }
  int16_t GetVisibleRows() const { return visibleRows_; }
  int16_t GetRowHeight() const { return rowHeight_; }
  bool IsFontList() const { return fontList_; }
  /// The command's provider; null when unbound or without one.
  VValueArray* GetChoices() const;
  /// The open list's pane; null while closed.
  VPopupListPane* GetListPane() const { return listPane_; }

 private:
  VDropDownList(VContainerPane* parent, VGraphicsPort* port, const VControlTemplate& source,
                int32_t commandNumber);
  /// The choice list the template's source names; null for none. Font
  /// lists come back shared.
  VValueArray* BuildChoices(const VControlTemplate& source, bool* shared);
  /// Makes the choices the command's provider and its value the first
  /// choice's text.
  void AttachChoices(const VControlTemplate& source);
  /// The command's value as text; empty without one.
  void ReadCommandText(VString& text);
  /// A cancelled popup: the text the value had when it opened goes back
  /// in place (the keys of the loop wrote theirs), and into a text field.
  void RestoreFormerText(VString& former);
  /// The first choice that begins with the text field's text becomes
  /// current in the open list.
  void SelectTypedChoice();

  VScrollerPane* scroller_ = nullptr;    // owned by the popup window
  VPopupListPane* listPane_ = nullptr;   // owned by the scroller
  VKeyFilter* keyFilter_ = nullptr;      // owned
  int16_t visibleRows_ = kDefaultVisibleRows;
  int16_t rowHeight_;
  bool fontList_ = false;
  int16_t filterKind_ = 0;
  // The handler refused the last commit: the text field keeps it.
  bool refused_ = false;
};
