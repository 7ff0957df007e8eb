#pragma once

#include <cstdint>

#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VUniStr.h"
#include "services/VFileTypeMap.h"

class PointerList;
class VPoint;
class VShape;
class VResourceFile;
class VFileItem;
class VFolderItem;
class VString;
class VKeyStroke;
class VDateRef;
class VTimeRef;

namespace tbport {
struct MainWindowRecord;
}

namespace w32 {
struct ENUMLOGFONTA;
}

/// The kinds of Windows the system tells apart.
enum VSystemKind : int32_t {
  kSystemUnknown = 0,
  kSystemWin32s = 1,
  kSystemNT3 = 2,
  kSystemWindows3 = 3,  // the Windows 95 platform at major version 3
  kSystemNT4 = 4,
  kSystemWindows95 = 5,  // Windows 95, 98 or Me
  kSystemWindows2000 = 6,
  kSystemXpOrLater = 7,
};

/// What the framework asks of the machine it runs on: which Windows it is,
/// the clock, the user's locale, the fonts, the file-type map and alerts.
/// One instance exists, made at start-up and reached through gEnvironment.
/// It is the locale of strings and values while it lives: each environment
/// installs itself when made, and deleting the installed one installs the
/// newest one still alive, if any.
class VEnvironment : public VStreamable, public VLocale {
 public:
  /// The number of colours kept for the colour dialog.
  static constexpr int32_t kCustomColorCount = 16;

  /// Reads the user's locale, decides the system kind, finds the host's
  /// main-window record and starts COM. The file-type map and the font
  /// lists stay empty until their loads run.
  VEnvironment();
  VEnvironment(const VEnvironment&) = delete;
  VEnvironment& operator=(const VEnvironment&) = delete;
  /// Deletes the font record list with its records and ends COM.
  ~VEnvironment() override;

  /// Fills the file-type map from the 'FMAP' resources of the plug-in's
  /// resource file; false when memory ran out (true without a file).
  bool LoadFileTypeMap();
  /// Fills both font-name lists from the fonts of the screen and of the
  /// default printer, sorted; false when memory ran out for a name.
  bool LoadFontsAndPrinter();
  /// Adds one enumerated font family: its name to the lists and a copy of
  /// the record to the font record list. On the printer pass a name the
  /// screen already listed is dropped. False when a list could not take
  /// the name.
  bool AddFontFamily(const w32::ENUMLOGFONTA& font, bool printerPass);

  /// The kind of Windows (a VSystemKind; the porting layer's answer may lie
  /// beyond them, from 4096 up). Asked of the porting layer while it is
  /// still unknown (0).
  static int32_t GetSystemKind();

  /// low plus a pseudo-random offset from 0 to |high - low| - 1 (low itself
  /// when the two are equal), from the porting layer's random numbers; the
  /// offset goes upward from low whichever of the two is larger. The sum
  /// wraps to 32 bits. Foundation's RandomInRange does the work.
  static int32_t RandomInRange(int32_t low, int32_t high);

  /// Sixtieths of a second since the system started.
  uint32_t ElapsedTicks();
  /// The local date and time now.
  void GetLocalDateTime(VDateTimeRecord& record) override;
  /// Sets the date (day, month, year) and the time (to the second) to the
  /// local clock's.
  void GetNow(VDateRef& date, VTimeRef& time);
  /// Seconds from 1970-01-01 00:00 to the local clock's time, counted in 32
  /// bits (right until 2106).
  uint32_t GetLocalSeconds();
  /// The universal time now as the two halves of a FILETIME.
  void GetSystemFileTime(uint32_t& high, uint32_t& low);
  /// Sets offset to the seconds local time is ahead of universal time (east
  /// of Greenwich positive), daylight saving left out.
  void GetUtcOffset(VTimeRef& offset);
  /// Shift a local date and time to universal time and back by the offset,
  /// or by the present one when offset is null. Daylight saving is left out
  /// of the reading; nothing changes when the result is no time the C
  /// run-time can show.
  void LocalToUniversal(VDateRef& date, VTimeRef& time, VTimeRef* offset);
  void UniversalToLocal(VDateRef& date, VTimeRef& time, VTimeRef* offset);
  /// Sets text to the user's text for true or for false.
  void GetBooleanText(VString& text, bool value) override;
  /// The user's name of the day (0 Sunday to 6 Saturday), full or
  /// abbreviated, asked of the locale each time; another day, or a locale
  /// without the name, empties name.
  static void GetDayName(int32_t day, bool abbreviated, VString& name);
  /// The same for a month, 1 January to 12 December.
  static void GetMonthName(int16_t month, bool abbreviated, VString& name);
  /// The user's first day of the week: 0 Sunday to 6 Saturday.
  int32_t GetFirstDayOfWeek() const { return firstDayOfWeek_; }

  // --- Mouse, keys and clicks ---
  /// The mouse on the screen.
  void GetMousePosition(int32_t& horizontal, int32_t& vertical) const;
  /// The left or the right button is down. Asking for the left button takes
  /// one step of the test timeline.
  bool IsMouseButtonDown() const;
  /// The one button is down (any bit of its state, so a press since the
  /// last query counts too). Asking for the left takes a timeline step.
  bool IsLeftButtonDown() const;
  bool IsRightButtonDown() const;
  /// A key is down: any key with a character, a function or an editing
  /// role, and unless modifiers are ignored Shift, Control, Alt, the lock
  /// keys and the Windows keys too.
  bool IsAnyKeyDown(bool ignoreModifiers) const;
  /// A new key stroke (the caller's) for a key-down event the host holds,
  /// taken from its queue; null when there is none, or when modifiers are
  /// to be ignored and the event has some (it stays queued then).
  VKeyStroke* GetKeyEvent(bool ignoreModifiers);
  bool IsShiftDown() const;
  bool IsControlDown() const;
  bool IsAltDown() const;
  /// The porting layer's double-click interval, in ticks.
  uint32_t GetDoubleClickInterval() const;
  /// The click number of a mouse-down at (h, v) at `when` (ticks): 1 for a
  /// single click, 2 for a double click and so on; 0 for a mouse-up, which
  /// changes nothing. The event state passes its own fields.
  int32_t CountClicks(bool mouseUp, int32_t horizontal, int32_t vertical, uint32_t when);
  // --- end of mouse, keys and clicks ---

  void GetLastClickPosition(int32_t& horizontal, int32_t& vertical) const {
    horizontal = lastClickH_;
    vertical = lastClickV_;
  }
  /// The host's application instance; 0 without a main-window record.
  uint32_t GetApplicationInstance() const;
  /// The host's main window: the record's, or without a record the
  /// top-level window of the foreground window; 0 when there is none.
  uint32_t GetMainWindow() const;
  /// The main window's client area on the screen; empty (0, 0, 0, 0)
  /// without a main window.
  void GetMainWindowRect(VShape& rect) const;
  /// (0, 0) with the screen's size less one each way; true.
  bool GetScreenRect(VShape& rect) const;
  /// The screen's width and height less one, as GetScreenRect gives them.
  static int32_t GetScreenWidth();
  static int32_t GetScreenHeight();
  /// Where a zoomed window fits inside the main window's client area (in
  /// its coordinates), given the window's frame insets (the native window's
  /// GetFrameInsets): 5 pixels clear of the frame all round, below the menu
  /// bar.
  void GetWindowFitRect(int32_t insetLeft, int32_t insetTop, int32_t insetRight,
                        int32_t insetBottom, VShape& rect) const;
  /// The active screen that shows the most of the rectangle; the main
  /// device unless another shows strictly more.
  uint32_t GetDeviceForRect(const VShape& rect) const;
  /// The first active screen whose bounds hold the point; 0 for none.
  uint32_t GetDeviceAtPoint(const VPoint& point) const;
  /// The 16 colours (COLORREF values) the colour dialog offers the user,
  /// kept between calls.
  const uint32_t* GetCustomColors() const { return customColors_; }
  /// Runs the colour dialog on the colour (a COLORREF); true, with the
  /// colour replaced, only when the user confirmed a different one. The
  /// custom colours the user edits are kept either way.
  bool ChooseColor(uint32_t& color);
  /// Loads and activates the keyboard layout for the input method and puts
  /// the foreground window's input in native full-shape mode; 0 and -2 do
  /// nothing.
  void SelectKeyboardLayout(int32_t layout);
  /// Whether QuickTime runs, asked each time: it starts after the
  /// environment.
  bool HasQuickTime() const;
  /// The porting layer's audible alert.
  void Beep() const;

  /// The porting layer's face name of a font number; empty for a number it
  /// does not know.
  static void FontNameFromId(int16_t number, VString& name);

  /// All font names when allFonts, else the scalable ones: the list itself.
  VTextArray& GetFontNames(bool allFonts) { return allFonts ? allFonts_ : scalableFonts_; }

  /// Shows the string of the list as a host alert; nothing for an empty or
  /// missing string.
  void ShowAlertString(VResourceFile* file, int16_t listId, int16_t index);
  /// Shows the text as a host alert.
  void ShowAlert(VString& text);
  /// A new file item (the caller's) for the running program; null when the
  /// system cannot say which it is.
  VFileItem* GetApplicationFile();

  // --- File dialogs ---
  /// The open dialog described by the file's 'FGET' resource of the id: a
  /// new file item (the caller's) for the file chosen, or null. The filter
  /// the user chose goes to filterIndex (when given), on a cancel too.
  VFileItem* RunOpenDialog(VResourceFile& file, int16_t id, int16_t* filterIndex);
  /// The same with the 'FGET' resource of the name.
  VFileItem* RunOpenDialogNamed(VResourceFile& file, VString& name, int16_t* filterIndex);
  /// The save dialog of the 'FPUT' resource, proposing the item (or null).
  VFileItem* RunSaveDialog(VFileItem* item, VResourceFile& file, int16_t id,
                           int16_t* filterIndex);
  VFileItem* RunSaveDialogNamed(VFileItem* item, VResourceFile& file, VString& name,
                                int16_t* filterIndex);
  /// The folder browser with the text as its title: a new folder item or null.
  VFolderItem* RunFolderDialog(VString& text);
  /// Keeps the browser's item-id list (or null), freeing the one kept before
  /// through the shell allocator.
  void SetLastFolderIdList(void* list);
  // --- end of file dialogs ---

  // The file-type map (VFileTypeMap tells the rules).
  uint32_t ExtensionOfType(uint32_t type) { return fileTypes_.ExtensionOfType(type); }
  uint32_t TypeOfExtension(uint32_t extension) { return fileTypes_.TypeOfExtension(extension); }
  uint32_t AliasOfType(uint32_t type) { return fileTypes_.AliasOfType(type); }
  uint32_t MapTypeCode(uint32_t code, bool flag, VString* name) {
    return fileTypes_.MapTypeCode(code, flag, name);
  }
  bool IsKnownType(uint32_t type) { return fileTypes_.IsKnownType(type); }
  bool GetTypeFlag(uint32_t type) { return fileTypes_.GetTypeFlag(type); }
  int32_t AddFileType(uint32_t type, uint32_t extension, uint32_t alias) {
    return fileTypes_.AddFileType(type, extension, alias);
  }
  uint32_t AddTypeForAlias(uint32_t alias) { return fileTypes_.AddTypeForAlias(alias); }
  uint32_t AddTypeForExtension(uint32_t extension) {
    return fileTypes_.AddTypeForExtension(extension);
  }
  void RemoveFileType(uint32_t type) { fileTypes_.RemoveFileType(type); }
  uint32_t ExtensionOfName(VString& name) { return VFileTypeMap::ExtensionOfName(name); }
  void NormalizeExtension(uint32_t* code) { VFileTypeMap::NormalizeExtension(code); }

  char16_t GetDecimalSeparator() const override { return decimalSeparator_; }
  char16_t GetGroupingSeparator() const override { return groupingSeparator_; }
  char16_t GetDateSeparator() const override { return dateSeparator_; }
  char16_t GetTimeSeparator() const override { return timeSeparator_; }
  /// A VDateOrder code: 0, 1 or 2.
  int32_t GetDateOrder() const override { return dateOrder_; }
  /// Appended to times on a 12-hour clock: a space, then the locale's text
  /// (empty when the locale has none).
  VUniStr8& GetAmSuffix() override { return amSuffix_; }
  VUniStr8& GetPmSuffix() override { return pmSuffix_; }

 private:
  void LoadLocaleSettings();
  /// Moves the date and time by `seconds` as LocalToUniversal says.
  static void ShiftDateTime(VDateRef& date, VTimeRef& time, int64_t seconds);
  /// The present offset of local time from universal time, in seconds.
  static int64_t PresentUtcOffset();
  /// Both texts from the plug-in's resources; false when they are missing.
  bool LoadBooleanTexts();
  void SortFontNames();
  /// The default printer's faces the screen did not list; true without a
  /// printer.
  bool EnumeratePrinterFonts();

  const tbport::MainWindowRecord* mainWindowRecord_ = nullptr;
  // The item-id list of the folder last chosen, the shell allocator's
  // block: freed when replaced and when the environment goes.
  void* lastFolderIdList_ = nullptr;
  uint32_t customColors_[kCustomColorCount] = {};  // COLORREF values
  VFileTypeMap fileTypes_;
  VTextArray allFonts_;
  VTextArray scalableFonts_;
  int32_t lastClickH_ = 0;
  int32_t lastClickV_ = 0;
  uint32_t lastClickTime_ = 0;
  int32_t clickCount_ = 0;
  char16_t decimalSeparator_ = u'.';
  char16_t groupingSeparator_ = u',';
  char16_t dateSeparator_ = u'/';
  char16_t timeSeparator_ = u':';
  int32_t dateOrder_ = kMonthDayYear;
  int32_t firstDayOfWeek_ = 0;  // 0 Sunday
  VUniStr8 amSuffix_;
  VUniStr8 pmSuffix_;
  VUniStr15 falseText_;
  VUniStr15 trueText_;

 public:
  // --- Font numbers and the caret interval ---
  /// The porting layer's font number of a face name; 0 for a name that is
  /// no face. FontNameFromId gives the name back.
  static int16_t FontIdFromName(VString& name);
  /// The porting layer's caret-blink interval, in ticks.
  uint32_t GetBlinkInterval() const;

  // --- Help tips and lock keys ---
  /// Ticks the mouse rests on a control before its tip shows.
  uint32_t GetHelpTipDelay() const;
  /// The lock keys' toggles as the keyboard holds them now.
  bool IsCapsLockOn() const;
  bool IsNumLockOn() const;

  // --- Character classes ---
  /// The classes CharInClass tells apart.
  enum CharClass : int32_t {
    kCharClassPrintable = 0,
    kCharClassAlphanumeric = 1,
    kCharClassAlphabetic = 2,
    kCharClassIdentifier = 3,
    kCharClassIdentifierStart = 4,
    kCharClassDigit = 5,
  };
  /// Whether an 8-bit character of the Mac character set belongs to a
  /// CharClass; false for any other class.
  static bool CharInClass(uint8_t character, int32_t charClass);

  // --- Menu bar ---
  /// The system's menu-bar height in pixels (SM_CYMENU).
  int32_t GetMenuBarHeight() const;
};

/// The one environment; null before start-up and after shut-down.
extern VEnvironment* gEnvironment;

/// The font records: blocks of gBlockHeap, each beginning with a LOGFONTA.
/// Enumeration adds 156-byte ENUMLOGFONTA copies. Made with the first font,
/// deleted with its records by the environment's destructor; null otherwise.
extern PointerList* gFontRecordList;
