// The file half of the resource role: the chain of open files, reading and
// writing them, and the byte-order conversions around every read and write.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/tbport/ColorIcons.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/ResourceManagerPrivate.h"
#include "platform/tbport/TextEditStyleImages.h"
#include "platform/win32/FileSystem.h"

namespace tbport {
namespace detail {
namespace {

namespace fs = std::filesystem;

// Only this type's leading count is converted here; colour icons and style scraps go to their own
// converters.
constexpr uint32_t kStringListType = 0x53545223;  // STR#
// Data shorter than the two-byte count is left as it is by both conversions, which keeps them from
// reading past its end.
constexpr int32_t kCountSize = 2;
constexpr int32_t kMaxRefNum = INT16_MAX;
// The header's 32-bit offsets reach no further.
constexpr uintmax_t kMaxFileSize = UINT32_MAX;

// A Windows-style path ("C:\...") is one of the Win32 stand-in's files; any
// other path is the host's own. None for a drive path that names nothing.
std::optional<fs::path> PathFrom(const uint8_t* pascal) {
  // The first byte is the length and the text follows without a terminator, so a path holds at
  // most 255 bytes.
  const std::string text(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
  if (w32::IsDrivePath(text)) return w32::HostPathOf(text);
  return fs::path(text);
}

// Equal spelling is tried first, then the host is asked whether both paths reach the same file, so
// another spelling or a link still finds the open one. A comparison that fails, for example
// because a file is gone, counts as no match.
ResourceFile* FindOpen(const fs::path& path) {
  for (auto& file : Manager().chain) {
    std::error_code ec;
    if (file->path == path || fs::equivalent(file->path, path, ec)) return file.get();
  }
  return nullptr;
}

// The size is checked against the format's limit before the buffer grows to it. A file of no bytes
// is no error here: the buffer stays empty and OpenResFile turns that into eofErr.
int16_t ReadWholeFile(const fs::path& path, std::vector<uint8_t>* bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return fnfErr;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return ioErr;
  if (size > kMaxFileSize) return mapReadErr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ioErr;
  bytes->resize(size);
  in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
  return in ? noErr : ioErr;
}

// Written aside and renamed over the file, so a failed write leaves the old
// file whole.
int16_t WriteImage(const fs::path& path, const format::ResourceFileImage& image) {
  const std::vector<uint8_t> bytes = format::EncodeResourceFile(image);
  // No bytes means that the image could not be encoded; returning here leaves the disk untouched.
  if (bytes.empty()) return addResFailed;
  fs::path aside = path;
  aside += "~write";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the stream's state is tested only afterwards. A
    // failed open or write shows up in the same test.
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(aside, ec);
      return ioErr;
    }
  }
  std::error_code ec;
  fs::rename(aside, path, ec);
  if (!ec) return noErr;
  fs::remove(aside, ec);
  return ioErr;
}

// Builds entries that are neither loaded nor changed: each keeps its stored record, and its handle
// stays 0 until a lookup asks for it.
std::unique_ptr<ResourceFile> FileFromImage(const fs::path& path, format::ResourceFileImage image) {
  auto file = std::make_unique<ResourceFile>();
  file->path = path;
  file->fileAttributes = image.fileAttributes;
  for (format::ResourceRecord& record : image.resources) {
    auto entry = std::make_unique<ResourceEntry>();
    // The changed state lives in the entry's own flag; a bit left over in the file must not make a
    // fresh resource look changed.
    record.attributes &= static_cast<uint8_t>(~resChanged);
    entry->type = record.type;
    entry->id = record.id;
    entry->name = record.name;
    entry->attributes = record.attributes;
    // Moved last, because the fields above are read from the same record.
    entry->disk = std::move(record);
    file->resources.push_back(std::move(entry));
  }
  return file;
}

// mapChanged covers additions, removals and new ids or names, while changed data is marked on each
// entry.
bool HasPendingChanges(const ResourceFile& file) {
  if (file.mapChanged || !file.pendingRemovals.empty()) return true;
  return std::any_of(file.resources.begin(), file.resources.end(),
                     [](const auto& e) { return e->changed; });
}

// Writes the whole file anew from the entries still listed, which is how removed resources
// disappear from it. The pending marks are cleared only after the write succeeded, so a failed
// update can be tried again.
int16_t UpdateFile(ResourceFile& file) {
  if (!HasPendingChanges(file)) return noErr;
  format::ResourceFileImage image;
  image.fileAttributes = file.fileAttributes;
  for (const auto& entry : file.resources) image.resources.push_back(StoredRecord(file, *entry));
  const int16_t error = WriteImage(file.path, image);
  if (error != noErr) return error;
  // The image was filled in the order of the entries, so the same index names the same resource in
  // both lists. The moved records become the source of later loads.
  for (size_t i = 0; i < file.resources.size(); ++i) {
    file.resources[i]->disk = std::move(image.resources[i]);
    file.resources[i]->changed = false;
  }
  file.pendingRemovals.clear();
  file.mapChanged = false;
  return noErr;
}

// Entries hold plain handles, so destroying a file would not free its blocks. A detached resource
// has 0 in its entry, and its block therefore stays with the caller.
void DisposeBlocks(ResourceFile& file) {
  for (const auto& entry : file.resources) DisposeHandle(entry->handle);
}

void CallSwapProc(ResourceFile& file, uint32_t direction, uint32_t type, uint8_t* data,
                  int32_t size) {
  // Returns before counting, so the counter shows only calls that reached an installed procedure.
  if (!file.swap) return;
  ++Manager().swapCalls;
  file.swap(direction, type, size, data);
}

void StandardToNative(uint32_t type, uint8_t* data, int32_t size) {
  if (type == kColorIconType) return ColorIconToNative(data, size);
  if (type == kStyleScrapType) return StyleScrapToNative(data, size);
  if (type != kStringListType || size < kCountSize) return;
  // Stored data has the high byte first: 01 02 gives 0x0102, or 258, which the copy below lays
  // down in the host's order. The strings after the count are bytes and need no change.
  const uint16_t count = static_cast<uint16_t>(data[0] << 8 | data[1]);
  std::memcpy(data, &count, sizeof count);
}

void StandardToStored(uint32_t type, uint8_t* data, int32_t size) {
  if (type == kColorIconType) return ColorIconToStored(data, size);
  if (type == kStyleScrapType) return StyleScrapToStored(data, size);
  if (type != kStringListType || size < kCountSize) return;
  uint16_t count;
  std::memcpy(&count, data, sizeof count);
  // Shifting writes the high byte first on a host of either byte order: 258 becomes 01 02 again.
  data[0] = static_cast<uint8_t>(count >> 8);
  data[1] = static_cast<uint8_t>(count);
}

// Converts a copy, because the caller goes on using the block in native order after the write. The
// block is locked only while its bytes are copied.
std::vector<uint8_t> StoredCopy(ResourceFile& file, const ResourceEntry& entry) {
  const int32_t size = GetHandleSize(entry.handle);
  std::vector<uint8_t> copy(static_cast<size_t>(size));
  if (size > 0) {
    std::memcpy(copy.data(), HLock(entry.handle), copy.size());
    HUnlock(entry.handle);
  }
  // The reverse of ConvertToNative, so that a round trip gives the bytes back.
  CallSwapProc(file, kSwapToStored, entry.type, copy.data(), size);
  StandardToStored(entry.type, copy.data(), size);
  return copy;
}

}  // namespace

// The one state that both halves share, built on first use.
ResourceManager& Manager() {
  static ResourceManager manager;
  return manager;
}

bool BeginCall() {
  ResourceManager& m = Manager();
  // An injected error fails a single call: it moves into lastError and is cleared, so the call
  // after it starts from noErr again.
  m.lastError = m.injectedError;
  m.injectedError = noErr;
  return m.lastError == noErr;
}

bool SetError(int16_t code) {
  Manager().lastError = code;
  return code == noErr;
}

ResourceFile* FindFile(int16_t refNum) {
  for (auto& file : Manager().chain)
    if (file->refNum == refNum) return file.get();
  return nullptr;
}

void ConvertToNative(ResourceFile& file, uint32_t type, uint8_t* data, int32_t size) {
  // Standard types come first here and last in StoredCopy, so the file's procedure is called with
  // their fields in native order in both directions. Changing one order without the other breaks
  // the round trip.
  StandardToNative(type, data, size);
  CallSwapProc(file, kSwapToNative, type, data, size);
}

format::ResourceRecord StoredRecord(ResourceFile& file, const ResourceEntry& entry) {
  // Id, name and attributes come from the entry even when the data comes from the file, so a
  // renamed resource is written with its new name and old data.
  format::ResourceRecord record{entry.type, entry.id, entry.name, entry.attributes, {}};
  // Data changed but not in memory (marked after a purge) has nothing newer
  // than the file's.
  if (entry.changed && entry.loaded) record.data = StoredCopy(file, entry);
  else if (entry.disk) record.data = entry.disk->data;
  return record;
}

int16_t WriteOneResource(ResourceFile& file, ResourceEntry& entry) {
  // A new id or name sets mapChanged but not this flag, so it alone causes no write here and waits
  // for the update of the whole file.
  if (!entry.changed) return noErr;
  format::ResourceRecord written = StoredRecord(file, entry);
  // The file as it stands, with this one resource brought up to date.
  format::ResourceFileImage image;
  image.fileAttributes = file.fileAttributes;
  for (const auto& other : file.resources) {
    // The others go in as the file last held them, without their pending edits; those never
    // written are left out.
    if (other.get() == &entry) image.resources.push_back(written);
    else if (other->disk) image.resources.push_back(*other->disk);
  }
  // Removed resources are still in the file until an update, so they are written again. One with
  // the type and id of the resource being written is dropped, or the file would hold two under the
  // same id. The list itself and mapChanged stay, so the next UpdateFile still has its work to do.
  for (const format::ResourceRecord& removed : file.pendingRemovals)
    if (removed.type != written.type || removed.id != written.id)
      image.resources.push_back(removed);
  const int16_t error = WriteImage(file.path, image);
  if (error != noErr) return error;
  entry.disk = std::move(written);
  entry.changed = false;
  return noErr;
}

}  // namespace detail

using namespace detail;

namespace {

int16_t FailOpen(int16_t code) {
  SetError(code);
  return kNoResFile;
}

// A closed file's number stays unused while fresh ones remain, so that a
// stale number names no file; a long session that opened the last one
// starts again from the lowest number no open file holds.
int16_t TakeFileNumber(ResourceManager& m) {
  // Tries each number from 1 to 32767 at most once. The counter is wider than a file number, so
  // after 32767 it can stand at 32768, which the test below turns into 1. Numbers held by open
  // files are passed over.
  for (int32_t tried = 0; tried < kMaxRefNum; ++tried) {
    if (m.nextRefNum > kMaxRefNum) m.nextRefNum = 1;
    const auto number = static_cast<int16_t>(m.nextRefNum++);
    if (FindFile(number) == nullptr) return number;
  }
  return kNoResFile;
}

}  // namespace

int16_t CurResFile() { return Manager().current; }

void UseResFile(int16_t refNum) {
  // No injected error here: callers wrap every operation in a switch of
  // files, and the error is meant for the operation.
  if (!FindFile(refNum)) {
    // An unknown number leaves the current file as it was.
    SetError(resFNotFound);
    return;
  }
  Manager().current = refNum;
  SetError(noErr);
}

int16_t OpenResFile(const uint8_t* path) {
  if (!BeginCall()) return kNoResFile;
  if (!path) return FailOpen(fnfErr);
  const std::optional<fs::path> mapped = PathFrom(path);
  if (!mapped) return FailOpen(fnfErr);
  const fs::path& where = *mapped;
  ResourceManager& m = Manager();
  // A file that is already open is not read again, since a second copy would miss the first one's
  // unsaved changes. It becomes current but keeps its place in the chain.
  if (ResourceFile* open = FindOpen(where)) {
    m.current = open->refNum;
    return m.current;
  }
  std::vector<uint8_t> bytes;
  const int16_t readError = ReadWholeFile(where, &bytes);
  if (readError != noErr) return FailOpen(readError);
  if (bytes.empty()) return FailOpen(eofErr);
  format::ResourceFileImage image;
  if (!format::DecodeResourceFile(bytes, &image, nullptr)) return FailOpen(mapReadErr);
  // Taken only after the file was read and decoded, so a file that fails to open uses up no
  // number.
  const int16_t number = TakeFileNumber(m);
  if (number == kNoResFile) return FailOpen(tmfoErr);

  std::unique_ptr<ResourceFile> file = FileFromImage(where, std::move(image));
  file->refNum = number;
  m.current = file->refNum;
  // Searches run from the current file towards the end of the chain, so the newest file has to
  // stand at the front.
  m.chain.insert(m.chain.begin(), std::move(file));
  return m.current;
}

void CreateResFile(const uint8_t* path) {
  if (!BeginCall()) return;
  if (!path) {
    SetError(fnfErr);
    return;
  }
  const std::optional<fs::path> where = PathFrom(path);
  if (!where) {
    SetError(fnfErr);
    return;
  }
  std::error_code ec;
  // symlink_status looks at the name itself, so a link whose target is gone also counts as taken;
  // the rename in WriteImage would otherwise replace the link.
  if (fs::exists(fs::symlink_status(*where, ec))) {
    SetError(dupFNErr);
    return;
  }
  // Writes a file without resources. It is neither opened nor made current.
  SetError(WriteImage(*where, format::ResourceFileImage{}));
}

void CloseResFile(int16_t refNum) {
  if (!BeginCall()) return;
  ResourceManager& m = Manager();
  auto it = std::find_if(m.chain.begin(), m.chain.end(),
                         [refNum](const auto& f) { return f->refNum == refNum; });
  if (it == m.chain.end()) {
    SetError(resFNotFound);
    return;
  }
  // A failed update does not keep the file open: its blocks and entries go all the same, and the
  // error is reported at the end.
  const int16_t error = UpdateFile(**it);
  DisposeBlocks(**it);
  it = m.chain.erase(it);
  // The file opened before the closed one takes over, or the newest when the oldest was closed.
  // With a chain of 3, 2, 1 and 2 current, closing 2 makes 1 current, and closing 1 then makes 3
  // current.
  if (m.current == refNum) {
    if (it != m.chain.end()) m.current = (*it)->refNum;
    else m.current = m.chain.empty() ? kNoResFile : m.chain.front()->refNum;
  }
  SetError(error);
}

void UpdateResFile(int16_t refNum) {
  if (!BeginCall()) return;
  if (ResourceFile* file = FindFile(refNum)) SetError(UpdateFile(*file));
  else SetError(resFNotFound);
}

void InstallSwapProc(int16_t refNum, SwapProc proc) {
  if (!BeginCall()) return;
  // Takes effect with the next load or write; data already in memory is not converted again.
  if (ResourceFile* file = FindFile(refNum)) file->swap = proc;
  else SetError(resFNotFound);
}

// Leaves ResError alone and does not use up an injected error.
void SetResLoad(bool load) { Manager().resLoad = load; }

int16_t ResError() { return Manager().lastError; }

namespace hooks {

int32_t SwapProcCallCount() { return Manager().swapCalls; }

void ResetSwapProcCallCount() { Manager().swapCalls = 0; }

std::vector<int16_t> OpenFileChain() {
  std::vector<int16_t> chain;
  for (const auto& file : Manager().chain) chain.push_back(file->refNum);
  return chain;
}

// A number near 32767 brings the wrap in TakeFileNumber within reach of a few opens.
void SetNextFileNumber(int32_t number) { Manager().nextRefNum = number; }

void Reset() {
  ResourceManager& m = Manager();
  // Pending changes are dropped, not written. The blocks have to go before the state is replaced,
  // because the entries hold the only record of their handles.
  for (auto& file : m.chain) DisposeBlocks(*file);
  const int32_t nextRefNum = m.nextRefNum;
  m = ResourceManager{};
  // Numbering carries on across a reset, so that a number kept from before does not soon name a
  // new file.
  m.nextRefNum = nextRefNum;
}

}  // namespace hooks
}  // namespace tbport
