#pragma once

#include <cstdint>
#include <memory>

#include "cells/IntervalTree.h"

/// Rectangles that may repeat, found by the ones holding a cell or meeting
/// a rectangle. A segment tree over the columns 1..2147483647, its nodes
/// made when first needed, holds each rectangle at the nodes that cover its
/// columns exactly (at most two per level), each node an interval tree over
/// rows. Value: FirstColumn() and LastColumn() with first <= last, both in
/// 1..2147483647, and what IntervalTree asks, its rows as Low() and High().
template <typename Value>
class ColumnSegmentTree {
 public:
  static constexpr int32_t kLastColumn = 2147483647;

  ColumnSegmentTree() = default;
  ColumnSegmentTree(const ColumnSegmentTree&) = delete;
  ColumnSegmentTree& operator=(const ColumnSegmentTree&) = delete;

  void Insert(const Value& value) {
    Segment* node = Root();
    Place(*node, kFirst, kLastColumn, value);
  }

  /// Removes the value, held at every node it was placed at.
  void Erase(const Value& value) {
    if (!root_) return;
    Remove(*root_, kFirst, kLastColumn, value);
    if (root_->IsEmpty()) root_.reset();
  }

  void Clear() { root_.reset(); }

  /// Every value whose columns hold column and whose rows meet first..last;
  /// each once.
  template <typename Visit>
  void ForEachHolding(int32_t column, int32_t firstRow, int32_t lastRow, Visit&& visit) const {
    if (column < kFirst) return;
    const Segment* node = root_.get();
    int64_t low = kFirst;
    int64_t high = kLastColumn;
    while (node) {
      node->rows.ForEachMeeting(firstRow, lastRow, visit);
      const int64_t middle = Middle(low, high);
      if (column <= middle) {
        node = node->left.get();
        high = middle;
      } else {
        node = node->right.get();
        low = middle + 1;
      }
    }
  }

  /// Every value whose columns meet first..last (first <= last) and whose
  /// rows meet firstRow..lastRow. A value held at several nodes that meet
  /// the columns is visited once per node: the caller drops the repeats.
  template <typename Visit>
  void ForEachMeeting(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow,
                      Visit&& visit) const {
    if (!root_ || lastColumn < kFirst) return;
    Search(*root_, kFirst, kLastColumn, firstColumn, lastColumn, firstRow, lastRow, visit);
  }

 private:
  static constexpr int64_t kFirst = 1;

  struct Segment {
    IntervalTree<Value> rows;
    std::unique_ptr<Segment> left;
    std::unique_ptr<Segment> right;
    bool IsEmpty() const { return rows.IsEmpty() && !left && !right; }
  };

  static int64_t Middle(int64_t low, int64_t high) { return low + (high - low) / 2; }

  Segment* Root() {
    if (!root_) root_ = std::make_unique<Segment>();
    return root_.get();
  }

  // The recursions below go at most 31 levels deep: the column range halves
  // on every level.
  static void Place(Segment& node, int64_t low, int64_t high, const Value& value) {
    if (value.FirstColumn() <= low && high <= value.LastColumn()) {
      node.rows.Insert(value);
      return;
    }
    const int64_t middle = Middle(low, high);
    if (value.FirstColumn() <= middle) {
      if (!node.left) node.left = std::make_unique<Segment>();
      Place(*node.left, low, middle, value);
    }
    if (value.LastColumn() > middle) {
      if (!node.right) node.right = std::make_unique<Segment>();
      Place(*node.right, middle + 1, high, value);
    }
  }

  static void Remove(Segment& node, int64_t low, int64_t high, const Value& value) {
    if (value.FirstColumn() <= low && high <= value.LastColumn()) {
      node.rows.Erase(value);
      return;
    }
    const int64_t middle = Middle(low, high);
    if (value.FirstColumn() <= middle && node.left) {
      Remove(*node.left, low, middle, value);
      if (node.left->IsEmpty()) node.left.reset();
    }
    if (value.LastColumn() > middle && node.right) {
      Remove(*node.right, middle + 1, high, value);
      if (node.right->IsEmpty()) node.right.reset();
    }
  }

  template <typename Visit>
  static void Search(const Segment& node, int64_t low, int64_t high, int32_t firstColumn,
                     int32_t lastColumn, int32_t firstRow, int32_t lastRow, Visit& visit) {
    node.rows.ForEachMeeting(firstRow, lastRow, visit);
    const int64_t middle = Middle(low, high);
    if (node.left && firstColumn <= middle) {
      Search(*node.left, low, middle, firstColumn, lastColumn, firstRow, lastRow, visit);
    }
    if (node.right && lastColumn > middle) {
      Search(*node.right, middle + 1, high, firstColumn, lastColumn, firstRow, lastRow, visit);
    }
  }

  std::unique_ptr<Segment> root_;
};
