/*
 * Keeps a running count of work and draws it as a bar of up to 158 pixels with a label beside it.
 * Advance adds a step to the count and compares it with a threshold, the highest count that still
 * gives the present bar width; only past it are the width and the next threshold worked out and
 * the pane redrawn. DrawContent reads the stored width and never the count. A hidden pane keeps
 * its numbers up to date but is not redrawn.
 */
#include "panes/VProgressIndicator.h"

#include <algorithm>
#include <limits>

#include "foundation/resources/VResourceFile.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"

namespace {

constexpr int32_t kLabelColorCode = 25;
// The track's frame, then the bar one pixel inside it, then the label.
constexpr int32_t kTrackLeft = 1;
constexpr int32_t kTrackTop = 1;
constexpr int32_t kTrackFrameLength = 160;
constexpr int32_t kTrackHeightLoss = 4;
constexpr int32_t kBarTop = 2;
// At a height of 20 the track covers rows 1 to 16 and the bar rows 2 to 15.
constexpr int32_t kBarHeightLoss = 6;
constexpr int32_t kLabelLeft = 164;
constexpr int32_t kLabelBaselineLoss = 6;
// Room beside the label: the track and the gaps around it.
constexpr int32_t kWidthBesideLabel = kTrackFrameLength + 9;

// No 32-bit count can be greater than this, so Advance returns early from then on.
constexpr int32_t kNoThreshold = std::numeric_limits<int32_t>::max();

int32_t SaturatedSum(int32_t a, int32_t b) {
  // Added in 64 bits because signed 32-bit overflow is undefined; the result stops at the limits
  // instead.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

VProgressIndicator::VProgressIndicator(VContainerPane* parent, VGraphicsPort* port,
                                       VResourceFile* file, int16_t listId, int16_t index,
                                       int32_t maximum)
    : VControl(parent, 0), maximum_(maximum) {
  if (file != nullptr) file->GetIndexedString(label_, listId, index);
  int32_t width = kWidthBesideLabel;
  if (port != nullptr) {
    // The font must be set before measuring, and be the one DrawContent uses, or the label would
    // not match its room. Without a port the width stays at 160 + 9 = 169.
    port->SetFontByCode(kFontSmall);
    width += static_cast<int32_t>(port->TextWidth(label_));
  }
  int32_t oldWidth = 0;
  int32_t height = 0;
  GetSize(&oldWidth, &height);
  SetSize(width, height, kRedrawNone);
}

void VProgressIndicator::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->DrawElement(kElementBackground, kStateOff, 0, 0, width, height, nullptr);
  if (IsPlain()) {
    port->DrawElement(kElementSunkenFrame, kStateOff, 0, 0, width, height, nullptr);
    return;
  }
  port->DrawElement(kElementSunkenFrame, kStateOff, kTrackLeft, kTrackTop, kTrackFrameLength,
                    height - kTrackHeightLoss, nullptr);
  port->DrawElement(kElementSelectionFill, kStateOff, kTrackLeft, kBarTop, filled_,
                    height - kBarHeightLoss, nullptr);
  port->SetTextColor(kLabelColorCode);
  port->SetFontByCode(kFontSmall);
  port->MoveTo(kLabelLeft, height - kLabelBaselineLoss);
  port->DrawText(label_);
}

void VProgressIndicator::Advance(int32_t delta) {
  current_ = SaturatedSum(current_, delta);
  // With a maximum of 1000, a first step of 7 gives 7 * 158 / 1000 = 1 pixel and a threshold of
  // 1000 * 2 / 158 = 12. A count of 12 still gives 1 pixel, 13 gives 2. A step back never passes
  // the threshold, so it changes the count but not the bar.
  if (current_ <= threshold_) return;
  if (maximum_ <= 0) {
    // Nothing to measure against: the work is as good as done, and no
    // later step can grow the bar.
    current_ = std::max(current_, 0);
    filled_ = kTrackLength;
    threshold_ = kNoThreshold;
    RedrawNow();
    return;
  }
  current_ = std::clamp(current_, 0, maximum_);
  // Both products pass 32 bits long before the counts do.
  filled_ = static_cast<int32_t>(static_cast<int64_t>(current_) * kTrackLength / maximum_);
  const int64_t next = static_cast<int64_t>(maximum_) * (filled_ + 1) / kTrackLength;
  // For a full bar the product is maximum * 159 / 158, which can pass 32 bits; the cap keeps the
  // threshold valid.
  threshold_ = static_cast<int32_t>(std::min<int64_t>(next, kNoThreshold));
  RedrawNow();
}

void VProgressIndicator::SetComplete() {
  filled_ = kTrackLength;
  RedrawNow();
}

void VProgressIndicator::RedrawNow() {
  if (IsVisible()) Invalidate(kRedrawNow);
}
