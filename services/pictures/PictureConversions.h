#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Metafiles.h"

class VPictureData;

/// The host's conversions of PICT pictures into Windows metafiles. The host
/// bridge answers them over its picture call; start-up installs it and
/// shut-down removes it. Without one (below the host, before start-up) a
/// PICT becomes an enhanced metafile through the porting layer's own
/// conversion, and never a Windows metafile.
class PictureConversions {
 public:
  PictureConversions() = default;
  PictureConversions(const PictureConversions&) = delete;
  PictureConversions& operator=(const PictureConversions&) = delete;
  virtual ~PictureConversions() = default;

  /// The enhanced-metafile bytes of the toolbox picture (head in host
  /// order) in a new toolbox handle, the caller's; 0 when refused. The
  /// picture stays the caller's.
  virtual ToolboxHandle PictToEmf(ToolboxHandle picture) = 0;
  /// The same with the bytes of a Windows metafile.
  virtual ToolboxHandle PictToWmf(ToolboxHandle picture) = 0;
};

/// Installs the conversions (null removes them); they stay the caller's.
void SetPictureConversions(PictureConversions* conversions);
PictureConversions* GetPictureConversions();

/// An enhanced metafile of the PICT picture in the memory handle (head in
/// host order), the caller's; null when it cannot be converted.
w32::HENHMETAFILE EnhancedMetafileOfPict(VMemoryHandle pict);
/// A Windows metafile of the PICT picture, the caller's; null without the
/// host's conversions or when it cannot be converted.
w32::HMETAFILE WindowsMetafileOfPict(VMemoryHandle pict);
/// An enhanced-metafile picture drawn into a toolbox picture of its size,
/// recorded on the current port, whose clip is put back after; the
/// caller's. 0 without a metafile, a port or a size a PICT can hold.
ToolboxHandle RecordMetafile(VPictureData& picture);
