#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"

class VStream;

/// The root of the framework's classes: anything that can be written to and
/// read from a stream, a memory handle or a buffer. Objects of derived classes
/// are allocated from the block heap.
class VStreamable {
 public:
  VStreamable() = default;
  virtual ~VStreamable() = default;

  /// Reads the object's state; 0 or a stream status. The root answers -2.
  virtual int32_t ReadFrom(VStream& stream, int32_t tag);
  /// Writes the object's state; 0 or a stream status. The root answers -2.
  virtual int32_t WriteTo(VStream& stream, int32_t tag);
  /// Reads the object from the bytes of a memory handle.
  virtual int32_t LoadFromHandle(VMemoryHandle handle, int32_t tag);
  /// Writes the object into a memory handle from its start, making one when
  /// *handle is 0; the handle is cut to what was written.
  virtual int32_t SaveToHandle(VMemoryHandle* handle, int32_t tag);
  /// Reads the object from a block of memory.
  virtual int32_t LoadFromBuffer(const void* data, int32_t length, int32_t tag);
  /// Stores 0 as the size and answers true.
  virtual bool GetStreamSize(int32_t unused, int32_t* size);

  /// True when the object was made with the allocation operator below and is
  /// neither embedded nor on the stack.
  bool IsOnHeap() const;

  /// A block of the global block heap; never null.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};
