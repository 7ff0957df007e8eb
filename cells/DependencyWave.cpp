#include "cells/DependencyWave.h"

#include <exception>
#include <utility>

#include "cells/CellArea.h"
#include "cells/CellContent.h"
#include "grid/VGridArea.h"

namespace {

struct OpenScan {
  DependencyScan scan;
  size_t next = 0;
  bool starter = false;  // the scan of the notifier that started the wave
  // Thrown by the notice that made this scan after making it: raised once
  // this scan is done, as the notice would have thrown after the scan ran
  // inside it.
  std::exception_ptr deferred;
};

struct WaveState {
  bool running = false;
  std::vector<OpenScan> stack;
  // Scans made while the current dependent is told, in the order made.
  std::vector<DependencyScan> made;
  // Done scans whose lists NewScan hands out again.
  std::vector<DependencyScan> spare;
};

// Enough for the scans a deep wave holds at once; lists grown past the
// longest kept are given back instead.
constexpr size_t kSpareScans = 64;
constexpr size_t kLongestSpareList = 1024;

WaveState& Wave() {
  static WaveState wave;
  return wave;
}

void Close(DependencyScan& scan) {
  for (const DependencyIndex* index : scan.indexes) index->EndScan();
}

/// Closes a scan the wave is done with and keeps its lists.
void Finish(DependencyScan& scan) {
  Close(scan);
  WaveState& wave = Wave();
  if (wave.spare.size() >= kSpareScans || scan.dependents.capacity() > kLongestSpareList ||
      scan.indexes.capacity() > kLongestSpareList) {
    return;
  }
  scan.indexes.clear();
  scan.dependents.clear();
  try {
    wave.spare.push_back(std::move(scan));
  } catch (...) {
    // Without room for it the scan's lists go with it.
  }
}

/// The scans made by the notice just told go on the stack, the first made
/// on top; the one at the bottom carries what the notice threw, if it did.
void PushMade(std::exception_ptr thrown) {
  WaveState& wave = Wave();
  for (size_t i = wave.made.size(); i > 0; --i) {
    OpenScan open{std::move(wave.made[i - 1]), 0, false, nullptr};
    if (i == wave.made.size()) open.deferred = thrown;
    wave.stack.push_back(std::move(open));
  }
  wave.made.clear();
}

/// Ends the wave with every scan closed.
void Abandon() {
  WaveState& wave = Wave();
  for (OpenScan& open : wave.stack) Close(open.scan);
  for (DependencyScan& scan : wave.made) Close(scan);
  wave.stack.clear();
  wave.made.clear();
  wave.running = false;
}

/// An exception came from a notice told by the scan at level: the scans
/// above the nearest NotifyAll scan at or below it are dropped and that
/// scan goes on. False, with the wave ended, when no NotifyAll scan is open.
bool Unwind(size_t level) {
  WaveState& wave = Wave();
  for (size_t i = level + 1; i > 0; --i) {
    if (!wave.stack[i - 1].scan.notifyAll) continue;
    while (wave.stack.size() > i) {
      Close(wave.stack.back().scan);
      wave.stack.pop_back();
    }
    return true;
  }
  Abandon();
  return false;
}

CellContent* ContentOf(const DependentCell& dependent) {
  if (!dependent.area) return nullptr;
  VGridArea& grid = dependent.area->GetGrid();
  VGridItem* item = grid.GetCell(dependent.column, dependent.row);
  return item ? item->AsContent() : nullptr;
}

}  // namespace

bool DependencyWave::Run(DependencyScan scan) {
  WaveState& wave = Wave();
  for (const DependencyIndex* index : scan.indexes) index->BeginScan();
  if (wave.running) {
    wave.made.push_back(std::move(scan));
    return false;
  }
  wave.running = true;
  wave.stack.push_back(OpenScan{std::move(scan), 0, true, nullptr});
  bool told = false;
  while (!wave.stack.empty()) {
    const size_t level = wave.stack.size() - 1;
    OpenScan& top = wave.stack.back();
    if (top.next >= top.scan.dependents.size()) {
      const std::exception_ptr deferred = top.deferred;
      Finish(top.scan);
      wave.stack.pop_back();
      if (deferred && !Unwind(level - 1)) std::rethrow_exception(deferred);
      continue;
    }
    const DependentCell dependent = top.scan.dependents[top.next++];
    const int64_t stamp = top.scan.stamp;
    CellContent* content = ContentOf(dependent);
    if (!content) continue;
    if (top.starter) told = true;
    try {
      content->DependencyNotice(*dependent.area, dependent.column, dependent.row, stamp);
    } catch (...) {
      if (!wave.made.empty()) {
        PushMade(std::current_exception());
        continue;
      }
      if (!Unwind(level)) throw;
      continue;
    }
    // A finished scan that catches nothing and waits for nothing goes at
    // once, so a chain holds one scan at a time.
    OpenScan& teller = wave.stack.back();
    if (!wave.made.empty() && teller.next >= teller.scan.dependents.size() &&
        !teller.scan.notifyAll && !teller.deferred) {
      Finish(teller.scan);
      wave.stack.pop_back();
    }
    PushMade(nullptr);
  }
  wave.running = false;
  return told;
}

DependencyScan DependencyWave::NewScan() {
  WaveState& wave = Wave();
  if (wave.spare.empty()) return DependencyScan{};
  DependencyScan scan = std::move(wave.spare.back());
  wave.spare.pop_back();
  scan.stamp = 0;
  scan.notifyAll = false;
  return scan;
}

bool DependencyWave::IsRunning() { return Wave().running; }

size_t DependencyWave::OpenScans() { return Wave().stack.size() + Wave().made.size(); }
