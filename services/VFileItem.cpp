#include "services/VFileItem.h"

#include <algorithm>
#include <string>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "platform/tbport/Files.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Files.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Version.h"
#include "services/FileAccess.h"
#include "services/VEnvironment.h"
#include "services/VFileResult.h"
#include "services/VFileStream.h"
#include "services/VFolderItem.h"

namespace {

constexpr uint32_t kUnknownType = 0x3F3F3F3F;  // '????'
// The longest path of most file calls, and of the existence test on
// systems outside the NT family and of the modification stamp.
constexpr int32_t kLongestPath = 2047;
constexpr int32_t kLongestShortPath = 259;
constexpr int32_t kLongestCurrentFolder = 4095;
constexpr const char16_t* kLongPathPrefix = u"\\\\?\\";
// Copies move their data in chunks of this many bytes at most.
constexpr int32_t kCopyChunk = 32768;

constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kSecondsPerHour = 3600;

enum DateKind : int32_t { kModified = 1, kCreated = 2, kAccessed = 3 };

bool IsNtFamily(int32_t kind) {
  return kind == kSystemNT3 || kind == kSystemNT4 || kind == kSystemWindows2000 ||
         kind == kSystemXpOrLater;
}

/// The empty Mac resource file: no resources, a map of 32 bytes whose
/// length field says 30, as files made by the system always have had.
constexpr int32_t kResourceHeaderSize = 256;
constexpr uint32_t kResourceMapLength = 30;
constexpr int16_t kTypeListOffset = 28;
constexpr int16_t kNameListOffset = 30;
constexpr int16_t kNoTypes = -1;
constexpr int32_t kHeaderPadding = 240;
constexpr int32_t kMapReserved = 8;

void PutResourceHeader(VStream& stream) {
  stream << static_cast<uint32_t>(kResourceHeaderSize) << static_cast<uint32_t>(kResourceHeaderSize)
         << uint32_t{0} << kResourceMapLength;
}

/// Whether the text after the last dot of the path's last name is an
/// extension the file-type map knows. Longer texts than the map's codes,
/// and characters outside 8 bits, are no extension of the map's.
bool EndsInKnownExtension(VString& path) {
  constexpr int32_t kLongestExtension = 4;
  const int32_t length = path.GetLength();
  int32_t dot = length;
  while (dot >= 1 && path.GetCharAt(dot) != u'.' && path.GetCharAt(dot) != u'\\') --dot;
  if (dot < 1 || path.GetCharAt(dot) != u'.') return false;
  const int32_t count = length - dot;
  if (count < 1 || count > kLongestExtension) return false;
  uint32_t code = 0;
  for (int32_t i = 0; i < kLongestExtension; ++i) {
    const char16_t c = i < count ? path.GetCharAt(dot + 1 + i) : u'\0';
    if (c > 0xFF) return false;
    code = code << 8 | c;
  }
  gEnvironment->NormalizeExtension(&code);
  return code != 0 && gEnvironment->TypeOfExtension(code) != 0;
}

}  // namespace

VFileItem::VFileItem(VString& path, uint32_t type, uint32_t creator) : VFileSystemItem(path) {
  Initialise(type, creator);
}

VFileItem::VFileItem(const char* path, uint32_t type, uint32_t creator) : VFileSystemItem(path) {
  Initialise(type, creator);
}

VFileItem::VFileItem(const char16_t* path, uint32_t type, uint32_t creator)
    : VFileSystemItem(path) {
  Initialise(type, creator);
}

VFileItem::VFileItem(const uint8_t* path, uint32_t type, uint32_t creator)
    : VFileSystemItem(path) {
  Initialise(type, creator);
}

VFileItem::VFileItem(VFolderItem& folder, VString& name, uint32_t type, uint32_t creator)
    : VFileSystemItem(folder, name) {
  Initialise(type, creator);
}

VFileItem::~VFileItem() {
  if (ownsVerifier_) delete verifier_;
}

void VFileItem::Initialise(uint32_t type, uint32_t creator) {
  holder_.Attach(this);
  type_ = type;
  creator_ = creator;
  // The extension is the file-type map's business, and the map is the
  // environment's.
  if (!gEnvironment) return;
  SplitNameExtension();
  if (type != 0) return;
  creator_ = 0;
  VUniHandleString full;
  GetFullPath(full);
  type_ = gEnvironment->TypeOfExtension(gEnvironment->ExtensionOfName(full));
}

bool VFileItem::IsTypeUnknown() { return type_ == 0 || type_ == kUnknownType; }

void VFileItem::SplitNameExtension() {
  // An unknown type keeps whatever follows the dot. A known type replaces
  // only an extension of the map's: "v1.2" saved as a document is
  // "v1.2.TAD", not "v1.TAD", which may be another file.
  if (!gEnvironment || IsTypeUnknown() || EndsInKnownExtension(Path()))
    SplitExtension(IsTypeUnknown());
}

void VFileItem::AppendExtension(VString& out) {
  if (KeptExtension()) {
    VFileSystemItem::AppendExtension(out);
    return;
  }
  if (!gEnvironment) return;
  const uint32_t code = gEnvironment->ExtensionOfType(type_);
  if (code == 0) return;
  // Three-letter codes are kept with a trailing zero.
  out.AppendUniChar(u'.');
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    const uint8_t character = static_cast<uint8_t>(code >> shift);
    if (character == 0) break;
    out.AppendChar8(character, 1);
  }
}

VFolderItem* VFileItem::GetParentFolder() {
  const int32_t length = Path().GetLength();
  if (length == 0) return nullptr;
  int32_t separator = length;
  while (separator >= 1 && Path().GetCharAt(separator) != u'\\') --separator;
  // A path without a backslash is its own folder.
  if (separator < 1) return new VFolderItem(Path());
  VUniHandleString folder;
  folder.Assign(Path());
  folder.Keep(1, separator - 1);
  return new VFolderItem(folder);
}

int32_t VFileItem::MakeAccessible() { return MakeItemAccessible(*this); }

VFileSystemItem::State VFileItem::ReadState() {
  if (Path().GetLength() == 0) return kMissing;
  w32::DWORD attributes = w32::INVALID_FILE_ATTRIBUTES;
  if (IsNtFamily(VEnvironment::GetSystemKind())) {
    VUniHandleString longPath;
    longPath.SetFromUniCString(kLongPathPrefix);
    VUniHandleString full;
    GetFullPath(full);
    longPath.Append(full);
    std::u16string chars(static_cast<size_t>(longPath.GetLength()), u'\0');
    longPath.GetUniChars(chars.data(), longPath.GetLength());
    attributes = w32::GetFileAttributesW(chars.c_str());
  } else {
    char path[kLongestShortPath + 1];
    if (GetFullPathCString(path, sizeof path, kWindowsCharset))
      attributes = w32::GetFileAttributesA(path);
  }
  if (attributes == w32::INVALID_FILE_ATTRIBUTES) {
    // The name may be one the current folder knows.
    char folder[kLongestCurrentFolder + 1] = {};
    char path[kLongestPath + 1];
    char found[kLongestCurrentFolder + 1] = {};
    char* name = nullptr;
    if (w32::GetCurrentDirectoryA(sizeof folder, folder) != 0 &&
        GetFullPathCString(path, sizeof path, kWindowsCharset)) {
      const w32::DWORD length = w32::SearchPathA(folder, path, nullptr, sizeof found, found, &name);
      if (length != 0 && length < sizeof found) {
        Path().SetFromWinCString(found);
        if (KeptExtension()) KeptExtension()->SetEmpty(false);
        SplitNameExtension();
        attributes = w32::GetFileAttributesA(found);
      }
    }
  }
  if (attributes == w32::INVALID_FILE_ATTRIBUTES) return kMissing;
  const bool folder = (attributes & w32::FILE_ATTRIBUTE_DIRECTORY) != 0;
  return folder == IsFolder() ? kExists : kOtherKind;
}

int32_t VFileItem::Open(int32_t mode, int32_t flag) {
  if (IsOpen()) return kFileAlreadyOpen;
  if (!Exists()) return kFileMissing;
  if (mode != 0) {
    const int32_t result = holder_.Open(mode, flag);
    if (result == kFileOK) state_ = mode + kExists;
    return result;
  }
  for (int32_t tried = 4; tried >= 1; --tried) {
    if (holder_.Open(tried, flag) == kFileOK) {
      state_ = tried + kExists;
      return kFileOK;
    }
  }
  return kFileCannotOpen;
}

int32_t VFileItem::Close(bool report) {
  if (!IsOpen()) return report ? kFileNotOpen : kFileOK;
  const bool wasWriting = IsOpenForWriting();
  if (wasWriting) holder_.Flush();
  const int32_t closed = holder_.Close();
  state_ = kExists;
  int32_t result = closed == kFileOK ? kFileOK : kFileCloseFailed;
  // A refusal after a failed close answers the later step.
  if (wasWriting && verifier_ && !verifier_->Verify(*this)) result = kFileVerifierRefused;
  return result;
}

int32_t VFileItem::Read(void* buffer, int32_t* count) {
  if (!IsOpen()) {
    *count = 0;
    return kFileNotOpen;
  }
  // A stream writing the file holds bytes the disk does not have yet.
  if (stream_) stream_->FlushBuffer();
  return holder_.Read(buffer, count);
}

int32_t VFileItem::Write(const void* buffer, int32_t count) {
  if (!IsOpenForWriting()) return kFileNotWritable;
  return holder_.Write(buffer, count);
}

int32_t VFileItem::ReadAt(void* buffer, int32_t* count, int32_t position) {
  const int32_t result = SetPosition(position);
  if (result != kFileOK) {
    *count = 0;
    return result;
  }
  return Read(buffer, count);
}

int32_t VFileItem::WriteAt(const void* buffer, int32_t count, int32_t position) {
  const int32_t result = SetPosition(position);
  if (result != kFileOK) return result;
  return Write(buffer, count);
}

int32_t VFileItem::ReadAtValue(void* buffer, int32_t count, int32_t position) {
  return ReadAt(buffer, &count, position);
}

int32_t VFileItem::GetPosition() { return IsOpen() ? holder_.Tell() : -1; }

int32_t VFileItem::SetPosition(int32_t position) {
  if (!IsOpen()) return kFileNotOpen;
  return holder_.Seek(position, false);
}

int32_t VFileItem::Skip(int32_t delta) {
  if (!IsOpen()) return kFileNotOpen;
  return holder_.Seek(delta, true);
}

int32_t VFileItem::SetEndOfFile(int32_t size) {
  if (!IsOpenForWriting()) return kFileNotWritable;
  return holder_.SetEndOfFile(size);
}

int32_t VFileItem::GetSize() {
  if (!IsOpen() && !Exists()) return -1;
  if (stream_) return static_cast<int32_t>(stream_->GetLength());
  return holder_.GetSize();
}

int32_t VFileItem::Flush() {
  if (!IsOpen()) return kFileNotOpen;
  return holder_.Flush();
}

int32_t VFileItem::Create(bool replace) {
  if (IsOpen()) return kFileExists;
  // A name refused at construction names no file to make.
  if (Path().GetLength() == 0) return kFileMissing;
  if (Exists()) {
    if (!replace) return kFileExists;
    state_ = kUnchecked;
    if (holder_.Delete() != kFileOK) return kFileNotDeleted;
  }
  state_ = kUnchecked;
  const int32_t result = holder_.CreateNew();
  if (result != kFileOK) return result;
  // The Finder information is optional: its outcome is not the creation's.
  if (type_ != 0 && creator_ != 0 && gEnvironment && gEnvironment->AliasOfType(type_) != 0) {
    bool written = false;
    holder_.WriteFinderInfo(type_, creator_, written);
  }
  state_ = kOpenForReadingAndWriting;
  return kFileOK;
}

int32_t VFileItem::Delete() {
  if (IsOpen()) return kFileAlreadyOpen;
  if (!Exists()) return kFileMissing;
  state_ = kUnchecked;
  return holder_.Delete();
}

int32_t VFileItem::CreateResourceFile(bool keepOpen, bool allowExisting) {
  if (IsOpen() || (!allowExisting && Exists())) return kFileExists;
  if (Path().GetLength() == 0) return kFileMissing;
  state_ = kUnchecked;
  int32_t result = holder_.CreateNew();
  if (result != kFileOK) return result;
  state_ = kOpenForReadingAndWriting;
  {
    VFileStream stream(*this, false);
    stream.SetByteOrders(kByteOrderNative, kByteOrderBig);
    result = stream.OpenForWriting();
    if (result == kFileOK) {
      PutResourceHeader(stream);
      for (int32_t i = 0; i < kHeaderPadding; ++i) stream << uint8_t{0};
      PutResourceHeader(stream);
      for (int32_t i = 0; i < kMapReserved; ++i) stream << uint8_t{0};
      stream << kTypeListOffset << kNameListOffset << kNoTypes << int16_t{0};
      result = stream.GetStatus();
      const int32_t closed = stream.CloseWriting(true);
      if (result == kFileOK) result = closed;
    }
  }
  if (!keepOpen) Close(false);
  return result;
}

int32_t VFileItem::TransferFrom(VFileItem& source, int32_t size, bool flag) {
  VFileStream reader(source, flag);
  VFileStream writer(*this, flag);
  int32_t status = reader.OpenForReading();
  if (status == kFileOK) status = writer.OpenForWriting();
  int32_t remaining = status == kFileOK ? std::max(size, 0) : 0;
  // An empty file needs no buffer: there is nothing to move.
  const int32_t chunk = std::min(kCopyChunk, remaining);
  void* buffer = nullptr;
  if (chunk > 0) {
    buffer = gMemoryManager->NewPointer(static_cast<uint32_t>(chunk));
    if (!buffer) status = kFileOutOfMemory;
  }
  while (buffer && remaining > 0 && status <= kFileEndOfFile) {
    int32_t count = std::min(chunk, remaining);
    status = reader.ReadData(buffer, &count);
    if (status > kFileEndOfFile) break;
    status = writer.WriteData(buffer, count);
    remaining -= count;
    if (count == 0) break;
  }
  if (buffer) gMemoryManager->DisposePointer(buffer);
  const int32_t writerClosed = writer.CloseWriting(true);
  if (status <= kFileEndOfFile) status = writerClosed;
  const int32_t readerClosed = reader.CloseReading();
  if (status <= kFileEndOfFile) status = readerClosed;
  return status;
}

int32_t VFileItem::CopyTo(VFileItem& destination, bool replace, bool keepDestination) {
  if (!Exists()) return kFileMissing;
  int32_t result = kFileOK;
  if (!keepDestination) {
    result = destination.Create(replace);
    if (result != kFileOK) return result;
  } else {
    if (!destination.Exists()) return kFileMissing;
    result = destination.Open(2);
    if (result != kFileOK) return result;
    result = destination.SetEndOfFile(0);
    if (result != kFileOK) {
      destination.Close(false);
      return result;
    }
  }
  result = destination.TransferFrom(*this, GetSize(), keepDestination);
  destination.Close(false);
  return result;
}

int32_t VFileItem::CopyToPath(VString& path, bool replace, bool keepDestination) {
  if (!Exists()) return kFileMissing;
  VFileItem destination(path, type_, creator_);
  return CopyTo(destination, replace, keepDestination);
}

int32_t VFileItem::CopyFrom(VFileItem& source, bool replace) {
  const int32_t result = Create(replace);
  if (result != kFileOK) return result;
  const int32_t copied = TransferFrom(source, source.GetSize(), false);
  Close(false);
  return copied;
}

int32_t VFileItem::Rename(VString& newName) {
  if (IsOpen()) return kFileAlreadyOpen;
  // The name is judged before the disk is read.
  if (!IsPlainName(newName)) return kFileBadName;
  if (!Exists()) return kFileMissing;
  state_ = kUnchecked;
  VUniHandleString full;
  GetFullPath(full);
  VUniHandleString newPath;
  newPath.Assign(full);
  int32_t separator = full.GetLength();
  while (separator >= 1 && full.GetCharAt(separator) != u'\\') --separator;
  newPath.Keep(1, separator);  // the folder with its backslash, or nothing
  newPath.Append(newName);
  char target[kLongestPath + 2];
  const int32_t length =
      newPath.GetChars8(reinterpret_cast<uint8_t*>(target), kLongestPath + 1, kWindowsCharset);
  if (length > kLongestPath) return kFileFailed;
  target[length] = 0;
  const int32_t result = holder_.Move(target);
  if (result != kFileOK) return result;
  Path().Assign(newPath);
  return kFileOK;
}

void VFileItem::GetDate(int32_t kind, VDateRef& date, VTimeRef& time) {
  VDateRecord record;
  date.SetDate(record);
  time.SetTime(0);
  VUniHandleString full;
  GetFullPath(full);
  std::u16string path(kLongPathPrefix);
  for (int32_t i = 1; i <= full.GetLength(); ++i) path.push_back(full.GetCharAt(i));
  w32::FILETIME times[3];  // creation, last access, last write
  const auto exported = reinterpret_cast<w32::GetFileAttributesExWProc>(
      w32::GetProcAddress(w32::GetModuleHandleA("kernel32.dll"), "GetFileAttributesExW"));
  if (exported) {
    w32::WIN32_FILE_ATTRIBUTE_DATA data;
    if (!exported(path.c_str(), w32::GetFileExInfoStandard, &data)) return;
    times[0] = data.ftCreationTime;
    times[1] = data.ftLastAccessTime;
    times[2] = data.ftLastWriteTime;
  } else {
    const std::u16string plain = path.substr(std::char_traits<char16_t>::length(kLongPathPrefix));
    const w32::HANDLE file =
        w32::CreateFileW(plain.c_str(), w32::GENERIC_READ, 0, nullptr, w32::OPEN_EXISTING, 0, 0);
    if (file == w32::INVALID_HANDLE_VALUE) return;
    const bool read = w32::GetFileTime(file, &times[0], &times[1], &times[2]);
    w32::CloseHandle(file);
    if (!read) return;
  }
  const w32::FILETIME& chosen =
      kind == kModified ? times[2] : (kind == kCreated ? times[0] : times[1]);
  if (kind < kModified || kind > kAccessed) return;
  w32::SYSTEMTIME utc;
  if (!w32::FileTimeToSystemTime(&chosen, &utc)) return;
  record.day = static_cast<int16_t>(utc.wDay);
  record.month = static_cast<int16_t>(utc.wMonth);
  record.year = static_cast<int16_t>(utc.wYear);
  date.SetDate(record);
  time.SetTime(utc.wHour * kSecondsPerHour + utc.wMinute * kSecondsPerMinute + utc.wSecond);
}

int64_t VFileItem::GetModificationStamp() {
  char path[kLongestShortPath + 1];
  if (!GetFullPathCString(path, sizeof path, kWindowsCharset)) return 0;
  const w32::HANDLE file = w32::CreateFileA(path, 0, w32::FILE_SHARE_READ | w32::FILE_SHARE_WRITE,
                                            nullptr, w32::OPEN_EXISTING, 0, 0);
  if (file == w32::INVALID_HANDLE_VALUE) return 0;
  w32::FILETIME written;
  const bool read = w32::GetFileTime(file, nullptr, nullptr, &written);
  w32::CloseHandle(file);
  if (!read) return 0;
  return static_cast<int64_t>(uint64_t{written.dwHighDateTime} << 32 | written.dwLowDateTime);
}

void VFileItem::SetCloseVerifier(VFileCloseVerifier* verifier, bool owned) {
  verifier_ = verifier;
  ownsVerifier_ = owned;
}

int32_t VFileItem::AttachStream(VFileStream* stream) {
  if (stream_ && stream && stream != stream_) return kFileAlreadyOpen;
  stream_ = stream;
  return kFileOK;
}

bool VFileItem::GetTypeMapFlag() { return gEnvironment && gEnvironment->GetTypeFlag(type_); }
