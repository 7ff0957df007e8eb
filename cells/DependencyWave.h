#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cells/DependencyIndex.h"

/// One notification of an index: the dependents its entries matched, in
/// the order they are told, the stamp they are told with, and the indexes
/// whose lists the matches came from (marked as scanned while the scan is
/// open: the matches are taken when the scan is made). A NotifyAll scan
/// tells volatile cells, each on its own: an exception while one of them
/// is told does not end it.
struct DependencyScan {
  std::vector<const DependencyIndex*> indexes;
  std::vector<DependentCell> dependents;
  int64_t stamp = 0;
  bool notifyAll = false;
};

/// The process's change wave. A content that hears of a change announces
/// its own cell, which makes a scan of its own; told recursively, a chain
/// of formulas would be as deep on the call stack as it is long. The wave
/// keeps its open scans on a stack of its own instead and tells, one at a
/// time, the next dependent of the top scan whose cell has a content, so a
/// chain of any length costs heap. The scans made while a dependent is
/// told run after its notice, in the order they were made, before the rest
/// of the scan that told it: dependents hear in the order the recursion
/// would tell them, depth first and in list order.
///
/// An exception from a notice unwinds as the recursion would: down to the
/// nearest NotifyAll scan, which goes on with its next volatile cell, or,
/// with none open, out of the wave to the notifier that started it; the
/// next notifier starts a fresh wave. The scans a dependent made before it
/// threw run first, as they would have run inside its notice.
class DependencyWave {
 public:
  DependencyWave() = delete;

  /// Called while the wave runs (from a notice), the scan joins the wave
  /// and the answer is false. Otherwise the scan starts the wave, which
  /// runs until every scan is done; the answer is whether the scan itself
  /// told a dependent with a content.
  static bool Run(DependencyScan scan);
  /// An empty scan, its lists taken from a scan the wave is done with
  /// where there is one, so a long wave does not allocate per notice.
  static DependencyScan NewScan();

  static bool IsRunning();
  /// The scans open on the wave, waiting ones included.
  static size_t OpenScans();
};
