/*
 * Keeps sizes by number in a treap: nodes are ordered by number, a parent's priority is no lower
 * than its children's, and links are indexes into one vector. Put and Erase cut the tree with
 * Split and join it with Merge, while Pull recomputes totals on the way back up. SetZoom only
 * raises a flag. The next zoomed call to Below or FirstEndAbove then moves every node in
 * RefreshZoomed, so no node index may be kept across such a call.
 */
#include "grid/VSizeIndex.h"

#include <cmath>
#include <limits>

int32_t VSizeIndex::Scaled(int32_t size, double zoom) {
  const double scaled = std::trunc(static_cast<double>(size) * zoom);
  // The range is checked while the value is still a double, because casting one outside int32_t is
  // undefined.
  if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(scaled);
}

int32_t VSizeIndex::NewNode(int32_t number, int32_t size) {
  // xorshift: priorities need only be spread, not secret.
  seed_ ^= seed_ << 13;
  // A nonzero seed never becomes zero under these three steps; a zero one would stay zero and give
  // equal priorities.
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  const Node node{number, size, Scaled(size, zoom_), seed_, kNone, kNone, 1, size, 0};
  int32_t index;
  if (free_.empty()) {
    index = static_cast<int32_t>(nodes_.size());
    nodes_.push_back(node);
  } else {
    index = free_.back();
    free_.pop_back();
    nodes_[index] = node;
  }
  // The aggregate above leaves zoomedSum at 0; a lone node's sum is its own zoomed size.
  nodes_[index].zoomedSum = nodes_[index].zoomedSize;
  if (size < 0) ++negatives_;
  return index;
}

void VSizeIndex::FreeNode(int32_t node) {
  // The slot stays in nodes_ with its old size until reused, and Count subtracts it through free_.
  if (nodes_[node].size < 0) --negatives_;
  free_.push_back(node);
}

// Both children must already be up to date, so callers work from the bottom up.
void VSizeIndex::Pull(int32_t node) {
  Node& n = nodes_[node];
  n.count = 1 + CountOf(n.left) + CountOf(n.right);
  n.sum = n.size + SumOf(n.left, false) + SumOf(n.right, false);
  n.zoomedSum = n.zoomedSize + SumOf(n.left, true) + SumOf(n.right, true);
}

void VSizeIndex::Split(int32_t node, int64_t number, int32_t* below, int32_t* rest) {
  if (node == kNone) {
    *below = kNone;
    *rest = kNone;
    return;
  }
  // A node below number keeps its left subtree whole; only its right one can straddle the cut.
  if (nodes_[node].number < number) {
    int32_t right;
    Split(nodes_[node].right, number, &right, rest);
    nodes_[node].right = right;
    Pull(node);
    *below = node;
  } else {
    int32_t left;
    Split(nodes_[node].left, number, below, &left);
    nodes_[node].left = left;
    Pull(node);
    *rest = node;
  }
}

// Every number in left must be below every number in right, since only priorities are compared
// here.
int32_t VSizeIndex::Merge(int32_t left, int32_t right) {
  if (left == kNone) return right;
  if (right == kNone) return left;
  if (nodes_[left].priority > nodes_[right].priority) {
    nodes_[left].right = Merge(nodes_[left].right, right);
    Pull(left);
    return left;
  }
  nodes_[right].left = Merge(left, nodes_[right].left);
  Pull(right);
  return right;
}

int32_t VSizeIndex::Find(int32_t number) const {
  int32_t node = root_;
  while (node != kNone && nodes_[node].number != number) {
    node = number < nodes_[node].number ? nodes_[node].left : nodes_[node].right;
  }
  return node;
}

void VSizeIndex::Put(int32_t number, int32_t size) {
  const int32_t found = Find(number);
  if (found != kNone && nodes_[found].size == size) return;
  // The old entry goes first, as Split and Merge would otherwise leave two nodes with one number.
  if (found != kNone) Erase(number);
  int32_t below;
  int32_t rest;
  Split(root_, number, &below, &rest);
  root_ = Merge(Merge(below, NewNode(number, size)), rest);
}

void VSizeIndex::Erase(int32_t number) {
  if (Find(number) == kNone) return;
  int32_t below;
  int32_t rest;
  Split(root_, number, &below, &rest);
  int32_t entry;
  int32_t above;
  // Widening before adding 1 keeps 2147483647 from overflowing. Numbers are unique, so entry is
  // exactly one node.
  Split(rest, int64_t{number} + 1, &entry, &above);
  FreeNode(entry);
  root_ = Merge(below, above);
}

void VSizeIndex::Clear() {
  nodes_.clear();
  free_.clear();
  root_ = kNone;
  negatives_ = 0;
}

void VSizeIndex::SetZoom(double zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  zoomedStale_ = true;
}

void VSizeIndex::Rezoom(int32_t node) {
  if (node == kNone) return;
  Rezoom(nodes_[node].left);
  Rezoom(nodes_[node].right);
  nodes_[node].zoomedSize = Scaled(nodes_[node].size, zoom_);
  Pull(node);
}

int32_t VSizeIndex::LayOut(int32_t node, std::vector<Node>& laid) const {
  if (node == kNone) return kNone;
  const int32_t at = static_cast<int32_t>(laid.size());
  laid.push_back(nodes_[node]);
  const int32_t left = LayOut(nodes_[node].left, laid);
  // The copied link still indexes nodes_ until it is replaced by the position in laid.
  laid[at].left = left;
  const int32_t right = LayOut(nodes_[node].right, laid);
  laid[at].right = right;
  return at;
}

void VSizeIndex::RefreshZoomed() {
  if (!zoomedStale_) return;
  // Every node is visited anyway: they are first laid out parent before
  // children, so that later descents and rebuilds read nearby memory.
  std::vector<Node> laid;
  laid.reserve(static_cast<size_t>(Count()));
  root_ = LayOut(root_, laid);
  nodes_.swap(laid);
  // Freed slots were not copied, so their indexes now name live nodes or lie past the end.
  free_.clear();
  Rezoom(root_);
  zoomedStale_ = false;
}

VSizeIndex::Sums VSizeIndex::Below(int64_t number, bool zoomed) {
  // This has to precede reading root_, which the rebuild changes.
  if (zoomed) RefreshZoomed();
  Sums sums;
  int32_t node = root_;
  while (node != kNone) {
    const Node& n = nodes_[node];
    if (n.number < number) {
      sums.count += CountOf(n.left) + 1;
      sums.size += SumOf(n.left, zoomed) + (zoomed ? n.zoomedSize : n.size);
      node = n.right;
    } else {
      node = n.left;
    }
  }
  return sums;
}

VSizeIndex::Hit VSizeIndex::FirstEndAbove(int64_t x, int64_t d, bool zoomed) {
  if (zoomed) RefreshZoomed();
  Hit hit;
  int64_t count = 0;
  int64_t sum = 0;
  int32_t node = root_;
  while (node != kNone) {
    const Node& n = nodes_[node];
    const int64_t size = zoomed ? n.zoomedSize : n.size;
    const int64_t upTo = count + CountOf(n.left) + 1;
    const int64_t total = sum + SumOf(n.left, zoomed) + size;
    // With d 20, entry 3 of size 10 and entry 5 of size 0 end at 10 + 20 * 2 = 50 and 10 + 20 * 3
    // = 70. For x = 50 the hit is 5, with 3 and 50 as previous.
    const int64_t end = total + d * (n.number - upTo);
    if (end > x) {
      hit.found = true;
      hit.number = n.number;
      hit.size = size;
      hit.end = end;
      // An earlier entry may also end past x, so the search goes on to the left with count and sum
      // unchanged.
      node = n.left;
    } else {
      hit.previousNumber = n.number;
      hit.previousEnd = end;
      count = upTo;
      sum = total;
      node = n.right;
    }
  }
  return hit;
}
