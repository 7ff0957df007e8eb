/*
 * Carries a message's fields one way and its answer back; the result is stored before the done
 * mark.
 */
#include "host/VProcessRequest.h"

VProcessRequest::VProcessRequest(int32_t sender, int32_t code, int32_t argument, bool flag)
    : sender_(sender), code_(code), argument_(argument), flag_(flag ? 1 : 0) {}

void VProcessRequest::GetFields(int32_t* sender, int32_t* code, int32_t* argument) const {
  // Null skips that field.
  if (sender) *sender = sender_;
  if (code) *code = code_;
  if (argument) *argument = argument_;
}

void VProcessRequest::SetDone(bool result) {
  result_ = result ? 1 : 0;
  done_ = 1;
}
