#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"
#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's pictures, as the stand-in plays them. Selector 254 converts
/// the Mac picture in the handle at 266 into the form named at 276 and
/// answers a new handle, the plug-in's, at 272: 'EMF ' gives the enhanced
/// metafile's bytes, through the porting layer's conversion, 'WMF ' the
/// Windows-metafile bytes of that metafile; a picture it cannot convert and
/// any other form give 0. The picture's handle stays the plug-in's.
class PictureService {
 public:
  /// Selector 254.
  static constexpr int32_t kConvertSelector = 254;

  explicit PictureService(StandInHost& host) : host_(host) {}
  PictureService(const PictureService&) = delete;
  PictureService& operator=(const PictureService&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

  /// The enhanced metafile of the picture in a new porting-layer handle;
  /// 0 when it cannot be converted.
  static ToolboxHandle ConvertToMetafile(ToolboxHandle picture);
  /// The Windows metafile of the same conversion; 0 when there is none.
  static ToolboxHandle ConvertToWindowsMetafile(ToolboxHandle picture);

 private:
  StandInHost& host_;
};

}  // namespace standin
