#pragma once

#include "platform/tbport/ToolboxTypes.h"

// Between the port table and the port colours: a disposed port's colours go
// with it.
namespace tbport::detail {

void ForgetPortColors(ToolboxPort port);

}  // namespace tbport::detail
