#pragma once

#include <cstdint>
#include <vector>

#include "panes/VContainerPane.h"

class VProgressIndicator;
class VResourceFile;

/// The bar along the bottom of a window, made from an 'XBAR' like a tool
/// bar but never floating and without a grip. Its items stand in two
/// groups: those before an "XTAB" item at the left, those after it at the
/// right, the first of them rightmost. It takes no clicks, and can show a
/// progress indicator in place of its left group.
class VStatusBar : public VContainerPane {
 public:
  static constexpr uint32_t kTemplateType = 0x58424152;  // XBAR

  /// An empty bar.
  explicit VStatusBar(VContainerPane* parent);
  /// The bar of the 'XBAR' of that id in the file, a child of the dock host
  /// as wide as the host and 5 pixels taller than its tallest item: shown
  /// by the template's flag bit 7, its items made from the template's list
  /// ("XGRP", "XLCH" and "XPCH" make none here). Without the template, or
  /// with one cut inside its head, the bar is empty and 26 high. The pane's
  /// tag holds the id. The dock host installs the bar (SetStatusBar).
  VStatusBar(VContainerPane* dockHost, VGraphicsPort* port, VResourceFile* file, int16_t id);

  /// Sets the size without redrawing, lays the items out, then invalidates
  /// in the redraw mode.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The background and one line along the top in colour code 21.
  void DrawContent(VGraphicsPort* port) override;
  /// The click goes to nobody, the items included.
  bool HandleClick(VEventState& event) override;
  /// Also takes the child out of its group.
  void RemoveChild(VPane* pane) override;

  /// Shows a progress indicator with the text of item `index` of STR#
  /// `listId` of the file, running to `total`, in place of the left group;
  /// one shown already goes first.
  virtual void ShowProgress(VResourceFile* file, int16_t listId, int16_t index, int32_t total);
  /// Nothing without an indicator.
  virtual void AdvanceProgress(int32_t delta);
  /// Fills the indicator and deletes it; the left items that showing it
  /// hid are shown again, those hidden before stay hidden.
  virtual void HideProgress();
  /// Writes the shown flag into flag bit 7 of the bar's 'XBAR' in the
  /// file, the other bytes as they were; nothing without the template.
  virtual void SaveToResource(VResourceFile* file);

  /// The right group from the right side inwards (w - 4, or w - 20 at the
  /// window's size box), then the left group from x 4, each item 4 pixels
  /// from the next and centred on the tallest item. A group stops at the
  /// first item that does not fit; the items after it stay where they are.
  void LayoutItems();
  /// Hands the mode to every control of the right group, then of the left
  /// (VControl::SetDrawMode).
  void SetDrawMode(int32_t mode);
  int32_t GetDrawMode() const { return drawMode_; }

  const std::vector<VPane*>& GetLeftGroup() const { return left_; }
  const std::vector<VPane*>& GetRightGroup() const { return right_; }
  VProgressIndicator* GetProgress() const { return progress_; }

 private:
  /// Reads the template's flag and makes its items; false, nothing made,
  /// without the template or when it is cut inside its head. The tallest
  /// item's height.
  bool ReadTemplate(VGraphicsPort* port, VResourceFile* file, int16_t id, int32_t* tallest);

  std::vector<VPane*> left_;   // children, in template order
  std::vector<VPane*> right_;  // children, in template order
  /// The left items that were shown when the indicator hid them.
  std::vector<VPane*> hiddenForProgress_;
  VProgressIndicator* progress_ = nullptr;  // a child while shown
  uint8_t drawMode_ = 0;
};
