#pragma once

#include <cstdint>

#include "foundation/geometry/VShape.h"
#include "foundation/memory/VMemoryHandle.h"
#include "graphics/port/MacImageViews.h"
#include "platform/win32/GdiObjects.h"

class VGraphicsPort;
class VResourceFile;
class VString;
class VPictureShape;
enum class ResHandle : uintptr_t;

/// One 'cicn' resource: a colour pixel map with its colour table, a one-bit
/// mask and a one-bit black-and-white silhouette. The shape's rectangle is
/// (0, 0) and the pixel map's size; the port draws the icon at it
/// (VGraphicsPort::DrawColorIcon). The three GDI bitmaps are made on a
/// drawing and, on the Windows 9x family, thrown away after it.
///
/// The resource is looked up in the container given (skipped when null),
/// then in the resource file the host keeps, then in the plug-in's own file.
/// A resource too short for the sizes its fields claim counts as missing,
/// and the search goes on.
class VColorIcon : public VShape {
 public:
  static constexpr uint32_t kResourceType = 0x6369636E;  // cicn

  /// Where the parts of a 'cicn' lie, in the machine's order.
  struct Layout {
    MacPixMapView pixMap;
    MacBitMapView mask;
    MacBitMapView silhouette;
  };

  // The port argument is not used; it is the caller's drawing context.
  VColorIcon(VGraphicsPort* port, VResourceFile* container, int16_t id);
  VColorIcon(VGraphicsPort* port, VResourceFile* container, VString& name);
  /// By a zero-terminated name.
  VColorIcon(VGraphicsPort* port, VResourceFile* container, const char* name);
  /// By a count-byte name.
  VColorIcon(VGraphicsPort* port, VResourceFile* container, const uint8_t* name);
  /// Copies the data; the bitmaps are not shared.
  VColorIcon(const VColorIcon& other);
  VColorIcon& operator=(const VColorIcon&) = delete;
  ~VColorIcon() override;

  /// The id asked for or found; -1 when no container knew the name.
  int16_t GetResourceId() const { return resourceId_; }
  /// The icon in full colour recorded as a metafile of its size, in a new
  /// picture shape, the caller's; null when no recording could be made.
  VPictureShape* ToPicture();
  /// Whether a resource was found: an icon without one draws nothing.
  bool IsLoaded() const { return iconData_ != 0; }

  /// Makes the bitmaps that are missing through the port; false when the
  /// icon has no data.
  bool MakeBitmaps(VGraphicsPort& port);
  w32::HBITMAP GetMaskBitmap() const { return maskBitmap_; }
  w32::HBITMAP GetIconBitmap() const { return iconBitmap_; }
  w32::HBITMAP GetColorBitmap() const { return colorBitmap_; }
  /// Deletes the bitmaps that exist; the next drawing makes them again.
  void DeleteBitmaps();

  /// Reads the layout of 'cicn' data of `size` bytes (machine order), with
  /// pointers into `data`; false when the sizes the fields claim do not fit.
  static bool ReadLayout(const uint8_t* data, int32_t size, Layout* layout);

 private:
  /// The containers in the order of the search: the one given, the host's
  /// file, the plug-in's file; null entries are skipped.
  static void SearchOrder(VResourceFile* given, VResourceFile* (&order)[3]);
  /// Looks the id up in the containers in turn and takes the first
  /// well-formed icon.
  void LoadById(VResourceFile* given, int16_t id);
  /// idOf answers a container's id of the name, -1 when it knows none.
  template <typename IdOf>
  void LoadByName(VResourceFile* given, IdOf idOf);
  /// Takes the resource's data when it is a well-formed icon; false
  /// otherwise, the resource left to its container.
  bool Adopt(VResourceFile& container, ResHandle resource);

  VMemoryHandle iconData_ = 0;
  w32::HBITMAP iconBitmap_;
  w32::HBITMAP maskBitmap_;
  w32::HBITMAP colorBitmap_;
  int16_t resourceId_ = -1;
};
