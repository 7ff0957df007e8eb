/*
 * Holds one enhanced metafile, which can come from a handle, bytes, a stream body,
 * Windows-metafile bits, another picture value or a picture reader. The setters release the old
 * metafile before they take a new one, and what they make or copy is owned, so that the destructor
 * deletes it. On the way out the bits are fetched in two steps, a size query and then a copy into
 * a memory-manager buffer, both for the stream form and for hexadecimal text.
 */
#include "services/pictures/VEmfData.h"

#include <cmath>
#include <memory>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/MapModes.h"
#include "platform/win32/Windows.h"
#include "services/VFileItem.h"
#include "services/VFileStream.h"
#include "services/pictures/PictureConversions.h"
#include "services/pictures/PictureFormats.h"
#include "services/pictures/VPictureReader.h"

namespace {

constexpr double kHundredthsPerMillimetre = 100.0;

// Hundredths of a millimetre to pixels, rounded up; 0 for a screen that
// reports no physical size.
int32_t FrameToPixels(int32_t hundredths, int32_t resolution, int32_t millimetres) {
  if (millimetres <= 0) return 0;
  // The product is taken in double, so large frames cannot overflow 32 bits. With 1280 pixels on
  // 320 mm, 2501 hundredths give 2501 * 1280 / 32000 = 100.04, which rounds up to 101.
  const double pixels =
      hundredths * static_cast<double>(resolution) / (millimetres * kHundredthsPerMillimetre);
  return static_cast<int32_t>(std::ceil(pixels));
}

// Bits of a metafile in a buffer of the memory manager; null (and size 0)
// when there are none or no buffer can be had.
template <typename Handle, typename Get>
uint8_t* BitsOf(Handle metafile, Get get, w32::UINT* size) {
  *size = metafile ? get(metafile, 0, nullptr) : 0;
  if (*size == 0) return nullptr;
  auto* buffer = static_cast<uint8_t*>(gMemoryManager->NewPointer(*size));
  // The second call fills the buffer, and its answer replaces the queried size, so the caller
  // writes what was really copied. The buffer is the caller's to dispose of.
  if (buffer != nullptr) *size = get(metafile, *size, buffer);
  return buffer;
}

// Writes the bits as hexadecimal text, nothing when there are none.
template <typename Handle, typename Get>
void WriteBitsHex(VStream& stream, Handle metafile, Get get) {
  w32::UINT size = 0;
  uint8_t* bits = BitsOf(metafile, get, &size);
  if (bits == nullptr) return;
  stream.PutHex(bits, static_cast<int32_t>(size));
  gMemoryManager->DisposePointer(bits);
}

// The standard metafile of an enhanced one, converted on a memory context
// in the simplest modes.
w32::UINT WinMetafileBits(w32::HENHMETAFILE metafile, w32::UINT size, uint8_t* out) {
  // BitsOf calls this twice, for the size and for the bytes, so each call makes and deletes a
  // context of its own.
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  if (!dc) return 0;
  w32::SetGraphicsMode(dc, w32::GM_COMPATIBLE);
  w32::SetStretchBltMode(dc, w32::COLORONCOLOR);
  w32::SetMapMode(dc, w32::MM_TEXT);
  const w32::UINT answer = w32::GetWinMetaFileBits(metafile, size, out, w32::MM_ANISOTROPIC, dc);
  w32::DeleteDC(dc);
  return answer;
}

}  // namespace

VEmfData::VEmfData(w32::HENHMETAFILE metafile, bool owned) : metafile_(metafile), owned_(owned) {}

// The members start out null and not owned, so the Release inside SetFromValue has nothing to
// delete.
VEmfData::VEmfData(VPictureData& source) { SetFromValue(source); }

VEmfData::VEmfData(const void* bytes, int32_t length) { SetBytes(bytes, length); }

VEmfData::VEmfData(VFileItem& item) { LoadFile(item); }

VEmfData::VEmfData(const VEmfData& other) : VPictureData() {
  if (!other.metafile_) return;
  metafile_ = w32::CopyEnhMetaFileA(other.metafile_, nullptr);
  // A copy that fails leaves an empty holder that owns nothing.
  owned_ = static_cast<bool>(metafile_);
}

VEmfData::~VEmfData() { Release(); }

// A borrowed metafile is only forgotten, an owned one deleted. The holder ends up empty, so a
// further call deletes nothing more.
void VEmfData::Release() {
  if (owned_ && metafile_) w32::DeleteEnhMetaFile(metafile_);
  metafile_ = w32::HENHMETAFILE();
  owned_ = false;
  DropConvertedPicture();
}

VValue* VEmfData::Clone() { return new VEmfData(*this); }

void VEmfData::GetSize(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  w32::ENHMETAHEADER header;
  // Both sizes are already 0 here, so each early return reports an empty size.
  if (!metafile_ || w32::GetEnhMetaFileHeader(metafile_, sizeof(header), &header) == 0) return;
  const w32::HDC screen = w32::GetDC(0);
  if (!screen) return;
  const w32::RECT& frame = header.rclFrame;
  *width = FrameToPixels(frame.right - frame.left, w32::GetDeviceCaps(screen, w32::HORZRES),
                         w32::GetDeviceCaps(screen, w32::HORZSIZE));
  *height = FrameToPixels(frame.bottom - frame.top, w32::GetDeviceCaps(screen, w32::VERTRES),
                          w32::GetDeviceCaps(screen, w32::VERTSIZE));
  w32::ReleaseDC(0, screen);
}

// Ownership passes to the caller: with the members cleared, the destructor no longer deletes the
// metafile.
uint32_t VEmfData::DetachHandle() {
  const w32::HENHMETAFILE metafile = metafile_;
  metafile_ = w32::HENHMETAFILE();
  owned_ = false;
  DropConvertedPicture();
  return metafile.value;
}

void VEmfData::SetHandle(uint32_t handle, bool owned) {
  Release();
  metafile_ = w32::HENHMETAFILE(handle);
  owned_ = owned && handle != 0;
}

void VEmfData::LoadFile(VFileItem& item) {
  // QuickTime is never asked: only a reader could make the metafile.
  Release();
  const int32_t format = PictureFormatFromType(item.GetFileType());
  if (format == 0) return;
  VFileStream stream(item, false);
  // Declared after the stream it reads from, so the reader is destroyed first.
  std::unique_ptr<VPictureReader> reader(NewPictureReader(format, &stream, true));
  if (reader == nullptr) return;
  std::unique_ptr<VEmfData> read(reader->ReadAsEmf());
  if (read == nullptr) return;
  // Detaching keeps the temporary holder from deleting the metafile that this one takes over.
  metafile_ = w32::HENHMETAFILE(read->DetachHandle());
  owned_ = static_cast<bool>(metafile_);
}

void VEmfData::WriteHex(VStream& stream) {
  WriteBitsHex(stream, metafile_, w32::GetEnhMetaFileBits);
}

void VEmfData::WriteWmfHex(VStream& stream) { WriteBitsHex(stream, metafile_, WinMetafileBits); }

void VEmfData::SetFromWmfBits(const void* bits, int32_t size, int32_t xExtent, int32_t yExtent) {
  Release();
  if (bits == nullptr || size <= 0) return;
  w32::METAFILEPICT picture;
  // In this mode the extents give the picture's intended size, so they must be set along with it.
  picture.mm = w32::MM_ANISOTROPIC;
  picture.xExt = xExtent;
  picture.yExt = yExtent;
  metafile_ = w32::SetWinMetaFileBits(static_cast<w32::UINT>(size),
                                      static_cast<const uint8_t*>(bits), w32::HDC(), &picture);
  owned_ = static_cast<bool>(metafile_);
}

int32_t VEmfData::NativeDataSize() {
  return metafile_ ? static_cast<int32_t>(w32::GetEnhMetaFileBits(metafile_, 0, nullptr)) : 0;
}

void VEmfData::SetBytes(const void* bytes, int32_t length) {
  Release();
  if (bytes == nullptr || length <= 0) return;
  metafile_ = w32::SetEnhMetaFileBits(static_cast<w32::UINT>(length),
                                      static_cast<const uint8_t*>(bytes));
  owned_ = static_cast<bool>(metafile_);
}

void VEmfData::SetFromValue(VPictureData& source) {
  Release();
  const uint32_t handle = source.NativeHandle();
  if (handle == 0) return;
  switch (source.Format()) {
    case kEmfFormat:
      metafile_ = w32::CopyEnhMetaFileA(w32::HENHMETAFILE(handle), nullptr);
      break;
    case kPictFormat:
      // This makes a new metafile, just as the copy above does, so either result is owned below.
      metafile_ = EnhancedMetafileOfPict(handle);
      break;
    default:
      break;
  }
  owned_ = static_cast<bool>(metafile_);
}

int32_t VEmfData::WriteTo(VStream& stream, int32_t tag) {
  PutKindAndFormat(stream, tag);
  const w32::UINT size = metafile_ ? w32::GetEnhMetaFileBits(metafile_, 0, nullptr) : 0;
  uint8_t* buffer = nullptr;
  if (size != 0) buffer = static_cast<uint8_t*>(gMemoryManager->NewPointer(size));
  // Without a buffer the size goes out as 0, so that a reader still finds
  // the next record where it should be.
  stream.PutLong(buffer != nullptr ? static_cast<int32_t>(size) : 0);
  // Having no metafile is no error and answers the stream's status; only bits that found no buffer
  // count as out of memory.
  if (buffer == nullptr) return size == 0 ? stream.GetStatus() : kMemOutOfMemory;
  w32::GetEnhMetaFileBits(metafile_, size, buffer);
  stream.PutBytes(buffer, static_cast<int32_t>(size));
  gMemoryManager->DisposePointer(buffer);
  return stream.GetStatus();
}

int32_t VEmfData::ReadFrom(VStream& stream, int32_t) {
  Release();
  // Only a missing buffer is told apart here. Bytes that are not a metafile leave the holder empty
  // while the status can still be good, so callers learn of that from HasData.
  if (ReadBody(stream) == BodyRead::kNoBuffer) return kMemOutOfMemory;
  return stream.GetStatus();
}
