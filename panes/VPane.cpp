/*
 * Implements the basic pane of a window's tree: a rectangle placed relative to its parent, with a
 * cached origin in window coordinates. Questions it cannot answer itself, such as the window
 * handle, the port, messages, commands and key bindings, climb the parent chain to an ancestor
 * that can. Redrawing either marks an area for later or draws at once through a port taken from
 * the window, which must be given back with Flush. Messages and drawing can run code that deletes
 * the pane, so methods that touch members afterwards hold a guard and ask it first.
 */
#include "panes/VPane.h"

#include <cstdlib>
#include <cstring>

#include "foundation/geometry/VPoint.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VContainerPane.h"
#include "panes/VDragTypeList.h"
#include "panes/VEventState.h"
#include "panes/VNativeWindow.h"
#include "panes/VPaneGuard.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Imm.h"
#include "platform/win32/MulDiv.h"
#include "platform/win32/Regions.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Windows.h"
#include "services/VCursorManager.h"
#include "services/VEnvironment.h"

namespace {

// Adds in 64 bits and then cuts to 32, since overflow in a signed 32-bit sum is undefined:
// 2147483647 + 1 comes out as -2147483648.
int32_t AddWrapping(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} + b); }

constexpr int16_t kUndoRedoList = 9002;
constexpr int16_t kUndoItem = 1;
constexpr int16_t kRedoItem = 2;
constexpr int32_t kDrawColorFrame = 10;
constexpr int32_t kDrawColorFill = 0;
constexpr int32_t kPointsPerInch = 72;
// GDI's DEFAULT_CHARSET: the input method picks the character set.
constexpr uint8_t kDefaultCharset = 1;
// Only -2 or less leaves the port's look as it is.
constexpr int16_t kAppearanceAsParent = -2;
// How near the window's corner a pane's corner counts as at the grow box.
constexpr int64_t kGrowBoxReach = 2;

// The input method's context of a window, released when done.
class ImeContext {
 public:
  // With no window the context stays null, and the destructor then has nothing to release.
  explicit ImeContext(w32::HWND hwnd)
      : hwnd_(hwnd), context_(hwnd ? w32::ImmGetContext(hwnd) : 0) {}
  // Not copyable, because two copies would each release the same context.
  ImeContext(const ImeContext&) = delete;
  ImeContext& operator=(const ImeContext&) = delete;
  ~ImeContext() {
    if (context_) w32::ImmReleaseContext(hwnd_, context_);
  }
  w32::HIMC Get() const { return context_; }

 private:
  w32::HWND hwnd_;
  w32::HIMC context_;
};

}  // namespace

// The token is issued before anything else, so guards can already follow the pane while the parent
// is told about it.
VPane::VPane(VContainerPane* parent, const VRectShape* frame)
    : token_(standin::Tokens().Issue(standin::TokenKind::kPane, this)), parent_(parent) {
  if (parent_ != nullptr) {
    parent_->AddChild(this);
    // Without a frame the pane lies at (0, 0) in its parent and covers it, so it takes over the
    // parent's origin and size.
    parent_->GetOrigin(&originX_, &originY_);
    parent_->GetSize(&width_, &height_);
  }
  if (frame != nullptr) {
    x_ = frame->GetLeft();
    y_ = frame->GetTop();
    width_ = frame->GetWidth();
    height_ = frame->GetHeight();
    // The frame is relative to the parent: a parent origin of 100 and a left edge of 10 give a
    // window origin of 110.
    originX_ = AddWrapping(originX_, x_);
    originY_ = AddWrapping(originY_, y_);
  }
  if (GetHwnd()) Invalidate(kRedrawLater);
}

VPane::~VPane() {
  // From here on guards see the pane as gone, whatever the tear-down calls.
  standin::Tokens().Release(token_);
  // The message travels through the parent, so it has to be sent while the parent link still
  // stands.
  HandleMessage(this, kMsgDetach, 0);
  // Named with its class because the derived parts are already destroyed by now; only this class's
  // own closing can run.
  VPane::Close();
  delete title_;
  title_ = nullptr;
  // Comes last, since the steps above still reach the window through the parent.
  if (parent_ != nullptr) parent_->RemoveChild(this);
}

// --- Geometry ---------------------------------------------------------------

void VPane::MoveTo(int32_t x, int32_t y, int32_t redrawMode) {
  if (parent_ != nullptr) {
    // Marks the old place while the origin still points there; after the update below only the new
    // place could be found. The caller's mode applies to the new place alone.
    if (redrawMode != kRedrawNone) Invalidate(kRedrawLater);
    x_ = x;
    y_ = y;
    UpdateOrigin(parent_->IsScrollingPane());
    Invalidate(redrawMode);
  } else {
    // A pane without a parent keeps the position it is given, but its origin stays (0, 0), because
    // window coordinates begin at the root.
    x_ = x;
    y_ = y;
    originX_ = 0;
    originY_ = 0;
  }
  // An open input-method composition is placed from the origin, so it has to follow the move.
  PlaceComposition();
}

// Marks twice, once with the old size and once with the new. When shrinking from 100 to 60 wide,
// only the first mark covers the 40 pixels given up; when growing, only the second covers those
// gained.
void VPane::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  if (width == width_ && height == height_) return;
  if (IsVisible() && redrawMode != kRedrawNone) Invalidate(kRedrawLater);
  width_ = width;
  height_ = height;
  if (IsVisible()) Invalidate(redrawMode);
}

// Rebuilds the cached origin from the parent's, which therefore has to be up to date first. With a
// parent origin of 100, a position of 10 and a scroll of 30, the origin is 100 + 10 - 30 = 80.
void VPane::UpdateOrigin(bool parentScrolls) {
  if (parent_ == nullptr) return;
  int32_t px = 0;
  int32_t py = 0;
  parent_->GetOrigin(&px, &py);
  originX_ = AddWrapping(px, x_);
  originY_ = AddWrapping(py, y_);
  if (!parentScrolls) return;
  int32_t sx = 0;
  int32_t sy = 0;
  parent_->GetScrollPosition(&sx, &sy);
  originX_ = AddWrapping(originX_, -sx);
  originY_ = AddWrapping(originY_, -sy);
}

// Takes a point in the pane's own coordinates. The far edges are exclusive: a width of 10 holds 0
// to 9, and a pane of zero size holds nothing.
bool VPane::ContainsLocalPoint(const VPoint& point) const {
  int32_t px = 0;
  int32_t py = 0;
  point.Get(&px, &py);
  return px >= 0 && px < width_ && py >= 0 && py < height_;
}

// Takes a point in the parent's coordinates. The differences are formed in 64 bits, so coordinates
// far apart cannot wrap round into the pane.
bool VPane::ContainsPoint(const VPoint& point) const {
  int32_t px = 0;
  int32_t py = 0;
  point.Get(&px, &py);
  const int64_t dx = int64_t{px} - x_;
  const int64_t dy = int64_t{py} - y_;
  return dx >= 0 && dx < width_ && dy >= 0 && dy < height_;
}

void VPane::GetOrigin(int32_t* x, int32_t* y) const {
  *x = originX_;
  *y = originY_;
}

void VPane::GetPosition(int32_t* x, int32_t* y) const {
  *x = x_;
  *y = y_;
}

void VPane::GetSize(int32_t* width, int32_t* height) const {
  *width = width_;
  *height = height_;
}

void VPane::GetScrollPosition(int32_t* h, int32_t* v) const {
  *h = scrollH_;
  *v = scrollV_;
}

// --- Scroller: grow box ---

bool VPane::IsAtGrowBoxCorner() const {
  const VPane* window = GetWindow();
  const w32::HWND hwnd = GetHwnd();
  if (!window || !hwnd) return false;
  const auto style = static_cast<uint32_t>(w32::GetWindowLongPtrA(hwnd, w32::GWL_STYLE));
  // Only a window with a sizing frame has a grow box to make room for.
  if ((style & w32::WS_THICKFRAME) == 0) return false;
  int32_t windowX = 0;
  int32_t windowY = 0;
  window->GetOrigin(&windowX, &windowY);
  // Compares the bottom right corners. A pane at 300 that is 200 wide ends at 500; in a window 501
  // wide that gives -1, which is within reach.
  const int64_t dx = (int64_t{originX_} + width_) - (int64_t{windowX} + window->width_);
  const int64_t dy = (int64_t{originY_} + height_) - (int64_t{windowY} + window->height_);
  return std::abs(dx) <= kGrowBoxReach && std::abs(dy) <= kGrowBoxReach;
}

// Without a window handle the answer stays in window coordinates.
void VPane::GetScreenOrigin(int32_t* x, int32_t* y) const {
  *x = originX_;
  *y = originY_;
  const w32::HWND hwnd = GetHwnd();
  if (!hwnd) return;
  w32::POINT client{0, 0};
  w32::ClientToScreen(hwnd, &client);
  // The port's rectangle need not start at (0, 0), so its corner is taken off. Origin 10, client
  // corner 200 and port left 0 give 210.
  const ToolboxRect portRect = tbport::GetPortRect(GetMacPort());
  *x = AddWrapping(*x, client.x - portRect.left);
  *y = AddWrapping(*y, client.y - portRect.top);
}

// Measures from the outermost window's client corner, with one caption height added downwards. For
// a screen y of 300, a client top of 100 and a caption of 20, the result is 220.
void VPane::GetTopWindowOrigin(int32_t* x, int32_t* y) const {
  GetScreenOrigin(x, y);
  w32::HWND outermost = GetHwnd();
  if (!outermost) return;
  while (const w32::HWND up = w32::GetParent(outermost)) outermost = up;
  w32::POINT client{0, 0};
  w32::ClientToScreen(outermost, &client);
  *x = AddWrapping(*x, -client.x);
  *y = AddWrapping(*y, w32::GetSystemMetrics(w32::SM_CYCAPTION) - client.y);
}

void VPane::GetPositionPoint(VPoint* point) const { point->Set(x_, y_); }

void VPane::GetOriginPoint(VPoint* point) const { point->Set(originX_, originY_); }

void VPane::GetScreenOriginPoint(VPoint* point) const {
  int32_t x = 0;
  int32_t y = 0;
  GetScreenOrigin(&x, &y);
  point->Set(x, y);
}

void VPane::GetTopWindowOriginPoint(VPoint* point) const {
  int32_t x = 0;
  int32_t y = 0;
  GetTopWindowOrigin(&x, &y);
  point->Set(x, y);
}

void VPane::GetSizePoint(VPoint* point) const { point->Set(width_, height_); }

// Turns the mouse position into the pane's own coordinates. Without an environment the mouse
// counts as being at screen (0, 0).
void VPane::GetMousePosition(int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  if (gEnvironment) gEnvironment->GetMousePosition(*x, *y);
  int32_t sx = 0;
  int32_t sy = 0;
  GetScreenOrigin(&sx, &sy);
  *x = AddWrapping(*x, -sx);
  *y = AddWrapping(*y, -sy);
}

// --- Redrawing ---------------------------------------------------------------

void VPane::Invalidate(int32_t mode) {
  // RedrawPane climbs to the root, which calls back here with kRedrawLater. The changed mode is
  // what ends the round trip.
  if (mode == kRedrawByRoot) {
    RedrawPane(this);
    return;
  }
  InvalidateRect(0, 0, width_, height_, mode);
}

// The rectangle is in the pane's coordinates. Drawing at once covers the whole pane, whatever
// rectangle is given, while the marking or validating afterwards covers only the rectangle.
void VPane::InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode) {
  if (mode == kRedrawNone) return;
  const w32::HWND hwnd = GetHwnd();
  if (!hwnd) return;
  bool drew = false;
  if (mode == kRedrawNow) {
    // A pane hidden with an ancestor would only copy an undrawn buffer
    // over the window: like a pane nobody can see, it draws and marks
    // nothing.
    if (!IsVisible()) return;
    VRegionShape visible;
    GetVisibleRegion(&visible);
    // Nothing of it can be seen: nothing is drawn, and nothing is marked.
    if (visible.IsEmpty()) return;
    // Drawing runs code of derived panes that may delete this one, and the origin read below would
    // then be gone.
    VPaneGuard self(this);
    drew = DrawNow();
    if (!self.IsAlive()) return;
  }
  const VRectShape windowRect(AddWrapping(originX_, x), AddWrapping(originY_, y), width, height);
  // After a successful draw the area is validated, so it is not painted a second time. If no port
  // was to be had, it is marked and painted later.
  MarkWindowRect(hwnd, windowRect, drew);
}

bool VPane::DrawNow() {
  // The port may be out already, for instance during another draw, and then this is null.
  VGraphicsPort* port = GetPort();
  // Without a port the area is only marked.
  if (!port) return false;
  VRegionShape visible;
  GetVisibleRegion(&visible);
  // The clip is saved before the visible region replaces it and put back before the port goes
  // back. Keep these pairs nested when adding steps.
  port->SaveClip(false);
  port->SetClipRegion(visible, false);
  if (transparent_ && parent_ != nullptr) {
    // The parent paints what lies under the pane, in its own coordinates:
    // the origin goes back to the parent's top-left (its Draw takes a
    // scroll position back off), clipped to the pane's box.
    int32_t sx = 0;
    int32_t sy = 0;
    if (parent_->IsScrollingPane()) parent_->GetScrollPosition(&sx, &sy);
    // The port's origin is at this pane's corner. With the pane at 10 and the parent scrolled by
    // 30, 30 - 10 = 20 is pushed; the parent's Draw takes its 30 off again, which leaves -10, the
    // parent's own corner.
    port->PushOrigin(AddWrapping(sx, -x_), AddWrapping(sy, -y_));
    port->BeginDraw(parent_);
    port->ClipToPane(*this, nullptr, true);
    parent_->Draw(port);
    port->EndDrawRect(VRectShape(x_, y_, width_, height_), false);
    port->PopOrigin();
  } else {
    if (IsScrollingPane()) port->PushOrigin(scrollH_, scrollV_);
    port->BeginDraw(this);
    Draw(port);
    port->EndDrawAll(false);
  }
  port->RestoreClip();
  // Returns the port taken at the top; without it later requests to the window would find the port
  // still out.
  Flush();
  return true;
}

// Climbs with the original pane in hand, so the root marks that pane and not itself.
void VPane::RedrawPane(VPane* pane) {
  if (parent_ != nullptr) {
    parent_->RedrawPane(pane);
    return;
  }
  pane->Invalidate(kRedrawLater);
}

// The rectangle is already in window coordinates, so this version hands it up unchanged until the
// root does the marking.
void VPane::MarkWindowRect(w32::HWND hwnd, const VRectShape& rect, bool validate) {
  if (parent_ != nullptr) {
    parent_->MarkWindowRect(hwnd, rect, validate);
    return;
  }
  InvalidateWindowRect(hwnd, &rect, validate);
}

void VPane::DrawContent(VGraphicsPort* port) {
  port->SetLineWidth(1);
  port->SetLineColor(kDrawColorFrame);
  port->SetPaintColor(kDrawColorFill);
  port->FillFrameRect(0, 0, width_, height_);
}

// Hidden and shown are separate flags, and either can stop the drawing. The clip is narrowed to
// the pane and the look set before DrawContent, so derived content need do neither.
void VPane::Draw(VGraphicsPort* port) {
  if (hidden_ || !shown_ || !port->IsPaneVisible(*this)) return;
  port->SaveClip(false);
  port->ClipToPane(*this, nullptr, true);
  port->SetLookIndex(appearance_);
  DrawContent(port);
  port->RestoreClip();
}

// Works from the root down: each level cuts the region to its own rectangle and then takes out the
// siblings lying in front. Once nothing is left, the deeper levels have nothing to add and return.
void VPane::GetVisibleRegion(VRegionShape* region) const {
  if (parent_ == nullptr) {
    region->SetRectLTWH(originX_, originY_, width_, height_);
    return;
  }
  parent_->GetVisibleRegion(region);
  if (region->IsEmpty()) return;
  region->IntersectRectLTWH(originX_, originY_, width_, height_);
  parent_->SubtractFrontSiblings(this, region);
}

// The recursion reaches the window first, and each level then pushes its position on the way back.
// Panes at 10 and 20 put the origin at 30, the inner pane's corner. A refusal higher up returns
// null before this level has pushed anything.
VGraphicsPort* VPane::GetPort() {
  if (parent_ == nullptr) return nullptr;
  VGraphicsPort* port = parent_->GetPort();
  if (!port) return nullptr;
  port->SetLookIndex(appearance_);
  port->PushOrigin(x_, y_);
  return port;
}

void VPane::Flush() {
  if (parent_ != nullptr) parent_->Flush();
}

void VPane::ScrollContent(int32_t dx, int32_t dy, VRegionShape* uncovered) {
  const w32::HWND hwnd = GetHwnd();
  // A scroll by the full width or height keeps none of the old pixels, so the whole pane counts as
  // uncovered. The step is widened first, since the absolute value of the lowest 32-bit number
  // does not fit in 32 bits.
  if (!hwnd || std::abs(int64_t{dx}) >= width_ || std::abs(int64_t{dy}) >= height_) {
    uncovered->SetRectLTWH(0, 0, width_, height_);
    return;
  }
  const ToolboxPort port = GetMacPort();
  const ToolboxPort previous = tbport::GetPort();
  tbport::SetPort(port);
  const w32::HDC dc = tbport::GetPortDC(port);
  const w32::HRGN saved = w32::CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn answers 1 only when a clip region is set. This is remembered so that the end can
  // tell restoring a region from removing the clip.
  const bool hadClip = w32::GetClipRgn(dc, saved) == 1;
  VRegionShape visible;
  GetVisibleRegion(&visible);
  // Keeps the scroll from moving pixels that belong to siblings in front of this pane.
  w32::SelectClipRgn(dc, visible.GetHandle(false));
  const w32::RECT box{originX_, originY_, AddWrapping(originX_, width_),
                      AddWrapping(originY_, height_)};
  const w32::HRGN out = w32::CreateRectRgn(0, 0, 0, 0);
  w32::ScrollDC(dc, dx, dy, &box, &box, out, nullptr);
  // SelectClipRgn works on a copy, so the saved region can be deleted right after; a null region
  // removes the clip.
  w32::SelectClipRgn(dc, hadClip ? saved : w32::HRGN());
  w32::DeleteObject(saved);
  // The region comes back in the device context's coordinates, while the caller expects them
  // relative to the pane. It is not deleted here, because its handle goes to the caller's shape.
  w32::OffsetRgn(out, -originX_, -originY_);
  uncovered->SetHandle(out, true);
  tbport::SetPort(previous);
}

// --- Titles --------------------------------------------------------------------

VString* VPane::EnsureTitle() {
  // Made on first use, so a pane without a title carries no string. The destructor deletes it.
  if (!title_) title_ = new VUniStr255;
  return title_;
}

void VPane::RedrawAfterTitle() {
  if (IsVisible()) Invalidate(kRedrawLater);
}

void VPane::SetTitleCString(const char* text) {
  VString* title = EnsureTitle();
  if (!title) return;
  // A null text clears the title, as an empty one does.
  title->SetFromWinCString(text ? text : "");
  RedrawAfterTitle();
}

void VPane::SetTitle(VString& text) {
  VString* title = EnsureTitle();
  if (!title) return;
  title->Assign(text);
  RedrawAfterTitle();
}

void VPane::SetTitlePascal(const uint8_t* text) {
  VString* title = EnsureTitle();
  if (!title) return;
  // A Pascal string begins with its length, so a single zero byte is a complete empty string.
  static const uint8_t kEmpty[1] = {0};
  title->SetFromWinPascal(text ? text : kEmpty);
  RedrawAfterTitle();
}

// --- Visibility and state -------------------------------------------------------

void VPane::Show(bool shown) {
  if (shown == shown_) return;
  SetHidden(!shown);
  shown_ = shown;
  // Marks the area after hiding as well, so that what lies beneath gets painted. This works
  // because the later mode does not ask whether the pane is visible.
  Invalidate(kRedrawLater);
}

// The answer has to come from a window pane further up; a tree without one is never active.
bool VPane::IsActiveWindow() const { return parent_ != nullptr && parent_->IsActiveWindow(); }

VPane* VPane::GetWindow() const { return parent_ != nullptr ? parent_->GetWindow() : nullptr; }

ToolboxPort VPane::GetMacPort() const {
  const VPane* window = GetWindow();
  // A window has to answer for itself. If it reached this version, the call below would come
  // straight back here without end.
  if (!window || window == this) return 0;
  return window->GetMacPort();
}

w32::HWND VPane::GetHwnd() const {
  const VPane* window = GetWindow();
  if (!window || window == this) return {};
  return window->GetHwnd();
}

int32_t VPane::GetResolvedAppearance() const {
  const VPane* pane = this;
  // Values of -2 or less defer to the parent. With -2 here, -2 above and 3 above that, the result
  // is 3; the root's value is returned even if it defers too.
  while (pane->appearance_ <= kAppearanceAsParent && pane->parent_ != nullptr) {
    pane = pane->parent_;
  }
  return pane->appearance_;
}

VLook* VPane::GetLook() const { return ::GetLook(GetResolvedAppearance()); }

void VPane::DrawLookPart(VGraphicsPort* port, int32_t element, int32_t state,
                         const VRectShape* rect, VString* text, int32_t extra) {
  // Without a rectangle the part fills the whole pane.
  const VRectShape box = rect ? *rect : VRectShape(0, 0, width_, height_);
  port->DrawElement(element, state, box.GetLeft(), box.GetTop(), box.GetWidth(), box.GetHeight(),
                    text, extra);
}

// A pane is not its own ancestor, since the climb starts at its parent.
bool VPane::IsAncestorOf(const VPane* pane, bool directOnly) const {
  if (!pane) return false;
  if (directOnly) return pane->parent_ == this;
  for (const VPane* up = pane->parent_; up != nullptr; up = up->parent_) {
    if (up == this) return true;
  }
  return false;
}

void VPane::SetParent(VContainerPane* newParent) {
  if (newParent == parent_) return;
  VPaneGuard self(this);
  // Sent while the old parent is still linked, so that the message can climb through it. Whoever
  // handles it may delete the pane, hence the guard.
  HandleMessage(this, kMsgDetach, 0);
  if (!self.IsAlive()) return;
  if (parent_ != nullptr) {
    parent_->RemoveChild(this);
    // Has to come between leaving the old parent and dropping the link, because the window to mark
    // is found through that link.
    Invalidate(kRedrawLater);
  }
  parent_ = newParent;
  if (parent_ != nullptr) {
    parent_->AddChild(this);
    Invalidate(kRedrawLater);
  }
}

// Changes the link without the detach message and without marking either place, so a caller that
// needs those must see to them itself.
void VPane::SetParentQuiet(VContainerPane* newParent) {
  if (newParent == parent_) return;
  if (parent_ != nullptr) parent_->RemoveChild(this);
  parent_ = newParent;
  if (parent_ != nullptr) parent_->AddChild(this);
}

// --- Input ----------------------------------------------------------------------

bool VPane::MouseDown(VEventState&) { return false; }

bool VPane::ContextMouseDown(VEventState&) { return false; }

void VPane::MouseWheel(VEventState&) {}

bool VPane::MouseUp(VEventState&) { return false; }

bool VPane::ContextMouseUp(VEventState&) { return false; }

int32_t VPane::KeyDown(VKeyStroke&) { return kKeyNotHandled; }

// Hands the key along the chain until a pane answers something other than kKeyNotHandled; the last
// pane's answer stands. A chain that led back to itself would not end for an unhandled key.
int32_t VPane::KeyDownChain(VKeyStroke& key) {
  const int32_t answer = KeyDown(key);
  if (answer != kKeyNotHandled || nextKeyHandler_ == nullptr) return answer;
  return nextKeyHandler_->KeyDownChain(key);
}

// Control selects the context variant, and the button's state tells a release from a press.
bool VPane::HandleClick(VEventState& event) {
  if (event.IsButtonUp()) return event.IsControl() ? ContextMouseUp(event) : MouseUp(event);
  return event.IsControl() ? ContextMouseDown(event) : MouseDown(event);
}

void VPane::HandleMouseWheel(VEventState& event) { MouseWheel(event); }

void VPane::MouseOver(VEventState& event, bool entering) {
  if (entering) {
    MouseEnter(event);
    return;
  }
  MouseWithin(event);
}

void VPane::MouseEnter(VEventState& event) {
  if (gCursorManager) gCursorManager->SetCursor(GetCursorAt(event));
}

// Sets the cursor again on each move within the pane, so a GetCursorAt that depends on the place
// takes effect without leaving and coming back.
void VPane::MouseWithin(VEventState& event) { MouseEnter(event); }

void VPane::MouseLeave(VEventState&) {}

int32_t VPane::GetCursorAt(VEventState&) { return cursorId_; }

void VPane::MouseMoved(VEventState&) {}

void VPane::DispatchMouseMoved(VEventState& event) { MouseMoved(event); }

// --- Focus and messages -------------------------------------------------------------

bool VPane::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  // This is the end of the climb: at a root that does not handle the message itself, false means
  // that nobody did.
  if (parent_ == nullptr) return false;
  return parent_->HandleMessage(sender, code, argument);
}

// Unfinished input-method text is completed first, while the pane still counts as focused. The
// message goes last, since its receivers may delete the pane and nothing here touches it
// afterwards.
void VPane::LoseFocus(VPane* newFocus) {
  CompleteComposition();
  hasFocus_ = false;
  HandleMessage(this, kMsgLostFocus, reinterpret_cast<intptr_t>(newFocus));
}

void VPane::TakeFocus() {
  hasFocus_ = true;
  HandleMessage(this, kMsgTookFocus, 0);
}

void VPane::FocusChanged(VPane*, VPane*) {}

void VPane::ListenToFocusChanges(bool listen) { HandleMessage(this, kMsgListenToFocus, listen); }

bool VPane::CanLoseFocus() { return true; }

bool VPane::CanTakeFocus() { return shown_ && focusable_ && !hidden_; }

bool VPane::RequestFocus() {
  if (hasFocus_) return true;
  VPaneGuard self(this);
  const bool granted = HandleMessage(this, kMsgRequestFocus, 0);
  // The answer is kept in a local because the request can delete the pane; the flag is written
  // only if it survived.
  if (self.IsAlive()) hasFocus_ = granted;
  return granted;
}

void VPane::SetFocusable(bool focusable) {
  if (focusable == focusable_) return;
  // The group hears of it first, so the flag is stored after the send.
  VPaneGuard self(this);
  HandleMessage(this, kMsgJoinTabOrder, focusable);
  // The new value is stored only if the pane outlived the message.
  if (self.IsAlive()) focusable_ = focusable;
}

VCommandTarget* VPane::GetFocusGroup() {
  // Starts as null, so a receiver that answers true without filling it in still yields null.
  VCommandTarget* group = nullptr;
  if (!HandleMessage(this, kMsgGetFocusGroup, reinterpret_cast<intptr_t>(&group))) return nullptr;
  return group;
}

void VPane::MakeDefaultFocus() { HandleMessage(this, kMsgMakeDefaultFocus, 0); }

VPane* VPane::GetDefaultFocus() {
  VPane* pane = nullptr;
  if (!HandleMessage(this, kMsgGetDefaultFocus, reinterpret_cast<intptr_t>(&pane))) {
    return nullptr;
  }
  return pane;
}

VPane* VPane::GetFocus() {
  VPane* pane = nullptr;
  if (!HandleMessage(this, kMsgGetFocus, reinterpret_cast<intptr_t>(&pane))) return nullptr;
  return pane;
}

void VPane::Idle(bool) {}

void VPane::OnActivate(bool) {}

void VPane::Activate(bool active) { OnActivate(active); }

void VPane::IdleTree(bool mouseDown) { Idle(mouseDown); }

void VPane::Close() {
  // Set before the composition is completed, so code reached from there already sees the pane as
  // closing.
  closing_ = true;
  CompleteComposition();
}

VKeyBinding* VPane::FindKeyBinding(int32_t command) {
  return parent_ != nullptr ? parent_->FindKeyBinding(command) : nullptr;
}

VCommand* VPane::FindCommand(int32_t command) {
  return parent_ != nullptr ? parent_->FindCommand(command) : nullptr;
}

// --- Input method --------------------------------------------------------------------

void VPane::CompleteComposition() {
  const ImeContext context(GetHwnd());
  if (!context.Get()) return;
  // Only an open input method is asked to complete. CPS_COMPLETE keeps the text typed so far as
  // the result instead of throwing it away.
  if (w32::ImmGetOpenStatus(context.Get())) {
    w32::ImmNotifyIME(context.Get(), w32::NI_COMPOSITIONSTR, w32::CPS_COMPLETE, 0);
  }
}

void VPane::PlaceComposition() {
  // A value of -1 in either coordinate means that no place has been set yet; SetImeFont sets both.
  if (imeX_ == -1 || imeY_ == -1) return;
  const w32::HWND hwnd = GetHwnd();
  if (!hwnd) return;
  const ImeContext context(hwnd);
  if (!context.Get() || !w32::ImmGetOpenStatus(context.Get())) return;
  int32_t sx = 0;
  int32_t sy = 0;
  if (IsScrollingPane()) GetScrollPosition(&sx, &sy);
  w32::COMPOSITIONFORM form;
  form.dwStyle = w32::CFS_POINT;
  // The place is kept in content coordinates, so the scroll is taken off, and x moves one pixel to
  // the left: origin 100, place 20 and scroll 5 give 114.
  form.ptCurrentPos.x = originX_ + imeX_ - 1 - sx;
  form.ptCurrentPos.y = originY_ + imeY_ - sy;
  w32::ImmSetCompositionWindow(context.Get(), &form);
}

void VPane::SetImeFont(VString& fontName, int32_t pointSize, bool bold, bool italic, int32_t x,
                       int32_t y) {
  const w32::HWND hwnd = GetHwnd();
  if (!hwnd) return;
  {
    // This context lives in an inner block, so it is released before PlaceComposition below asks
    // for one of its own.
    const ImeContext context(hwnd);
    if (!context.Get()) return;
    const w32::HDC dc = w32::GetDC(hwnd);
    const int32_t pixelsPerInch = w32::GetDeviceCaps(dc, w32::LOGPIXELSY);
    w32::ReleaseDC(hwnd, dc);
    w32::LOGFONTA font{};
    // A negative height asks for the size of the characters without their internal leading: 12
    // points at 96 pixels per inch are 12 * 96 / 72 = 16, passed as -16.
    font.lfHeight = -w32::MulDiv(pointSize, pixelsPerInch, kPointsPerInch);
    font.lfWeight = bold ? w32::FW_BOLD : w32::FW_NORMAL;
    font.lfItalic = italic ? 1 : 0;
    font.lfCharSet = kDefaultCharset;
    fontName.GetCString8(font.lfFaceName, w32::LF_FACESIZE, kWindowsCharset);
    w32::ImmSetCompositionFontA(context.Get(), &font);
  }
  imeX_ = x;
  imeY_ = y;
  PlaceComposition();
}

// --- Drops ---------------------------------------------------------------------------

VPane* VPane::FindDropTarget(const VPoint& point, const VDragTypeList* offered, int32_t kind) {
  if (hidden_ || !shown_) return nullptr;
  const VDragTypeList* spec = GetDropSpec();
  // A specification without any kinds takes no drops, so the geometry is not worth working out.
  if (!spec || spec->GetKinds() == 0) return nullptr;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  spec->GetMargins(&left, &top, &right, &bottom);
  // The zone as it has always been placed: moved out by left and top,
  // widened by right and bottom only.
  int32_t px = 0;
  int32_t py = 0;
  point.Get(&px, &py);
  // For a width of 100, a left margin of 5 and a right margin of 10, the zone runs from -5 up to,
  // but not including, 105.
  const int64_t zoneLeft = -int64_t{left};
  const int64_t zoneTop = -int64_t{top};
  const bool inside = px >= zoneLeft && px < zoneLeft + width_ + right && py >= zoneTop &&
                      py < zoneTop + height_ + bottom;
  if (!inside) return nullptr;
  // The kinds of data are compared only once the point lies in the zone.
  return AcceptsDrop(offered, kind, point) ? this : nullptr;
}

bool VPane::AcceptsDrop(const VDragTypeList* offered, int32_t kind, const VPoint&) {
  const VDragTypeList* spec = GetDropSpec();
  if (!spec || !offered) return false;
  return spec->Accepts(*offered, kind);
}

void VPane::DrawDropFeedback(const VDragTypeList*, int32_t, VRectShape*, const VPoint&, int32_t) {}

void VPane::ReceiveDrop(const VDragTypeList*, int32_t, const VPoint&) {}

// --- Hit tests ------------------------------------------------------------------------

VPane* VPane::FindPaneAt(const VPoint& point) {
  // Takes a point in the pane's own coordinates. A pane hidden through an ancestor is not found
  // either, while FindTarget looks only at this pane's own flags.
  if (!IsVisible()) return nullptr;
  return ContainsLocalPoint(point) ? this : nullptr;
}

// The point plays no part in this version, so the caller has to know already that it lies over the
// pane.
VPane* VPane::FindTarget(const VPoint&, bool clickableOnly) {
  if (hidden_ || !shown_) return nullptr;
  if (clickableOnly && !acceptsClicks_) return nullptr;
  return this;
}

// --- Copies ----------------------------------------------------------------------------

VPane* VPane::Clone(VContainerPane* newParent, intptr_t argument) {
  // The constructor links the copy into the new parent and gives it the parent's extent, which
  // CopyFrom then replaces. This body makes a plain VPane even when called on a derived pane.
  auto* pane = new VPane(newParent, nullptr);
  pane->CopyFrom(newParent, this, argument);
  return pane;
}

void VPane::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t) {
  x_ = source->x_;
  y_ = source->y_;
  width_ = source->width_;
  height_ = source->height_;
  originX_ = source->originX_;
  originY_ = source->originY_;
  cursorId_ = source->cursorId_;
  acceptsClicks_ = source->acceptsClicks_;
  VPaneGuard self(this);
  // Goes through the setter so that the join message reaches the new parent's focus group; copying
  // the flag alone would leave the pane out of the tab order. The message can delete the pane,
  // hence the guard.
  SetFocusable(source->focusable_);
  if (!self.IsAlive()) return;
  tag_ = source->tag_;
  appearance_ = source->appearance_;
  shown_ = source->shown_;
  hidden_ = source->hidden_;
  // The constructor joined the new parent already.
  parent_ = newParent;
  // The text is assigned into a string of the copy's own. Sharing the pointer would have both
  // destructors delete the same title.
  if (source->title_) SetTitle(*source->title_);
}

// --- Scrap and edit texts -----------------------------------------------------------------

bool VPane::AcceptsScrapType(uint32_t) { return false; }

void VPane::GetUndoText(VString& text) {
  // Emptied first, so that the caller gets an empty text, not its old one, when there is no
  // resource file.
  text.SetEmpty(false);
  if (VResourceFile* file = GetPlugInResourceFile()) {
    file->GetIndexedString(text, kUndoRedoList, kUndoItem);
  }
}

void VPane::GetRedoText(VString& text) {
  text.SetEmpty(false);
  if (VResourceFile* file = GetPlugInResourceFile()) {
    file->GetIndexedString(text, kUndoRedoList, kRedoItem);
  }
}
