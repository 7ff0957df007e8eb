/*
 * Hands questions about the host's text formats to one installed services object, and gives fixed
 * answers when there is none. The pointer is read on every call, so installing or removing
 * services takes effect at the next one. Whoever installs an object must remove it before it dies,
 * since nothing here tracks its lifetime.
 */
#include "foundation/strings/VHostTextServices.h"

#include "foundation/strings/VString.h"

namespace {

VHostTextServices* gServices = nullptr;

}  // namespace

void SetHostTextServices(VHostTextServices* services) { gServices = services; }

VHostTextServices* GetHostTextServices() { return gServices; }

namespace host_text {

// Null has two causes, no services or a host without the routine, so callers test the result
// before calling it.
HostDateRoutine DateFormatter() { return gServices ? gServices->GetDateFormatter() : nullptr; }
HostTimeRoutine TimeFormatter() { return gServices ? gServices->GetTimeFormatter() : nullptr; }
HostTextRoutine NumberFormatter() { return gServices ? gServices->GetNumberFormatter() : nullptr; }
HostTextRoutine TextFormatter() { return gServices ? gServices->GetTextFormatter() : nullptr; }

void GetYearPivot(int32_t* pivot, int32_t* century) {
  if (gServices) {
    gServices->GetTwoDigitYearPivot(pivot, century);
    return;
  }
  *pivot = 0;
  *century = 0;
}

bool ParseTime(VString& text, int32_t* seconds) {
  if (gServices) return gServices->ParseTime(text, seconds);
  *seconds = 0;
  return false;
}

void FormatTime(int32_t seconds, int32_t format, VString& out) {
  if (gServices) {
    gServices->FormatTimeText(seconds, format, out);
    return;
  }
  out.Clear();
}

}  // namespace host_text
