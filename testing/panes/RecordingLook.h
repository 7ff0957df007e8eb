#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/looks/VLook.h"

namespace pane_testing {

class TestWindowPane;

/// One DrawElement call as a look received it.
struct LookCall {
  int32_t element = 0;
  int32_t state = 0;
  /// The box as passed: port coordinates, so pane-local while a pane draws.
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool hasTitle = false;
  /// The title as UTF-8.
  std::string title;
  /// The port's origin at the call: where the box lies in the window is
  /// (originX + left, originY + top).
  int32_t originX = 0;
  int32_t originY = 0;
};

/// A look that records every DrawElement call and otherwise is the look it
/// wraps: that look draws, and answers colours, fonts and metrics.
class RecordingLook : public VLook {
 public:
  explicit RecordingLook(VLook* real) : real_(real) {}

  bool DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left, int32_t top,
                   int32_t width, int32_t height, VString* title, int32_t extra) override;
  uint32_t GetColor(int32_t code) const override;
  bool GetFont(w32::HDC dc, int32_t code, VString& name, int16_t* size, uint8_t* bold,
               uint8_t* italic) const override;
  int32_t GetMetric(int32_t code) const override;

  const std::vector<LookCall>& Calls() const { return calls_; }
  /// The calls of one element, in order.
  std::vector<LookCall> CallsOf(int32_t element) const;
  /// The elements drawn, in order.
  std::vector<int32_t> Elements() const;
  void Clear() { calls_.clear(); }

 private:
  VLook* real_;  // not owned
  std::vector<LookCall> calls_;
};

/// Puts a recording look over the look the window's port draws with, for
/// its own life. Make it after the harness (it goes before the harness
/// ends the graphics module) and while the window's port is in.
class ScopedRecordingLook {
 public:
  explicit ScopedRecordingLook(TestWindowPane& window);
  ~ScopedRecordingLook();
  ScopedRecordingLook(const ScopedRecordingLook&) = delete;
  ScopedRecordingLook& operator=(const ScopedRecordingLook&) = delete;

  RecordingLook& Look() { return look_; }
  const std::vector<LookCall>& Calls() const { return look_.Calls(); }
  std::vector<LookCall> CallsOf(int32_t element) const { return look_.CallsOf(element); }
  void Clear() { look_.Clear(); }

 private:
  /// Makes the port fetch its look from the table again.
  void Refresh();

  TestWindowPane& window_;
  int32_t index_;
  VLook* previous_;
  RecordingLook look_;
};

}  // namespace pane_testing
