#pragma once

#include <cstdint>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "plugin/VToolbar.h"

/// The menu bar of a window with docked bars: a tool bar made from an
/// 'XMBA', whose items are mostly menu buttons, always as wide as the host
/// at the top or bottom. So far what the host needs of it: made from its
/// template, placed, and saved back.
///
/// The 'XMBA', in this machine's order after the swap on load: the head
/// of the 'XBAR' to byte 9 (flag bit 4 asks for a detach button), the
/// title at 10, two menu-bar texts at 42 and 74 (32 bytes each, as the
/// title), the item count at 106 and the items from 108.
class VDockMenuBar : public VToolbar {
 public:
  static constexpr uint32_t kTemplateType = 0x584D4241;  // XMBA
  static constexpr uint32_t kKind = 0x584D4241;          // XMBA

  /// The bar of the 'XMBA' of that id, placed in the host by its template;
  /// empty and unplaced without it.
  VDockMenuBar(VDockHost* host, VGraphicsPort* port, VResourceFile* file, int16_t id);

  uint32_t GetKind() const override { return kKind; }
  bool IsMenuBar() const override { return true; }
  /// Also tells the shown menu buttons the edge, with the bar as wide as it
  /// will be there: the host's width at the top or bottom, its column's
  /// width at a side.
  void SetEdge(int32_t edge) override;

  bool HasDetachFlag() const { return detach_; }
  VString& GetFirstText() { return firstText_; }
  VString& GetSecondText() { return secondText_; }

 protected:
  uint32_t TemplateType() const override { return kTemplateType; }
  /// Flag bit 4 asks for the detach button; the bar is always full width.
  void TakeFlags(uint8_t flags) override;
  /// The two menu-bar texts.
  void ReadOwnFields(const std::vector<uint8_t>& data, VResourceFile* file) override;

 private:
  bool detach_ = false;
  VUniStr80 firstText_;
  VUniStr80 secondText_;
};
