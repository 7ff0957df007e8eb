#include "testing/host/TableModel.h"

namespace standin {

bool TableModel::Answer(int32_t, BlockView) { return false; }

}  // namespace standin
