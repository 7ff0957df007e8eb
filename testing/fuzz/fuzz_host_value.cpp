// The host's value records: a 260-byte record of any kind, whose handles
// (the text, the data, the array and, for text, picture and two-dimensional
// arrays, each element's) are made from the input, read into a framework
// value by VHostBridge::NewValueFromHost. The record is read without
// release, so the handles stay the target's and go after the read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/values/VValue.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

// Elements with handles of their own beyond these add nothing.
constexpr int32_t kMostElementHandles = 16;
// A chunk's length byte of this value leaves the slot without a handle.
constexpr uint8_t kNoHandle = 0xFF;
constexpr uint8_t kKindCount = 31;

class Handles {
 public:
  ~Handles() {
    for (const ToolboxHandle handle : made_) tbport::DisposeHandle(handle);
  }

  /// A handle of the next chunk: a length byte and that many bytes; 0 for
  /// the no-handle length.
  ToolboxHandle Next(fuzzing::InputCursor& input) {
    const uint8_t length = input.TakeByte();
    if (length == kNoHandle) return 0;
    return Make(input.TakeBytes(length));
  }

  ToolboxHandle Make(const std::vector<uint8_t>& bytes) {
    const ToolboxHandle handle = tbport::NewHandle(static_cast<int32_t>(bytes.size()));
    if (handle == 0) return 0;
    made_.push_back(handle);
    if (!bytes.empty()) {
      std::memcpy(tbport::HLock(handle), bytes.data(), bytes.size());
      tbport::HUnlock(handle);
    }
    return handle;
  }

 private:
  std::vector<ToolboxHandle> made_;
};

void PutHandle(uint8_t* at, ToolboxHandle handle) {
  VHostValue::SetI32(at, 0, static_cast<int32_t>(handle));
}

/// Gives every element slot of the array in the handle a handle of its own.
void FillElementHandles(ToolboxHandle array, int32_t elementSize, int32_t handleAt,
                        fuzzing::InputCursor& input, Handles& handles) {
  if (array == 0) return;
  const int32_t size = tbport::GetHandleSize(array);
  for (int32_t i = 0; i < kMostElementHandles && (i + 1) * elementSize <= size; ++i) {
    const ToolboxHandle element = handles.Next(input);
    auto* bytes = static_cast<uint8_t*>(tbport::HLock(array));
    PutHandle(bytes + i * elementSize + handleAt, element);
    tbport::HUnlock(array);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_host_value");
  {
    fuzzing::InputCursor input(data, size);
    uint8_t record[VHostValue::kSize] = {};
    const std::vector<uint8_t> head = input.TakeBytes(VHostValue::kSize);
    if (!head.empty()) std::memcpy(record, head.data(), head.size());
    record[VHostValue::kKind] = static_cast<uint8_t>(record[VHostValue::kKind] % kKindCount);

    Handles handles;
    const ToolboxHandle main = handles.Next(input);
    switch (record[VHostValue::kKind]) {
      case kHostTextKind:
        PutHandle(record + VHostValue::kTextHandle, main);
        break;
      case kHostReferenceKind:
        PutHandle(record + VHostValue::kReferenceHandle, main);
        break;
      case kHostPictureKind:
      case kHostBlobKind:
        PutHandle(record + VHostValue::kDataHandle, main);
        break;
      case kHostTextArrayKind:
        PutHandle(record + VHostValue::kArrayHandle, main);
        FillElementHandles(main, VHostValue::kTextSlotSize, VHostValue::kTextSlotHandle, input,
                           handles);
        break;
      case kHostPictureArrayKind:
        PutHandle(record + VHostValue::kArrayHandle, main);
        FillElementHandles(main, VHostValue::kPictureElementSize, 0, input, handles);
        break;
      case kHostTwoDimensionalKind:
        PutHandle(record + VHostValue::kArrayHandle, main);
        FillElementHandles(main, VHostValue::kArrayRecordSize, VHostValue::kArrayHandle, input,
                           handles);
        break;
      case kHostRealArrayKind:
      case kHostShortArrayKind:
      case kHostLongArrayKind:
      case kHostDateArrayKind:
      case kHostNoArrayKind:
      case kHostFixedTextArrayKind:
      case kHostBooleanArrayKind:
      case kHostArray26Kind:
      case kHostArray29Kind:
        PutHandle(record + VHostValue::kArrayHandle, main);
        break;
      default:  // single values without a handle
        break;
    }
    std::unique_ptr<VValue> value(VHostBridge::NewValueFromHost(record, false));
  }
  return 0;
}
