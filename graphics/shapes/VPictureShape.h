#pragma once

#include <cstdint>

#include "foundation/geometry/VShape.h"

class VPictureData;
class VResourceFile;
struct VCompressionSettings;

/// Placements of a picture in its shape.
enum VPicturePlacement : int16_t {
  kPlaceNatural = 1,
  kPlaceCentred = 2,
  kPlaceTiled = 3,
  kPlaceScaled = 4,
  kPlaceStretched = 5,
  kPlaceScaledCentred = 6,
};

/// The transfer mode that makes a picture's white transparent; any other
/// draws it opaque.
constexpr int16_t kTransferWhiteTransparent = 8;

/// A picture value placed in a rectangle, for the graphics port to draw.
/// The shape owns the value.
class VPictureShape : public VShape {
 public:
  /// Takes the value over (null allowed) and its natural size, at (0, 0);
  /// placement 1, transfer mode 0.
  explicit VPictureShape(VPictureData* picture);
  /// A picture of the format made of a copy of the bytes, and its size; no
  /// picture for a format without a holder.
  VPictureShape(const void* bytes, int32_t length, int32_t format);
  /// A PICT picture copied from the file's 'PICT' resource, found by name
  /// when a name is given, else by id, and its size; no picture when there
  /// is no such resource.
  VPictureShape(VResourceFile& file, int16_t id, const char* name);
  /// Deletes the picture value.
  ~VPictureShape() override;
  VPictureShape(const VPictureShape&) = delete;
  VPictureShape& operator=(const VPictureShape&) = delete;

  /// The value, still the shape's; null when it has none.
  VPictureData* GetPicture() const { return picture_; }
  int16_t GetPlacement() const { return placement_; }
  void SetPlacement(int16_t placement) { placement_ = placement; }
  /// Deletes the value held unless it is this one, and keeps this one; the
  /// shape's rectangle stays.
  void ReplacePicture(VPictureData* picture);
  int16_t GetTransferMode() const { return transferMode_; }
  void SetTransferMode(int16_t mode) { transferMode_ = mode; }

 private:
  /// Takes the picture and its size.
  void Adopt(VPictureData* picture);

  VPictureData* picture_ = nullptr;
  int16_t placement_ = kPlaceNatural;
  int16_t transferMode_ = 0;
};

/// Compresses the source shape's picture into the destination shape's with
/// QuickTime, each taken as a QuickTime picture (a copy unless it is one).
/// On success the destination holds the compressed picture; on failure
/// both shapes keep theirs. QuickTime's status.
int32_t CompressPictureShapes(VPictureShape& source, VPictureShape& destination,
                              const VCompressionSettings& settings);
