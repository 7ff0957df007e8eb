#include "host/VProcessHandOver.h"

#include "host/VHostBridge.h"

namespace {

// What the waits hand the host: give the others one turn.
constexpr int32_t kOneTurn = -1;

// Shared by the host's processes; only the one the host runs touches it.
VProcessHandOver* gHandOverSlot = nullptr;

}  // namespace

VProcessHandOver::VProcessHandOver(void* object) : object_(object) {
  while (gHandOverSlot && gHostBridge) VHostBridge::Yield(kOneTurn);
  gHandOverSlot = this;
  signalled_ = 0;
}

VProcessHandOver::~VProcessHandOver() {
  // A hand-over made without a bridge may have taken the slot over; that
  // one keeps it.
  if (gHandOverSlot == this) gHandOverSlot = nullptr;
}

VProcessHandOver* VProcessHandOver::GetSlot() { return gHandOverSlot; }

void VProcessHandOver::Signal() {
  signalled_ = 1;
  // The starter deletes the hand-over once it has the signal: the slot is
  // looked at first, so a deleted one is never read.
  while (gHandOverSlot == this && signalled_ != 0) VHostBridge::Yield(kOneTurn);
}

void VProcessHandOver::WaitForSignal() {
  signalled_ = 0;
  while (signalled_ == 0) VHostBridge::Yield(kOneTurn);
  signalled_ = 0;
}
