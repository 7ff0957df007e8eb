#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbport/ToolboxTypes.h"

// The resource role of the porting layer: Mac-format resource files on disk
// (big-endian), kept open in a chain, their resources handed out as moveable
// blocks (ToolboxHandle).
//
// Search order: the all-files variants (GetResource, CountResources, ...)
// look in the current file first, then in each file opened before it, toward
// the earliest opened; files opened after the current one are not searched.
// The "1" variants look in the current file alone. Within a file the first
// match in the file's order wins.
//
// Names and paths are length-prefixed strings: a length byte, then that many
// bytes. Names compare without regard to the case of ASCII letters; an empty
// name means none. Paths are host paths, used as given.
//
// Byte order: data arrives native. After reading a resource the layer
// converts its own standard types (STR#: the 16-bit count; cicn: see
// ColorIcons.h; styl: see TextEditStyleImages.h), then calls the
// file's swap procedure with direction 1. Before writing it copies the data,
// calls the swap procedure on the copy with direction 0, then converts the
// standard types, and writes the copy: the data in memory stays native. The
// swap procedure's answer (false: "type unknown") is not an error.
//
// Callers are serialised by the host; none of this is thread-safe.
namespace tbport {

/// Result codes of ResError.
enum ResErrorCode : int16_t {
  noErr = 0,
  ioErr = -36,
  eofErr = -39,
  tmfoErr = -42,
  fnfErr = -43,
  dupFNErr = -48,
  memFullErr = -108,
  resNotFound = -192,
  resFNotFound = -193,
  addResFailed = -194,
  rmvResFailed = -196,
  resAttrErr = -198,
  mapReadErr = -199,
};

/// Bits of GetResAttrs. Only the changed bit is the layer's own.
enum ResAttribute : int16_t {
  resChanged = 2,
};

/// The direction argument of a swap procedure.
enum SwapDirection : uint32_t {
  kSwapToStored = 0,
  kSwapToNative = 1,
};

using SwapProc = bool (*)(uint32_t direction, uint32_t type, int32_t size, void* data);

/// The file number that names no file.
constexpr int16_t kNoResFile = -1;

// Files.

/// The current resource file; kNoResFile when none is open.
int16_t CurResFile();
/// Makes an open file current; resFNotFound and no change for any other.
void UseResFile(int16_t refNum);
/// Opens a resource file and makes it current; an open file answers its own
/// number. kNoResFile when it cannot (fnfErr, eofErr for an empty file,
/// mapReadErr for a malformed one).
int16_t OpenResFile(const uint8_t* path);
/// Writes an empty resource file; dupFNErr when the file exists.
void CreateResFile(const uint8_t* path);
/// Writes the file's pending changes, disposes the blocks of its resources
/// and closes it, even when the writing failed (ResError tells). When it was
/// current, the file opened before it becomes current, or else the most
/// recently opened one left.
void CloseResFile(int16_t refNum);
/// Writes the file's pending changes: changed data, added, removed and
/// renamed resources. Nothing is written when nothing is pending.
void UpdateResFile(int16_t refNum);
/// The procedure the layer calls for each resource of the file it reads or
/// writes; null for none.
void InstallSwapProc(int16_t refNum, SwapProc proc);
/// With loading off, lookups answer handles whose data is not loaded yet
/// (blocks of size 0) unless the data already is in memory.
void SetResLoad(bool load);
/// The result of the last resource call; noErr when it succeeded.
int16_t ResError();

// Resources. Lookups answer 0 (resNotFound) when there is no such resource.

ToolboxHandle GetResource(uint32_t type, int16_t id);
ToolboxHandle Get1Resource(uint32_t type, int16_t id);
ToolboxHandle GetNamedResource(uint32_t type, const uint8_t* name);
ToolboxHandle Get1NamedResource(uint32_t type, const uint8_t* name);
/// The resource of the type at a 1-based index over the files searched.
ToolboxHandle GetIndResource(uint32_t type, int16_t index);
ToolboxHandle Get1IndResource(uint32_t type, int16_t index);
int16_t CountResources(uint32_t type);
int16_t Count1Resources(uint32_t type);
/// The number of distinct types over the files searched.
int16_t CountTypes();
int16_t Count1Types();
/// The type at a 1-based index, in the order of first appearance; 0 when out
/// of range.
uint32_t GetIndType(int16_t index);
uint32_t Get1IndType(int16_t index);
/// The lowest id from 128 up that no resource of the type uses in the files
/// searched; -1 (addResFailed) when every one is taken.
int16_t UniqueID(uint32_t type);
int16_t Unique1ID(uint32_t type);
/// The 'PICT' resource of the id.
ToolboxHandle GetPicture(int16_t id);

/// Any output may be null; name receives up to 256 bytes (empty when none).
void GetResInfo(ToolboxHandle resource, int16_t* id, uint32_t* type, uint8_t* name);
/// Gives the resource a new id and name (null leaves the name as it is); the
/// map is written at the next update.
void SetResInfo(ToolboxHandle resource, int16_t id, const uint8_t* name);
/// The resource's attribute bits, resChanged when it has unwritten changes.
int16_t GetResAttrs(ToolboxHandle resource);
/// The size of its data in the file; for one never written yet, of its data
/// in memory.
int32_t GetResourceSizeOnDisk(ToolboxHandle resource);
/// Adds the caller's block to the current file as a changed resource; the
/// layer owns the block from then on. addResFailed for no block or one that
/// already is a resource.
void AddResource(ToolboxHandle data, uint32_t type, int16_t id, const uint8_t* name);
/// Marks the resource changed, so that its data is written at the next update.
void ChangedResource(ToolboxHandle resource);
/// Writes the data of a changed resource (and its entry in the map) now.
void WriteResource(ToolboxHandle resource);
/// Takes the resource out of the map; the block becomes the caller's again
/// and the resource leaves the file at the next update. rmvResFailed for a
/// block that is no resource.
void RemoveResource(ToolboxHandle resource);
/// The block becomes the caller's; the resource stays in the file and a
/// later lookup loads it afresh. resAttrErr, and nothing done, for a changed
/// resource.
void DetachResource(ToolboxHandle resource);
/// Loads the data of a resource that is not in memory; nothing when it is.
void LoadResource(ToolboxHandle resource);
/// Disposes the block; the handle is invalid from then on. resAttrErr, and
/// nothing done, for a changed resource.
void ReleaseResource(ToolboxHandle resource);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Drops the loaded data as memory pressure would, so the reload path runs.
/// False, and nothing done, for a locked or changed resource.
bool PurgeResourceData(ToolboxHandle resource);
/// The next resource call fails with the code without doing anything.
void InjectResError(int16_t code);
/// With true, ReleaseResource drops changed data too, losing the change, so
/// a caller's own guard is what a test sees; Reset turns it off.
void ReleaseChangedData(bool release);
/// Calls of installed swap procedures so far.
int32_t SwapProcCallCount();
void ResetSwapProcCallCount();
/// Every open file, the most recently opened first.
std::vector<int16_t> OpenFileChain();
/// The number the next opened file takes when no open file holds it (a
/// number past the last starts again from 1).
void SetNextFileNumber(int32_t number);
/// Closes every file without writing, disposes every resource block and
/// clears the controls; file numbers are not reused.
void Reset();

}  // namespace hooks
}  // namespace tbport
