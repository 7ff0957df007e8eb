#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace standin {

/// Hands out 32-bit numbers for addresses, each tagged with a kind. Numbers
/// start at 1 and are never reused in a run, so a stale number resolves to
/// null instead of to somebody else's object.
template <typename Kind>
class NumberedTable {
 public:
  NumberedTable() = default;
  NumberedTable(const NumberedTable&) = delete;
  NumberedTable& operator=(const NumberedTable&) = delete;

  /// A new number for the address; 0 (none) for a null address.
  uint32_t Issue(Kind kind, void* object) {
    if (!object) return 0;
    std::lock_guard lock(mutex_);
    const uint32_t number = next_++;
    entries_[number] = Entry{kind, object};
    return number;
  }

  /// The address behind a live number of that kind; null otherwise.
  void* Resolve(uint32_t number, Kind kind) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(number);
    if (it == entries_.end() || it->second.kind != kind) return nullptr;
    return it->second.object;
  }

  /// Forgets a number; false when it was not live.
  bool Release(uint32_t number) {
    std::lock_guard lock(mutex_);
    return entries_.erase(number) == 1;
  }

  size_t LiveCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

  size_t LiveCount(Kind kind) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& [number, entry] : entries_)
      if (entry.kind == kind) ++n;
    return n;
  }

 private:
  struct Entry {
    Kind kind;
    void* object;
  };

  mutable std::mutex mutex_;
  std::unordered_map<uint32_t, Entry> entries_;
  uint32_t next_ = 1;
};

}  // namespace standin
