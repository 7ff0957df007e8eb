/*
 * Finds a colour icon resource, checks that the sizes it claims fit its data, and turns that data
 * into GDI bitmaps. The constructors search up to three containers, and Adopt takes over the first
 * resource that ReadLayout accepts. MakeBitmaps later locks the same data and runs ReadLayout
 * again, because a layout's pointers hold only while the data is locked. When the search finds
 * nothing, iconData_ stays 0 and no bitmaps are made.
 */
#include "graphics/shapes/VColorIcon.h"

#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "graphics/port/VGraphicsPort.h"
#include "host/VHostBridge.h"
#include "host/VHostResourceFile.h"
#include "platform/win32/Gdi.h"

namespace {

// The stored layout: a pixel map record, the mask and black-and-white bit
// map records, the icon data reference, then the mask bits, the
// black-and-white bits, the colour table and the pixels.
constexpr int32_t kPixMapRecord = 0;
// The pixel map record takes 50 bytes and each bit map record 14, so the records end at 78; the
// 4-byte data reference brings the header to 82.
constexpr int32_t kMaskRecord = 50;
constexpr int32_t kSilhouetteRecord = 64;
constexpr int32_t kHeaderBytes = 82;

// Within a bit map or pixel map record.
constexpr int32_t kRowBytes = 4;
constexpr int32_t kBoundsTop = 6;
constexpr int32_t kBoundsLeft = 8;
constexpr int32_t kBoundsBottom = 10;
constexpr int32_t kBoundsRight = 12;
// Within a pixel map record only.
constexpr int32_t kVersion = 14;
constexpr int32_t kPackType = 16;
constexpr int32_t kPackSize = 18;
constexpr int32_t kHRes = 22;
constexpr int32_t kVRes = 26;
constexpr int32_t kPixelType = 30;
constexpr int32_t kPixelSize = 32;
constexpr int32_t kComponentCount = 34;
constexpr int32_t kComponentSize = 36;
constexpr int32_t kPlaneBytes = 38;

// The colour table: seed, flags, then the size field (entries less one)
// and entries of 8 bytes.
constexpr int32_t kTableSizeField = 6;
constexpr int64_t kTableHeaderBytes = 8;
constexpr int64_t kTableEntryBytes = 8;
constexpr int16_t kNoEntries = -1;

int16_t ReadI16(const uint8_t* at) {
  int16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Copied with memcpy because offsets such as 18, 22 and 26 are not multiples of four, so a direct
// 32-bit read could be misaligned.
int32_t ReadI32(const uint8_t* at) {
  int32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void ReadBounds(const uint8_t* record, int16_t* top, int16_t* left, int16_t* bottom,
                int16_t* right) {
  *top = ReadI16(record + kBoundsTop);
  *left = ReadI16(record + kBoundsLeft);
  *bottom = ReadI16(record + kBoundsBottom);
  *right = ReadI16(record + kBoundsRight);
}

void ReadBitMap(const uint8_t* record, MacBitMapView* map) {
  // Going through uint16_t keeps a set top bit from making the value negative. The flag bits stay
  // in and are masked off where sizes are worked out.
  map->rowBytes = static_cast<uint16_t>(ReadI16(record + kRowBytes));
  ReadBounds(record, &map->top, &map->left, &map->bottom, &map->right);
}

void ReadPixMap(const uint8_t* record, MacPixMapView* map) {
  map->rowBytes = static_cast<uint16_t>(ReadI16(record + kRowBytes));
  ReadBounds(record, &map->top, &map->left, &map->bottom, &map->right);
  map->version = ReadI16(record + kVersion);
  map->packType = ReadI16(record + kPackType);
  map->packSize = ReadI32(record + kPackSize);
  map->hRes = ReadI32(record + kHRes);
  map->vRes = ReadI32(record + kVRes);
  map->pixelType = ReadI16(record + kPixelType);
  map->pixelSize = ReadI16(record + kPixelSize);
  map->componentCount = ReadI16(record + kComponentCount);
  map->componentSize = ReadI16(record + kComponentSize);
  map->planeBytes = ReadI32(record + kPlaneBytes);
}

/// The bytes of a one-bit image, or -1 when its bounds are reversed or its
/// rows are too short for its width (the bitmap maker would read past them).
int64_t BitImageBytes(const MacBitMapView& map) {
  const int64_t width = int64_t{map.right} - map.left;
  const int64_t height = int64_t{map.bottom} - map.top;
  const int64_t rowBytes = map.rowBytes & kMacRowBytesMask;
  if (width < 0 || height < 0) return -1;
  // Rounds the width up to whole bytes: 17 pixels need (17 + 7) / 8 = 3. With a height of 0 there
  // are no rows to read, so the row length does not matter.
  if (height > 0 && (width + 7) / 8 > rowBytes) return -1;
  return rowBytes * height;
}

}  // namespace

// The id is stored before the search, so GetResourceId answers it even when no icon is found.
VColorIcon::VColorIcon(VGraphicsPort*, VResourceFile* container, int16_t id) : resourceId_(id) {
  LoadById(container, id);
}

VColorIcon::VColorIcon(VGraphicsPort*, VResourceFile* container, VString& name) {
  // The lookup is passed as a function because each container must be asked for its own id of the
  // name.
  LoadByName(container, [&name](VResourceFile& file) { return file.IdFromName(kResourceType, name); });
}

VColorIcon::VColorIcon(VGraphicsPort*, VResourceFile* container, const char* name) {
  LoadByName(container, [name](VResourceFile& file) { return file.IdFromCName(kResourceType, name); });
}

VColorIcon::VColorIcon(VGraphicsPort*, VResourceFile* container, const uint8_t* name) {
  LoadByName(container,
             [name](VResourceFile& file) { return file.IdFromPascalName(kResourceType, name); });
}

// The copy starts at (0, 0) whatever the other's origin. Its bitmaps start empty, since sharing
// them would make both destructors delete the same GDI objects.
VColorIcon::VColorIcon(const VColorIcon& other)
    : VShape(0, 0, other.GetWidth(), other.GetHeight()), resourceId_(other.resourceId_) {
  if (other.iconData_) iconData_ = gMemoryManager->DuplicateHandle(other.iconData_);
}

VColorIcon::~VColorIcon() {
  DeleteBitmaps();
  if (iconData_) gMemoryManager->DisposeHandle(iconData_);
}

void VColorIcon::SearchOrder(VResourceFile* given, VResourceFile* (&order)[3]) {
  order[0] = given;
  order[1] = gHostBridge ? gHostBridge->GetHostResourceFile() : nullptr;
  order[2] = GetPlugInResourceFile();
}

void VColorIcon::LoadById(VResourceFile* given, int16_t id) {
  VResourceFile* order[3];
  SearchOrder(given, order);
  for (VResourceFile* container : order) {
    if (!container) continue;
    const ResHandle resource = container->GetResource(kResourceType, id, nullptr);
    // A resource that Adopt refuses does not end the search; the next container is tried.
    if (resource != kNoResHandle && Adopt(*container, resource)) return;
  }
}

template <typename IdOf>
void VColorIcon::LoadByName(VResourceFile* given, IdOf idOf) {
  VResourceFile* order[3];
  SearchOrder(given, order);
  for (VResourceFile* container : order) {
    if (!container) continue;
    const int16_t id = idOf(*container);
    if (id == kNoResourceId) continue;
    const ResHandle resource = container->GetResource(kResourceType, id, nullptr);
    if (resource == kNoResHandle || !Adopt(*container, resource)) continue;
    // Set only once the icon is adopted, so a name that leads to no usable icon leaves the id at
    // -1.
    resourceId_ = id;
    return;
  }
}

// Checks the data under a lock, unlocks it, and only then detaches the handle, which from that
// point belongs to this icon and is disposed of by its destructor.
bool VColorIcon::Adopt(VResourceFile& container, ResHandle resource) {
  const int32_t size = container.GetDataSize(resource);
  const auto* data = static_cast<const uint8_t*>(container.LockData(resource));
  Layout layout;
  const bool wellFormed = data && ReadLayout(data, size, &layout);
  if (data) container.UnlockData(resource);
  // A malformed resource stays with its container: its handle may be the
  // one every other reader of the container is given too.
  if (!wellFormed) return false;
  iconData_ = container.DetachResource(resource);
  if (!iconData_) return false;
  SetOrigin(0, 0);
  // The bounds were copied out as numbers, so they may be used after the unlock; the layout's
  // pointers may not.
  SetSize(layout.pixMap.right - layout.pixMap.left, layout.pixMap.bottom - layout.pixMap.top);
  return true;
}

bool VColorIcon::ReadLayout(const uint8_t* data, int32_t size, Layout* layout) {
  // The fixed header must be present before any record in it is read.
  if (!data || size < kHeaderBytes) return false;
  *layout = Layout();
  ReadPixMap(data + kPixMapRecord, &layout->pixMap);
  ReadBitMap(data + kMaskRecord, &layout->mask);
  ReadBitMap(data + kSilhouetteRecord, &layout->silhouette);

  const int64_t maskBytes = BitImageBytes(layout->mask);
  const int64_t silhouetteBytes = BitImageBytes(layout->silhouette);
  if (maskBytes < 0 || silhouetteBytes < 0) return false;
  const MacPixMapView& pixMap = layout->pixMap;
  const int64_t pixelHeight = int64_t{pixMap.bottom} - pixMap.top;
  if (pixelHeight < 0 || pixMap.right < pixMap.left) return false;
  // Pixel rows too short for the width are refused as the bit maps' are:
  // every depth takes at least a bit a pixel. Otherwise empty rows could
  // claim an icon of any size, which drawing would then walk.
  const int64_t pixelWidth = int64_t{pixMap.right} - pixMap.left;
  if (pixelHeight > 0 && (pixelWidth + 7) / 8 > (pixMap.rowBytes & kMacRowBytesMask))
    return false;

  const int64_t tableAt = kHeaderBytes + maskBytes + silhouetteBytes;
  // The table's own header must fit before its size field is read. The sums are in 64 bits so that
  // large claimed sizes cannot wrap round and pass.
  if (tableAt + kTableHeaderBytes > size) return false;
  const int16_t sizeField = ReadI16(data + tableAt + kTableSizeField);
  if (sizeField < kNoEntries) return false;
  // The field holds the entries less one: -1 means no entries and 8 bytes, 255 means 256 entries
  // and 8 + 8 * 256 = 2056 bytes.
  const int64_t tableBytes = kTableHeaderBytes + kTableEntryBytes * (int64_t{sizeField} + 1);
  const int64_t pixelsAt = tableAt + tableBytes;
  const int64_t pixelBytes = int64_t{pixMap.rowBytes & kMacRowBytesMask} * pixelHeight;
  if (pixelsAt + pixelBytes > size) return false;

  // Pointers are set only after every part is known to fit. The table and pixel sizes are then no
  // larger than size, so narrowing them to 32 bits loses nothing.
  layout->mask.bits = data + kHeaderBytes;
  layout->silhouette.bits = data + kHeaderBytes + maskBytes;
  layout->pixMap.colorTable = data + tableAt;
  layout->pixMap.colorTableLength = static_cast<int32_t>(tableBytes);
  layout->pixMap.bits = data + pixelsAt;
  layout->pixMap.bitsLength = static_cast<int32_t>(pixelBytes);
  return true;
}

bool VColorIcon::MakeBitmaps(VGraphicsPort& port) {
  if (!iconData_) return false;
  const auto size = static_cast<int32_t>(gMemoryManager->GetHandleSize(iconData_));
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(iconData_));
  Layout layout;
  // Only the missing ones: remaking all three would lose the others.
  if (data && ReadLayout(data, size, &layout)) {
    // A bitmap the port could not make stays null and is tried again on the next call.
    if (!maskBitmap_) maskBitmap_ = port.MakeBitmapFromMacBitmap(layout.mask);
    if (!iconBitmap_) iconBitmap_ = port.MakeBitmapFromMacBitmap(layout.silhouette);
    if (!colorBitmap_) colorBitmap_ = port.MakeBitmapFromPixMap(layout.pixMap);
  }
  // Unlocked only after the port has read the views, which point into this data.
  if (data) gMemoryManager->UnlockHandle(iconData_);
  // True says only that the icon has data; the getters tell which bitmaps exist.
  return true;
}

void VColorIcon::DeleteBitmaps() {
  // Walks pointers to the members so that each can be cleared after its deletion; a second call,
  // such as the destructor's, then finds nothing to delete.
  for (w32::HBITMAP* bitmap : {&iconBitmap_, &maskBitmap_, &colorBitmap_}) {
    if (*bitmap) w32::DeleteObject(*bitmap);
    *bitmap = w32::HBITMAP();
  }
}
