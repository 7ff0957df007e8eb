#include "host/VHostBridge.h"

// Placeholders until the picture services are built: no conversion, no
// handle.

ToolboxHandle VHostBridge::ConvertPicture(ToolboxHandle) { return 0; }

ToolboxHandle VHostBridge::ConvertPictureToWmf(ToolboxHandle) { return 0; }

ToolboxHandle VHostBridge::ValueToHandle(VPictureData&, bool) { return 0; }

ToolboxHandle VHostBridge::ValueToSizedHandle(VPictureData&, int32_t* length, bool) {
  *length = 0;
  return 0;
}

ToolboxHandle VHostBridge::ValueToHandleWithTrailer(VPictureData&, bool) { return 0; }

ToolboxHandle VHostBridge::MetafilePortToPicture(VMetafilePort&) { return 0; }
