#pragma once

#include <cstdint>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/ToolboxTypes.h"

// What the bridge's files share to touch the host's memory and lend it
// their own.

/// A porting-layer handle locked for the life of the object. Its size is
/// taken once, when locked: every length the host gives is bounded by it.
class LockedHostHandle {
 public:
  explicit LockedHostHandle(ToolboxHandle handle)
      : handle_(handle),
        size_(tbport::GetHandleSize(handle)),
        data_(static_cast<uint8_t*>(tbport::HLock(handle))) {}
  ~LockedHostHandle() {
    // An empty handle was never locked.
    if (data_) tbport::HUnlock(handle_);
  }
  LockedHostHandle(const LockedHostHandle&) = delete;
  LockedHostHandle& operator=(const LockedHostHandle&) = delete;

  /// Null for no handle or an empty one.
  uint8_t* Data() const { return data_; }
  /// 0 when there is nothing to read.
  int32_t Size() const { return data_ ? size_ : 0; }

 private:
  ToolboxHandle handle_;
  int32_t size_;
  uint8_t* data_;
};

/// Lends the host an address of the caller's for one call: a token of the
/// kind, which the host resolves while the call lasts and which names
/// nothing afterwards (a stale token resolves to null on the host's side).
class LentAddress {
 public:
  LentAddress(standin::TokenKind kind, void* address)
      : token_(standin::Tokens().Issue(kind, address)) {}
  ~LentAddress() { standin::Tokens().Release(token_); }
  LentAddress(const LentAddress&) = delete;
  LentAddress& operator=(const LentAddress&) = delete;

  uint32_t Token() const { return token_; }

 private:
  uint32_t token_;
};
