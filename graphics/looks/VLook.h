#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "platform/win32/GdiObjects.h"

class VGraphicsPort;
class VString;

/// Element codes of DrawElement.
enum VLookElement : int32_t {
  kElementBackground = 0,
  kElementSeparator = 1,
  kElementTitledPanel = 2,
  kElementListItem = 3,
  kElementEditField = 4,
  kElementMenuBarTitle = 5,
  kElementMenuItem = 6,
  kElementMenuSeparator = 7,
  kElementMenuButton = 8,
  kElementPushButton = 9,
  kElementFlatButton = 10,
  kElementButtonTitle = 11,
  kElementRadioButton = 12,
  kElementCheckBox = 13,
  kElementGrip = 14,
  kElementEtchedDivider = 15,
  kElementRaisedFrame = 16,
  kElementSunkenFrame = 17,
  kElementEtchedFrame = 18,
  kElementHorizontalTrack = 19,
  kElementVerticalTrack = 20,
  kElementHorizontalThumb = 21,
  kElementVerticalThumb = 22,
  kElementScrollBarOutline = 23,
  kElementSplitterSideBySide = 24,
  kElementSplitterStacked = 25,
  kElementArrowLeft = 26,
  kElementArrowRight = 27,
  kElementArrowUp = 28,
  kElementArrowDown = 29,
  kElementDropDownArrow = 30,
  kElementSelectionFill = 31,
  kElementPopUpBox = 32,
  kElementPopUpMenuItem = 33,
  kElementComboBox = 34,
  kElementComboBoxItem = 35,
  kElementRaisedPanel = 37,  // the picture-based look only
};

/// States of DrawElement.
enum VLookState : int32_t {
  kStateOff = 0,
  kStateOn = 1,
  kStateMixed = 2,
  kStateHoverOff = 3,
  kStateHoverOn = 4,
  kStateHoverMixed = 5,
  kStatePushed = -100,
  kStatePushedOn = -99,
  kStatePushedMixed = -97,
  kStateDisabled = -96,
  kStateDisabledOn = -95,
  kStateDisabledMixed = -94,
  kStateInactive = -93,
};

/// Font codes of GetFont.
enum VLookFont : int32_t {
  kFontMenuBar = 0,
  kFontSmall = 1,
  kFontBold = 2,
  kFontMenu = 3,  // the Windows look only
  kFontIconTitle = 4,
  kFontMessage = 5,
  kFontSerif = 6,
  kFontSans = 7,
};

/// Metric codes of GetMetric.
enum VLookMetric : int32_t {
  kMetricProportionalThumb = 0,  // 1 when thumbs follow the visible part
  kMetricArrowWidth = 1,
  kMetricScrollBarWidth = 2,
  kMetricThumbLength = 3,        // smallest or fixed
  kMetricScrollBarOption = 4,    // kept by the scroll bar
  kMetricFurtherPart = 5,
  kMetricDropDownWidth = 6,      // of a combo box
};

/// How a family of standard interface elements is drawn, and the colours,
/// fonts and sizes that belong to numbered roles. The graphics module makes
/// one object of each look at start-up and deletes them at shut-down.
class VLook : public VStreamable {
 public:
  /// What GetColor answers for a code the look has no colour for.
  static constexpr uint32_t kNoColor = 0xFFFFFFFF;

  VLook() = default;
  ~VLook() override = default;
  VLook(const VLook&) = delete;
  VLook& operator=(const VLook&) = delete;

  /// Draws an element in a state inside the box (port coordinates), with
  /// the title when there is one; `extra` is passed through by callers and
  /// read by no look. Leaves solid patterns, width 1 and copy mode on the
  /// port. Answers whether the look drew the element.
  virtual bool DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left,
                           int32_t top, int32_t width, int32_t height, VString* title,
                           int32_t extra) = 0;

  /// The colour of a colour code as 0x00BBGGRR, or kNoColor. Codes 0 to 16
  /// are the standard table in every look.
  virtual uint32_t GetColor(int32_t code) const = 0;

  /// The font of a font code, its size in points, against the device
  /// context (null: the screen). Answers false, writing nothing, when the
  /// look has no font for the code.
  virtual bool GetFont(w32::HDC dc, int32_t code, VString& name, int16_t* size, uint8_t* bold,
                       uint8_t* italic) const = 0;

  /// A size in pixels or a flag; 0 for a code the look does not know.
  virtual int32_t GetMetric(int32_t code) const = 0;

  /// The standard colour table: codes 0 to 16, kNoColor for any other code.
  static uint32_t StandardTableColor(int32_t code);
};
