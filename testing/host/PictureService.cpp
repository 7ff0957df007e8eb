#include "testing/host/PictureService.h"

namespace standin {

bool PictureService::Answer(int32_t, BlockView) { return false; }

}  // namespace standin
