#pragma once

#include <cstdint>

#include "panes/VControl.h"

class VControlTemplate;
class VGraphicsPort;
class VResourceFile;

/// A text that shows its command's value, in columns: each tab character
/// starts the next column, one tab width further right.
class VStaticText : public VControl {
 public:
  static constexpr uint32_t kTemplateType = 0x58545854;  // XTXT

  /// Placed and sized by the 'XTXT' template's head; 60 x 20 at (0, 0)
  /// when the template is missing. The port is not used.
  VStaticText(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file, int16_t templateId,
              int32_t commandNumber);

  void DrawContent(VGraphicsPort* port) override;

  int16_t GetTabWidth() const { return tabWidth_; }
  void SetTabWidth(int16_t tabWidth) { tabWidth_ = tabWidth; }

 private:
  VStaticText(VContainerPane* parent, const VControlTemplate& source, int32_t commandNumber);
  void DrawColumns(VGraphicsPort* port, int32_t height);

  int16_t tabWidth_ = 0;
};
