/*
 * Builds a mouse event from given values, from the live input, from another state or from a
 * toolbox record. The constructors and SetFromEventRecord set the inherited point and
 * eventX_/eventY_ to the same spot; copying carries over both, even if they differ by then.
 * CountClicks reads the button, eventX_/eventY_ and the time, so it has to run after these are
 * filled in.
 */
#include "panes/VEventState.h"

#include "platform/win32/Input.h"
#include "services/VEnvironment.h"

namespace {

// The high bit of GetAsyncKeyState's result means down now; the mask drops the low bit, which can
// be set for a key already released.
constexpr uint16_t kKeyIsDown = 0x8000;

bool RightButtonDown() {
  return (static_cast<uint16_t>(w32::GetAsyncKeyState(w32::VK_RBUTTON)) & kKeyIsDown) != 0;
}

}  // namespace

VEventState::VEventState(int32_t x, int32_t y, uint32_t when, bool buttonUp, bool control,
                         bool command, bool option, bool shift, int16_t clickCount,
                         int16_t wheelDelta)
    : VPoint(x, y),
      when_(when),
      eventX_(x),
      eventY_(y),
      clickCount_(clickCount),
      buttonUp_(buttonUp),
      control_(control),
      command_(command),
      option_(option),
      shift_(shift),
      wheelDelta_(wheelDelta) {}

VEventState::VEventState() : VPoint(0, 0) {
  // Without the environment nothing is down and the mouse rests at (0, 0).
  buttonUp_ = true;
  if (!gEnvironment) return;
  gEnvironment->GetMousePosition(eventX_, eventY_);
  Set(eventX_, eventY_);
  when_ = gEnvironment->ElapsedTicks();
  control_ = RightButtonDown();
  command_ = gEnvironment->IsControlDown();
  option_ = gEnvironment->IsAltDown();
  shift_ = gEnvironment->IsShiftDown();
  // Last: asking for the button may move the input on.
  buttonUp_ = !gEnvironment->IsMouseButtonDown();
}

// hasEventRecord_ stays false in the copy, so GetEventRecord on it leaves its argument untouched.
VEventState::VEventState(const VEventState& other)
    : VPoint(other),
      when_(other.when_),
      eventX_(other.eventX_),
      eventY_(other.eventY_),
      clickCount_(other.clickCount_),
      buttonUp_(other.buttonUp_),
      control_(other.control_),
      command_(other.command_),
      option_(other.option_),
      shift_(other.shift_),
      wheelDelta_(other.wheelDelta_) {}

VEventState::VEventState(const tbport::ToolboxEventRecord& record) : VPoint(0, 0) {
  SetFromEventRecord(record);
}

void VEventState::SetFromEventRecord(const tbport::ToolboxEventRecord& record) {
  eventX_ = record.WhereH();
  eventY_ = record.WhereV();
  Set(eventX_, eventY_);
  when_ = record.When();
  switch (record.What()) {
    case tbport::kMouseDownEvent:
      buttonUp_ = false;
      break;
    case tbport::kMouseUpEvent:
      buttonUp_ = true;
      break;
    case tbport::kMouseWheelEvent:
      // The low word is read as signed: 0xFF88 gives -120.
      wheelDelta_ = static_cast<int16_t>(record.Message() & 0xFFFF);
      buttonUp_ = !(gEnvironment && gEnvironment->IsMouseButtonDown());
      break;
    default:
      // Such a record doesn't tell the button's state by its kind, so the live button is asked;
      // without an environment it counts as up.
      buttonUp_ = !(gEnvironment && gEnvironment->IsMouseButtonDown());
      break;
  }
  const uint16_t modifiers = record.Modifiers();
  control_ = (modifiers & tbport::kControlKey) != 0;
  command_ = (modifiers & tbport::kCommandKey) != 0;
  option_ = (modifiers & tbport::kOptionKey) != 0;
  shift_ = (modifiers & tbport::kShiftKey) != 0;
  eventRecord_ = record;
  hasEventRecord_ = true;
  clickCount_ = 0;
}

// Uses the unshifted point, so routing through containers doesn't affect the count. Without an
// environment the old count stays.
void VEventState::CountClicks() {
  if (!gEnvironment) return;
  clickCount_ =
      static_cast<int16_t>(gEnvironment->CountClicks(buttonUp_, eventX_, eventY_, when_));
}

void VEventState::GetEventRecord(tbport::ToolboxEventRecord& out) const {
  if (hasEventRecord_) out = eventRecord_;
}
