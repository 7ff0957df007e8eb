#pragma once

#include <cstdint>

#include "host/VHostBridge.h"
#include "host/VHostCallBlock.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/ToolboxTypes.h"

class VString;

// What the bridge's files share to touch the host's memory, lend it their
// own, pass texts and name its tables and fields.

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

/// The text as counted Mac characters at offset, at most max of them.
void PutBlockText(VHostCallBlock& block, int32_t offset, VString& text, int32_t max);

/// The counted Mac text at offset, at most max characters, as out (emptied
/// first).
void GetBlockText(const VHostCallBlock& block, int32_t offset, int32_t max, VString& out);

/// Lends the host path (size bytes, of the token kind) for the selector to
/// write a path into: the request at 276, the token at 280, the size at
/// 284. The path ends inside the buffer whatever the host wrote.
void AskHostPath(int32_t selector, VHostCallBlock& block, standin::TokenKind kind,
                 uint32_t request, char* path, int32_t size);

/// The numbering flag at 284: the host's alternative table and field numbers.
constexpr int32_t kAlternativeNumbering = 911;

/// The length at 392 that stands for the whole handle, and the longest
/// length its 16 bits can carry.
constexpr int16_t kWholeHandle = -1;
constexpr int32_t kLongestFieldLength = 32767;

/// The call of a selector that passes only the table at 0 (every other
/// field, 400 included, stays cleared).
inline void CallWithTable(int32_t selector, int16_t table) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  VHostBridge::Call(selector, &block);
}

inline void PutNumbering(VHostCallBlock& block, bool numbering) {
  block.SetI32(VHostCallBlock::kFourthLong, numbering ? kAlternativeNumbering : 0);
}

/// The table at 0, the field at 2 and the numbering flag.
inline void PutField(VHostCallBlock& block, int16_t table, int16_t field, bool numbering) {
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetI16(VHostCallBlock::kSecondShort, field);
  PutNumbering(block, numbering);
}

/// A field's data length at 392; longer data goes as the whole handle.
inline void PutFieldDataLength(VHostCallBlock& block, int32_t length) {
  block.SetI16(VHostCallBlock::kHandleLength,
               length > kLongestFieldLength ? kWholeHandle : static_cast<int16_t>(length));
}
