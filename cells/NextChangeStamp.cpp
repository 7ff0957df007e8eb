/*
 * Hands out process-wide change stamps, incrementing first, so 0 is never answered.
 */
#include "cells/NextChangeStamp.h"

namespace {

int64_t gChangeStamp = 0;

}  // namespace

int64_t NextChangeStamp() { return ++gChangeStamp; }
