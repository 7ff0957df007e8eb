#include "document/FormulaBar.h"

#include <algorithm>

#include "document/FormulaField.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VValue.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VScrollerPane.h"
#include "plugin/VDockHost.h"
#include "plugin/VToolbar.h"

namespace {

// The scroller sits inside the frame.
constexpr int32_t kFrameInset = 2;
// The bar stops short of its parent's right edge.
constexpr int32_t kRightMargin = 6;
// Frame states: a live field and one without an enabled command.
constexpr int32_t kFrameEnabled = 0;
constexpr int32_t kFrameDisabled = -96;

// The feedback line: inverting, black, 50 % grey, 3 wide; then the port's
// copy mode, solid and 1 wide again.
constexpr int16_t kInvertMode = 2;
constexpr int16_t kCopyMode = 0;
constexpr int32_t kLineColor = 10;
constexpr int32_t kGreyPattern = 3;
constexpr int32_t kSolidPattern = 6;
constexpr int32_t kLineWidth = 3;

// Languages whose field shows their own font, and the font.
constexpr int32_t kJapanese = 1041;
constexpr int32_t kKorean = 1042;
constexpr int32_t kKoreanJohab = 2066;
constexpr int32_t kFarEastFontSize = 12;
constexpr char16_t kJapaneseFont[] = u"ＭＳ Ｐゴシック";
constexpr char16_t kKoreanFont[] = u"굴림";

/// The font the system language asks for; null for the field's default.
const char16_t* FieldFontFor(int32_t language) {
  if (language == kJapanese) return kJapaneseFont;
  if (language == kKorean || language == kKoreanJohab) return kKoreanFont;
  return nullptr;
}

int32_t BarHeight(int32_t lines, int32_t lineHeight) {
  return lines * lineHeight + FormulaBar::kFrameHeight;
}

}  // namespace

FormulaBar::FormulaBar(VContainerPane* owner, VGraphicsPort* port, int32_t commandNumber)
    : VControl(owner, commandNumber) {
  if (port != nullptr) {
    port->SetFontByCode(kLineFontCode);
    lineHeight_ = port->GetLineHeight();
  }
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  SetSize(width, BarHeight(lineCount_, lineHeight_), kRedrawNone);
  const int32_t language = gTextEncoding != nullptr ? gTextEncoding->CurrentLanguage() : 0;
  const char16_t* font = FieldFontFor(language);
  scroller_ = new VScrollerPane(this, false, false);
  field_ = new FormulaField(scroller_, font != nullptr);
  if (font != nullptr) {
    VUniStr255 name;
    name.SetFromUniCString(font);
    field_->SetFontName(name, false);
    field_->SetFontSize(kFarEastFontSize, false, false);
  }
  scroller_->SetScrolledPane(field_, true);
  FitScroller();
}

void FormulaBar::FitScroller() {
  if (scroller_ == nullptr) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  scroller_->MoveTo(kFrameInset, kFrameInset, kRedrawNone);
  scroller_->SetSize(std::max(0, width - 2 * kFrameInset), std::max(0, height - 2 * kFrameInset),
                     kRedrawNone);
}

void FormulaBar::MoveTo(int32_t x, int32_t y, int32_t redrawMode) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  if (VContainerPane* parent = GetParent()) {
    int32_t parentWidth = 0;
    int32_t parentHeight = 0;
    parent->GetSize(&parentWidth, &parentHeight);
    width = std::max(0, parentWidth - x - kRightMargin);
    SetSize(width, height, kRedrawNone);
  }
  FitScroller();
  VControl::MoveTo(x, y, redrawMode);
}

void FormulaBar::DrawContent(VGraphicsPort* port) {
  const int32_t state = GetCommand() != nullptr && IsEnabled() ? kFrameEnabled : kFrameDisabled;
  DrawLookPart(port, kElementEditField, state, nullptr, nullptr, 0);
}

bool FormulaBar::InGrip(VEventState& event) {
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  return y >= height - kGripHeight;
}

bool FormulaBar::MouseDown(VEventState& event) {
  if (!InGrip(event)) return VControl::MouseDown(event);
  const VPaneGuard self(this);
  int32_t count = lineCount_;
  {
    FormulaBarHeightTracker tracker(this, event);
    tracker.Track();
    count = tracker.GetLineCount();
  }
  if (!self.IsAlive()) return true;
  if (count != lineCount_) SetLineCount(count);
  return true;
}

void FormulaBar::SetLineCount(int32_t count) {
  lineCount_ = static_cast<int16_t>(std::clamp(count, kMinLines, kMaxLines));
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  SetSize(width, BarHeight(lineCount_, lineHeight_), kRedrawNone);
  FitScroller();
  Invalidate(kRedrawLater);
  auto* bar = dynamic_cast<VToolbar*>(GetParent());
  if (bar == nullptr) return;
  // A docked tool bar takes the height of its tallest item: it grows and
  // shrinks with the bar before it lays the items out.
  int32_t barWidth = 0;
  int32_t barHeight = 0;
  bar->GetSize(&barWidth, &barHeight);
  bar->SetSize(barWidth, barHeight, kRedrawLater);
  bar->LayoutItems();
  if (auto* host = dynamic_cast<VDockHost*>(bar->GetParent())) host->Layout();
}

int32_t FormulaBar::GetCursorAt(VEventState& event) {
  return InGrip(event) ? kResizeCursor : 0;
}

VPane* FormulaBar::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new FormulaBar(newParent, nullptr, GetCommandId());
  // The line height comes from the source: the copy has no port yet.
  copy->lineHeight_ = lineHeight_;
  copy->CopyFrom(newParent, this, argument);
  return copy;
}

// The bar's scroller and field are its own, made with it: only the pane's
// place and the control's binding are copied, not the children.
void FormulaBar::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  auto* bar = dynamic_cast<FormulaBar*>(source);
  if (bar != nullptr) {
    lineCount_ = bar->lineCount_;
    if (field_ != nullptr && bar->field_ != nullptr) field_->SetArea(bar->field_->GetArea());
  }
  const VPaneGuard self(this);
  VPane::CopyFrom(newParent, source, argument);
  if (!self.IsAlive() || bar == nullptr) return;
  if (GetCommandId() != bar->GetCommandId()) AttachCommand(bar->GetCommandId());
  SetEnabled(bar->IsEnabled(), kRedrawLater);
  FitScroller();
}

void FormulaBar::EnsureCommandValue() {
  VCommand* command = GetCommand();
  if (command == nullptr) return;
  VValue* value = command->GetValue();
  if (value != nullptr && value->GetKind() == kTextKind) return;
  auto* text = new VUniHandleString();
  if (value != nullptr) value->GetText(*text, nullptr);
  command->SetValue(this, text, true, kRedrawLater);
}

void FormulaBar::SetArea(SheetArea* area) {
  if (field_ != nullptr) field_->SetArea(area);
}

SheetArea* FormulaBar::GetArea() const { return field_ != nullptr ? field_->GetArea() : nullptr; }

// --- Height tracker ---------------------------------------------------------------

FormulaBarHeightTracker::FormulaBarHeightTracker(FormulaBar* bar, const VEventState& mouseEvent)
    : VDragTracker(bar, mouseEvent),
      lineHeight_(bar->GetLineHeight()),
      lineCount_(bar->GetLineCount()) {
  int32_t height = 0;
  bar->GetSize(&width_, &height);
  int32_t x = 0;
  y_ = 0;
  mouseEvent_.Get(&x, &y_);
}

int32_t FormulaBarHeightTracker::LinesAt(int32_t y, int32_t lineHeight) {
  if (lineHeight <= 0) return FormulaBar::kMinLines;
  // Both divisions truncate toward zero, above the middle of the first
  // line as below it.
  const int32_t lines = (y - lineHeight / 2) / lineHeight + 1;
  return std::clamp(lines, FormulaBar::kMinLines, FormulaBar::kMaxLines);
}

void FormulaBarHeightTracker::BeginTracking(VGraphicsPort* port) {
  port->SetTransferMode(kInvertMode);
  port->SetLineColor(kLineColor);
  port->SetLinePatternIndex(kGreyPattern);
  port->SetLineWidth(kLineWidth);
}

void FormulaBarHeightTracker::TrackMove(VGraphicsPort* port, VPane*, VPane*, int32_t,
                                        int32_t dy) {
  y_ += dy;
  const int32_t lines = LinesAt(y_, lineHeight_);
  if (lines == lineCount_) return;
  DrawFeedback(port, true);
  lineCount_ = lines;
  DrawFeedback(port, false);
}

void FormulaBarHeightTracker::EndTracking(VGraphicsPort* port, VPane*) {
  port->SetTransferMode(kCopyMode);
  port->SetLinePatternIndex(kSolidPattern);
  port->SetLineWidth(1);
}

// Drawn by inversion: the same line drawn again takes it off.
void FormulaBarHeightTracker::DrawFeedback(VGraphicsPort* port, bool) {
  const int32_t y = GetFeedbackY();
  port->DrawLine(0, y, width_, y);
}
