#include "testing/host/VariableModel.h"

namespace standin {

bool VariableModel::Answer(int32_t, BlockView) { return false; }

}  // namespace standin
