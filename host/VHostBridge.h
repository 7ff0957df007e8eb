#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VHostTextServices.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/ToolboxTypes.h"

class PointerList;
class VFileItem;
class VFolderItem;
class VPictureRecorder;
class VPanePlace;
class VPictureData;
class VValue;
struct VDateRecord;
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
  // Values, variables and fields.
  kReadVariableSelector = -19,
  kReadInterprocessVariableSelector = -125,
  kWriteVariableSelector = -20,
  kWriteInterprocessVariableSelector = -126,
  kReadFieldSelector = -17,
  kWriteFieldSelector = -18,
  kFieldInfoSelector = -12,
  kReleaseHostValueSelector = 410,
  kResolveVariableSelector = -513,
  // Methods.
  kResolveMethodSelector = -117,
  kCallMethodSelector = -118,
  // Pictures.
  kConvertPictureSelector = 254,
  // Tables, fields, records, numbering maps, variables and watches.
  kCountTablesSelector = -9,
  kCountFieldsSelector = -10,
  kTableInfoSelector = -11,
  kFieldPropertiesSelector = -131,
  kParseReferenceSelector = -50,
  kPickFieldInTableSelector = 48,
  kPickFieldSelector = 49,
  kDefaultTableSelector = -523,
  kTableQuery40Selector = -40,
  kTableQuery533Selector = -533,
  kTouchFieldSelector = -512,
  kFieldQuery510Selector = -510,
  kCountSelectedRecordsSelector = -6,
  kGotoSelectedRecordSelector = -5,
  kRecordNumberSelector = -73,
  kService2Selector = -2,
  kService13Selector = -13,
  kService14Selector = -14,
  kService51Selector = -51,
  kNotify65Selector = -65,
  kNumberingMapActiveSelector = -301,
  kMapFieldNumbersSelector = -383,
  kMapFieldNumbersBackSelector = -303,
  kMapTableNumberSelector = -382,
  kMapTableNumberBackSelector = -302,
  kService306Selector = -306,
  kService514Selector = -514,
  kVariableOperation511Selector = -511,
  kService532Selector = 532,
  kWatchVariableSelector = 500,
  kWatchFieldSelector = 501,
  kWatchWithCallbackSelector = 502,
  kStopWatchingSelector = 503,

  // Expressions and the names of the host's language.
  kCheckExpressionSelector = -248,
  kTokenizeSelector = -82,
  kReleaseTokensSelector = -83,
  kEvaluateTokensSelector = -84,
  kReleaseEvaluatedSelector = -410,
  kSwapTokensSelector = -162,
  kTokensToTextSelector = -185,
  kEvaluateTextSelector = -31,
  kNumberFromName506Selector = -506,
  kNameFromNumber507Selector = -507,
  kNumberFromName508Selector = -508,
  kNameFromNumber509Selector = -509,
  kCompareWithWildcardSelector = -60,

  // Processes and events.
  kGetCurrentProcessSelector = -91,
  kDelayProcessSelector = -89,
  kYieldSelector = -93,
  kYieldOnceSelector = -122,
  kStartProcessSelector = -158,
  kService87Selector = -87,
  kService88Selector = -88,
  kService97Selector = -97,
  kService92Selector = -92,
  kService86Selector = -86,
  kBeginModalTrackingSelector = -143,
  kEndModalTrackingSelector = -144,
  kService102Selector = -102,
  kService103Selector = -103,
  kService104WaitSelector = -104,
  kService104NoWaitSelector = -120,
  kService105Selector = -105,
  kBeforePrintDialogSelector = 554,
  kGetNextEventSelector = 361,
  kEventAvailableSelector = 362,

  // Windows and the host's user interface.
  kConfirmSelector = -250,
  kRequestSelector = -407,
  kShowHelpTipSelector = -305,
  kService307Selector = -307,
  kService418Selector = -418,
  kService419Selector = -419,
  kService421Selector = -421,
  kService422Selector = -422,
  kService178Selector = -178,
  kService179Selector = -179,
  kService535Selector = 535,
  kService357Selector = -357,
  kGetShapeRecordSelector = 180,
  kService524Selector = 524,

  // Folders, documents and the host's entry points.
  kGetHostPathSelector = -411,
  kGetHostPath427Selector = -427,
  kGetHostPath335Selector = -335,
  kHasDocumentSelector = -127,
  kStoreDocumentSelector = -101,
  kFetchDocumentSelector = -100,
  kGetTextServiceEntrySelector = 184,

  // Services nothing in the plug-in calls yet.
  kService1Selector = -1,
  kService3Selector = -3,
  kService4Selector = -4,
  kService43Selector = -43,
  kService44Selector = -44,
  kService80Selector = -80,
  kService90Selector = -90,
  kService106Selector = -106,
  kService107Selector = -107,
  kService108Selector = -108,
  kGetListEntry112Selector = -112,
  kService137Selector = -137,
  kService142Selector = -142,
  kService147Selector = -147,
  kService148Selector = -148,
  kService149Selector = -149,
  kService150Selector = -150,
  kService151Selector = -151,
  kService152Selector = -152,
  kService181Selector = -181,
  kService183Selector = -183,
  kService255Selector = -255,
  kService264Selector = -264,
  kService344Selector = -344,
  kService345Selector = -345,
  kService354Selector = -354,
  kService355Selector = -355,
  kService356Selector = -356,
  kService400Selector = -400,
  kService402Selector = -402,
  kService403Selector = -403,
  kService412Selector = -412,
  kService413Selector = -413,
  kService426Selector = -426,
  kService432Selector = -432,
  kService443Selector = -443,
  kService444Selector = -444,
  kService551Selector = -551,
  kService165Selector = 165,
  kService525Selector = 525,
  kService534Selector = 534,

};

/// Scopes of host variables. kScopeFromPrefix lets the name's own prefix
/// decide: "$" local, the lozenge or "<>" interprocess, none process.
enum HostVariableScope : int32_t {
  kLocalScope = 0,
  kProcessScope = 1,
  kInterprocessScope = 2,
  kScopeFromPrefix = 10,
};

/// The lozenge in the Mac character set: the interprocess prefix of the
/// names the host reads.
constexpr uint8_t kMacInterprocessMark = 0xD7;

/// The host's formatting routines (selector 401): a table of six 32-bit
/// entries that the host fills with tokens of its routines, 0 for none. The
/// routines' types are foundation's (foundation/strings/VHostTextServices.h).
enum HostFormatterEntry : int32_t {
  kFormattersPresentEntry = 0,
  kDateFormatterEntry = 1,
  kTimeFormatterEntry = 2,
  kNumberFormatterEntry = 4,
  kTextFormatterEntry = 5,
  kFormatterEntryCount = 6,
};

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
/// While it lives it is the host text services of strings and values.
class VHostBridge : public VStreamable, public VHostTextServices {
 public:
  /// The host's flags from start-up; A and B come from the word at 266, C,
  /// D and E from the word at 272.
  enum HostFlag : int32_t { kFlagA = 0, kFlagB, kFlagC, kFlagD, kFlagE, kFlagCount };

  /// Keeps the call-back named in the start-up record (for as long as the
  /// process runs, beyond the bridge), then runs Initialize. Installs the
  /// bridge as the host text services.
  explicit VHostBridge(const uint8_t* startupRecord);
  /// Deletes the dialog list and every resource file the bridge made,
  /// including the plug-in's resource file global; removes the bridge as
  /// the host text services.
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

  // --- Host values, variables and fields (VHostBridgeValues.cpp,
  // VHostBridgeFields.cpp). A record is the address of a VHostValue's first
  // byte (host/VHostValue.h): 260 bytes for a single value, 12 for an array.

  /// The framework kind of a host kind; 0 for a kind with no conversion.
  static int32_t ValueKindFromHostKind(int32_t hostKind);
  /// The host kind of a framework kind; 5 (undefined) for one with none.
  static int32_t HostKindFromValueKind(int32_t valueKind);
  static bool IsArrayKind(int32_t hostKind);
  static bool IsNumericArrayKind(int32_t hostKind);
  static bool IsTextArrayKind(int32_t hostKind);

  /// Writes the variable's name as a count byte and at most 31 Mac
  /// characters into name (32 bytes); with kScopeFromPrefix the prefix is
  /// read and removed, otherwise the scope given is answered.
  static int32_t SplitVariableName(uint8_t* name, VString& text, int32_t scope);
  /// Reads and removes the scope prefix of the string itself, keeping at
  /// most 31 characters after it; the scope. The lozenge is U+25CA or any
  /// character that is 0xD7 in the Mac set, as the host reads names.
  static int32_t StripScopePrefix(VString& text);
  /// Selector -19 (process) or -125 (interprocess) into the record; a local
  /// variable is refused without a call. True when the host answered.
  static bool ReadVariable(uint8_t* record, VString& name, int32_t scope);
  /// Selector -20 or -126 with the record; the flag byte goes to 398.
  static bool WriteVariable(uint8_t* record, VString& name, int32_t scope, uint8_t flag);
  /// The value in a record of its own (MakeArgumentRecord), written; the
  /// host takes the record's handles, which are freed when it refuses.
  static bool WriteVariableValue(VValue& value, VString& name, int32_t scope, uint8_t flag);
  /// A new value (the caller's) of the variable; null when it cannot be
  /// read or has no conversion.
  static VValue* NewValueFromVariable(VString& name, int32_t scope);
  /// A new value (the caller's) of the record; with release the record's
  /// handles are freed and cleared as they are taken. Null for a kind with
  /// no conversion, and for a picture or blob without data. Lengths and
  /// element counts never reach past a handle's end; arrays leave element 0
  /// out and keep the current element.
  static VValue* NewValueFromHost(uint8_t* record, bool release);
  /// Fills a record whose kind the host set; an undefined record takes its
  /// kind from the value, unless flag C keeps it as it is. Handles in the
  /// record are the host's and are resized in place; a text array's old
  /// element handles are freed. Fixed-width texts (kind 21) keep the
  /// handle's width, or get 255 in a new handle, and lie the width rounded
  /// up to even apart.
  static void StoreValueInHost(VValue& value, uint8_t* record);
  /// Zeroes the 260-byte record and fills it for a method argument or a
  /// variable write; its handles (a picture's, a reference's) are new.
  static void MakeArgumentRecord(VValue& value, uint8_t* record);
  /// Selector -17: a new value (the caller's) of the field; null on error.
  /// With numbering the host's alternative numbers are meant (911 at 284).
  /// The field's handle stays the host's; -1 at 392 means all of it.
  static VValue* NewValueFromField(int16_t table, int16_t field, bool numbering);
  /// Selector -18 after asking the field's kind (-12); false, without -18,
  /// for a value the field cannot take. A text, or a picture with six zero
  /// bytes after it, goes in a handle the host takes when it answers no
  /// error (freed otherwise), with its length at 392 (-1 above 32767).
  static bool WriteField(VValue& value, int16_t table, int16_t field, bool numbering);
  /// Selector -12: the field's host kind; -1 on error.
  static int32_t GetFieldKind(int16_t table, int16_t field, bool numbering);
  /// Selector 410: the host frees what the record holds.
  static void ReleaseHostValue(uint8_t* record);
  /// Writes the value into the system variable named by item index of the
  /// host file's STR# 3 (the text before its first ":").
  static bool SetSystemVariable(int32_t index, VValue& value);
  /// System variable 1, as a boolean.
  static bool SetSuccessVariable(bool flag);
  /// System variable 4, as a text.
  static bool SetDocumentVariable(VString& text);
  /// Frees the slot's handle and sets its length to 0.
  static void ClearHostText(uint8_t* slot);

  // --- Host arrays, element by element (VHostBridgeArrays.cpp). array is
  // an array record; row members take a two-dimensional record (kind 13)
  // and work on its row r, and their setters leave element 0 alone.
  // Out-of-range indexes, and a handle that does not hold every element up
  // to the record's last one, change nothing; getters then answer 0 or an
  // empty text. Fixed-width texts (kind 21) lie the width word rounded up
  // to even apart and hold at most width - 1 characters.

  static double GetArrayReal(uint8_t* array, int32_t index);
  static int16_t GetArrayShort(uint8_t* array, int32_t index);
  static int32_t GetArrayLong(uint8_t* array, int32_t index);
  static void SetArrayReal(uint8_t* array, int32_t index, double value);
  static void SetArrayShort(uint8_t* array, int32_t index, int16_t value);
  static void SetArrayLong(uint8_t* array, int32_t index, int32_t value);
  static void GetArrayDate(uint8_t* array, int32_t index, VDateRecord& date);
  static void SetArrayDate(uint8_t* array, int32_t index, const VDateRecord& date);
  static bool GetArrayBoolean(uint8_t* array, int32_t index);
  static void SetArrayBoolean(uint8_t* array, int32_t index, bool flag);
  static void GetArrayText(uint8_t* array, int32_t index, VString& out);
  static void SetArrayText(uint8_t* array, int32_t index, VString& text);
  static void ResizeArray(uint8_t* array, int32_t last);
  static void AppendArrayReal(uint8_t* array, double value);
  static void AppendArrayLong(uint8_t* array, int32_t value);
  static void AppendArrayShort(uint8_t* array, int16_t value);
  static void AppendArrayText(uint8_t* array, VString& text);
  static void DeleteArrayElements(uint8_t* array, int32_t first, int32_t count);
  /// The last element.
  static int32_t GetArraySize(const uint8_t* array);
  static int16_t GetArrayCurrent(const uint8_t* array);
  static void SetArrayCurrent(uint8_t* array, int16_t index);
  /// The kind of row 0; -1 when the record is not two-dimensional.
  static int32_t GetRowElementKind(uint8_t* array);
  static int32_t GetRowSize(uint8_t* array, int32_t row);
  static double GetRowReal(uint8_t* array, int32_t row, int32_t index);
  static int16_t GetRowShort(uint8_t* array, int32_t row, int32_t index);
  static int32_t GetRowLong(uint8_t* array, int32_t row, int32_t index);
  static void GetRowDate(uint8_t* array, int32_t row, int32_t index, VDateRecord& date);
  static void GetRowText(uint8_t* array, int32_t row, int32_t index, VString& out);
  static void SetRowReal(uint8_t* array, int32_t row, int32_t index, double value);
  static void SetRowShort(uint8_t* array, int32_t row, int32_t index, int16_t value);
  static void SetRowLong(uint8_t* array, int32_t row, int32_t index, int32_t value);
  static void SetRowDate(uint8_t* array, int32_t row, int32_t index, const VDateRecord& date);
  static void SetRowText(uint8_t* array, int32_t row, int32_t index, VString& text);
  static void SetRowBoolean(uint8_t* array, int32_t row, int32_t index, bool flag);
  static void ResizeRow(uint8_t* array, int32_t row, int32_t last);
  /// A new single value (the caller's) of element index; null for kinds
  /// other than 14 to 18, 21 and 22.
  static VValue* NewValueFromArrayElement(uint8_t* array, int32_t index);
  /// Writes the value into element index by the array's kind: 16 takes the
  /// value's time with time set, texts go in their host form (a fixed-length
  /// one cut to its width). False, nothing written, for other kinds.
  static bool SetArrayElementFromValue(uint8_t* array, int32_t index, VValue& value, bool time);

  // --- Pictures for and from the host (VHostBridgePictures.cpp). Pictures
  // travel to the host as porting-layer handles of Mac picture data.

  /// Selector 254 with 'EMF ': a new handle (the caller's) holding the
  /// picture as an enhanced metafile; 0 when the host cannot convert it or
  /// the call fails. The picture's handle stays the caller's.
  static ToolboxHandle ConvertPicture(ToolboxHandle picture);
  /// The same with 'WMF ': a Windows metafile.
  static ToolboxHandle ConvertPictureToWmf(ToolboxHandle picture);
  /// Makes the two conversions above the picture values' conversions of
  /// PICT pictures (start-up), and takes them back (shut-down).
  static void InstallPictureConversions();
  static void RemovePictureConversions();
  /// A new handle (the caller's) with the picture as Mac picture data; 0
  /// for formats that have none and when memory fails. A Mac picture's data
  /// is copied; without keep the value then gives its data up, and the data
  /// is freed when the value owned it. An enhanced metafile is drawn into a
  /// picture of its size recorded on the current port (none without one),
  /// whose clip is saved and put back around the recording.
  static ToolboxHandle ValueToHandle(VPictureData& picture, bool keep);
  /// For a Mac picture a copy of its data, 6 zero bytes longer with extra;
  /// otherwise ValueToHandle without keep. length is the data's length (0
  /// without a handle).
  static ToolboxHandle ValueToSizedHandle(VPictureData& picture, int32_t* length, bool extra);
  /// ValueToHandle followed by 6 zero bytes; 0 when the handle cannot grow.
  static ToolboxHandle ValueToHandleWithTrailer(VPictureData& picture, bool keep);
  /// Ends the port's recording and answers its metafile as Mac picture
  /// data in a new handle (ValueToHandle); 0 when nothing was recorded.
  static ToolboxHandle MetafilePortToPicture(VPictureRecorder& port);

  // --- Tables, fields, records, numbering maps, variables and watches
  // (VHostBridgeData.cpp).

  /// Selector -11: the table's name; cleared on error.
  static void GetTableName(VString& out, int16_t table, bool numbering);
  /// Selector -12: the field's name; cleared on error.
  static void GetFieldName(VString& out, int16_t table, int16_t field, bool numbering);
  /// "[table]field" from -11 and -12; empty when either fails.
  static void GetFieldDisplayName(VString& out, int16_t table, int16_t field, bool numbering);
  /// Selectors -301 and -383: the host's shown numbers of a stored table
  /// and field, converted in place when a map is active. True when the
  /// error is 0, and when no map is active.
  static bool MapFieldNumbers(int16_t* table, int16_t* field);
  /// Selectors -301 and -303: the stored numbers of shown ones.
  static bool MapFieldNumbersBack(int16_t* table, int16_t* field);

  // Tables and fields. numbering asks for the host's alternative numbers
  // (911 at 284).

  /// Selector -9: how many tables the host has; 0 on error.
  static int32_t CountTables(bool numbering);
  /// Selector -10: how many fields the table has; 0 on error.
  static int32_t CountFields(int16_t table, bool numbering);
  /// Selector -11: false on error; tables that answer false are left out of
  /// every table list the plug-in shows.
  static bool IsTableListed(int16_t table, bool numbering);
  /// Selector -12: false on error.
  static bool IsFieldListed(int16_t table, int16_t field, bool numbering);
  /// Selector -12: bit 0x100 of the field's attributes is clear (the field
  /// shows in field menus); false on error.
  static bool IsFieldFlag100Clear(int16_t table, int16_t field, bool numbering);
  /// Selector -12: bit 0x400 of the attributes is set; false on error.
  static bool IsFieldFlag400Set(int16_t table, int16_t field, bool numbering);
  /// Selector -12: bit 0x800 of the attributes is set; false on error.
  static bool IsFieldFlag800Set(int16_t table, int16_t field, bool numbering);
  /// Selector -131: the field's three properties; all 0 on error.
  static void GetFieldProperties(int16_t table, int16_t field, int16_t* a, int16_t* b, int32_t* c,
                                 bool numbering);
  /// Selector -50: the table and field a reference text ("[table]field",
  /// its first 80 characters) names; both 0 on error. The host's error.
  static int32_t ParseFieldReference(VString& text, int16_t* table, int16_t* field,
                                     bool numbering);
  /// Selector -50 with "[" + text + "]": the table's number; 0 on error.
  static int16_t ParseTableName(VString& text, bool numbering);
  /// Selector 48 (the fields of the table, when it is one of the host's)
  /// or 49 (every table's): the field the user picks in the host's menu at
  /// the point. False, with table and field left alone, when none is picked.
  static bool PickField(ToolboxPoint point, int16_t* table, int16_t* field, bool numbering);
  /// Selector -523: the table an area takes when it stores none.
  static int16_t GetDefaultTable();
  /// Selector -40: true when the host answers 1.
  static bool TableQuery40(int16_t table);
  /// Selector -533 with 2: true when the host answers non-zero.
  static bool TableQuery533(int16_t table);
  /// Selector -533 with 1.
  static bool TableQuery533One(int16_t table);
  /// Selector -512: made after the plug-in wrote the field.
  static void TouchField(int16_t table, int16_t field);
  /// What -510 computes over the table's selection.
  enum FieldQueryCode : int32_t { kFieldSumCode = 1, kFieldMaximumCode = 3, kFieldMinimumCode = 4 };
  /// Selector -510: the field's sum, maximum or minimum over the table's
  /// selection, by the code; 0 on error.
  static double FieldQuery510(int16_t table, int16_t field, FieldQueryCode code);

  // Records.

  /// Selector -6: how many records the table's selection holds; 0 on error.
  static int32_t CountSelectedRecords(int16_t table);
  /// Selector -5: makes the record at the 1-based position of the
  /// selection current; the host's error.
  static int32_t GotoSelectedRecord(int16_t table, int32_t position, uint8_t a, uint8_t b);
  /// Selector -73: the current record's number (-3 is special to the
  /// host); -1 on error.
  static int32_t GetRecordNumber(int16_t table);
  /// Selector -2; made just before TouchField.
  static void Service2(int16_t table);
  /// Selector -13.
  static void Service13(int16_t table);
  /// Selector -14.
  static void Service14(int16_t table);
  /// Selector -51: the current record's number plus 1; 0 on error.
  static int32_t Service51(int16_t table);
  /// Selector -65: made after cell and bound-control edits.
  static void Notify65();

  // Numbering maps: while -301 says a map is active, the numbers are
  // converted in place; true when the host's error is 0, and when no map
  // is active.

  /// Selectors -301 and -382: the shown number of a stored table.
  static bool MapTableNumber(int16_t* table);
  /// Selectors -301 and -302: the stored number of a shown table.
  static bool MapTableNumberBack(int16_t* table);

  // Variables beyond reading and writing: the name is split as for those
  // (SplitVariableName).

  /// Selector -306 with 1 at 272 for an interprocess variable; no call for
  /// a local one.
  static void Service306(VString& name, int32_t scope);
  /// Selector -514 with the value at 272.
  static void Service514(int32_t value, VString& name, int32_t scope);
  /// Selector -511.
  static void VariableOperation511(VString& name, int32_t scope);
  /// Selector 532: the text names the variable and is replaced by the
  /// host's text (in the Windows set); unchanged on error.
  static void Service532(VString& text, int32_t scope);

  // Watches. The id (a kWatchOwner token), the watching object (a
  // kWatchObject token) and the call-back (a kWatchCallBack token) travel
  // as tokens; the host calls the call-back with the id and the watchers
  // whose object changed (host/VHostWatch.h).

  /// Selector 500: the variable (1 at 8 when interprocess).
  static void WatchVariable(uint32_t id, uint32_t object, int32_t process, uint32_t callBack,
                            VString& name, int32_t scope);
  /// Selector 501: the field.
  static void WatchField(uint32_t id, uint32_t object, int32_t process, uint32_t callBack,
                         int16_t table, int16_t field);
  /// Selector 502: what the 16-bit value names (a table: its selection).
  static void WatchWithCallback(uint32_t id, uint32_t object, int32_t process, uint32_t callBack,
                                int16_t value);
  /// Selector 503: the object stops watching for the id.
  static void StopWatching(uint32_t id, uint32_t object);

  // --- Expressions and the names of the host's language
  // (VHostBridgeLanguage.cpp). Tokens are the host's compiled form of an
  // expression, in a porting-layer handle; texts go to the host as Mac
  // characters.

  /// Selector -248 with a at 0 and the text in a handle at 266; when the
  /// host accepts the text (non-zero at 272) the string takes the handle's
  /// text again, as the host may have rewritten it, and -82 follows with
  /// the same block. The tokens handle (the caller's), 0 when the host
  /// refuses the text; the text handle is freed either way.
  static ToolboxHandle CheckAndTokenize(VString& text, int16_t a);
  /// Selector -31: a new value (the caller's) of the text evaluated by the
  /// host into a record whose kind byte is 255, which 410 then releases; a
  /// null value when the record holds none, null on error.
  static VValue* EvaluateText(VString& text);
  /// Selectors -506 (commands) and -508 (project methods): the host's
  /// number for the name (its first 80 characters); 0 for a name the host
  /// does not know.
  static int16_t NumberFromName506(VString& name);
  static int16_t NumberFromName508(VString& name);
  /// Selectors -507 and -509: the host's own form of the name with that
  /// number; cleared on error.
  static void NameFromNumber507(VString& out, int32_t number);
  static void NameFromNumber509(VString& out, int32_t number);
  /// The character that stands for any run in the host's comparisons: "@".
  static uint8_t GetWildcardChar();
  /// Selector -60: 0 when the host finds the texts equal, 1 when it answers
  /// 1, -1 otherwise, always from a's side. The host takes the wildcard in
  /// the second text only, so a text a that holds one goes second.
  static int32_t CompareWithWildcard(const uint8_t* a, int32_t lengthA, const uint8_t* b,
                                     int32_t lengthB);
  /// The 32-bit integer of the expression between the first "{" and the
  /// first "}", evaluated by the host (-1 when it gives no value); with
  /// cut the braced part leaves the string. -1, the string unchanged, when
  /// either brace is missing or the "}" comes first.
  static int32_t EvaluateBracedExpression(VString& text, bool cut);

  // --- Processes and events (VHostBridgeProcesses.cpp). The host's
  // processes are cooperative: each call that yields gives the others their
  // turns. A process is a 32-bit number.

  /// Selector -91: the running process; 0 when the host fails.
  static int32_t GetCurrentProcess();
  /// Selector -89: the process (0: the running one, asked with -91 first)
  /// waits the ticks while the others run.
  static void DelayProcess(int32_t ticks, int32_t process);
  /// One -122 for a count below 1, otherwise count calls of -93.
  static void Yield(int32_t count);
  /// Selector -158: a new process that runs the entry (a kProcessEntry
  /// token) with a stack of the size; its name, with "$" before it when it
  /// is local, cut to 80 Mac characters. The new process; 0 when the host
  /// fails.
  static int32_t StartProcess(uint32_t entry, VString& name, int32_t stackSize, bool local);
  /// Selector -87 with the process.
  static void Service87(int32_t process);
  /// Selector -88 with the process (0: the running one).
  static void Service88(int32_t process);
  /// Selector -97 with the process (0: the running one).
  static void Service97(int32_t process);
  /// Selector -92: the pane's window (0 without a pane or port) belongs to
  /// the process.
  static void Service92(VPanePlace* pane, int32_t process);
  /// Selector -86: the end of a process's event loop.
  static void Service86();
  /// Selectors -143 and -144, around a modal tracking loop.
  static void BeginModalTracking();
  static void EndModalTracking();
  /// Selector -102, made only when flag D is set, with the package's
  /// resource id: a new memory-manager handle (the caller's) with a copy of
  /// the host's data, whose handle is freed; 0 without flag D, on error or
  /// without data.
  static VMemoryHandle Service102(int32_t a, int16_t b);
  /// Selector -103, made only when flag D is set, with the package's
  /// resource id and the handle at 266; true when the host answers no
  /// error, false without flag D.
  static bool Service103(int32_t a, int16_t b, ToolboxHandle data, int32_t c);
  /// Selectors -91, then -104 (wait) or -120: whether the printer is
  /// refused. Waiting, owned when the holder the host answers is the
  /// running process and refused otherwise; not waiting, refused only when
  /// the host names no holder.
  static bool Service104(bool wait, bool* owned);
  /// Selector -105: gives the printer back.
  static void Service105();
  /// Selector 361: the host fills the 16-byte event record (the host's
  /// event layout, see VHostAreaEvent) with the next event the mask lets
  /// through; non-zero when it took one, 0 on error.
  static int16_t GetNextEvent(int32_t mask, uint8_t* eventRecord, int32_t flag);
  /// Selector 362: whether an event the mask lets through is waiting; the
  /// record as the host fills it.
  static bool EventAvailable(int32_t mask, uint8_t* eventRecord);

  // --- Windows, the host's user interface, folders and documents
  // (VHostBridgeInterface.cpp).
  // Texts go to the host in the Mac set, paths in the Windows set. A pane's
  // window is the number its port has (0 without a port).

  /// Selector -250: asks the host's yes-or-no question with the text (its
  /// first 255 characters); true for yes, false also when the host fails.
  static bool Confirm(VString& text);
  /// ShowAlert with item index of the file's STR# list; no call for an
  /// empty or missing item.
  static void AlertResourceString(class VResourceFile* file, int16_t listId, int16_t index);
  /// Confirm with item index of the file's STR# list; false without a call
  /// for an empty or missing item.
  static bool ConfirmResourceString(VResourceFile* file, int16_t listId, int16_t index);
  /// Selector -407: the host's request for a text, showing the message and
  /// offering the default text (null: none) and the second text (null:
  /// none). True when the user accepted; the answer (at most 255
  /// characters) is then given to the value, which reads it as its kind.
  static bool Request(VString& message, VValue& answer, VString* defaultText,
                      VString* secondText);
  /// Selector -305: the help tip's text (its first 80 characters) at the
  /// pane's bounds in window coordinates; with an offset the tip points at
  /// the pane's origin moved by it.
  static void ShowHelpTip(VString& text, VPanePlace& pane, const class VPoint* offset);
  /// Selector -307: the flags and two texts (the second cut to 80).
  static void Service307(int32_t flags, VString& first, VString& second);
  /// Selector -418: the flag for the pane's window.
  static void Service418(VPanePlace& pane, bool flag);
  /// Selector -419: the host's flag of the pane's window; false on error.
  static bool Service419(VPanePlace& pane);
  /// Selector -421: made when a pane's window becomes one of its own.
  static void Service421(VPanePlace& pane);
  /// Selector -422: the host's flag of the pane's window; false on error.
  static bool Service422(VPanePlace& pane);
  /// Selector -178: the host's byte and 16-bit number; both 0 on error.
  static void Service178(uint8_t* byte, int16_t* number);
  /// Selector -179 with the code 0, 1 or 2.
  static void Service179(int32_t code);
  /// Selector 535: true when the host answers mode 2.
  static bool Service535();
  /// Selector -357 with the 16-bit code (0, 2 or 8).
  static void Service357(int16_t code);
  /// Shape codes of selector 180.
  static constexpr uint32_t kRectShapeCode = 0x4D524543;    // 'MREC', a ToolboxRect
  static constexpr uint32_t kRegionShapeCode = 0x4852474E;  // 'HRGN', a region
  static constexpr int32_t kShapeRecordSize = 180;
  /// Selector 180: the host's record for the shape (a ToolboxRect for
  /// 'MREC', the caller's region for 'HRGN'), the two numbers and the point,
  /// copied into record (kShapeRecordSize bytes). False, record untouched,
  /// when the host answers none, fails, or the code is neither.
  static bool GetShapeRecord(uint32_t shapeCode, void* shape, int32_t first, int32_t second,
                             int32_t h, int32_t v, uint8_t* record);
  /// Selector 524 with the object and the value.
  static void Service524(uint32_t object, uint32_t value);

  /// Selectors -411, -427 and -335: the host's paths (Windows set);
  /// cleared when the host fails.
  static void GetHostPath(VString& out);
  static void GetHostPath427(VString& out);
  static void GetHostPath335(VString& out);
  /// -335 with flag D, else -411: the path up to and with its last
  /// backslash (empty without one). A 0x5C that ends a double-byte
  /// character of the ANSI code page is no backslash.
  static void GetHostFolder(VString& out);
  /// Selector -127: true when the host keeps a document of the name.
  static bool HasDocument(VString& name);
  /// Selector -101: the handle's data, locked for the call, as the named
  /// document of the host with the type (as the file-type map's alias code)
  /// and creator. True when the host took it.
  static bool StoreDocument(VMemoryHandle data, VString& name, uint32_t type, uint32_t creator);
  /// Selector -100 by the name, then by the name, "." and the type's
  /// extension from the file-type map (no second call without one). The
  /// host's data is copied into the handle, resized to fit, and the host's
  /// handle freed. True when a copy was made.
  static bool FetchDocument(VMemoryHandle data, VString& name, uint32_t type);
  /// Selector 184: the token of the host's text service entry; 0 for none.
  static uint32_t GetTextServiceEntry();

  // --- Services nothing in the plug-in calls yet (VHostBridgeServices.cpp).
  // Each makes one call. Results are read only when the call succeeded;
  // otherwise numbers are -1, flags false, texts cleared, values null and
  // out-parameters 0. Handles made with a copy of the caller's data are
  // freed after the call unless the wrapper says otherwise; a handle that
  // cannot be made refuses the call.

  /// The two marker values -443 and -444 pass at 272: the first wrappers
  /// send 'MRK1', the second ones 'MRK2'.
  static constexpr uint32_t kFirstServiceMarker = 0x4D524B31;   // 'MRK1'
  static constexpr uint32_t kSecondServiceMarker = 0x4D524B32;  // 'MRK2'

  /// Selector -1 (not the start notice): the table at 0.
  static void Service1(int16_t table);
  /// Selectors -3 and -4: the table at 0, the two bytes at 8 and 9.
  static void Service3(int16_t table, uint8_t first, uint8_t second);
  static void Service4(int16_t table, uint8_t first, uint8_t second);
  /// Selectors -43 and -44: the table at 0.
  static void Service43(int16_t table);
  static void Service44(int16_t table);
  /// Selector -80: 272.
  static int32_t Service80();
  /// Selector -90 with the pane's window at 266 (0 without a port): 272.
  static int32_t Service90(const VPanePlace& pane);
  /// Selector -90 with 266 cleared and 1 at 276 when the flag is 1: 272.
  static int32_t Service90Flag(int32_t flag);
  /// Selector -90 with the value at 266: 272.
  static int32_t Service90Value(int32_t value);
  /// Selector -106 with a handle holding a copy of the data at 266 and the
  /// record lent at 272. The host keeps the handle when the record's first
  /// byte is negative afterwards; otherwise it is freed. The error field:
  /// 100, without a call, when no handle can be made.
  static int16_t Service106(uint8_t* record, const void* data, int32_t length);
  /// Selectors -107, -108, -147 and -148: nothing passed, nothing answered.
  static void Service107();
  static void Service108();
  static void Service147();
  static void Service148();
  /// Selector -112: the host's list of 32-byte counted entries (handle at
  /// 266, the host's; count at 272). Entry index (1 to count), or "Unknow"
  /// for any other index; cleared when the call fails.
  static void GetListEntry112(int32_t index, VString& out);
  /// Selector -137: copies the 36 bytes whose address the host lends at 266
  /// into destination (left alone when the call fails or names nothing).
  static void Service137(uint8_t* destination);
  /// Selector -137: the text at 10.
  static void Service137(VString& out);
  /// Selector -137 with 'MMMM' at 276, a 512-byte buffer lent at 280 and
  /// 512 at 284: a new file item (the caller's) for the zero-terminated path
  /// the host writes there in the Windows set, when 272 is non-zero; null
  /// otherwise.
  static VFileItem* Service137();
  /// Selectors -142 and -152: -1 at 272, the text at 10.
  static void Service142(VString& text);
  static void Service152(VString& text);
  /// Selector -149: true when 272 is non-zero.
  static bool Service149();
  /// Selector -150: a at 272, b at 276, 5 at 280, a handle with a copy of
  /// the data at 266: 280.
  static int32_t Service150(int32_t a, int16_t b, const void* data, int32_t length);
  /// Selector -151: a at 272, b at 276, a handle with a copy of the data at
  /// 266, the text at 310 emptied: the counted text at 310.
  static void Service151(int32_t a, int16_t b, const void* data, int32_t length, VString& out);
  /// Selector -151 with 392 and 394 cleared instead: the 81 characters at
  /// 310 as they stand, up to the first zero byte.
  static void Service151Raw(int32_t a, int16_t b, const void* data, int32_t length,
                            VString& out);
  /// Selectors -181 and -183: the value at 266.
  static void Service181(int32_t value);
  static void Service183(int32_t value);
  /// Selector -255: the value at 272, 276 cleared: 276.
  static int32_t Service255(int32_t value);
  /// Selector -264: the text as Mac characters in a handle at 266.
  static void Service264(VString& text);
  /// Selector -344: table at 0, field at 2, the handle at 266 (the
  /// caller's), the flag at 284: 304.
  static int32_t Service344(int16_t table, int16_t field, ToolboxHandle handle, int32_t flag);
  /// Selector -345: the value at 304, the flag at 284: table from 0, field
  /// from 2, handle from 266.
  static void Service345(int32_t value, int16_t* table, int16_t* field, ToolboxHandle* handle,
                         int32_t flag);
  /// Selector -354: the number at 0, the text at 10 (80 characters at
  /// most), 1 or 0 at 9.
  static void Service354(int16_t number, VString& text, bool on);
  /// Selectors -355 and -356: the text at 10 (80 characters at most).
  static void Service355(VString& text);
  static void Service356(VString& text);
  /// Selector -400: the 16 bits at 272.
  static int16_t Service400();
  /// Selector -402: a at 266, b at 284, the text at 10: 272.
  static int32_t Service402(int32_t a, int32_t b, VString& text);
  /// Selector -403: a new text value (the caller's) from 10.
  static VValue* Service403();
  /// Selector -412: a at 0, b at 2: the byte at 8.
  static bool Service412(int16_t a, int16_t b);
  /// Selector -413: a at 0, b at 2.
  static void Service413(int16_t a, int16_t b);
  /// Selector -426: 284.
  static int32_t Service426();
  /// Selector -432: 272.
  static int32_t Service432();
  /// Selectors -443 and -444 with a marker at 272: 'MRK1' for the first
  /// wrapper of each, 'MRK2' for the second.
  static void Service443();
  static void Service443Second();
  static void Service444();
  static void Service444Second();
  /// Selector -551: a at 272, the flag at 276: 266.
  static int32_t Service551(int32_t a, int32_t flag);
  /// Selector 165: a at 266, b at 272.
  static void Service165(int32_t a, int16_t b);
  /// Selector 525: the value at 272, 266 cleared: 266.
  static int32_t Service525(int32_t value);
  /// Selector 534: the text in the text slot at 392 (the host's handle
  /// afterwards), a to d at 272 to 284, e at 308. Nothing is called for an
  /// empty text.
  static void Service534(VString& text, int32_t a, int32_t b, int32_t c, int32_t d, int16_t e);

  // --- Long blocks (VHostBridgeLongBlock.cpp). The sort requests (13, 518)
  // and the form-array sort (553) pass blocks longer than VHostCallBlock,
  // with the same offsets up to 452. They come zero-filled from the global
  // memory manager, so no byte the caller did not write reaches the host,
  // and they are never shorter than 452 bytes, so a host that reads a
  // whole VHostCallBlock stays inside them.

  /// A zero-filled block of the size, at least VHostCallBlock::kSize bytes
  /// (the caller's, freed with DisposeLongBlock); null when no memory.
  static uint8_t* NewLongBlock(int32_t size);
  static void DisposeLongBlock(uint8_t* block);
  /// Calls the host with the block's address. Refused like Call (error -1
  /// at 270) without a call-back; a null block is not called.
  static void CallLongBlock(int32_t selector, uint8_t* block);

  // --- Host text service (VHostBridge.cpp).

  /// The token of the host's call-back the start-up record named; 0 without
  /// a bridge.
  static uint32_t GetHostCallBackToken();

  // --- Host text services of strings and values (HostFormatters.cpp): the
  // formatting routines of HostFormatters.h, and GetYearPivot,
  // ParseTimeText and FormatTime.
  HostDateRoutine GetDateFormatter() override;
  HostTimeRoutine GetTimeFormatter() override;
  HostTextRoutine GetNumberFormatter() override;
  HostTextRoutine GetTextFormatter() override;
  void GetTwoDigitYearPivot(int32_t* pivot, int32_t* century) override;
  bool ParseTime(VString& text, int32_t* seconds) override;
  void FormatTimeText(int32_t seconds, int32_t format, VString& out) override;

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
