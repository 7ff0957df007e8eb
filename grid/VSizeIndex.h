#pragma once

#include <cstdint>
#include <vector>

/// The columns (or rows) of a grid that do not simply take the default size,
/// ordered by number: each with its own size, 0 for a hidden one. Every
/// subtree of the balanced tree keeps its entry count and the sums of the
/// unzoomed sizes and of the zoomed ones (each truncated on its own), so a
/// position or a hit test costs a logarithm of the entries, not a walk. A
/// zoom change marks the zoomed sums stale; the next zoomed question
/// rebuilds them.
class VSizeIndex {
 public:
  /// The entries below a number: how many, and what they add up to.
  struct Sums {
    int64_t count = 0;
    int64_t size = 0;
  };
  /// Where a hit test ends: the first entry whose end lies past x, and the
  /// entry before it (number 0, end 0 when there is none). Without such an
  /// entry, found is false and previous is the last entry.
  struct Hit {
    bool found = false;
    int32_t number = 0;
    int64_t size = 0;
    int64_t end = 0;
    int32_t previousNumber = 0;
    int64_t previousEnd = 0;
  };

  VSizeIndex() = default;
  VSizeIndex(const VSizeIndex&) = delete;
  VSizeIndex& operator=(const VSizeIndex&) = delete;

  /// trunc(size x zoom), saturated to the 32-bit range.
  static int32_t Scaled(int32_t size, double zoom);

  /// Adds the entry or changes its size.
  void Put(int32_t number, int32_t size);
  void Erase(int32_t number);
  void Clear();
  /// The zoom the zoomed sums follow.
  void SetZoom(double zoom);

  int32_t Count() const { return static_cast<int32_t>(nodes_.size() - free_.size()); }
  /// Entries of negative size make positions run backwards, which the hit
  /// test's descent cannot follow.
  bool HasNegative() const { return negatives_ > 0; }

  /// The entries with numbers below number.
  Sums Below(int64_t number, bool zoomed);
  /// Ends are number's right edge as a default-sized walk would place it:
  /// the sum of the entries up to it plus d for every number up to it
  /// without an entry. Needs d >= 0 and no negative entry, so that ends
  /// never fall.
  Hit FirstEndAbove(int64_t x, int64_t d, bool zoomed);

 private:
  static constexpr int32_t kNone = -1;
  struct Node {
    int32_t number;
    int32_t size;
    int32_t zoomedSize;
    uint32_t priority;
    int32_t left;
    int32_t right;
    int64_t count;
    int64_t sum;
    int64_t zoomedSum;
  };

  int32_t NewNode(int32_t number, int32_t size);
  void FreeNode(int32_t node);
  void Pull(int32_t node);
  /// Splits off the entries below number into *below, the rest into *rest.
  void Split(int32_t node, int64_t number, int32_t* below, int32_t* rest);
  int32_t Merge(int32_t left, int32_t right);
  int32_t Find(int32_t number) const;
  /// Copies the subtree into laid, parent before children; its new index.
  int32_t LayOut(int32_t node, std::vector<Node>& laid) const;
  void Rezoom(int32_t node);
  void RefreshZoomed();
  int64_t CountOf(int32_t node) const { return node == kNone ? 0 : nodes_[node].count; }
  int64_t SumOf(int32_t node, bool zoomed) const {
    if (node == kNone) return 0;
    return zoomed ? nodes_[node].zoomedSum : nodes_[node].sum;
  }

  std::vector<Node> nodes_;
  std::vector<int32_t> free_;
  int32_t root_ = kNone;
  int32_t negatives_ = 0;
  double zoom_ = 1.0;
  bool zoomedStale_ = false;
  uint32_t seed_ = 0x9E3779B9u;
};
