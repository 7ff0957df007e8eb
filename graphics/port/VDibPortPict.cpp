// The DIB port's conversion of its section to PICT data.

#include "graphics/port/DibToPict.h"
#include "graphics/port/VDibPort.h"
#include "services/pictures/VPictData.h"

VPictureData* VDibPort::ConvertToPict() {
  if (!dibBitmap_) return nullptr;
  return ConvertDibToPict({GetDC(), dibBitmap_, dibPalette_, pixelWidth_, pixelHeight_});
}
