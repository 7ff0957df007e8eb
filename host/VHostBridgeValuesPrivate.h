#pragma once

#include <cstdint>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/ToolboxTypes.h"

// What the value and field wrappers of the bridge share.

class VValue;

/// A porting-layer handle locked for the life of the object. Its size is
/// taken once, when locked: every length the host gives is bounded by it.
class LockedHostHandle {
 public:
  explicit LockedHostHandle(ToolboxHandle handle)
      : handle_(handle),
        size_(handle ? tbport::GetHandleSize(handle) : 0),
        data_(handle ? static_cast<uint8_t*>(tbport::HLock(handle)) : nullptr) {}
  ~LockedHostHandle() {
    if (handle_) tbport::HUnlock(handle_);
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

/// Lends the host a value record for one call: a token it resolves while
/// the call lasts and that names nothing afterwards.
class LentRecord {
 public:
  explicit LentRecord(uint8_t* record)
      : token_(standin::Tokens().Issue(standin::TokenKind::kHostValueRecord, record)) {}
  ~LentRecord() { standin::Tokens().Release(token_); }
  LentRecord(const LentRecord&) = delete;
  LentRecord& operator=(const LentRecord&) = delete;

  uint32_t Token() const { return token_; }

 private:
  uint32_t token_;
};

/// The host's Mac picture in the handle as a new picture value (the
/// caller's), through the host's conversion to an enhanced metafile; null
/// when the host cannot convert it. The handle stays the caller's.
VValue* NewPictureFromHostHandle(ToolboxHandle picture);
