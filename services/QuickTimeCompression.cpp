#include "services/QuickTimeCompression.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory/VMemoryManager.h"
#include "platform/quicktime/QuickTime.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Pictures.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Blit.h"
#include "platform/win32/DibDrawing.h"
#include "platform/win32/Files.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Regions.h"
#include "services/QuickTimeProgress.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "services/VFileStream.h"
#include "services/pictures/VPictReader.h"
#include "services/pictures/VPictureData.h"

namespace {

// Paths are given to QuickTime in the Windows character set, at most this
// long with the terminator.
constexpr int32_t kPathSize = 260;
constexpr uint32_t kPictType = 0x50494354;  // 'PICT'
constexpr uint32_t kJpegCodec = 0x6A706567;  // 'jpeg'
constexpr int32_t kExtractionFailed = -43;
// What ends an extraction that found no image: not 0.
constexpr int32_t kNoImage = kStreamEndOfData;

// The compressed picture file: the file header and the picture's head come
// before the first opcode.
constexpr int32_t kFirstOpcodeOffset = 522;
constexpr uint16_t kCompressedQuickTime = 0x8200;
constexpr uint16_t kEndOpcode = 0x00FF;
// In the compressed data, the image description's fixed part and the
// matrix come before the image.
constexpr uint32_t kImageSearchStart = 82;
constexpr uint32_t kJpegStart = 0xFFD8FFE0;
constexpr uint32_t kLargestCopyBuffer = 65536;

constexpr int16_t kProgressOpen = 0;
constexpr int16_t kProgressUpdate = 1;
constexpr int16_t kProgressClose = 2;
constexpr int32_t kCompressionText = 1;
constexpr int32_t kProcessText = 3;
constexpr int32_t kCopyText = 4;

void PutLittle(uint8_t* at, uint32_t value, int32_t width) {
  for (int32_t i = 0; i < width; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLittle(const uint8_t* at, int32_t width) {
  uint32_t value = 0;
  for (int32_t i = width - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

void PutBig(uint8_t* at, uint32_t value, int32_t width) {
  for (int32_t i = 0; i < width; ++i) at[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

uint32_t GetBig(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

std::string PathOf(VFileItem& item) {
  char path[kPathSize] = {};
  item.GetFullPathCString(path, sizeof path, kWindowsCharset);
  return path;
}

// The name with the extension "jpg": the characters after the last dot of
// the file's own name, or ".jpg" added when its name has no dot.
std::string JpegName(const std::string& path) {
  const size_t nameStart = path.find_last_of('\\') == std::string::npos
                               ? 0
                               : path.find_last_of('\\') + 1;
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) return path + ".jpg";
  return path.substr(0, dot + 1) + "jpg";
}

// The fraction done for the progress routine.
int32_t ProgressFraction(int64_t remaining, int64_t total) {
  const double done = 1.0 - static_cast<double>(remaining) / static_cast<double>(total);
  return std::min<int32_t>(static_cast<int32_t>(done * 65536.0), 65535);
}

// Moves one JPEG image of the file, length bytes from the read position,
// to the write position, through the item; the stream's buffer is dropped
// first. Answers the status; *written grows by the bytes moved.
int32_t CopyImage(VFileStream& stream, VFileItem& item, int64_t readPosition, int64_t length,
                  int64_t* writePosition, bool showProgress) {
  stream.SetBufferSize(0);
  uint32_t size = static_cast<uint32_t>(std::min<int64_t>(kLargestCopyBuffer, length));
  uint8_t* buffer = nullptr;
  while (size > 0 && !(buffer = static_cast<uint8_t*>(gMemoryManager->NewPointer(size)))) {
    size /= 2;
  }
  if (!buffer) return kFileOutOfMemory;
  const bool progress = showProgress && length > size;
  if (progress) QuickTimeProgress(kProgressOpen, 0, kCopyText);
  int32_t status = kStreamOK;
  int64_t remaining = length;
  while (remaining > 0) {
    int32_t count = static_cast<int32_t>(std::min<int64_t>(size, remaining));
    status = stream.SetPosition(static_cast<int32_t>(readPosition));
    if (status == kStreamOK) status = stream.ReadData(buffer, &count);
    // The end of the data ends the image.
    if (status == kStreamEndOfData) status = kStreamOK;
    if (status != kStreamOK || count <= 0) break;
    status = item.WriteAt(buffer, count, static_cast<int32_t>(*writePosition));
    if (status != kStreamOK) break;
    *writePosition += count;
    readPosition += count;
    remaining -= count;
    if (progress) {
      QuickTimeProgress(kProgressUpdate, ProgressFraction(remaining, length), kCopyText);
    }
  }
  if (progress) QuickTimeProgress(kProgressClose, 0, kCopyText);
  gMemoryManager->DisposePointer(buffer);
  return status;
}

// Finds the JPEG image inside a compressed-data opcode whose length field
// was just read; answers its offset from the data's start, 0 when the
// data holds none.
uint32_t FindJpegStart(VFileStream& stream, int64_t dataStart, uint32_t length) {
  for (uint64_t offset = kImageSearchStart; offset + 4 <= length; offset += 2) {
    uint32_t word = 0;
    if (stream.SetPosition(static_cast<int32_t>(dataStart + offset)) != kStreamOK) return 0;
    if (stream.ReadULong(&word) != kStreamOK) return 0;
    if (word == kJpegStart) return static_cast<uint32_t>(offset);
  }
  return 0;
}

// Moves the JPEG images of the compressed picture file to its start and
// cuts the rest. Answers the status: the end-of-file setting's when an
// image was moved, else what ended the scan (0 at an opcode of unknown
// length). *rename tells whether the file's end was set.
int32_t ExtractJpeg(VFileItem& item, bool showProgress, bool* rename) {
  *rename = false;
  int32_t status = item.Open(4);
  if (status != kFileOK) return status;
  VFileStream stream(item, false);
  status = stream.OpenForReading();
  stream.SetByteOrders(kBigEndian, kByteOrderKeep);
  if (status == kStreamOK) status = stream.SetPosition(kFirstOpcodeOffset);
  const int64_t fileSize = stream.GetLength();
  int64_t writePosition = 0;
  bool wrote = false;
  while (status == kStreamOK) {
    if (stream.GetPosition() % 2 != 0 && (status = stream.Skip(1)) != kStreamOK) break;
    uint16_t opcode = 0;
    if ((status = stream.ReadUShort(&opcode)) != kStreamOK) break;
    // The end opcode does not end the scan: images may follow it.
    if (opcode == kEndOpcode) continue;
    if (opcode != kCompressedQuickTime) {
      const int32_t length = PictOpcodeDataLength(stream, opcode);
      if (length < 0) {
        // A read error, or an opcode whose length is not known.
        status = stream.GetStatus();
        break;
      }
      status = stream.Skip(length);
      continue;
    }
    uint32_t length = 0;
    if ((status = stream.ReadULong(&length)) != kStreamOK) break;
    const int64_t dataStart = stream.GetPosition();
    // The image is looked for inside the opcode's data only.
    const uint32_t within = static_cast<uint32_t>(
        std::clamp<int64_t>(fileSize - dataStart, 0, static_cast<int64_t>(length)));
    const uint32_t offset = FindJpegStart(stream, dataStart, within);
    if (offset == 0) {
      status = kNoImage;
      break;
    }
    status = CopyImage(stream, item, dataStart + offset, within - offset, &writePosition,
                       showProgress);
    if (status != kStreamOK) break;
    wrote = true;
    status = stream.SetPosition(static_cast<int32_t>(dataStart + within));
  }
  const bool copyFailed = wrote && status != kStreamOK && status != kStreamEndOfData;
  if (wrote && !copyFailed) {
    status = item.SetEndOfFile(static_cast<int32_t>(writePosition));
    if (status != kFileOK && status != kStreamEndOfData) item.SetEndOfFile(0);
    *rename = status == kFileOK || status == kStreamEndOfData;
  }
  stream.CloseReading();
  item.Close(false);
  return status;
}

}  // namespace

void VCompressionSettings::ToBytes(uint8_t* bytes) const {
  PutLittle(bytes, codecType, 4);
  PutLittle(bytes + 4, compressor, 4);
  PutLittle(bytes + 8, static_cast<uint16_t>(depth), 2);
  PutLittle(bytes + 10, static_cast<uint32_t>(quality), 4);
}

VCompressionSettings VCompressionSettings::FromBytes(const uint8_t* bytes) {
  VCompressionSettings settings;
  settings.codecType = GetLittle(bytes, 4);
  settings.compressor = GetLittle(bytes + 4, 4);
  settings.depth = static_cast<int16_t>(GetLittle(bytes + 8, 2));
  settings.quality = static_cast<int32_t>(GetLittle(bytes + 10, 4));
  return settings;
}

int32_t RoundCodecQuality(int32_t quality) {
  if (quality >= kCodecLosslessQuality) return kCodecLosslessQuality;
  if (quality == kCodecMaxQuality) return kCodecMaxQuality;
  if (quality >= kCodecHighQuality) return kCodecHighQuality;
  if (quality >= kCodecNormalQuality) return kCodecNormalQuality;
  if (quality >= kCodecLowQuality) return kCodecLowQuality;
  return kCodecMinQuality;
}

bool RequestCompressionSettings(VCompressionSettings& settings) {
  qt::Component dialog = 0;
  if (qt::OpenDefaultComponent(qt::kCompressionDialogType, qt::kImageCompressionSubtype,
                               &dialog) != 0) {
    return false;
  }
  // The test image would come from 'PICT' 9000 through a conversion that
  // gives no picture here: the dialog shows none.
  const QuickTimeHandle testImage = 0;
  qt::SetDialogTestImage(dialog, testImage, {0, 0, 100, 100}, 1);
  uint8_t bytes[VCompressionSettings::kSize] = {};
  settings.ToBytes(bytes);
  qt::SetDialogInfo(dialog, qt::kSpatialSettings, bytes);
  bool confirmed = false;
  if (qt::RunDialog(dialog) == 0 && qt::GetDialogInfo(dialog, qt::kSpatialSettings, bytes) == 0) {
    settings = VCompressionSettings::FromBytes(bytes);
    confirmed = true;
  }
  qt::CloseComponent(dialog);
  return confirmed;
}

int32_t CompressPictureValues(VPictureData& source, VPictureData& destination,
                              const VCompressionSettings& settings) {
  return qt::CompressPicture(source.NativeHandle(), destination.NativeHandle(), settings.quality,
                             settings.codecType);
}

namespace {

// Opens the files for a compression: the source for reading when there is
// a destination, else for both. Answers the status; the references are
// the caller's to close.
int32_t OpenCompressionFiles(const char* source, const char* destination, int16_t* from,
                             int16_t* to) {
  qt::FileSpec sourceSpec;
  int32_t status = qt::PathToFileSpec(source, &sourceSpec);
  if (status != 0) return status;
  const bool inPlace = destination == nullptr;
  status = qt::OpenDataFork(sourceSpec, inPlace ? 3 : 1, from);
  if (status != 0) return status;
  if (inPlace) {
    *to = *from;
    return 0;
  }
  qt::FileSpec destinationSpec;
  status = qt::PathToFileSpec(destination, &destinationSpec);
  if (status == 0) status = qt::OpenDataFork(destinationSpec, 3, to);
  if (status != 0) qt::CloseFile(*from);
  return status;
}

void CloseCompressionFiles(int16_t from, int16_t to) {
  qt::CloseFile(from);
  if (to != from) qt::CloseFile(to);
}

}  // namespace

int32_t CompressPictureFile(const char* source, const char* destination, int16_t depth,
                            int32_t quality, VCompressionProgress progress, int32_t textNumber,
                            uint32_t codecType, uint32_t compressor) {
  int16_t from = 0;
  int16_t to = 0;
  int32_t status = OpenCompressionFiles(source, destination, &from, &to);
  if (status != 0) return status;
  status = qt::CompressPictureFile(from, to, depth, 0, quality, 0, 0, progress,
                                   progress ? textNumber : 0, codecType, compressor);
  CloseCompressionFiles(from, to);
  return status;
}

int32_t CompressPictureFileSimple(const char* source, const char* destination, int32_t quality,
                                  uint32_t codecType) {
  int16_t from = 0;
  int16_t to = 0;
  int32_t status = OpenCompressionFiles(source, destination, &from, &to);
  if (status != 0) return status;
  status = qt::CompressPictureFileSimple(from, to, quality, codecType);
  CloseCompressionFiles(from, to);
  return status;
}

int32_t ConvertPictureFile(VFileItem& source, VFileItem& destination,
                           const VCompressionSettings& settings, bool showProgress,
                           bool extractJpeg) {
  const int32_t quality = RoundCodecQuality(settings.quality);
  const bool inPlace = &destination == &source;
  const std::string sourcePath = PathOf(source);
  const std::string destinationPath = inPlace ? std::string() : PathOf(destination);
  const int32_t compressed = static_cast<int16_t>(CompressPictureFile(
      sourcePath.c_str(), inPlace ? nullptr : destinationPath.c_str(), settings.depth, quality,
      showProgress ? QuickTimeProgress : nullptr, kCompressionText, settings.codecType,
      settings.compressor));
  if (!extractJpeg || compressed != 0) return compressed;
  bool rename = false;
  const int32_t extracted = ExtractJpeg(destination, showProgress, &rename);
  if (rename) {
    const std::string path = inPlace ? sourcePath : destinationPath;
    // A failed rename leaves a good JPEG under the old name: not reported.
    w32::MoveFileA(path.c_str(), JpegName(path).c_str());
  }
  return extracted != 0 ? kExtractionFailed : compressed;
}

int32_t RecompressPictureFile(VFileItem& source, VFileItem& destination,
                              const VCompressionSettings& settings, bool showProgress) {
  return ConvertPictureFile(source, destination, settings, showProgress, false);
}

int32_t ConvertPictureFileToJpeg(VFileItem& source, VFileItem& destination, int32_t quality,
                                 bool showProgress) {
  const VCompressionSettings settings{kJpegCodec, 0, 0, RoundCodecQuality(quality)};
  return ConvertPictureFile(source, destination, settings, showProgress, true);
}

bool ProcessPictureFile(VFileItem& item, VPictureData& picture, bool showProgress) {
  if (item.GetFileType() != kPictType) return false;
  const std::string path = PathOf(item);
  qt::FileSpec spec;
  int16_t file = 0;
  if (qt::PathToFileSpec(path.c_str(), &spec) != 0) return false;
  if (qt::OpenDataFork(spec, 1, &file) != 0) return false;
  const int16_t status =
      qt::PictureFileOperation(file, 0, picture.NativeHandle(),
                               showProgress ? QuickTimeProgress : nullptr,
                               showProgress ? kProcessText : 0);
  qt::CloseFile(file);
  return status == 0;
}

uint32_t AttachQuickTimePort(w32::HWND window) {
  const qt::Port port = qt::PortFromWindow(window);
  return port != 0 ? port : qt::MakePortAssociation(window);
}

void DetachQuickTimePort(w32::HWND window) {
  const qt::Port port = qt::PortFromWindow(window);
  if (port != 0) qt::DestroyPortAssociation(port);
}

int32_t DrawQuickTimePicture(w32::HWND window, w32::HDC dc, QuickTimeHandle picture,
                             const w32::RECT& rect) {
  const qt::Port port = qt::PortFromWindow(window);
  if (port == 0) return 0;
  const w32::HRGN clip = w32::CreateRectRgn(0, 0, 0, 0);
  w32::GetClipRgn(dc, clip);
  const qt::Region region = qt::RegionFromWindowsRegion(clip.value);
  w32::DeleteObject(clip);
  qt::SetGraphicsWorld(port);
  qt::SetClip(region);
  qt::DisposeRegion(region);
  const qt::QtRect frame{static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.left),
                         static_cast<int16_t>(rect.bottom), static_cast<int16_t>(rect.right)};
  return qt::DrawPicture(picture, frame);
}

int32_t DrawQuickTimePictureUnrecorded(QuickTimeHandle picture, const ToolboxRect& rect) {
  const bool suspended = tbport::SuspendPictureRecording();
  const w32::HWND window = tbport::GetWindowHwnd(tbport::GetPort());
  qt::SetGraphicsWorld(window ? qt::PortFromWindow(window) : qt::Port{0});
  const int32_t status = qt::DrawPicture(picture, {rect.top, rect.left, rect.bottom, rect.right});
  qt::SetGraphicsWorld(0);
  if (suspended) tbport::ResumePictureRecording();
  return status;
}

namespace {

constexpr int64_t kDibHeaderSize = 40;

// The colour table's size in bytes, from the header.
int64_t ColorTableSize(const w32::BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return int64_t{header.biClrUsed} * 4;
  switch (header.biBitCount) {
    case 1:
      return 8;
    case 4:
      return 64;
    case 8:
      return 1024;
    case 16:
    case 32:
      return header.biCompression != 0 ? 12 : 0;
    default:
      return 0;
  }
}

void DrawDib(w32::HDC dc, const uint8_t* block, int64_t blockSize, const w32::RECT& rect) {
  if (blockSize < kDibHeaderSize) return;
  w32::BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof header);
  const int64_t width = header.biWidth;
  const int64_t height = std::llabs(int64_t{header.biHeight});
  int64_t imageSize = header.biSizeImage;
  if (imageSize == 0) imageSize = (width + 7) / 8 * height * header.biBitCount;
  // Uncompressed rows are read whole, whatever the header says.
  if (header.biCompression == 0)
    imageSize = std::max(imageSize, (width * header.biBitCount + 31) / 32 * 4 * height);
  const int64_t bitsOffset = int64_t{header.biSize} + ColorTableSize(header);
  // A header that claims more than the block holds draws nothing.
  if (width <= 0 || header.biSize < kDibHeaderSize || bitsOffset + imageSize > blockSize) {
    return;
  }
  const auto* info = reinterpret_cast<const w32::BITMAPINFO*>(block);
  const uint8_t* bits = block + bitsOffset;
  const int32_t rectWidth = rect.right - rect.left;
  const int32_t rectHeight = rect.bottom - rect.top;
  if (rectWidth == width && rectHeight == height) {
    w32::SetDIBitsToDevice(dc, rect.left, rect.top, static_cast<w32::DWORD>(width),
                           static_cast<w32::DWORD>(height), 0, 0, 0,
                           static_cast<w32::UINT>(height), bits, info, w32::DIB_RGB_COLORS);
    return;
  }
  const int32_t previous = w32::SetStretchBltMode(dc, w32::COLORONCOLOR);
  w32::StretchDIBits(dc, rect.left, rect.top, rectWidth, rectHeight, 0, 0,
                     static_cast<int32_t>(width), static_cast<int32_t>(height), bits, info,
                     w32::DIB_RGB_COLORS, w32::SRCCOPY);
  w32::SetStretchBltMode(dc, previous);
}

}  // namespace

void DrawPictureThroughDib(w32::HDC dc, QuickTimeHandle picture, const w32::RECT& rect) {
  const w32::HGLOBAL dib = qt::PictureToDib(picture);
  if (dib == 0) return;
  const auto* block = static_cast<const uint8_t*>(w32::GlobalLock(dib));
  if (block) DrawDib(dc, block, static_cast<int64_t>(w32::GlobalSize(dib)), rect);
  w32::GlobalUnlock(dib);
  w32::GlobalFree(dib);
}

namespace {

// The picture around a compressed image: what comes before the image's
// L bytes, and the end opcode after them.
constexpr int64_t kPictureOverhead = 64;
constexpr int64_t kImageOffset = 98;
// The two bytes and the matrix read before the image data.
constexpr int64_t kLeadingBytes = 38;
constexpr int64_t kLargestImage = 64 * 1024 * 1024;
constexpr int32_t kDropPiece = 128;
constexpr int32_t kReadPiece = 32767;
constexpr int32_t kFixedOne = 0x10000;

// Reads exactly count bytes; false when the reader gives fewer.
bool ReadFully(VCompressedImageReader reader, void* context, uint8_t* to, int64_t count) {
  while (count > 0) {
    const int32_t piece = static_cast<int32_t>(std::min<int64_t>(count, kReadPiece));
    const int32_t given = reader(context, to, piece);
    if (given != piece) return false;
    to += piece;
    count -= piece;
  }
  return true;
}

// Reads and drops the bytes, stopping when the reader runs dry.
void DropBytes(VCompressedImageReader reader, void* context, int64_t count) {
  uint8_t piece[kDropPiece];
  while (count > 0) {
    const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(count, kDropPiece));
    if (reader(context, piece, wanted) != wanted) return;
    count -= wanted;
  }
}

void PutRect(uint8_t* at, const ToolboxRect& rect) {
  PutBig(at, static_cast<uint16_t>(rect.top), 2);
  PutBig(at + 2, static_cast<uint16_t>(rect.left), 2);
  PutBig(at + 4, static_cast<uint16_t>(rect.bottom), 2);
  PutBig(at + 6, static_cast<uint16_t>(rect.right), 2);
}

// The matrix at the bytes, adjusted when QuickTime says it is not a plain
// translation, back in big-endian order.
void AdjustMatrix(uint8_t* bytes, const ToolboxRect& source) {
  qt::Matrix matrix;
  for (int32_t i = 0; i < 9; ++i)
    matrix.m[i / 3][i % 3] = static_cast<int32_t>(GetBig(bytes + 4 * i));
  if (qt::MatrixType(matrix) != 0) {
    qt::TranslateMatrix(&matrix, -source.left * kFixedOne, -source.top * kFixedOne);
    const qt::QtRect from{source.top, source.left, source.bottom, source.right};
    const qt::QtRect to{0, 0, static_cast<int16_t>(source.bottom - source.top),
                        static_cast<int16_t>(source.right - source.left)};
    qt::MapMatrix(&matrix, from, to);
  }
  for (int32_t i = 0; i < 9; ++i)
    PutBig(bytes + 4 * i, static_cast<uint32_t>(matrix.m[i / 3][i % 3]), 4);
}

// Writes the picture's opcodes before the image data.
void PutPictureHead(uint8_t* picture, int64_t length, const ToolboxRect& source,
                    const VPictHeaderRecord& header, const w32::RECT& destination,
                    uint16_t opcode) {
  PutBig(picture, static_cast<uint16_t>(length + kPictureOverhead), 2);
  PutRect(picture + 2, {0, 0, static_cast<int16_t>(destination.bottom - destination.top),
                        static_cast<int16_t>(destination.right - destination.left)});
  PutBig(picture + 10, 0x001102FF, 4);
  PutBig(picture + 14, 0x0C00, 2);
  PutBig(picture + 16, static_cast<uint16_t>(header.version), 2);
  PutBig(picture + 18, static_cast<uint16_t>(header.reserved), 2);
  PutBig(picture + 20, static_cast<uint32_t>(header.horizontalResolution), 4);
  PutBig(picture + 24, static_cast<uint32_t>(header.verticalResolution), 4);
  PutRect(picture + 28, source);
  PutBig(picture + 36, static_cast<uint32_t>(header.reservedLong), 4);
  PutBig(picture + 40, 0x001E, 2);
  PutBig(picture + 42, 0x0001, 2);
  PutBig(picture + 44, 10, 2);
  PutRect(picture + 46, source);
  PutBig(picture + 54, opcode, 2);
  PutBig(picture + 56, static_cast<uint32_t>(length), 4);
}

}  // namespace

void DrawCompressedImage(void* context, w32::HDC dc, VCompressedImageReader reader,
                         const ToolboxRect& source, const VPictHeaderRecord& header,
                         const w32::RECT& destination, uint16_t opcode) {
  uint8_t lengthBytes[4] = {};
  if (reader(context, lengthBytes, 4) != 4) return;
  const int64_t length = GetBig(lengthBytes);
  // A length the picture cannot hold is passed over, never allocated.
  const bool fits = length >= kLeadingBytes && length <= kLargestImage;
  const QuickTimeHandle handle =
      fits ? NewQuickTimeHandle(static_cast<int32_t>(length + kPictureOverhead)) : 0;
  if (handle == 0) {
    DropBytes(reader, context, length);
    return;
  }
  uint8_t* picture = LockQuickTimeHandle(handle);
  bool complete = picture != nullptr;
  if (complete) {
    PutPictureHead(picture, length, source, header, destination, opcode);
    complete = ReadFully(reader, context, picture + 60, kLeadingBytes) &&
               ReadFully(reader, context, picture + kImageOffset, length - kLeadingBytes);
  }
  if (complete) {
    AdjustMatrix(picture + 62, source);
    PutBig(picture + length + 60, 0x000000FF, 4);
  }
  UnlockQuickTimeHandle(handle);
  if (complete) DrawPictureThroughDib(dc, handle, destination);
  DisposeQuickTimeHandle(handle);
}
