#pragma once

#include <cstdint>

#include "foundation/geometry/VPoint.h"
#include "platform/tbport/Events.h"

/// The mouse event panes receive: a point that containers shift into each
/// child's coordinates while they route a click, the time in ticks, the
/// button and modifier flags, the click count and the wheel delta, and,
/// when it came from the porting layer, a copy of its event record.
class VEventState : public VPoint {
 public:
  VEventState(int32_t x, int32_t y, uint32_t when, bool buttonUp, bool control, bool command,
              bool option, bool shift, int16_t clickCount, int16_t wheelDelta);
  /// The live input: mouse on the screen, the environment's ticks, the
  /// button, the right button as control, Ctrl as command, Alt as option.
  VEventState();
  /// Everything but the event record.
  VEventState(const VEventState& other);
  VEventState& operator=(const VEventState&) = delete;
  explicit VEventState(const tbport::ToolboxEventRecord& record);
  ~VEventState() override = default;

  virtual void SetWhen(uint32_t ticks) { when_ = ticks; }
  virtual void SetButtonUp(bool flag) { buttonUp_ = flag; }
  virtual void SetButtonDown(bool flag) { buttonUp_ = !flag; }
  virtual void SetControlUp(bool flag) { control_ = !flag; }
  virtual void SetControl(bool flag) { control_ = flag; }
  virtual void SetCommand(bool flag) { command_ = flag; }
  virtual void SetOption(bool flag) { option_ = flag; }
  virtual void SetShift(bool flag) { shift_ = flag; }

  /// Takes point, time, flags and wheel delta from the record and keeps a
  /// copy of it; the click count starts again at 0.
  void SetFromEventRecord(const tbport::ToolboxEventRecord& record);
  /// Counts this click against the environment's last one.
  void CountClicks();
  int16_t GetClickCount() const { return clickCount_; }
  bool IsDoubleClick() const { return clickCount_ > 1; }
  bool IsTripleClick() const { return clickCount_ > 2; }
  bool IsQuadrupleClick() const { return clickCount_ > 3; }
  bool IsQuintupleClick() const { return clickCount_ > 4; }
  /// Copies the record when the state has one; otherwise `out` stays.
  void GetEventRecord(tbport::ToolboxEventRecord& out) const;
  bool HasEventRecord() const { return hasEventRecord_; }

  uint32_t GetWhen() const { return when_; }
  /// The point as first set, before any shift.
  int32_t GetEventX() const { return eventX_; }
  int32_t GetEventY() const { return eventY_; }
  bool IsButtonUp() const { return buttonUp_; }
  bool IsControl() const { return control_; }
  bool IsCommand() const { return command_; }
  bool IsOption() const { return option_; }
  bool IsShift() const { return shift_; }
  int16_t GetWheelDelta() const { return wheelDelta_; }

 private:
  tbport::ToolboxEventRecord eventRecord_;
  bool hasEventRecord_ = false;
  uint32_t when_ = 0;
  int32_t eventX_ = 0;
  int32_t eventY_ = 0;
  int16_t clickCount_ = 0;
  bool buttonUp_ = false;
  bool control_ = false;
  bool command_ = false;
  bool option_ = false;
  bool shift_ = false;
  int16_t wheelDelta_ = 0;
};
