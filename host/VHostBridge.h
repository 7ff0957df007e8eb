#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/ToolboxTypes.h"

class PointerList;
class VFolderItem;
class VHostCallBlock;
class VHostResourceFile;
class VMacResourceFile;
class VString;

/// The host's call-back: a selector (a signed 16-bit number, sign-extended)
/// and the block that carries the service's arguments and results. Its own
/// answer is not used.
using HostCallBack = void (*)(int32_t selector, VHostCallBlock* block);

/// Selectors of the host services called so far. The host's notices to
/// the plug-in reuse some of these numbers: they are VPackage's own.
enum HostSelector : int32_t {
  kModuleAnnouncementSelector = -433,
  kBridgeStartSelector = -56,
  kExtraResourceFileSelector = -334,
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

/// Offsets in the host's start-up record.
enum StartupRecordField : int32_t {
  kStartupInterfaceLevel = 0,  // i16
  kStartupCallBack = 12,       // token of the host's call-back
  kStartupAnswer = 16,         // i32 the package writes
};

/// The plug-in's side of the host interface: it keeps the host's call-back,
/// what the host said of itself at start-up and the resource files the
/// plug-in reads, and offers one wrapper per host service. Every wrapper
/// zeroes a block, writes only the fields its selector reads, calls, and
/// reads its results only when the error field says the call succeeded.
class VHostBridge : public VStreamable {
 public:
  /// The host's flags from start-up; A and B come from the word at 266, C,
  /// D and E from the word at 272.
  enum HostFlag : int32_t { kFlagA = 0, kFlagB, kFlagC, kFlagD, kFlagE, kFlagCount };

  /// Keeps the call-back named in the start-up record (for as long as the
  /// process runs, beyond the bridge), then runs Initialize.
  explicit VHostBridge(const uint8_t* startupRecord);
  /// Deletes the dialog list and every resource file the bridge made,
  /// including the plug-in's resource file global.
  ~VHostBridge() override;
  VHostBridge(const VHostBridge&) = delete;
  VHostBridge& operator=(const VHostBridge&) = delete;

  /// Selector -56: the host's version, flags, texts and resource file;
  /// replaces whatever an earlier call made.
  void Initialize();

  /// The call-back a start-up record names, or null.
  static HostCallBack CallBackFromRecord(const uint8_t* startupRecord);

  bool GetFlag(HostFlag flag) const { return flags_[flag] != 0; }
  /// The 32-bit word the host answered; its low 16 bits are the version.
  uint32_t GetHostVersion() const { return hostVersion_; }
  VUniStr255& GetFirstHostText() { return firstHostText_; }
  VUniStr255& GetSecondHostText() { return secondHostText_; }
  /// The host's own resource file, searched alone.
  VMacResourceFile* GetHostFileResources() const { return hostFileResources_; }
  /// The resource file the host keeps for the plug-in.
  VHostResourceFile* GetHostResourceFile() const { return hostResourceFile_; }
  /// Selector -334 (open): the extra resource file, or null when the host
  /// has none.
  VMacResourceFile* OpenExtraResourceFile();
  /// Forgets the extra file, then selector -334 (close).
  void CloseExtraResourceFile();

  /// Calls the host. Without a call-back the call is refused: the block's
  /// error field is set to -1 and nothing else changes.
  static void Call(int32_t selector, VHostCallBlock* block);

  /// A text slot is a 16-bit length and a 32-bit porting-layer handle, in
  /// the machine's order. Puts the text in (at most 31999 Mac characters):
  /// an empty text leaves length 0 and no handle; a handle already in the
  /// slot is resized and reused.
  static void TextToHostText(VString& text, uint8_t* slot);
  /// The slot's text; cleared when the length is 0 or there is no handle.
  static void TextFromHostText(VString& out, const uint8_t* slot);
  /// The text as Mac characters without a terminator in a new handle (the
  /// caller's), at most 31999 of them; 0 when none could be made.
  static ToolboxHandle TextToNewHandle(VString& text);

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
  static VFolderItem* GetPreferencesFolder();
  /// Selector -249: the host shows the text (its first 255 characters, in
  /// the Mac set) in an alert.
  static void ShowAlert(VString& text);
  /// Selector -505: the host's name with that number (a Mac text); the
  /// string is set null when the host fails.
  static void GetNameByNumber(int32_t number, VString& out);

 private:
  /// Drops the plug-in's resource file the bridge made, and the global
  /// when it still names that file.
  void ForgetPlugInResourceFile();

  uint8_t flags_[kFlagCount] = {};
  uint32_t hostVersion_ = 0;
  VUniStr255 firstHostText_;
  VUniStr255 secondHostText_;
  VMacResourceFile* hostFileResources_ = nullptr;
  VMacResourceFile* extraResourceFile_ = nullptr;
  VHostResourceFile* hostResourceFile_ = nullptr;
  VMacResourceFile* plugInResourceFile_ = nullptr;
};

/// The one bridge; null before start-up and after shut-down.
extern VHostBridge* gHostBridge;
/// Every open host-form dialog; made and deleted with the bridge.
extern PointerList* gDialogList;
