#include "services/pictures/VPictData.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "platform/tbport/Memory.h"
#include "services/QuickTimePictures.h"
#include "services/VFileItem.h"
#include "services/VFileStream.h"
#include "services/pictures/PictureConversions.h"
#include "services/pictures/PictureFormats.h"
#include "services/pictures/VPictReader.h"

namespace {

constexpr int32_t kHeadWords = kPictHeadSize / 2;
// The body's size comes before its bytes.
constexpr int32_t kPictSizeWidth = 4;
// Offsets of the frame's edges in the head.
constexpr int32_t kFrameTop = 2;
constexpr int32_t kFrameLeft = 4;
constexpr int32_t kFrameBottom = 6;
constexpr int32_t kFrameRight = 8;

// The head is in host order, which is little-endian here.
int32_t HostWordAt(const uint8_t* data, int32_t offset) {
  return static_cast<int16_t>(data[offset] | data[offset + 1] << 8);
}

// A hexadecimal digit's value; -1 for any other character.
int32_t HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A framework copy of a toolbox handle, which is freed; 0 for none.
VMemoryHandle TakeToolboxCopy(ToolboxHandle toolbox) {
  if (toolbox == 0) return 0;
  return gMemoryManager->FromPortingHandle(toolbox, true);
}

}  // namespace

void ReversePictHead(uint8_t* head) { SwapBytes16Array(head, kHeadWords); }

void PictFrameSize(const uint8_t* head, int32_t* width, int32_t* height) {
  // A frame turned inside out has no size rather than a negative one.
  *width = std::max(0, HostWordAt(head, kFrameRight) - HostWordAt(head, kFrameLeft));
  *height = std::max(0, HostWordAt(head, kFrameBottom) - HostWordAt(head, kFrameTop));
}

VPictData::VPictData(VMemoryHandle handle, bool owned) { SetHandle(handle, owned); }

VPictData::VPictData(const void* bytes, int32_t length) { SetBytes(bytes, length); }

VPictData::VPictData(VPictureData& source) { SetFromValue(source); }

VPictData::VPictData(VFileItem& item) { LoadFile(item); }

VPictData::VPictData(const VPictData& other) : VPictureData() {
  if (other.handle_ == 0) return;
  handle_ = gMemoryManager->DuplicateHandle(other.handle_);
  owned_ = handle_ != 0;
}

VPictData::~VPictData() { Release(); }

void VPictData::Release() {
  if (owned_ && handle_ != 0) gMemoryManager->DisposeHandle(handle_);
  handle_ = 0;
  owned_ = false;
  DropConvertedPicture();
}

VValue* VPictData::Clone() { return new VPictData(*this); }

void VPictData::GetSize(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  if (handle_ == 0 || gMemoryManager->GetHandleSize(handle_) < kPictHeadSize) return;
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle_));
  PictFrameSize(data, width, height);
  gMemoryManager->UnlockHandle(handle_);
}

uint32_t VPictData::DetachHandle() {
  const VMemoryHandle handle = handle_;
  handle_ = 0;
  owned_ = false;
  // A conversion kept after the picture left would go on drawing it.
  DropConvertedPicture();
  return handle;
}

void VPictData::SetHandle(uint32_t handle, bool owned) {
  Release();
  if (handle == 0) return;
  // A handle too short for the head is no picture; one given to the holder
  // is freed with it.
  if (gMemoryManager->GetHandleSize(handle) < static_cast<uint32_t>(kPictHeadSize)) {
    if (owned) gMemoryManager->DisposeHandle(handle);
    return;
  }
  handle_ = handle;
  owned_ = owned;
}

void VPictData::SetBytes(const void* bytes, int32_t length) {
  Release();
  if (bytes == nullptr || length < kPictHeadSize) return;
  handle_ = gMemoryManager->NewHandleFromData(bytes, static_cast<uint32_t>(length));
  owned_ = handle_ != 0;
}

void VPictData::SetFromValue(VPictureData& source) {
  Release();
  if (source.NativeHandle() == 0) return;
  switch (source.Format()) {
    case kPictFormat:
      handle_ = gMemoryManager->DuplicateHandle(source.NativeHandle());
      break;
    case kEmfFormat:
      handle_ = TakeToolboxCopy(RecordMetafile(source));
      break;
    default:
      break;
  }
  owned_ = handle_ != 0;
}

void VPictData::LoadFile(VFileItem& item) {
  Release();
  int32_t status = kImportOK;
  const ToolboxHandle imported = ImportPictureFile(item, &status);
  SetError(status);
  if (imported != 0) {
    handle_ = TakeToolboxCopy(imported);
    owned_ = handle_ != 0;
    return;
  }
  const int32_t format = PictureFormatFromType(item.GetFileType());
  if (format == 0) return;
  VFileStream stream(item, false);
  std::unique_ptr<VPictureReader> reader(NewPictureReader(format, &stream, true));
  if (reader == nullptr) return;
  std::unique_ptr<VPictData> read(reader->ReadAsPict());
  if (read == nullptr) return;
  handle_ = read->DetachHandle();
  owned_ = handle_ != 0;
}

void VPictData::LoadData(const void* bytes, int32_t length, int32_t format) {
  Release();
  const uint32_t type = PictureTypeFromFormat(format);
  if (type == 0) {
    SetError(kPictureNotMade);
    return;
  }
  int32_t status = kImportFailed;
  const QuickTimeHandle picture = ImportPictureData(bytes, length, type, &status);
  SetError(picture == 0 && status == kImportOK ? kPictureNotMade : status);
  if (picture == 0) return;
  handle_ = TakeToolboxCopy(QuickTimePictureToToolbox(picture));
  owned_ = handle_ != 0;
}

void VPictData::WriteHex(VStream& stream) {
  const uint32_t size = handle_ != 0 ? gMemoryManager->GetHandleSize(handle_) : 0;
  if (size < static_cast<uint32_t>(kPictHeadSize)) return;
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle_));
  uint8_t head[kPictHeadSize];
  std::memcpy(head, data, kPictHeadSize);
  ReversePictHead(head);
  stream.PutHex(head, kPictHeadSize);
  stream.PutHex(data + kPictHeadSize, static_cast<int32_t>(size) - kPictHeadSize);
  gMemoryManager->UnlockHandle(handle_);
}

void VPictData::ReadHex(VStream& stream, char terminator) {
  Release();
  std::vector<uint8_t> bytes;
  // Any character that is not an upper-case digit ends the text, in either
  // place of a pair: a half byte is dropped.
  for (;;) {
    const uint8_t first = stream.GetByte();
    if (stream.GetStatus() != kStreamOK || first == static_cast<uint8_t>(terminator)) break;
    const int32_t high = HexDigit(first);
    if (high < 0) break;
    const uint8_t second = stream.GetByte();
    if (stream.GetStatus() != kStreamOK) break;
    const int32_t low = HexDigit(second);
    if (low < 0) break;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  if (bytes.size() < static_cast<size_t>(kPictHeadSize)) return;
  ReversePictHead(bytes.data());
  handle_ = gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  owned_ = handle_ != 0;
}

int32_t VPictData::WriteTo(VStream& stream, int32_t tag) {
  PutKindAndFormat(stream, tag);
  const uint32_t size = handle_ != 0 ? gMemoryManager->GetHandleSize(handle_) : 0;
  if (size < static_cast<uint32_t>(kPictHeadSize)) {
    stream.PutLong(0);
    return stream.GetStatus();
  }
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle_));
  // The head is turned in a copy: the handle is never left half-converted.
  uint8_t head[kPictHeadSize];
  std::memcpy(head, data, kPictHeadSize);
  ReversePictHead(head);
  stream.PutLong(static_cast<int32_t>(size));
  stream.PutBytes(head, kPictHeadSize);
  stream.PutBytes(data + kPictHeadSize, static_cast<int32_t>(size) - kPictHeadSize);
  gMemoryManager->UnlockHandle(handle_);
  return stream.GetStatus();
}

int32_t VPictData::ReadFrom(VStream& stream, int32_t) {
  const int32_t start = stream.GetPosition();
  const BodyRead read = ReadBody(stream);
  // Without memory the bytes are skipped; the answer says they were lost,
  // as the metafile's does.
  if (read == BodyRead::kNoBuffer) return kMemOutOfMemory;
  if (read != BodyRead::kRead) return stream.GetStatus();
  if (handle_ == 0) {
    // A whole head that found no handle was lost for memory; a shorter body
    // is no picture at all.
    const int32_t bodyBytes = stream.GetPosition() - start - kPictSizeWidth;
    const bool lost = stream.GetStatus() == kStreamOK && bodyBytes >= kPictHeadSize;
    return lost ? kMemOutOfMemory : stream.GetStatus();
  }
  ReversePictHead(static_cast<uint8_t*>(gMemoryManager->LockHandle(handle_)));
  gMemoryManager->UnlockHandle(handle_);
  return stream.GetStatus();
}

// scans

namespace {

constexpr uint16_t kLongComment = 0x00A1;
constexpr int16_t kHostCommentKind = 100;
constexpr uint32_t kHostMark = 0x4E563035;  // 'NV05'
constexpr uint16_t kMarkSize = 4;
constexpr uint16_t kQuickTimeOpcodes[] = {0x8200, 0x8201};

// Runs the scan over the picture's bytes through an open reader; false
// without a picture (short data has no opcodes to scan).
template <typename ScanFn>
bool ScanPictBytes(const void* data, int32_t size, ScanFn scan) {
  if (data == nullptr || size < kPictHeadSize) return false;
  VMemoryStream stream(data, size);
  VPictReader reader(&stream, false);
  bool found = false;
  if (reader.Open() == kStreamOK) {
    found = scan(reader, stream);
    reader.Close();
  }
  return found;
}

template <typename ScanFn>
bool ScanPicture(VMemoryHandle handle, ScanFn scan) {
  if (handle == 0) return false;
  const uint32_t size = gMemoryManager->GetHandleSize(handle);
  if (size < static_cast<uint32_t>(kPictHeadSize)) return false;
  const void* data = gMemoryManager->LockHandle(handle);
  const bool found = ScanPictBytes(data, static_cast<int32_t>(size), scan);
  if (data != nullptr) gMemoryManager->UnlockHandle(handle);
  return found;
}

bool FindHostMark(VPictReader& reader, VStream& stream) {
  for (int32_t at = reader.FindOpcode(kLongComment); at >= 0;
       at = reader.FindOpcode(kLongComment)) {
    stream.SetPosition(at);
    stream.GetShort();  // the opcode
    const int16_t kind = stream.GetShort();
    uint16_t size = 0;
    if (stream.ReadUShort(&size) != kStreamOK) return false;
    // A comment too short for the mark is passed over whole: skipping
    // size - 4 after the mark's long would go backwards.
    if (kind == kHostCommentKind && size >= kMarkSize) {
      if (stream.GetULong() == kHostMark) return true;
      size -= kMarkSize;
    }
    stream.Skip(size);
  }
  return false;
}

bool FindQuickTimeData(VPictReader& reader, VStream&) {
  return reader.ContainsAnyOpcode(kQuickTimeOpcodes, static_cast<int32_t>(std::size(kQuickTimeOpcodes)));
}

}  // namespace

bool PictIsMadeByHost(const void* data, int32_t size) {
  return ScanPictBytes(data, size, FindHostMark);
}

bool PictHasQuickTimeData(const void* data, int32_t size) {
  return ScanPictBytes(data, size, FindQuickTimeData);
}

bool VPictData::IsMadeByHost() { return ScanPicture(handle_, FindHostMark); }

bool VPictData::HasQuickTimeData() { return ScanPicture(handle_, FindQuickTimeData); }

// end of scans
