/*
 * Answers metric and settings queries from fixed desktop values that the hooks can replace. A
 * metric is looked up first among the overrides, then in the device's screen size, then in the
 * default table, and is 0 if none has it. Fonts and non-client sizes are whole records copied out
 * to the caller. All changeable values sit in one static MetricsState, which the hooks write under
 * the GDI mutex.
 */
#include "platform/win32/SystemMetrics.h"

#include <cstring>
#include <map>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GdiPrivate.h"

namespace w32 {
namespace {

constexpr UINT kNonClientMetricsSize = sizeof(NONCLIENTMETRICSA);
constexpr UINT kLogFontSize = sizeof(LOGFONTA);
constexpr const char* kSystemFace = "MS Sans Serif";
/// 8 points at 96 pixels per inch.
constexpr int32_t kSystemFontHeight = -11;

/// The fixed metrics of a 96-dpi classic desktop; the frames agree with the
/// window stand-in's (sizing frame 4, dialog frame 3, border 1, caption 19).
const std::map<int32_t, int32_t>& DefaultMetrics() {
  // The screen's width and height are absent because DefaultMetric takes them from the device.
  static const std::map<int32_t, int32_t> metrics = {
      {SM_CXVSCROLL, 16},   {SM_CYHSCROLL, 16},  {SM_CYCAPTION, 19},   {SM_CXBORDER, 1},
      {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 3},  {SM_CYDLGFRAME, 3},   {SM_CYVTHUMB, 16},
      {SM_CXHTHUMB, 16},    {SM_CXICON, 32},     {SM_CYICON, 32},      {SM_CYMENU, 19},
      {SM_CYVSCROLL, 16},   {SM_CXHSCROLL, 16},  {SM_CXFRAME, 4},      {SM_CYFRAME, 4},
      {SM_CXSMICON, 16},    {SM_CYSMICON, 16},   {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13},
  };
  return metrics;
}

LOGFONTA SystemFont(int32_t weight) {
  LOGFONTA font{};
  font.lfHeight = kSystemFontHeight;
  font.lfWeight = weight;
  font.lfCharSet = ANSI_CHARSET;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // Copies at most LF_FACESIZE - 1 bytes; the last byte stays zero from the initialization and
  // ends the name.
  std::strncpy(font.lfFaceName, kSystemFace, LF_FACESIZE - 1);
  return font;
}

// Caption and menu heights are one less than the system metrics (18 against 19), and the scroll
// sizes equal them (16). Change both places together.
NONCLIENTMETRICSA DefaultNonClientMetrics() {
  NONCLIENTMETRICSA m{};
  m.cbSize = kNonClientMetricsSize;
  m.iBorderWidth = 1;
  m.iScrollWidth = 16;
  m.iScrollHeight = 16;
  m.iCaptionWidth = 18;
  m.iCaptionHeight = 18;
  m.lfCaptionFont = SystemFont(FW_BOLD);
  m.iSmCaptionWidth = 12;
  m.iSmCaptionHeight = 15;
  m.lfSmCaptionFont = SystemFont(FW_BOLD);
  m.iMenuWidth = 18;
  m.iMenuHeight = 18;
  m.lfMenuFont = SystemFont(FW_NORMAL);
  m.lfStatusFont = SystemFont(FW_NORMAL);
  m.lfMessageFont = SystemFont(FW_NORMAL);
  return m;
}

// The member initializers are the defaults, so a newly built state is also the reset state.
struct MetricsState {
  std::map<int32_t, int32_t> overrides;
  NONCLIENTMETRICSA nonClient = DefaultNonClientMetrics();
  LOGFONTA iconTitleFont = SystemFont(FW_NORMAL);
};

MetricsState& State() {
  static MetricsState state;
  return state;
}

int32_t DefaultMetric(int32_t index) {
  const hooks::DeviceCaps caps = gdi::CurrentDeviceCaps();
  if (index == SM_CXSCREEN) return caps.horzRes;
  if (index == SM_CYSCREEN) return caps.vertRes;
  auto it = DefaultMetrics().find(index);
  return it == DefaultMetrics().end() ? 0 : it->second;
}

// A size of 0 means the caller did not state one.
bool SizeFits(UINT uiParam, UINT size) { return uiParam == 0 || uiParam == size; }

BOOL Refuse(gdi::GdiCall& call) {
  SetLastError(ERROR_INVALID_PARAMETER);
  return call.Answer(0);
}

}  // namespace

int32_t GetSystemMetrics(int32_t index) {
  gdi::GdiCall call("GetSystemMetrics", {index});
  const MetricsState& s = State();
  auto it = s.overrides.find(index);
  // Presence decides, not the value, so an override of 0 counts, and an override also wins over
  // the device's screen size.
  return call.Answer(it != s.overrides.end() ? it->second : DefaultMetric(index));
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* param, UINT winIni) {
  gdi::GdiCall call("SystemParametersInfoA", {action, uiParam, winIni});
  // An injected failure comes before the argument checks and does not go through Refuse, so no
  // invalid-parameter error is set here.
  if (call.Injected()) return call.Answer(0);
  if (!param) return Refuse(call);
  const MetricsState& s = State();
  if (action == SPI_GETNONCLIENTMETRICS) {
    auto* metrics = static_cast<NONCLIENTMETRICSA*>(param);
    // The caller's cbSize must be read before the copy overwrites it; a refused record stays
    // untouched.
    if (metrics->cbSize != kNonClientMetricsSize || !SizeFits(uiParam, kNonClientMetricsSize))
      return Refuse(call);
    *metrics = s.nonClient;
    // The stored record may carry any cbSize a test gave it, so the right one is put back after
    // the copy.
    metrics->cbSize = kNonClientMetricsSize;
    return call.Answer(1);
  }
  if (action == SPI_GETICONTITLELOGFONT) {
    // LOGFONTA has no size field, so uiParam is the only size to check.
    if (!SizeFits(uiParam, kLogFontSize)) return Refuse(call);
    *static_cast<LOGFONTA*>(param) = s.iconTitleFont;
    return call.Answer(1);
  }
  return Refuse(call);
}

namespace hooks {

void SetSystemMetric(int32_t index, int32_t value) {
  std::lock_guard lock(gdi::Mutex());
  State().overrides[index] = value;
}

void SetNonClientMetrics(const NONCLIENTMETRICSA& metrics) {
  std::lock_guard lock(gdi::Mutex());
  State().nonClient = metrics;
}

void SetIconTitleFont(const LOGFONTA& font) {
  std::lock_guard lock(gdi::Mutex());
  State().iconTitleFont = font;
}

void ResetSystemMetrics() {
  std::lock_guard lock(gdi::Mutex());
  // Drops the overrides and both records at once; the device's screen size is not part of this
  // state.
  State() = MetricsState();
}

}  // namespace hooks
}  // namespace w32
