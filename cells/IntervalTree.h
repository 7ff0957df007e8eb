#pragma once

#include <cstdint>
#include <memory>
#include <utility>

/// Intervals, found by the ones that meet a span. A treap
/// ordered by the values' own order, which must begin with Low(); each node
/// keeps the largest High() of its subtree, so a search skips every subtree
/// that ends before the span. Low() above High() is allowed: such a value
/// meets a span when Low() <= last and High() >= first, as any other.
/// Value: int32_t Low() const, int32_t High() const and operator<, a strict
/// order in which no two values stand level (a serial number breaks ties).
template <typename Value>
class IntervalTree {
 public:
  IntervalTree() = default;
  IntervalTree(const IntervalTree&) = delete;
  IntervalTree& operator=(const IntervalTree&) = delete;
  ~IntervalTree() { Clear(); }

  bool IsEmpty() const { return !root_; }

  void Insert(const Value& value) { root_ = Insert(std::move(root_), value, NextPriority()); }

  /// Removes the value; false when it is not there.
  bool Erase(const Value& value) {
    bool erased = false;
    root_ = Erase(std::move(root_), value, erased);
    return erased;
  }

  /// Puts now in the place of old; now must stand where old stands in the
  /// values' order. False when old is not there.
  bool Replace(const Value& old, const Value& now) { return Replace(root_.get(), old, now); }

  /// Calls visit with every value v where v.Low() <= last and v.High() >=
  /// first, in the values' order.
  template <typename Visit>
  void ForEachMeeting(int32_t first, int32_t last, Visit&& visit) const {
    Search(root_.get(), first, last, visit);
  }

  void Clear() {
    // Torn down by hand: a long chain of unique_ptr destructors would
    // recurse as deep as the tree.
    std::unique_ptr<Node> pending = std::move(root_);
    while (pending) {
      if (pending->left) {
        std::unique_ptr<Node> left = std::move(pending->left);
        pending->left = std::move(left->right);
        left->right = std::move(pending);
        pending = std::move(left);
        continue;
      }
      pending = std::move(pending->right);
    }
  }

 private:
  struct Node {
    Node(const Value& v, uint64_t p) : value(v), priority(p), largestHigh(v.High()) {}
    Value value;
    uint64_t priority;
    int32_t largestHigh;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
  };
  using Link = std::unique_ptr<Node>;

  uint64_t NextPriority() {
    // splitmix64: any well-mixed sequence keeps the expected depth
    // logarithmic; a fixed seed keeps runs repeatable.
    state_ += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  static void Update(Node& node) {
    int32_t largest = node.value.High();
    if (node.left && node.left->largestHigh > largest) largest = node.left->largestHigh;
    if (node.right && node.right->largestHigh > largest) largest = node.right->largestHigh;
    node.largestHigh = largest;
  }

  static Link RotateRight(Link node) {
    Link left = std::move(node->left);
    node->left = std::move(left->right);
    Update(*node);
    left->right = std::move(node);
    Update(*left);
    return left;
  }

  static Link RotateLeft(Link node) {
    Link right = std::move(node->right);
    node->right = std::move(right->left);
    Update(*node);
    right->left = std::move(node);
    Update(*right);
    return right;
  }

  static Link Insert(Link node, const Value& value, uint64_t priority) {
    if (!node) return std::make_unique<Node>(value, priority);
    if (value < node->value) {
      node->left = Insert(std::move(node->left), value, priority);
      if (node->left->priority > node->priority) return RotateRight(std::move(node));
    } else {
      node->right = Insert(std::move(node->right), value, priority);
      if (node->right->priority > node->priority) return RotateLeft(std::move(node));
    }
    Update(*node);
    return node;
  }

  static Link Join(Link left, Link right) {
    if (!left) return right;
    if (!right) return left;
    if (left->priority > right->priority) {
      left->right = Join(std::move(left->right), std::move(right));
      Update(*left);
      return left;
    }
    right->left = Join(std::move(left), std::move(right->left));
    Update(*right);
    return right;
  }

  static Link Erase(Link node, const Value& value, bool& erased) {
    if (!node) return node;
    if (value < node->value) {
      node->left = Erase(std::move(node->left), value, erased);
    } else if (node->value < value) {
      node->right = Erase(std::move(node->right), value, erased);
    } else {
      erased = true;
      return Join(std::move(node->left), std::move(node->right));
    }
    Update(*node);
    return node;
  }

  static bool Replace(Node* node, const Value& old, const Value& now) {
    if (!node) return false;
    bool replaced = false;
    if (old < node->value) {
      replaced = Replace(node->left.get(), old, now);
    } else if (node->value < old) {
      replaced = Replace(node->right.get(), old, now);
    } else {
      node->value = now;
      replaced = true;
    }
    if (replaced) Update(*node);
    return replaced;
  }

  template <typename Visit>
  static void Search(const Node* node, int32_t first, int32_t last, Visit& visit) {
    while (node && node->largestHigh >= first) {
      Search(node->left.get(), first, last, visit);
      // Everything to the right begins at or after this value.
      if (node->value.Low() > last) return;
      if (node->value.High() >= first) visit(node->value);
      node = node->right.get();
    }
  }

  Link root_;
  uint64_t state_ = 0;
};
