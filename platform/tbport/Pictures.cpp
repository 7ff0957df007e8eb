/*
 * Records pictures per port and builds their bytes. OpenPicture writes a blank start into a new
 * handle and files a Recording under the current port. DrawEnhMetaFile then appends a metafile to
 * that recording, or plays it on the device context when the port has none. ClosePicture adds the
 * end opcode, puts a fresh head and opening before what was gathered, and writes the whole into
 * the handle. Suspending moves a recording to a second map and resuming moves it back, so a port
 * is in at most one of the two; one mutex guards both.
 */
#include "platform/tbport/Pictures.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GdiObjectsPrivate.h"

namespace tbport {
namespace {

using Bytes = std::vector<uint8_t>;

// Opcodes of a version 2 picture.
constexpr uint16_t kOpVersion = 0x0011;
constexpr uint16_t kVersion2 = 0x02FF;
constexpr uint16_t kOpHeader = 0x0C00;
constexpr uint16_t kOpLongComment = 0x00A1;
constexpr uint16_t kOpEnd = 0x00FF;

constexpr uint32_t kHeaderVersion = 0xFFFFFFFF;
constexpr int32_t kFixedShift = 16;
constexpr size_t kHeadSize = 10;
constexpr uint32_t kSizeWordMask = 0xFFFF;

// `opcodes` holds only what was drawn: the head and opening are built again at closing, when the
// size is known. The handle is merely remembered here; dropping a Recording does not dispose it.
struct Recording {
  ToolboxHandle handle = 0;
  ToolboxRect frame;
  Bytes opcodes;
  bool hasMetafile = false;
};

struct PictureState {
  std::mutex mutex;
  std::map<ToolboxPort, Recording> recordings;
  // Recordings set aside by SuspendPictureRecording, by port.
  std::map<ToolboxPort, Recording> suspended;
};

PictureState& State() {
  static PictureState state;
  return state;
}

void Put16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void Put32(Bytes& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value >> 16));
  Put16(out, static_cast<uint16_t>(value));
}

// Gives 16.16 fixed point: 7 becomes 0x00070000 and -5 becomes 0xFFFB0000. It multiplies because
// shifting a negative value left is undefined before C++20.
uint32_t Fixed(int16_t value) {
  return static_cast<uint32_t>(static_cast<int32_t>(value) * (int32_t{1} << kFixedShift));
}

// The head in host order: the size word, then the frame.
void PutHead(uint8_t* head, const ToolboxRect& frame, uint16_t size) {
  const int16_t words[] = {static_cast<int16_t>(size), frame.top, frame.left, frame.bottom,
                           frame.right};
  std::memcpy(head, words, kHeadSize);
}

Bytes OpeningOpcodes(const ToolboxRect& frame) {
  Bytes out;
  Put16(out, kOpVersion);
  Put16(out, kVersion2);
  Put16(out, kOpHeader);
  Put32(out, kHeaderVersion);
  for (int16_t edge : {frame.left, frame.top, frame.right, frame.bottom}) Put32(out, Fixed(edge));
  Put32(out, 0);  // reserved
  return out;
}

// Splits the bytes into comments: 70,000 bytes give chunks of 32,000, 32,000 and 6,000, and zero
// bytes give no comment. The length word counts the chunk without its pad byte, so a reader must
// skip the pad itself.
void PutMetafileComments(Bytes& out, const uint8_t* bytes, size_t size) {
  for (size_t at = 0; at < size;) {
    const size_t chunk = std::min(size - at, static_cast<size_t>(kMetafileChunkSize));
    Put16(out, kOpLongComment);
    Put16(out, static_cast<uint16_t>(kMetafileCommentKind));
    Put16(out, static_cast<uint16_t>(chunk));
    out.insert(out.end(), bytes + at, bytes + at + chunk);
    if (chunk % 2 != 0) out.push_back(0);
    at += chunk;
  }
}

bool WriteHandle(ToolboxHandle handle, const Bytes& picture) {
  // Handle sizes are signed 32-bit, so a larger picture is refused before the cast could wrap.
  if (picture.size() > static_cast<size_t>(INT32_MAX)) return false;
  if (!SetHandleSize(handle, static_cast<int32_t>(picture.size()))) return false;
  void* data = HLock(handle);
  if (data == nullptr) return false;
  std::memcpy(data, picture.data(), picture.size());
  HUnlock(handle);
  return true;
}

// The head and the opening opcodes, as a new picture and a closed one
// begin; the size word counts `rest` more bytes after them.
Bytes PictureStart(const ToolboxRect& frame, size_t rest) {
  const Bytes opening = OpeningOpcodes(frame);
  Bytes picture(kHeadSize + opening.size());
  // The mask keeps the low 16 bits: a picture of 70,060 bytes gets the size word 4,524.
  PutHead(picture.data(), frame,
          static_cast<uint16_t>((picture.size() + rest) & kSizeWordMask));
  std::copy(opening.begin(), opening.end(), picture.begin() + kHeadSize);
  return picture;
}

}  // namespace

ToolboxHandle OpenPicture(const ToolboxRect& frame) {
  const ToolboxPort port = GetPort();
  if (port == 0) return 0;
  PictureState& s = State();
  std::lock_guard lock(s.mutex);
  // A suspended recording also blocks a new one; otherwise resuming would overwrite the newer
  // recording.
  if (s.recordings.count(port) != 0 || s.suspended.count(port) != 0) return 0;
  const Bytes start = PictureStart(frame, 0);
  const ToolboxHandle handle = NewHandle(static_cast<int32_t>(start.size()));
  if (handle == 0) return 0;
  if (!WriteHandle(handle, start)) {
    // The caller never learns of this handle, so it has to be disposed here.
    DisposeHandle(handle);
    return 0;
  }
  Recording recording;
  recording.handle = handle;
  recording.frame = frame;
  s.recordings[port] = std::move(recording);
  return handle;
}

bool IsPortRecording(ToolboxPort port) {
  PictureState& s = State();
  std::lock_guard lock(s.mutex);
  return s.recordings.count(port) != 0;
}

void DrawEnhMetaFile(w32::HENHMETAFILE metafile, const ToolboxRect& rect) {
  const ToolboxPort port = GetPort();
  if (port == 0 || !metafile) return;
  {
    PictureState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.recordings.find(port);
    if (it != s.recordings.end()) {
      Recording& recording = it->second;
      if (recording.hasMetafile) return;
      w32::gdi::QuietCalls quiet;  // the layer's own reading, not the caller's GDI calls
      // The first call, without a buffer, only asks for the size; the second fetches the bytes.
      const w32::UINT size = w32::GetEnhMetaFileBits(metafile, 0, nullptr);
      // Leaves hasMetafile false, so a later metafile can still be recorded.
      if (size == 0) return;
      Bytes bytes(size);
      w32::GetEnhMetaFileBits(metafile, size, bytes.data());
      PutMetafileComments(recording.opcodes, bytes.data(), bytes.size());
      recording.hasMetafile = true;
      return;
    }
  }
  // The lock was released with the block above, so it is not held while GDI plays the metafile.
  const w32::HDC dc = GetPortDC(port);
  if (!dc) return;
  const w32::RECT target{rect.left, rect.top, rect.right, rect.bottom};
  w32::PlayEnhMetaFile(dc, metafile, &target);
}

ToolboxHandle ClosePicture() {
  const ToolboxPort port = GetPort();
  PictureState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.recordings.find(port);
  // Port 0 ends here too, since OpenPicture never files a recording under it.
  if (it == s.recordings.end()) return 0;
  Recording recording = std::move(it->second);
  // The entry goes before the handle is written, so the port stops recording even when the write
  // fails.
  s.recordings.erase(it);

  Bytes& closing = recording.opcodes;
  Put16(closing, kOpEnd);
  Bytes picture = PictureStart(recording.frame, closing.size());
  picture.insert(picture.end(), closing.begin(), closing.end());
  if (!WriteHandle(recording.handle, picture)) return 0;
  return recording.handle;
}

bool SuspendPictureRecording() {
  const ToolboxPort port = GetPort();
  PictureState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.recordings.find(port);
  if (it == s.recordings.end()) return false;
  // The whole recording moves, hasMetafile included, so the limit of one metafile still holds
  // after resuming.
  s.suspended[port] = std::move(it->second);
  s.recordings.erase(it);
  return true;
}

void ResumePictureRecording() {
  const ToolboxPort port = GetPort();
  PictureState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.suspended.find(port);
  if (it == s.suspended.end()) return;
  s.recordings[port] = std::move(it->second);
  s.suspended.erase(it);
}

namespace hooks {

void ResetPictures() {
  PictureState& s = State();
  std::lock_guard lock(s.mutex);
  s.recordings.clear();
  s.suspended.clear();
}

}  // namespace hooks
}  // namespace tbport
