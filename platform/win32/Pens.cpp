#include "platform/win32/Pens.h"

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GdiPrivate.h"
#include "platform/win32/GdiRaster.h"

namespace w32 {
namespace gdi {
namespace {

constexpr uint32_t kKnownStyleBits = PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK;
constexpr int64_t kWidestPen = kMaxDeviceCoordinate;

// The line styles are consecutive from PS_SOLID at 0, so one comparison covers them.
bool KnownLineStyle(UINT style) { return style <= PS_INSIDEFRAME; }

bool KnownCap(UINT cap) {
  return cap == PS_ENDCAP_ROUND || cap == PS_ENDCAP_SQUARE || cap == PS_ENDCAP_FLAT;
}

bool KnownJoin(UINT join) {
  return join == PS_JOIN_ROUND || join == PS_JOIN_BEVEL || join == PS_JOIN_MITER;
}

// Takes over the pen; null stands for refused arguments and sets ERROR_INVALID_PARAMETER.
HPEN AnswerPen(GdiCall& call, std::unique_ptr<PenObj> pen) {
  if (!pen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return call.Answer(HPEN());
  }
  return call.Answer(HPEN(AddObject(std::move(pen))));
}

std::unique_ptr<PenObj> ExtendedPen(DWORD style, DWORD width, const LOGBRUSH* brush,
                                    DWORD styleCount, const DWORD* styles) {
  // Custom dash lists are refused, as is any style bit outside the four masks.
  if (!brush || styleCount != 0 || styles || (style & ~kKnownStyleBits) != 0) return nullptr;
  const UINT type = style & PS_TYPE_MASK;
  const UINT lineStyle = style & PS_STYLE_MASK;
  const UINT cap = style & PS_ENDCAP_MASK;
  const UINT join = style & PS_JOIN_MASK;
  if (!KnownLineStyle(lineStyle) || !KnownCap(cap) || !KnownJoin(join)) return nullptr;
  if (type != PS_GEOMETRIC && type != PS_COSMETIC) return nullptr;
  // A cosmetic pen is one pixel wide and of a solid colour.
  if (type == PS_COSMETIC && (width != 1 || brush->lbStyle != BS_SOLID)) return nullptr;
  // Checked while the width is still unsigned, so the later cast to int32_t cannot turn it
  // negative.
  if (width > kWidestPen) return nullptr;
  std::optional<BrushFill> fill = MakeBrushFill(brush->lbStyle, brush->lbColor, brush->lbHatch);
  if (!fill) return nullptr;
  auto pen = std::make_unique<PenObj>();
  pen->lineStyle = lineStyle;
  pen->geometric = type == PS_GEOMETRIC;
  pen->width = static_cast<int32_t>(width);
  pen->endCap = cap;
  pen->join = join;
  pen->fill = std::move(*fill);
  return pen;
}

}  // namespace
}  // namespace gdi

using gdi::GdiCall;

HPEN CreatePen(int32_t style, int32_t width, COLORREF color) {
  GdiCall call("CreatePen", {style, width, color});
  if (call.Injected()) return call.Answer(HPEN());
  if (style < 0 || !gdi::KnownLineStyle(static_cast<UINT>(style)) || width < 0 ||
      width > gdi::kWidestPen)
    return gdi::AnswerPen(call, nullptr);
  auto pen = std::make_unique<gdi::PenObj>();
  pen->lineStyle = static_cast<UINT>(style);
  // Widths 0 and 1 give a cosmetic pen, 2 and up a geometric one.
  pen->geometric = width > 1;
  pen->width = width;
  pen->fill.color = color;
  return gdi::AnswerPen(call, std::move(pen));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles) {
  // The record is built before the arguments are checked, so a null brush must be handled here; it
  // is logged as style -1.
  GdiCall call("ExtCreatePen", {style, width, brush ? int64_t{brush->lbStyle} : -1,
                                brush ? int64_t{brush->lbColor} : 0,
                                brush ? static_cast<int64_t>(brush->lbHatch) : 0, styleCount});
  if (call.Injected()) return call.Answer(HPEN());
  return gdi::AnswerPen(call, gdi::ExtendedPen(style, width, brush, styleCount, styles));
}

}  // namespace w32
