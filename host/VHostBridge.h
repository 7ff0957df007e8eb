#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VFileSystemItem;
class VHostCallBlock;
class VString;

/// The host's call-back: a selector (a signed 16-bit number, sign-extended)
/// and the block that carries the service's arguments and results. Its own
/// answer is not used.
using HostCallBack = void (*)(int32_t selector, VHostCallBlock* block);

/// Selectors of the host services called so far.
enum HostSelector : int32_t {
  kFormatTimeSelector = 47,
  kParseTimeTextSelector = 61,
  kFetchFormattersSelector = 401,
  kGetYearPivotSelector = 531,
  kGetLookIndexSelector = -164,
  kGetPreferencesFolderSelector = -115,
  kShowAlertSelector = -249,
  kGetNameByNumberSelector = -505,
};

/// The host's formatting routines (selector 401): a table of six 32-bit
/// entries that the host fills with tokens of its routines, 0 for none. Texts
/// are a count byte and at most 255 Mac characters in a 256-byte buffer; the
/// date record is day, month and year as 16-bit numbers in the machine's
/// order.
enum HostFormatterEntry : int32_t {
  kFormattersPresentEntry = 0,
  kDateFormatterEntry = 1,
  kTimeFormatterEntry = 2,
  kNumberFormatterEntry = 4,
  kTextFormatterEntry = 5,
  kFormatterEntryCount = 6,
};
using HostDateRoutine = void (*)(const uint8_t* date, uint8_t* text, int16_t format);
using HostTimeRoutine = void (*)(int32_t seconds, uint8_t* text, int16_t format);
/// Rewrites the text in place by the format text.
using HostTextRoutine = void (*)(uint8_t* text, const uint8_t* format);

/// The plug-in's side of the host interface: it keeps the host's call-back
/// and offers one wrapper per host service. Every wrapper zeroes a block,
/// writes only the fields its selector reads, calls, and reads its results
/// only when the error field says the call succeeded.
class VHostBridge : public VStreamable {
 public:
  /// Calls the host. Without a call-back the call is refused: the block's
  /// error field is set to -1 and nothing else changes.
  static void Call(int32_t selector, VHostCallBlock* block);

  /// Selector 61: the time of day the host reads in the text (its first 82
  /// characters, in the Mac set). False when the host cannot read it; the
  /// seconds are then 0 and the caller's time stays null.
  static bool ParseTimeText(VString& text, int32_t* seconds);
  /// Selector 47: the host's text of the time in its format number; an
  /// empty text when the host fails.
  static void FormatTime(int32_t seconds, int32_t format, VString& out);
  /// Selector 531: the host's two-digit-year pivot and century; both 0 (no
  /// pivot) when the host fails.
  static void GetYearPivot(int32_t* pivot, int32_t* century);
  /// Selector -164: the appearance index in which the host wants standard
  /// elements drawn (0 Macintosh, 1 or 2 Windows, 3 or 4 picture-based);
  /// -1 when the host fails. Callers take any index outside 0 to 4 as 2.
  static int32_t GetLookIndex();
  /// Selector -115: a new item (the caller's) for the host's preferences
  /// folder, from the path the host writes into a 260-byte buffer in the
  /// Windows set; null when the host fails.
  static VFileSystemItem* GetPreferencesFolder();
  /// Selector -249: the host shows the text (its first 255 characters, in
  /// the Mac set) in an alert.
  static void ShowAlert(VString& text);
  /// Selector -505: the host's name with that number (a Mac text); the
  /// string is set null when the host fails.
  static void GetNameByNumber(int32_t number, VString& out);

  /// Start-up hands the bridge the host's call-back; until start-up exists,
  /// tests install the stand-in host's here. Null removes it.
  static void InstallCallBack(HostCallBack callBack);
};
