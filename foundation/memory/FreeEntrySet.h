#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

/// The free entries of a numbered table (numbers from 1), answering the
/// highest in a few steps however many entries there are: a bit per entry,
/// and above it levels of a bit per word below that is not empty.
class FreeEntrySet {
 public:
  /// Makes room for entries up to n; new entries are not free.
  void Reserve(int32_t n) {
    if (n <= capacity_) return;
    capacity_ = n;
    const size_t levelsBefore = levels_.size();
    int64_t words = (static_cast<int64_t>(n) + kBits - 1) / kBits;
    for (size_t level = 0;; ++level) {
      if (level == levels_.size()) levels_.emplace_back();
      if (static_cast<int64_t>(levels_[level].size()) < words) {
        levels_[level].resize(static_cast<size_t>(words), 0);
      }
      if (words <= 1) break;
      words = (words + kBits - 1) / kBits;
    }
    // A level added on top must see the words below it that are not empty.
    for (size_t level = std::max<size_t>(levelsBefore, 1); level < levels_.size(); ++level) {
      const std::vector<uint64_t>& below = levels_[level - 1];
      for (size_t word = 0; word < below.size(); ++word) {
        if (below[word] != 0) levels_[level][word / kBits] |= Bit(word);
      }
    }
  }

  void Add(int32_t n) {
    auto index = static_cast<size_t>(n - 1);
    for (std::vector<uint64_t>& level : levels_) {
      uint64_t& word = level[index / kBits];
      const bool wasEmpty = word == 0;
      word |= Bit(index);
      if (!wasEmpty) return;
      index /= kBits;
    }
  }

  void Remove(int32_t n) {
    auto index = static_cast<size_t>(n - 1);
    for (std::vector<uint64_t>& level : levels_) {
      uint64_t& word = level[index / kBits];
      word &= ~Bit(index);
      if (word != 0) return;
      index /= kBits;
    }
  }

  /// The highest free entry, 0 with none.
  int32_t Highest() const {
    if (levels_.empty() || levels_.back()[0] == 0) return 0;
    size_t index = 0;
    for (size_t level = levels_.size(); level-- > 0;) {
      const uint64_t word = levels_[level][index];
      index = index * kBits + static_cast<size_t>(kBits - 1 - std::countl_zero(word));
    }
    return static_cast<int32_t>(index) + 1;
  }

 private:
  static constexpr int64_t kBits = 64;
  static uint64_t Bit(size_t index) { return uint64_t{1} << (index % kBits); }

  // levels_[0] has a bit per entry; the top level is one word.
  std::vector<std::vector<uint64_t>> levels_;
  int32_t capacity_ = 0;
};
