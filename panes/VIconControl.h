#pragma once

#include <cstdint>
#include <vector>

#include "panes/VControl.h"

class VColorIcon;
class VControlTemplate;
class VGraphicsPort;
class VResourceFile;

/// An icon chosen by the command's value from a table of (value, icon id)
/// pairs, with an optional title beside it. A value the table does not
/// hold shows no icon.
class VIconControl : public VControl {
 public:
  static constexpr uint32_t kTemplateType = 0x5849434F;  // XICO

  /// The 'XICO' pairs and title; sized to the icon of the command's value
  /// and the title in font code 2, at least the template's size; 60 x 20
  /// at (0, 0) when the template is missing.
  VIconControl(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
               int16_t templateId, int32_t commandNumber);
  /// Deletes the icon when it made it.
  ~VIconControl() override;

  /// Makes the icon again first when the value changed.
  void DrawContent(VGraphicsPort* port) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// Shares the source's pairs and icon; the icon stays the source's.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;

  /// The 'cicn' id for a value: the id paired with its first occurrence,
  /// 0 when no pair holds it.
  int16_t IconIdOf(int16_t value) const;
  /// The icon shown now; null for none.
  VColorIcon* GetIcon() const { return icon_; }
  int32_t CountPairs() const { return static_cast<int32_t>(values_.size()); }

 private:
  VIconControl(VContainerPane* parent, VGraphicsPort* port, const VControlTemplate& source,
               int32_t commandNumber);
  /// For Clone.
  VIconControl(VContainerPane* parent, int32_t commandNumber);
  /// Reads the pairs the data holds whole.
  void ReadPairs(const VControlTemplate& source);
  /// Drops the icon (deleting it when owned) and makes the one of the
  /// command's value from the file (null: the icons' own search).
  void RemakeIcon(VResourceFile* file);
  void DropIcon();
  void DrawIcon(VGraphicsPort* port, int32_t x, int32_t height, int32_t mode);

  std::vector<int16_t> values_;
  std::vector<int16_t> iconIds_;
  VColorIcon* icon_ = nullptr;
  bool ownsIcon_ = false;
};
