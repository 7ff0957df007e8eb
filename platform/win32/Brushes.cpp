/*
 * Builds brush objects from a style, a colour and a hatch value. The create functions follow one
 * path: they open a GdiCall with their arguments, answer null at once if it is injected, let
 * MakeBrushFill check the values and let AnswerBrush register the brush. An empty fill stands for
 * refused values and becomes a null handle with ERROR_INVALID_PARAMETER.
 */
#include "platform/win32/Brushes.h"

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GdiPrivate.h"

namespace w32 {
namespace gdi {

std::optional<BrushFill> MakeBrushFill(UINT style, COLORREF color, uintptr_t hatch) {
  BrushFill fill;
  fill.style = style;
  fill.color = color;
  switch (style) {
    case BS_SOLID:
    case BS_NULL:
      return fill;
    case BS_HATCHED:
      // The value is unsigned, so this one upper bound covers the whole range check.
      if (hatch > static_cast<uintptr_t>(HS_DIAGCROSS)) return std::nullopt;
      fill.hatch = static_cast<int32_t>(hatch);
      return fill;
    case BS_PATTERN: {
      // Bitmap handles are 32 bits wide; cutting a larger value down could make it name some other
      // bitmap.
      if (hatch > UINT32_MAX) return std::nullopt;
      const auto* bitmap = Find<BitmapObj>(static_cast<uint32_t>(hatch));
      if (!bitmap) return std::nullopt;
      fill.pattern = std::make_shared<const Surface>(bitmap->surface);
      return fill;
    }
    default:
      return std::nullopt;
  }
}

namespace {

HBRUSH AnswerBrush(GdiCall& call, std::optional<BrushFill> fill) {
  if (!fill) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return call.Answer(HBRUSH());
  }
  auto brush = std::make_unique<BrushObj>();
  brush->fill = std::move(*fill);
  return call.Answer(HBRUSH(AddObject(std::move(brush))));
}

}  // namespace
}  // namespace gdi

using gdi::GdiCall;
using gdi::LogValue;

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiCall call("CreateSolidBrush", {color});
  if (call.Injected()) return call.Answer(HBRUSH());
  return gdi::AnswerBrush(call, gdi::MakeBrushFill(BS_SOLID, color, 0));
}

HBRUSH CreateHatchBrush(int32_t style, COLORREF color) {
  GdiCall call("CreateHatchBrush", {style, color});
  if (call.Injected()) return call.Answer(HBRUSH());
  if (style < 0) return gdi::AnswerBrush(call, std::nullopt);
  return gdi::AnswerBrush(call,
                          gdi::MakeBrushFill(BS_HATCHED, color, static_cast<uintptr_t>(style)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  GdiCall call("CreatePatternBrush", {LogValue(bitmap)});
  if (call.Injected()) return call.Answer(HBRUSH());
  // This exit bypasses AnswerBrush, so ERROR_INVALID_PARAMETER is not set here.
  if (!gdi::Resolve<gdi::BitmapObj>(call, bitmap.value)) return call.Answer(HBRUSH());
  return gdi::AnswerBrush(call, gdi::MakeBrushFill(BS_PATTERN, 0, bitmap.value));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // The arguments are recorded before the null check below. A style of -1 marks a null pointer,
  // since a widened UINT is never negative.
  GdiCall call("CreateBrushIndirect", {brush ? int64_t{brush->lbStyle} : -1,
                                       brush ? int64_t{brush->lbColor} : 0,
                                       brush ? static_cast<int64_t>(brush->lbHatch) : 0});
  if (call.Injected()) return call.Answer(HBRUSH());
  if (!brush) return gdi::AnswerBrush(call, std::nullopt);
  return gdi::AnswerBrush(call, gdi::MakeBrushFill(brush->lbStyle, brush->lbColor, brush->lbHatch));
}

}  // namespace w32
