/*
 * Counts references to a heap holder; Release deletes at a count of 1 rather than storing 0.
 */
#include "cells/SharedAttributes.h"

int32_t SharedAttributes::Retain(SharedAttributes* holder) {
  if (holder == nullptr) return 0;
  return ++holder->refCount_;
}

int32_t SharedAttributes::Release(SharedAttributes* holder) {
  if (holder == nullptr) return 0;
  if (holder->refCount_ <= 1) {
    delete holder;
    return 0;
  }
  return --holder->refCount_;
}
