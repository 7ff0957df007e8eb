#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

/// The one-slot rendezvous through which a new host process receives the
/// object it is to run. The starting process makes one (which waits for
/// the slot), starts the process and waits for its signal; the new process
/// takes the object from the slot and signals. Host processes are
/// cooperative, so every wait is a loop that yields to the host.
class VProcessHandOver : public VStreamable {
 public:
  /// Yields while another hand-over holds the slot (only while the host
  /// bridge exists), then takes the slot.
  explicit VProcessHandOver(void* object);
  /// Empties the slot when this one holds it.
  ~VProcessHandOver() override;
  VProcessHandOver(const VProcessHandOver&) = delete;
  VProcessHandOver& operator=(const VProcessHandOver&) = delete;

  /// The hand-over in the slot, or null.
  static VProcessHandOver* GetSlot();

  void* GetObject() const { return object_; }
  /// The receiving process: signals, then yields while this hand-over
  /// still holds the slot and the signal has not been taken.
  void Signal();
  /// The starting process: yields until the receiver signals, then takes
  /// the signal, which lets the receiver go on.
  void WaitForSignal();

 private:
  void* object_;
  uint8_t signalled_ = 0;
};
