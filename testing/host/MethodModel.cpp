#include "testing/host/MethodModel.h"

namespace standin {

bool MethodModel::Answer(int32_t, BlockView) { return false; }

}  // namespace standin
