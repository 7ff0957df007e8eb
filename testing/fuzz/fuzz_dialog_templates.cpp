// 'DLOG' and 'DITL' data from a resource file, which a user may replace:
// the first two bytes (big-endian) give the template's length, the
// template follows and the item list is the rest. Each is read over exactly
// its own bytes, so any reach past them shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/tbport/Dialogs.h"

namespace {

constexpr size_t kLengthBytes = 2;
constexpr size_t kItemHeadSize = 14;

/// A copy of exactly the bytes, on the heap.
class Exact {
 public:
  Exact(const uint8_t* data, size_t size)
      : bytes_(static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size))) {
    if (size > 0) std::memcpy(bytes_, data, size);
  }
  ~Exact() { std::free(bytes_); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  const uint8_t* Get() const { return bytes_; }

 private:
  uint8_t* bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kLengthBytes) return 0;
  const size_t claimed = size_t{data[0]} << 8 | data[1];
  const size_t templateSize = claimed < size - kLengthBytes ? claimed : size - kLengthBytes;
  const Exact dialogTemplate(data + kLengthBytes, templateSize);
  tbport::DialogTemplate read;
  if (tbport::ReadDialogTemplate(dialogTemplate.Get(), templateSize, &read) &&
      read.title.size() > templateSize) {
    std::abort();
  }

  const size_t listSize = size - kLengthBytes - templateSize;
  const Exact list(data + kLengthBytes + templateSize, listSize);
  std::vector<tbport::DialogItem> items;
  if (tbport::ReadDialogItems(list.Get(), listSize, &items)) {
    size_t bytes = kLengthBytes;
    for (const tbport::DialogItem& item : items) bytes += kItemHeadSize + item.text.size();
    // Every item lies inside the list.
    if (bytes > listSize && !items.empty()) std::abort();
  }
  return 0;
}
