/*
 * Keeps one global pointer to the installed swapper, with no locking around it.
 */
#include "foundation/resources/VResourceSwapper.h"

namespace {

VResourceSwapper* gSwapper = nullptr;

}  // namespace

void SetResourceSwapper(VResourceSwapper* swapper) { gSwapper = swapper; }

VResourceSwapper* GetResourceSwapper() { return gSwapper; }
