/*
 * Converts text between the Mac and Windows 8-bit character sets and UTF-16, maps case and tests
 * character classes, all driven by tables loaded as resources. InitTextEncoding builds the shared
 * encoding object, and LoadTables picks table ids from the language and stores a table only after
 * it has been validated. Each operation then locks its table through TableLock and searches it.
 * The text conversions advance the caller's source and destination pointers and return false when
 * the output is full, so both pointers show how far they got. Without its table a conversion still
 * passes ASCII and drops the other characters, while case mapping leaves the text unchanged. The
 * direct conversions between Mac and Windows choose by language between copying, a fixed byte
 * table and a detour through UTF-16.
 */
#include "foundation/text/VTextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/text/VTextEncodingTablesPrivate.h"
#include "foundation/text/WesternCharsetTables.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Locale.h"

using text_tables::EvenWidth;
using text_tables::kFirstNonAscii;
using text_tables::kNumberSize;
using text_tables::kOneBytePerChar;
using text_tables::Layout;
using text_tables::Read16;
using text_tables::ReadSigned16;

// Owned by InitTextEncoding, which deletes the old object before making a new one, so a pointer
// kept across that call dangles. It is null until the first call.
VTextEncoding* gTextEncoding = nullptr;

namespace {

// The values up to 0 are requests rather than languages: CurrentLanguage replaces them with the id
// the system reports.
enum LanguageId : int32_t {
  kLanguageNotChosen = -2,
  kLanguageSystemDefault = -1,
  kLanguageUserDefault = 0,
  kLanguageEnglishUS = 1033,
};

// Cannot be 0, because 0 is the code of the first script group.
constexpr int32_t kNoScriptCode = -1;
// The low ten bits of a language id are the primary language and the bits above them the
// sublanguage. Together with kDefaultSublanguage this turns 21514, which is in no group, into
// (21514 & 0x3FF) | 0x400 = 1034, which is in group 0.
constexpr int32_t kPrimaryLanguageMask = 0x3FF;
constexpr int32_t kDefaultSublanguage = 0x400;
constexpr uint32_t kLanguageBits = 0xFFFF;
constexpr int16_t kFallbackTableId = 0;
// The 0 byte of a zero-terminated input ends every comparison, so no count
// is needed to keep the decoder inside it.
constexpr int32_t kUpToTerminator = std::numeric_limits<int32_t>::max();
// For the step functions, which are given no end of the output. The caller must have made room for
// the longest character of the table.
constexpr int64_t kUnlimitedRoom = std::numeric_limits<int64_t>::max();

// The array of five admits exactly four characters and the terminator. The first character lands
// in the top byte, so "macu" becomes 0x6D616375. The casts to uint8_t keep a character of 128 or
// above from spreading its sign over the other bytes.
constexpr uint32_t FourCharCode(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// The code also serves as the resource id of the four conversion tables for the languages of its
// group.
struct ScriptCodeGroup {
  int32_t code;
  std::vector<int32_t> languages;
};

const std::vector<ScriptCodeGroup>& ScriptCodeGroups() {
  static const std::vector<ScriptCodeGroup> groups = {
      {0, {1027,  1030,  1031,  1033,  1034,  1035,  1036,  1040,  1043,  1044,  1046,  1052,
           1053,  1057,  1069,  1078,  2055,  2057,  2058,  2060,  2064,  2067,  2068,  2070,
           2077,  3079,  3081,  3082,  3084,  4103,  4105,  4106,  4108,  5127,  5129,  5130,
           5132,  6153,  6154,  7177,  7178,  8201,  8202,  9225,  9226,  10249, 10250, 11273,
           11274, 12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490}},
      {1, {1041}},
      {2, {1028, 4100}},
      {3, {2052, 3076}},
      {4, {1042, 2066}},
      {5, {1025, 2049, 3073, 4097, 5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313,
           14337, 15361, 16385}},
      {6, {1037}},
      {7, {1032}},
      {8, {1026, 1049, 1058, 1059, 3098}},
      {9, {1029, 1038, 1045, 1051, 1061, 1062, 1063, 2074}},
      {10, {1050, 1060}},
      {11, {1039, 1080}},
      {12, {1065}},
      {13, {1048}},
      {14, {1054}},
      {15, {1066}},
      {16, {1055}},
  };
  return groups;
}

// Where a table's id comes from.
enum class IdSource { kTableCode, kLanguage, kFixed };

// The source decides which id is used, and fixedId is read only for kFixed.
struct TableRequest {
  int32_t slot;
  uint32_t type;
  Layout layout;
  IdSource source;
  int16_t fixedId;
};

// The order in which LoadTables asks for them.
constexpr TableRequest kTableRequests[] = {
    {0, FourCharCode("macu"), Layout::kByteToCode, IdSource::kTableCode, 0},
    {1, FourCharCode("umac"), Layout::kCodeToBytes, IdSource::kTableCode, 0},
    {2, FourCharCode("winu"), Layout::kByteToCode, IdSource::kTableCode, 0},
    {3, FourCharCode("uwin"), Layout::kCodeToBytes, IdSource::kTableCode, 0},
    {4, FourCharCode("lwrn"), Layout::kCaseMapping, IdSource::kLanguage, 0},
    {5, FourCharCode("lwra"), Layout::kCaseMapping, IdSource::kLanguage, 0},
    {6, FourCharCode("uprn"), Layout::kCaseMapping, IdSource::kLanguage, 0},
    {7, FourCharCode("upra"), Layout::kCaseMapping, IdSource::kLanguage, 0},
    {8, FourCharCode("uset"), Layout::kClassSet, IdSource::kFixed, 0},
    {9, FourCharCode("uset"), Layout::kClassSet, IdSource::kFixed, 1},
    {10, FourCharCode("uset"), Layout::kClassSet, IdSource::kFixed, 2},
    {11, FourCharCode("uset"), Layout::kClassSet, IdSource::kFixed, 3},
};

// RequestForSlot indexes kTableRequests by slot, so a row moved out of place would validate and
// report a table as if it were another kind. Checking this at compile time stops the build
// instead.
constexpr bool RequestsFollowSlots() {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTableRequests)); ++i) {
    if (kTableRequests[i].slot != i) return false;
  }
  return true;
}
static_assert(RequestsFollowSlots(), "a slot finds its request by its number");

const TableRequest& RequestForSlot(int32_t slot) { return kTableRequests[slot]; }

void ReportMalformed(uint32_t type, int16_t id) {
  std::fprintf(stderr, "VTextEncoding: the '%c%c%c%c' table %d is malformed and is not used\n",
               static_cast<char>(type >> 24), static_cast<char>(type >> 16),
               static_cast<char>(type >> 8), static_cast<char>(type), id);
}

// Ranges of a case or class table: n, then n x (first, last, slots).
template <typename Visit>
void FindRange(const uint8_t* table, char16_t code, int32_t slotSize, Visit visit) {
  // The visitor is called at most once and not at all for a code outside every range, so callers
  // set their "not found" answer beforehand.
  const int32_t count = Read16(table);
  const uint8_t* range = table + kNumberSize;
  for (int32_t i = 0; i < count; ++i) {
    const char16_t first = Read16(range);
    const char16_t last = Read16(range + kNumberSize);
    // The ranges ascend, so a code below this range cannot be in a later one.
    if (code < first) return;
    if (code <= last) {
      // Skips the two bounds, then one slot for each code before this one: in a range starting at
      // 0x61, the code 0x63 has the third slot.
      visit(range + 2 * kNumberSize + (code - first) * slotSize);
      return;
    }
    // Both bounds belong to the range, hence the + 1: 0x61 to 0x7A holds 26 slots. With a slot
    // size of 0 the ranges are bare pairs of bounds.
    range += 2 * kNumberSize + (last - first + 1) * slotSize;
  }
}

enum class DirectRoute { kCopy, kWesternTable, kThroughUnicode };

// Only exact ids are matched, so another regional form of a listed language, such as 2057 beside
// 1033, goes through UTF-16.
DirectRoute RouteForLanguage(int32_t language) {
  switch (language) {
    case 1028:
    case 1041:
    case 1042:
    case 2052:
      return DirectRoute::kCopy;
    case 1030:
    case 1031:
    case 1033:
    case 1036:
    case 1040:
    case 1044:
    case 1053:
    case 2070:
    case 3082:
      return DirectRoute::kWesternTable;
    default:
      return DirectRoute::kThroughUnicode;
  }
}

DirectRoute CurrentRoute() {
  // Without an encoding object the English route is taken, which needs only the fixed byte table.
  // This also keeps ConvertThroughUnicode, which dereferences gTextEncoding, from being reached
  // while that is null.
  if (!gTextEncoding) return RouteForLanguage(kLanguageEnglishUS);
  return RouteForLanguage(gTextEncoding->CurrentLanguage());
}

// Copies byte by byte, through table for bytes of 128 and above when given.
bool MapBytes(const uint8_t* table, const uint8_t*& source, uint8_t*& destination, uint8_t* end,
              int32_t count) {
  // Each byte gives exactly one byte, and the table starts at byte 128, so 0x8E reads its entry
  // 14. Both positions move in step, and when the output fills up they mark where to go on.
  for (; count > 0 && destination < end; --count) {
    const uint8_t byte = *source++;
    *destination++ = (table && byte >= kFirstNonAscii) ? table[byte - kFirstNonAscii] : byte;
  }
  // True when the whole count was converted, which includes a count of 0 or less.
  return count <= 0;
}

// Converts as many bytes as the output has room for through UTF-16 and
// advances both positions by that number. The output keeps the length of the
// input: bytes of characters the other set lacks are left 0, and a text that
// needs more bytes in the other set is cut at that length.
bool ConvertThroughUnicode(bool fromWindows, const uint8_t*& source, uint8_t*& destination,
                           uint8_t* end, int32_t count) {
  // The room is compared in 64 bits and only then narrowed. A negative count, or an output that is
  // already full, gives 0.
  const int32_t taken = std::max<int32_t>(
      0, static_cast<int32_t>(std::min<int64_t>(count, end - destination)));
  // Each byte gives at most one code.
  std::vector<char16_t> text(static_cast<size_t>(taken) + 1);
  // The decoder moves a copy of the position, because the caller's source must advance by exactly
  // taken, however the decoding went.
  const uint8_t* input = source;
  char16_t* codes = text.data();
  if (fromWindows) gTextEncoding->WinToUnicode(input, codes, codes + taken, taken);
  else gTextEncoding->MacToUnicode(input, codes, codes + taken, taken);

  const char16_t* decoded = text.data();
  uint8_t* output = destination;
  // This can be smaller than taken, since bytes without a table entry give no code and a sequence
  // of several bytes gives one.
  const int32_t codeCount = static_cast<int32_t>(codes - text.data());
  if (fromWindows) gTextEncoding->UnicodeToMac(decoded, output, destination + taken, codeCount);
  else gTextEncoding->UnicodeToWin(decoded, output, destination + taken, codeCount);
  // If three bytes yield only two bytes in the other set, the third output byte becomes 0, so no
  // stale data is left within the length the caller sees.
  std::fill(output, destination + taken, uint8_t{0});

  source += taken;
  destination += taken;
  // False means that the output had less room than count. Characters that were dropped or cut do
  // not count as a failure.
  return taken >= count;
}

bool ConvertDirect(bool fromWindows, const uint8_t*& source, uint8_t*& destination, uint8_t* end,
                   int32_t count) {
  switch (CurrentRoute()) {
    case DirectRoute::kCopy:
      // With no table MapBytes leaves the bytes from 128 up unchanged as well.
      return MapBytes(nullptr, source, destination, end, count);
    case DirectRoute::kWesternTable:
      return MapBytes(fromWindows ? kWindowsToMac : kMacToWindows, source, destination, end,
                      count);
    case DirectRoute::kThroughUnicode:
      return ConvertThroughUnicode(fromWindows, source, destination, end, count);
  }
  return false;
}

}  // namespace

// Keeps a table locked while an operation reads it; a table that was locked
// already stays locked afterwards.
class VTextEncoding::TableLock {
 public:
  // Data that is already set means that someone else holds the lock. Then locked_ stays false and
  // the destructor leaves the lock alone, so of two nested locks only the outer one unlocks.
  explicit TableLock(Table& table) : table_(table) {
    if (table_.handle == 0 || table_.data) return;
    table_.data = static_cast<uint8_t*>(gMemoryManager->LockHandle(table_.handle));
    // If locking fails, data stays null and the operation treats the table as missing.
    locked_ = table_.data != nullptr;
  }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  ~TableLock() {
    if (!locked_) return;
    gMemoryManager->UnlockHandle(table_.handle);
    // The address counts only while the handle is locked. Clearing it also makes the next
    // TableLock lock the table again.
    table_.data = nullptr;
  }

  /// Null when the table is missing.
  const uint8_t* Data() const { return table_.data; }

 private:
  Table& table_;
  bool locked_ = false;
};

VTextEncoding::VTextEncoding() = default;

VTextEncoding::~VTextEncoding() {
  // Without the memory manager nothing can release the handles, so they are left as they are.
  if (!gMemoryManager) return;
  for (Table& table : tables_) {
    if (table.handle == 0) continue;
    // Data that is set marks a table that is still locked, and it is unlocked before its handle is
    // disposed of.
    if (table.data) gMemoryManager->UnlockHandle(table.handle);
    gMemoryManager->DisposeHandle(table.handle);
  }
}

// Set-up.

int32_t VTextEncoding::CurrentLanguage() {
  // "Not chosen" first becomes "user default", which the next test then resolves, so these must
  // stay two separate ifs. The id found is kept in language_, and later calls return it without
  // asking the system.
  if (language_ == kLanguageNotChosen) language_ = kLanguageUserDefault;
  if (language_ == kLanguageUserDefault) {
    language_ = static_cast<int32_t>(w32::GetUserDefaultLCID() & kLanguageBits);
  } else if (language_ == kLanguageSystemDefault) {
    language_ = static_cast<int32_t>(w32::GetSystemDefaultLCID() & kLanguageBits);
  }
  return language_;
}

int32_t VTextEncoding::LoadTables(int32_t language) {
  language_ = language;
  const int32_t current = CurrentLanguage();
  // The conversion tables are chosen by script code, since many languages share them, and the case
  // tables by the language id itself.
  int32_t tableCode = LanguageScriptCode(current);
  if (tableCode == kNoScriptCode) {
    tableCode = LanguageScriptCode((current & kPrimaryLanguageMask) | kDefaultSublanguage);
  }
  const auto languageId = static_cast<int16_t>(current & kLanguageBits);

  for (const TableRequest& request : kTableRequests) {
    const auto slot = static_cast<TableSlot>(request.slot);
    // Filled slots are kept, so a second call with another language only fills the gaps.
    // InitTextEncoding relies on this.
    if (tables_[slot].handle != 0) continue;
    bool loaded = false;
    switch (request.source) {
      case IdSource::kTableCode:
        loaded = tableCode != kNoScriptCode &&
                 LoadSlot(slot, request.type, static_cast<int16_t>(tableCode), false);
        break;
      case IdSource::kLanguage:
        // These may fall back to the table with id 0 when the language has none of its own. The
        // conversion and class tables have no such fallback.
        loaded = LoadSlot(slot, request.type, languageId, true);
        break;
      case IdSource::kFixed:
        loaded = LoadSlot(slot, request.type, request.fixedId, false);
        break;
    }
    // Stops at the first table that cannot be loaded, so the slots after it stay as they were. The
    // order of kTableRequests therefore decides what is usable after a failure.
    if (!loaded) return kTableMissing;
  }
  return 0;
}

bool VTextEncoding::HasEveryTable() const {
  return std::all_of(std::begin(tables_), std::end(tables_),
                     [](const Table& table) { return table.handle != 0; });
}

bool VTextEncoding::LoadSlot(TableSlot slot, uint32_t type, int16_t id, bool fallBackToZero) {
  if (tables_[slot].handle != 0) return true;
  if (TryLoadSlot(slot, type, id)) return true;
  // The fallback is pointless when id was already 0, as the same table would be tried, and
  // possibly reported as malformed, twice.
  return fallBackToZero && id != kFallbackTableId && TryLoadSlot(slot, type, kFallbackTableId);
}

bool VTextEncoding::TryLoadSlot(TableSlot slot, uint32_t type, int16_t id) {
  const VMemoryHandle handle = LoadTable(type, id);
  if (handle == 0) return false;
  const uint32_t size = gMemoryManager->GetHandleSize(handle);
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  // The layout is checked before the table is stored because FindRange and the decoder follow the
  // counts in it without comparing them to its size.
  const bool valid = text_tables::IsValidTable(RequestForSlot(slot).layout, data, size);
  if (data) gMemoryManager->UnlockHandle(handle);
  if (!valid) {
    ReportMalformed(type, id);
    gMemoryManager->DisposeHandle(handle);
    return false;
  }
  // The handle is unlocked by now, and the null data says so to TableLock. From here on the
  // destructor disposes of it.
  tables_[slot] = Table{handle, nullptr, size};
  return true;
}

VMemoryHandle VTextEncoding::LoadTable(uint32_t type, int16_t id) {
  const ToolboxHandle resource = tbport::Get1Resource(type, id);
  if (resource == 0) return 0;
  VMemoryHandle handle = 0;
  const int32_t size = tbport::GetHandleSize(resource);
  if (size > 0 && gMemoryManager) {
    // The resource is locked so that its block stays in place while its address is in use.
    if (const void* data = tbport::HLock(resource)) {
      handle = gMemoryManager->NewHandleFromData(data, static_cast<uint32_t>(size));
    }
    tbport::HUnlock(resource);
  }
  // Released on every path once it has been found. The caller gets either a handle that it must
  // dispose of or 0.
  tbport::ReleaseResource(resource);
  return handle;
}

void VTextEncoding::ReportMissing(TableSlot slot) {
  // One report for each encoding object: the conversions come here on every call without a table,
  // and the message would otherwise repeat for each text. Another table found missing later is not
  // reported.
  if (reportedMissing_) return;
  reportedMissing_ = true;
  const uint32_t type = RequestForSlot(slot).type;
  std::fprintf(stderr,
               "VTextEncoding: no '%c%c%c%c' table for language %d; characters from 128 up "
               "are dropped\n",
               static_cast<char>(type >> 24), static_cast<char>(type >> 16),
               static_cast<char>(type >> 8), static_cast<char>(type), language_);
}

// One character each way.

int32_t VTextEncoding::DecodeByteChar(const uint8_t* table, const uint8_t* source,
                                      int32_t remaining, char16_t*& destination) {
  // Returns how many bytes were consumed, while destination moves only if a code was written.
  // ASCII needs no table.
  const uint8_t byte = source[0];
  if (byte < kFirstNonAscii) {
    *destination++ = byte;
    return 1;
  }
  // Without a table the byte is skipped and nothing is written.
  if (!table) return 1;
  // Either the marker for a table with one code per byte value or the longest byte sequence in the
  // table.
  const int16_t k = ReadSigned16(table);
  if (k == kOneBytePerChar) {
    *destination++ = Read16(table + kNumberSize + byte * kNumberSize);
    return 1;
  }

  // Entries are sorted by their byte sequences; a sequence shorter than k
  // ends with a 0 byte.
  const int32_t entrySize = kNumberSize + EvenWidth(k);
  // Entries follow two leading numbers, k and the entry count. All of them have the same size, so
  // a binary search can compute their addresses.
  const uint8_t* entries = table + 2 * kNumberSize;
  int32_t low = 0;
  // An empty table gives -1 here, and the search does not start.
  int32_t high = Read16(table + kNumberSize) - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const uint8_t* entry = entries + middle * entrySize;
    const uint8_t* sequence = entry + kNumberSize;
    // Stays 0 only if every byte of the entry's sequence matches. With the input 0x82 0x41 against
    // the sequence 0x82 0xA0, the second byte is smaller, so order becomes -1 and the search goes
    // on in the lower half.
    int32_t order = 0;
    int32_t length = 0;
    for (; length < k && sequence[length] != 0; ++length) {
      // Input that ends inside the sequence sorts before it.
      if (length >= remaining) {
        order = -1;
        break;
      }
      if (source[length] != sequence[length]) {
        order = source[length] < sequence[length] ? -1 : 1;
        break;
      }
    }
    if (order == 0) {
      *destination++ = Read16(entry);
      return length;
    }
    if (order < 0) high = middle - 1;
    else low = middle + 1;
  }
  // No entry matches: one byte is dropped without output, and the next call starts afresh at the
  // byte after it.
  return 1;
}

bool VTextEncoding::EncodeUniChar(const uint8_t* table, char16_t code, uint8_t*& destination,
                                  int64_t room) {
  // False means only that the output has no room. A code the table lacks returns true with nothing
  // written, so callers move past it.
  if (code < kFirstNonAscii) {
    if (room < 1) return false;
    *destination++ = static_cast<uint8_t>(code);
    return true;
  }
  if (!table) return true;
  const int32_t width = ReadSigned16(table);
  const uint8_t* slot = nullptr;
  // The ranges start where a case table's would, one number further on.
  FindRange(table + kNumberSize, code, EvenWidth(width),
            [&slot](const uint8_t* found) { slot = found; });
  if (!slot) return true;
  int32_t length = 0;
  while (length < width && slot[length] != 0) ++length;
  // A character is written whole or not at all: two bytes with room for one return false and leave
  // destination where it was.
  if (length > room) return false;
  destination = std::copy(slot, slot + length, destination);
  return true;
}

// 8-bit to UTF-16.

bool VTextEncoding::ByteTextToUnicode(TableSlot slot, const uint8_t*& source,
                                      char16_t*& destination, char16_t* end, int32_t count) {
  // ASCII reads the same in every table: a loaded table is locked only for
  // the bytes after it.
  if (tables_[slot].handle != 0 || tables_[slot].data) {
    // Without a table this shortcut is not taken, so that ReportMissing is reached even for a text
    // that is all ASCII.
    while (count > 0 && *source < kFirstNonAscii) {
      if (destination >= end) return false;
      *destination++ = *source++;
      --count;
    }
    if (count == 0) return true;
  }
  TableLock lock(tables_[slot]);
  if (!lock.Data()) ReportMissing(slot);
  while (count > 0) {
    // Room for one code is required before each character, even one that will turn out to write
    // nothing.
    if (destination >= end) return false;
    // Passing the remaining count keeps the decoder from reading past the input when the text ends
    // inside a sequence.
    const int32_t taken = DecodeByteChar(lock.Data(), source, count, destination);
    source += taken;
    count -= taken;
  }
  return true;
}

bool VTextEncoding::ByteCStringToUnicode(TableSlot slot, const uint8_t*& source,
                                         char16_t*& destination, char16_t* end) {
  TableLock lock(tables_[slot]);
  if (!lock.Data()) ReportMissing(slot);
  for (;;) {
    // Checked before the terminator: output that fills exactly there fails.
    if (destination >= end) return false;
    // The terminator is neither consumed nor written. Because of the check above, success leaves
    // room for at least one unit, where the caller can put its own: three characters need an
    // output of four.
    if (*source == 0) return true;
    source += DecodeByteChar(lock.Data(), source, kUpToTerminator, destination);
  }
}

void VTextEncoding::ByteToUnicodeStep(TableSlot slot, const uint8_t*& source,
                                      char16_t*& destination) {
  // Converts one character with no check of the output, so the caller must have room for one code.
  // Nothing stops at a terminator here: a 0 byte is passed on as code 0.
  TableLock lock(tables_[slot]);
  if (!lock.Data()) ReportMissing(slot);
  source += DecodeByteChar(lock.Data(), source, kUpToTerminator, destination);
}

char16_t VTextEncoding::ByteCharToUnicode(TableSlot slot, uint8_t byte) {
  TableLock lock(tables_[slot]);
  if (!lock.Data()) ReportMissing(slot);
  char16_t code = 0;
  char16_t* output = &code;
  // With only one byte to read, a sequence of two or more cannot match. A byte without a code of
  // its own leaves the result at 0.
  DecodeByteChar(lock.Data(), &byte, 1, output);
  return code;
}

bool VTextEncoding::MacToUnicode(const uint8_t*& source, char16_t*& destination, char16_t* end,
                                 int32_t count) {
  return ByteTextToUnicode(kMacToUnicode, source, destination, end, count);
}

bool VTextEncoding::WinToUnicode(const uint8_t*& source, char16_t*& destination, char16_t* end,
                                 int32_t count) {
  return ByteTextToUnicode(kWinToUnicode, source, destination, end, count);
}

bool VTextEncoding::MacCStringToUnicode(const uint8_t*& source, char16_t*& destination,
                                        char16_t* end) {
  return ByteCStringToUnicode(kMacToUnicode, source, destination, end);
}

bool VTextEncoding::WinCStringToUnicode(const uint8_t*& source, char16_t*& destination,
                                        char16_t* end) {
  return ByteCStringToUnicode(kWinToUnicode, source, destination, end);
}

void VTextEncoding::MacToUnicodeStep(const uint8_t*& source, char16_t*& destination) {
  ByteToUnicodeStep(kMacToUnicode, source, destination);
}

void VTextEncoding::WinToUnicodeStep(const uint8_t*& source, char16_t*& destination) {
  ByteToUnicodeStep(kWinToUnicode, source, destination);
}

char16_t VTextEncoding::MacCharToUnicode(uint8_t byte) {
  return ByteCharToUnicode(kMacToUnicode, byte);
}

char16_t VTextEncoding::WinCharToUnicode(uint8_t byte) {
  return ByteCharToUnicode(kWinToUnicode, byte);
}

// UTF-16 to 8-bit.

bool VTextEncoding::UnicodeToByteText(TableSlot slot, const char16_t*& source,
                                      uint8_t*& destination, uint8_t* end, int32_t count) {
  // One lock covers the whole text, so the table's address stays valid across all characters.
  TableLock lock(tables_[slot]);
  if (!lock.Data()) ReportMissing(slot);
  for (; count > 0; --count) {
    if (destination >= end) return false;
    // On failure source still points at the character that did not fit, so a caller can go on from
    // there with a new buffer.
    if (!EncodeUniChar(lock.Data(), *source, destination, end - destination)) return false;
    ++source;
  }
  return true;
}

bool VTextEncoding::UnicodeCStringToBytes(TableSlot slot, const char16_t*& source,
                                          uint8_t*& destination, uint8_t* end) {
  TableLock lock(tables_[slot]);
  if (!lock.Data()) ReportMissing(slot);
  for (;;) {
    // Comes before the test for the terminator, so an output that is exactly filled by the text
    // fails, as it does in ByteCStringToUnicode.
    if (destination >= end) return false;
    if (*source == 0) return true;
    if (!EncodeUniChar(lock.Data(), *source, destination, end - destination)) return false;
    ++source;
  }
}

void VTextEncoding::UnicodeToByteStep(TableSlot slot, const char16_t*& source,
                                      uint8_t*& destination) {
  TableLock lock(tables_[slot]);
  if (!lock.Data()) ReportMissing(slot);
  // The source advances even when the table lacks the code and nothing is written.
  EncodeUniChar(lock.Data(), *source++, destination, kUnlimitedRoom);
}

bool VTextEncoding::UnicodeToMac(const char16_t*& source, uint8_t*& destination, uint8_t* end,
                                 int32_t count) {
  return UnicodeToByteText(kUnicodeToMac, source, destination, end, count);
}

bool VTextEncoding::UnicodeToWin(const char16_t*& source, uint8_t*& destination, uint8_t* end,
                                 int32_t count) {
  return UnicodeToByteText(kUnicodeToWin, source, destination, end, count);
}

bool VTextEncoding::UnicodeCStringToMac(const char16_t*& source, uint8_t*& destination,
                                        uint8_t* end) {
  return UnicodeCStringToBytes(kUnicodeToMac, source, destination, end);
}

bool VTextEncoding::UnicodeCStringToWin(const char16_t*& source, uint8_t*& destination,
                                        uint8_t* end) {
  return UnicodeCStringToBytes(kUnicodeToWin, source, destination, end);
}

void VTextEncoding::UnicodeToMacStep(const char16_t*& source, uint8_t*& destination) {
  UnicodeToByteStep(kUnicodeToMac, source, destination);
}

void VTextEncoding::UnicodeToWinStep(const char16_t*& source, uint8_t*& destination) {
  UnicodeToByteStep(kUnicodeToWin, source, destination);
}

// Case and classes.

void VTextEncoding::MapCase(TableSlot slot, char16_t* buffer, int32_t count) {
  // Maps in place, one code to one code, so the length never changes. A missing table is not
  // reported here and leaves the text as it is.
  TableLock lock(tables_[slot]);
  if (!lock.Data()) return;
  for (int32_t i = 0; i < count; ++i) {
    // The lambda overwrites the very element being looked up. This works because FindRange
    // received its code by value.
    FindRange(lock.Data(), buffer[i], kNumberSize,
              [&code = buffer[i]](const uint8_t* found) { code = Read16(found); });
  }
}

// The result is true even when there is no table and nothing was mapped, so it does not tell
// whether the text changed.
bool VTextEncoding::ToUpper(char16_t* buffer, int32_t count, bool variant) {
  MapCase(variant ? kUpperA : kUpperN, buffer, count);
  return true;
}

bool VTextEncoding::ToLower(char16_t* buffer, int32_t count, bool variant) {
  MapCase(variant ? kLowerA : kLowerN, buffer, count);
  return true;
}

void VTextEncoding::ToUpperChar(char16_t& code, bool variant) { ToUpper(&code, 1, variant); }

void VTextEncoding::ToLowerChar(char16_t& code, bool variant) { ToLower(&code, 1, variant); }

bool VTextEncoding::InClassSet(TableSlot slot, char16_t code) {
  TableLock lock(tables_[slot]);
  if (!lock.Data()) return false;
  bool found = false;
  // Class tables have no slots, hence the size of 0: being inside a range is the whole answer.
  FindRange(lock.Data(), code, 0, [&found](const uint8_t*) { found = true; });
  return found;
}

bool VTextEncoding::InClassSet0(char16_t code) { return InClassSet(kClassSet0, code); }
bool VTextEncoding::InClassSet1(char16_t code) { return InClassSet(kClassSet1, code); }
bool VTextEncoding::InClassSet2(char16_t code) { return InClassSet(kClassSet2, code); }
bool VTextEncoding::InClassSet3(char16_t code) { return InClassSet(kClassSet3, code); }
// This set and the three after it use no table and accept every code.
bool VTextEncoding::InClassSet4(char16_t) { return true; }
bool VTextEncoding::InClassSet5(char16_t) { return true; }
bool VTextEncoding::InClassSet6(char16_t) { return true; }
bool VTextEncoding::InClassSet7(char16_t) { return true; }

// Free functions.

bool InitTextEncoding() {
  // Everything the old object loaded goes with it. On the first call the pointer is null, which
  // delete ignores.
  delete gTextEncoding;
  gTextEncoding = new VTextEncoding();
  if (gTextEncoding->LoadTables(kLanguageUserDefault) == 0) return true;
  // Fills only the slots that the first attempt left empty, so tables of the user's language stay
  // in use beside English ones. It also makes English the current language, which decides the
  // route of the direct conversions.
  gTextEncoding->LoadTables(kLanguageEnglishUS);
  // False even if the English tables filled every gap: it says that the user's own language could
  // not be loaded completely.
  return false;
}

// Only exact ids match, so the retry with the default sublanguage is left to LoadTables. For
// example, 1041 gives 1 and an unknown id gives -1.
int32_t LanguageScriptCode(int32_t language) {
  for (const ScriptCodeGroup& group : ScriptCodeGroups()) {
    if (std::find(group.languages.begin(), group.languages.end(), language) !=
        group.languages.end()) {
      return group.code;
    }
  }
  return kNoScriptCode;
}

// The output takes as many bytes as the input on every route. When the output is too short the
// result is false, and both positions stand just past what was converted.
bool WinToMacText(const uint8_t*& source, uint8_t*& destination, uint8_t* end, int32_t count) {
  return ConvertDirect(true, source, destination, end, count);
}

bool MacToWinText(const uint8_t*& source, uint8_t*& destination, uint8_t* end, int32_t count) {
  return ConvertDirect(false, source, destination, end, count);
}

// On entry size is the room at destination, and on success it is the number of bytes copied: a
// length of 10 with a size of 4 copies 4 bytes and still returns true. A different type leaves
// both size and destination untouched.
bool CopyIfSameType(const void* source, int32_t length, uint32_t type, void* destination,
                    int32_t& size, uint32_t wantedType) {
  if (type != wantedType) return false;
  // A negative length or size counts as 0, and BlockMove is then not called at all.
  const int32_t count = std::max(0, std::min(length, size));
  if (count > 0) BlockMove(source, destination, count);
  size = count;
  return true;
}
