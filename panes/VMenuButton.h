#pragma once

#include <cstdint>

#include "panes/VControl.h"

class VControlTemplate;
class VGraphicsPort;
class VMenu;
class VResourceFile;

/// Placement codes a holder passes: in a column of its own (0, 1, 3) a
/// button takes the holder's width and its menu pops up at its right edge;
/// in a row (2), or before any placement, it keeps its natural width and
/// its menu pops up below it.
enum VMenuButtonPlacement : uint8_t {
  kPlacementColumn = 0,
  kPlacementColumnSecond = 1,
  kPlacementRow = 2,
  kPlacementColumnThird = 3,
  kPlacementUnset = 255,
};

/// A button that pops up a menu: a text menu from an 'XMNU', the colour or
/// pattern grid, or a font menu, as its 'XMBU' template says. While the
/// menu is up the command's value is -100 (pressed), afterwards 0.
class VMenuButton : public VControl {
 public:
  /// The 'XMBU' resource type, also the button's kind.
  static constexpr uint32_t kTemplateType = 0x584D4255;  // XMBU

  /// From the 'XMBU' template of that id (none with id 0 or no file); a
  /// command number other than 0 overrides the template's. The holder
  /// places the button: it sits at (0, 0), as wide as its title needs.
  VMenuButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file, int16_t templateId,
              int32_t commandNumber);
  /// An empty button for cloning.
  explicit VMenuButton(VContainerPane* parent);
  /// Deletes the menu when it made it.
  ~VMenuButton() override;

  uint32_t GetKind() const override { return kTemplateType; }
  void DrawContent(VGraphicsPort* port) override;
  /// Pops the menu up and runs the choice; nothing when unbound or
  /// disabled. Always true.
  bool MouseDown(VEventState& event) override;
  /// The menu takes the look too.
  void SetAppearance(int16_t appearance) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// Shares the source's menu without owning it.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;

  /// A VMenuButtonPlacement: the column placements stretch the button to
  /// its parent's width less 8, never below the natural width.
  void SetPlacement(int32_t placement);
  int32_t GetPlacement() const { return placement_; }
  int32_t GetNaturalWidth() const { return naturalWidth_; }
  VMenu* GetMenu() const { return menu_; }
  bool OwnsMenu() const { return ownsMenu_; }
  /// The state the look is given now (a VLookState).
  int32_t GetDrawState();

 private:
  VMenuButton(VContainerPane* parent, VGraphicsPort* port, const VControlTemplate& source,
              int32_t commandNumber);
  /// The menu of the template's kind; none for a kind it does not know.
  void MakeMenu(VGraphicsPort* port, const VControlTemplate& source);
  /// The placements whose menu pops up at the right edge.
  bool PopsUpRight() const;

  VMenu* menu_ = nullptr;  // owned when ownsMenu_
  int16_t naturalWidth_ = 0;
  bool ownsMenu_ = false;
  uint8_t placement_ = kPlacementUnset;
};
