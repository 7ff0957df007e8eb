/*
 * Answers the mapping and graphics mode calls for a device context. Each function opens a GdiCall
 * with its name and arguments, resolves the handle to a DcObj and returns through call.Answer,
 * with 0 when the handle does not resolve. The graphics mode is the one value kept in the context;
 * map mode and extents are fixed answers.
 */
#include "platform/win32/MapModes.h"

#include <utility>

#include "platform/win32/GdiPrivate.h"

namespace w32 {
namespace {

using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;

constexpr SIZE kUnitExtent{1, 1};

/// The extent calls: MM_TEXT keeps (1, 1) whatever is asked.
BOOL AnswerExtent(GdiCall& call, HDC dc, SIZE* out) {
  if (!gdi::Resolve<DcObj>(call, dc.value)) return call.Answer(0);
  // A null out is allowed and the call still succeeds. For the Set calls this is the previous
  // extent, which equals the current one as it never changes.
  if (out) *out = kUnitExtent;
  return call.Answer(1);
}

}  // namespace

int32_t SetMapMode(HDC dc, int32_t mode) {
  GdiCall call("SetMapMode", {LogValue(dc), mode});
  // Success answers the previous mode, which can be nothing but MM_TEXT.
  if (!gdi::Resolve<DcObj>(call, dc.value) || mode != MM_TEXT) return call.Answer(0);
  return call.Answer(MM_TEXT);
}

int32_t GetMapMode(HDC dc) {
  GdiCall call("GetMapMode", {LogValue(dc)});
  return call.Answer(gdi::Resolve<DcObj>(call, dc.value) ? MM_TEXT : 0);
}

int32_t SetGraphicsMode(HDC dc, int32_t mode) {
  GdiCall call("SetGraphicsMode", {LogValue(dc), mode});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return call.Answer(0);
  // Stores the new mode and answers the old one in one step. The checks come first, so a refused
  // mode leaves the context as it was.
  return call.Answer(std::exchange(context->state.graphicsMode, mode));
}

int32_t GetGraphicsMode(HDC dc) {
  GdiCall call("GetGraphicsMode", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  return call.Answer(context ? context->state.graphicsMode : 0);
}

// x and y go to the GdiCall and have no effect on the answer.
BOOL SetWindowExtEx(HDC dc, int32_t x, int32_t y, SIZE* previous) {
  GdiCall call("SetWindowExtEx", {LogValue(dc), x, y});
  return AnswerExtent(call, dc, previous);
}

BOOL SetViewportExtEx(HDC dc, int32_t x, int32_t y, SIZE* previous) {
  GdiCall call("SetViewportExtEx", {LogValue(dc), x, y});
  return AnswerExtent(call, dc, previous);
}

BOOL GetWindowExtEx(HDC dc, SIZE* extent) {
  GdiCall call("GetWindowExtEx", {LogValue(dc)});
  return AnswerExtent(call, dc, extent);
}

BOOL GetViewportExtEx(HDC dc, SIZE* extent) {
  GdiCall call("GetViewportExtEx", {LogValue(dc)});
  return AnswerExtent(call, dc, extent);
}

}  // namespace w32
