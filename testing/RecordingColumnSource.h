#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/values/VValue.h"
#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "testing/StubColumnSource.h"

/// A column source for linked columns that records which records it was
/// asked to measure, draw and read, in order. Record r holds the text
/// "r<r>"; every record measures `width` pixels, and a drawn record is
/// filled in `fill` (0x00BBGGRR) so that it shows in a window's pixels.
class RecordingColumnSource : public StubColumnSource {
 public:
  explicit RecordingColumnSource(int32_t column = 0) : StubColumnSource(column) {}

  VValue* GetValue(SheetArea&, int32_t record, TableLink&) override {
    read.push_back(record);
    return new VUniHandleString(Text(record));
  }
  int32_t MeasureWidth(SheetArea&, TableLink&, VPane*, int32_t record, VGraphicsPort&,
                       const CellAttributes&) override {
    measured.push_back(record);
    return width;
  }
  void DrawCell(SheetArea&, TableLink&, VPane*, int32_t, int32_t, int32_t record,
                VGraphicsPort& port, const CellAttributes&, const VRectShape& rect,
                bool) override {
    drawn.push_back(record);
    port.SetPaintColorRGB(fill);
    port.PaintRectShape(rect);
  }
  void GetDisplayText(VString& out, SheetArea&, TableLink&, VPane*, int32_t record,
                      const CellAttributes&) override {
    read.push_back(record);
    VUniHandleString text = Text(record);
    out.Assign(text);
  }

  /// Forgets what was recorded.
  void Clear() {
    measured.clear();
    drawn.clear();
    read.clear();
  }

  std::vector<int32_t> measured;
  std::vector<int32_t> drawn;
  /// GetValue and GetDisplayText.
  std::vector<int32_t> read;
  int32_t width = 30;
  uint32_t fill = 0x00FF8000;

 private:
  static VUniHandleString Text(int32_t record) {
    const std::string narrow = "r" + std::to_string(record);
    const std::u16string wide(narrow.begin(), narrow.end());
    VUniHandleString out;
    out.SetFromUniChars(wide.data(), 0, static_cast<int32_t>(wide.size()));
    return out;
  }
};
