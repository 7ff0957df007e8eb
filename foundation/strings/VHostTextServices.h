#pragma once

#include <cstdint>

class VString;

// The host's formatting routines. Texts are a count byte and at most 255
// Mac characters in a 256-byte buffer; the date record is day, month and
// year as 16-bit numbers in the machine's order.
using HostDateRoutine = void (*)(const uint8_t* date, uint8_t* text, int16_t format);
using HostTimeRoutine = void (*)(int32_t seconds, uint8_t* text, int16_t format);
/// Rewrites the text in place by the format text.
using HostTextRoutine = void (*)(uint8_t* text, const uint8_t* format);

/// What strings and values ask of the host about text: its formatting
/// routines, its pivot for two-digit years, and its reading and writing of
/// times. The host bridge answers while it lives.
class VHostTextServices {
 public:
  /// The host's routine, fetched before every use; null when the host has
  /// none.
  virtual HostDateRoutine GetDateFormatter() = 0;
  virtual HostTimeRoutine GetTimeFormatter() = 0;
  virtual HostTextRoutine GetNumberFormatter() = 0;
  virtual HostTextRoutine GetTextFormatter() = 0;
  /// The host's two-digit-year pivot and century; both 0 (no pivot) when
  /// the host gives none.
  virtual void GetTwoDigitYearPivot(int32_t* pivot, int32_t* century) = 0;
  /// The time of day the host reads in the text; false, seconds 0, when it
  /// cannot read it.
  virtual bool ParseTime(VString& text, int32_t* seconds) = 0;
  /// The host's text of the time in its format number; empty when the host
  /// fails.
  virtual void FormatTimeText(int32_t seconds, int32_t format, VString& out) = 0;

 protected:
  ~VHostTextServices() = default;
};

/// Installs the services (not owned); null removes them.
void SetHostTextServices(VHostTextServices* services);
/// The installed services; null when there are none.
VHostTextServices* GetHostTextServices();

// What strings and values ask, of the installed services. With none (no
// host to call) there are no routines and no pivot, no text reads as a
// time, and a time's text is empty.
namespace host_text {

HostDateRoutine DateFormatter();
HostTimeRoutine TimeFormatter();
HostTextRoutine NumberFormatter();
HostTextRoutine TextFormatter();
void GetYearPivot(int32_t* pivot, int32_t* century);
bool ParseTime(VString& text, int32_t* seconds);
void FormatTime(int32_t seconds, int32_t format, VString& out);

}  // namespace host_text
