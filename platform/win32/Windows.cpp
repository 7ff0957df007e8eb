/*
 * Keeps the process's windows in a numbered table plus Z-ordered lists, and works out frames,
 * coordinates, drawing contexts and update regions from each record. An entry point locks the
 * shared state, turns the handle into a record and hands the work to the helpers in the unnamed
 * namespace, which rely on that lock. Messages are plain calls into the window's procedure, made
 * with the lock released. Drawing goes through GDI objects guarded by a second mutex; where both
 * are held, the window lock is taken first, and new code must keep that order.
 */
#include "platform/win32/Windows.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/NumberedTable.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiPrivate.h"

namespace w32 {
namespace {

constexpr int32_t kSizingFrameWidth = 4;
constexpr int32_t kDialogFrameWidth = 3;
constexpr int32_t kBorderWidth = 1;
constexpr int32_t kCaptionHeight = 19;

// The tag stored with each table entry. Find asks for it before casting the table's untyped
// pointer, so another kind of entry must get its own value.
enum class WindowKind : uint8_t { Window = 1 };

// One window's record, made by CreateWindowExA and freed by Forget. At most one of parent and
// owner is set: a child has a parent, a top-level window may have an owner.
struct Window {
  HWND handle = 0;
  /// The parent of a child window.
  HWND parent = 0;
  /// The owner of a top-level window.
  HWND owner = 0;
  // ShowWindow changes WS_VISIBLE in here later; WS_CHILD stays as created, so a window never
  // moves between the child and top-level lists.
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string className;
  std::string text;
  HINSTANCE instance = 0;
  /// Relative to the parent's client area; to the screen for a top-level one.
  RECT rect;
  // Never null: it starts with the default, and SetWindowLongPtrA refuses 0. SendMessageA relies
  // on this when it takes a null procedure to mean that there is no such window.
  WNDPROC procedure = DefWindowProcA;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  /// Top of the Z order first.
  std::vector<HWND> children;
  // Outlives the device context, so what was drawn is still there at the next GetDC.
  HBITMAP clientBitmap;
  HDC dc;
  // GetDC calls not yet released. dc is a live context only while this is above 0.
  int32_t dcUses = 0;
  /// Client coordinates, within the client area.
  BandedRegion update;
  /// Set once DestroyWindow began, so a procedure destroying its own window
  /// again during WM_DESTROY does not free it twice.
  bool destroying = false;

  bool IsChild() const { return (style & WS_CHILD) != 0; }
};

/// The screen's device context and bitmap: made at the first GetDC(0) and
/// kept for the process, as a screen is, so that a look-up on the screen
/// costs no screen-sized bitmap. `uses` counts the GetDC(0) calls out.
struct Screen {
  HDC dc;
  HBITMAP bitmap;
  int32_t uses = 0;
};

struct State {
  // Recursive: helpers that take the lock call each other. Window procedures
  // are always called with it released, so they may call back freely.
  std::recursive_mutex mutex;
  standin::NumberedTable<WindowKind> table;
  /// Top of the Z order first.
  std::vector<HWND> topLevel;
  HWND foreground = 0;
  Screen screen;
  std::vector<UINT> beeps;
};

// Built on first use, which C++ makes thread-safe for a local static.
State& TheState() {
  static State state;
  return state;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// Leaves the last error alone, unlike FindOrFail. The caller must hold the lock for as long as it
// uses the pointer, since DestroyWindow on another thread could free the record.
Window* Find(HWND handle) {
  return static_cast<Window*>(TheState().table.Resolve(handle, WindowKind::Window));
}

/// The live window, or null with ERROR_INVALID_WINDOW_HANDLE.
Window* FindOrFail(HWND handle) {
  Window* window = Find(handle);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

/// The frame's widths outside the client area: left, top, right, bottom.
RECT FrameInsets(DWORD style) {
  int32_t side = 0;
  // The order of the tests matters. WS_CAPTION contains both WS_DLGFRAME and WS_BORDER, so testing
  // WS_BORDER first would give a captioned window a side of 1 instead of 3.
  if (style & WS_THICKFRAME) {
    side = kSizingFrameWidth;
  } else if (style & WS_DLGFRAME) {
    side = kDialogFrameWidth;
  } else if (style & WS_BORDER) {
    side = kBorderWidth;
  }
  // Both bits of WS_CAPTION must be set; a lone border or dialog frame has no caption.
  // WS_OVERLAPPEDWINDOW gives side 4 and caption 19, so the insets are {4, 23, 4, 4}.
  const int32_t caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
  return {side, side + caption, side, side};
}

// Derived from the outer rectangle each time, so it cannot go stale after a move. A 200 x 100
// window with WS_OVERLAPPEDWINDOW has a client area of 192 x 73; a window smaller than its frame
// gets 0, not a negative size.
POINT ClientSize(const Window& window) {
  const RECT insets = FrameInsets(window.style);
  const int32_t width = window.rect.right - window.rect.left - insets.left - insets.right;
  const int32_t height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
  return {std::max(width, 0), std::max(height, 0)};
}

/// Where the parent's client area starts on the screen; (0, 0) for a
/// top-level window.
POINT ParentOrigin(const Window& window);

// Recurses with ParentOrigin up the chain of parents. A WS_OVERLAPPEDWINDOW window at (100, 50)
// has its client area at (104, 73), so a frameless child at (10, 20) in it starts at (114, 93).
POINT ClientOrigin(const Window& window) {
  const POINT base = ParentOrigin(window);
  const RECT insets = FrameInsets(window.style);
  return {base.x + window.rect.left + insets.left, base.y + window.rect.top + insets.top};
}

POINT ParentOrigin(const Window& window) {
  if (!window.IsChild()) return {};
  const Window* parent = Find(window.parent);
  return parent ? ClientOrigin(*parent) : POINT{};
}

// For a child the parent must still exist, because the look-up is dereferenced unchecked. The
// result refers to the live list and holds only under the lock.
std::vector<HWND>& SiblingsOf(const Window& window) {
  if (!window.IsChild()) return TheState().topLevel;
  return Find(window.parent)->children;
}

void Unlink(std::vector<HWND>& list, HWND handle) {
  list.erase(std::remove(list.begin(), list.end(), handle), list.end());
}

HWND TopLevelAncestor(HWND handle) {
  const Window* window = Find(handle);
  // Climbs through parents only. An owner is not followed, so an owned window is its own top-level
  // ancestor.
  while (window && window->IsChild()) {
    handle = window->parent;
    window = Find(handle);
  }
  return handle;
}

/// The children and the owned windows, which go when the window goes.
std::vector<HWND> Dependents(const Window& window) {
  // Works on a copy, because destroying a child takes it out of this very list. Owned windows need
  // a search, as the owner keeps no list of them.
  std::vector<HWND> dependents = window.children;
  for (HWND other : TheState().topLevel) {
    const Window* candidate = Find(other);
    if (candidate && candidate->owner == window.handle) dependents.push_back(other);
  }
  return dependents;
}

void ReleaseDrawing(Window& window) {
  // The context goes first because the bitmap is selected into it, and GDI does not delete a
  // bitmap that a context still holds.
  if (window.dcUses > 0) DeleteDC(window.dc);
  window.dc = HDC();
  window.dcUses = 0;
  if (window.clientBitmap) DeleteObject(window.clientBitmap);
  window.clientBitmap = HBITMAP();
}

/// Takes the freed window out of every list and out of the table.
void Forget(Window* window) {
  State& state = TheState();
  Lock lock(state.mutex);
  // SiblingsOf would dereference null for a child whose parent is gone, so that case skips the
  // unlinking.
  if (!window->IsChild() || Find(window->parent)) Unlink(SiblingsOf(*window), window->handle);
  ReleaseDrawing(*window);
  // Runs after the unlinking, so the front of the list is the next window down and not the one
  // being freed.
  if (state.foreground == window->handle)
    state.foreground = state.topLevel.empty() ? 0 : state.topLevel.front();
  // The number is withdrawn before the record is deleted, so no look-up can return a dangling
  // pointer.
  state.table.Release(window->handle);
  delete window;
}

// Copies the pointer out under the lock and lets go of it, so that SendMessageA makes the call
// unlocked.
WNDPROC ProcedureOf(HWND handle) {
  Lock lock(TheState().mutex);
  const Window* window = Find(handle);
  return window ? window->procedure : nullptr;
}

/// The screen of the process is still there (no caller deleted it) and
/// still has the configured screen's size and depth.
bool ScreenFits(const Screen& screen) {
  // Held for the whole check, since the pointers from Find refer to objects that other GDI calls
  // could remove.
  std::lock_guard gdiLock(gdi::Mutex());
  const auto* bitmap = gdi::Find<gdi::BitmapObj>(screen.bitmap.value);
  if (!gdi::Find<gdi::DcObj>(screen.dc.value) || !bitmap) return false;
  const hooks::DeviceCaps caps = gdi::CurrentDeviceCaps();
  return bitmap->surface.width == caps.horzRes && bitmap->surface.height == caps.vertRes &&
         bitmap->surface.bitsPerPixel == caps.bitsPixel;
}

/// Removed without the entry points, which would count a context a caller
/// deleted already as a refused handle.
void DropScreen(Screen& screen) {
  std::lock_guard gdiLock(gdi::Mutex());
  for (const uint32_t handle : {screen.dc.value, screen.bitmap.value})
    if (handle != 0 && gdi::FindAnyObject(handle)) gdi::RemoveObject(handle);
  screen = Screen();
}

bool MakeScreen(Screen& screen) {
  const HDC dc = CreateCompatibleDC(HDC());
  if (!dc) return false;
  const HBITMAP bitmap = CreateCompatibleBitmap(HDC(), GetDeviceCaps(dc, HORZRES),
                                                GetDeviceCaps(dc, VERTRES));
  if (!bitmap) {
    // The half-made context is deleted here because screen is assigned only on full success, so
    // nothing else would know of it.
    DeleteDC(dc);
    return false;
  }
  SelectObject(dc, bitmap);
  std::lock_guard gdiLock(gdi::Mutex());
  gdi::FindAnyObject(dc.value)->screen = true;
  gdi::FindAnyObject(bitmap.value)->screen = true;
  // Counts no caller yet; GetScreenDC sets the count to 1 once this has succeeded.
  screen = Screen{dc, bitmap, 0};
  return true;
}

/// Between callers the context goes back to GDI's defaults on its bitmap, as
/// a fresh one would be: nothing a caller selected stays held by it.
void ClearScreenContext(const Screen& screen) {
  std::lock_guard gdiLock(gdi::Mutex());
  auto* dc = gdi::Find<gdi::DcObj>(screen.dc.value);
  if (!dc) return;
  // A fresh state does not have the screen's bitmap selected, so the next line puts it back. Saved
  // states and the path lie outside state and are cleared separately. The pixels are not touched.
  dc->state = gdi::NewDeviceContext()->state;
  dc->state.bitmap = screen.bitmap;
  dc->saved.clear();
  dc->path.reset();
}

HDC GetScreenDC() {
  Screen& screen = TheState().screen;
  // While a context is out, it is shared as it is. A changed screen size is noticed only by the
  // first GetDC(0) after the last release.
  if (screen.uses > 0) {
    ++screen.uses;
    return screen.dc;
  }
  if (!ScreenFits(screen)) {
    DropScreen(screen);
    if (!MakeScreen(screen)) return HDC();
  }
  screen.uses = 1;
  return screen.dc;
}

int32_t ReleaseScreenDC(HDC dc) {
  Screen& screen = TheState().screen;
  // The test for 0 keeps an extra release from taking the count below zero.
  if (screen.uses == 0 || dc != screen.dc) return 0;
  if (--screen.uses == 0) ClearScreenContext(screen);
  return 1;
}

HDC GetWindowDC(Window& window) {
  // The bitmap is made before the context and is kept even if a later step fails, so the next
  // GetDC can use it again.
  if (!window.clientBitmap) {
    const POINT size = ClientSize(window);
    window.clientBitmap = CreateCompatibleBitmap(HDC(), size.x, size.y);
    if (!window.clientBitmap) return HDC();
  }
  if (window.dcUses > 0) {
    ++window.dcUses;
    return window.dc;
  }
  const HDC dc = CreateCompatibleDC(HDC());
  if (!dc) return HDC();
  // On failure only the new context is deleted; window.dc and the count are written once
  // everything has worked.
  if (!SelectObject(dc, window.clientBitmap)) {
    DeleteDC(dc);
    return HDC();
  }
  window.dc = dc;
  window.dcUses = 1;
  return dc;
}

RECT ClientRect(const Window& window) {
  const POINT size = ClientSize(window);
  return {0, 0, size.x, size.y};
}

/// The part of the client area a rectangle names; all of it for null.
BandedRegion AreaOf(const Window& window, const RECT* rect) {
  // Cutting to the client area here keeps the update region inside it. In a 192 x 73 client area,
  // {-5, 60, 50, 100} becomes {0, 60, 50, 73}.
  const BandedRegion client = BandedRegion::FromRect(ClientRect(window));
  if (!rect) return client;
  return BandedRegion::Combine(client, BandedRegion::FromRect(*rect), BandedRegion::Op::And);
}

/// As above for a region; nothing for a region that does not exist.
std::optional<BandedRegion> AreaOf(const Window& window, HRGN region) {
  if (!region) return AreaOf(window, static_cast<const RECT*>(nullptr));
  // The lock must last through the Combine below, which reads the region object in place.
  std::lock_guard gdiLock(gdi::Mutex());
  const auto* source = gdi::Find<gdi::RegionObj>(region.value);
  if (!source) {
    SetLastError(ERROR_INVALID_HANDLE);
    return std::nullopt;
  }
  return BandedRegion::Combine(AreaOf(window, static_cast<const RECT*>(nullptr)), source->region,
                               BandedRegion::Op::And);
}

// Op::Or invalidates and Op::Diff validates. The area comes from AreaOf, already cut, so neither
// can take the region outside the client area.
void Mark(Window& window, const BandedRegion& area, BandedRegion::Op op) {
  window.update = BandedRegion::Combine(window.update, area, op);
}

/// After a size change: a client bitmap of the new size with the old pixels
/// that still fit, and the update region cut to the new client area.
void FitClientArea(Window& window) {
  // Needs the new window.rect to be in place already. It comes before the bitmap test because a
  // window never drawn on can still have an update region.
  window.update = BandedRegion::Combine(window.update, AreaOf(window, nullptr),
                                        BandedRegion::Op::And);
  if (!window.clientBitmap) return;
  const POINT size = ClientSize(window);
  std::lock_guard gdiLock(gdi::Mutex());
  const auto* old = gdi::Find<gdi::BitmapObj>(window.clientBitmap.value);
  if (!old || (old->surface.width == size.x && old->surface.height == size.y)) return;
  const HBITMAP bitmap = CreateCompatibleBitmap(HDC(), size.x, size.y);
  auto* fresh = bitmap ? gdi::Find<gdi::BitmapObj>(bitmap.value) : nullptr;
  // Without a new bitmap the old one stays: drawing still lands somewhere.
  if (!fresh) return;
  // Only the overlap is copied: going from 100 x 50 to 60 x 80 keeps 60 x 50 pixels. The newly
  // exposed part is not marked for update here; MoveWindow does that when asked to repaint.
  const int32_t width = std::min(size.x, old->surface.width);
  const int32_t height = std::min(size.y, old->surface.height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) fresh->surface.Set(x, y, old->surface.Get(x, y));
  }
  // A context that is out switches to the new bitmap before the old one is deleted, so callers
  // keep their HDC across a resize and the old bitmap is no longer selected.
  if (window.dcUses > 0) SelectObject(window.dc, bitmap);
  DeleteObject(window.clientBitmap);
  window.clientBitmap = bitmap;
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* /*param*/) {
  State& state = TheState();
  Lock lock(state.mutex);
  Window* parentWindow = nullptr;
  if (parent != 0) {
    parentWindow = FindOrFail(parent);
    // A parent already being destroyed is refused, because a child added after DestroyWindow has
    // listed the dependents would be left behind without a parent.
    if (!parentWindow || parentWindow->destroying) return 0;
  }
  const bool child = (style & WS_CHILD) != 0;
  if (child && !parentWindow) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return 0;
  }
  // No message is sent on creation: the procedure is still DefWindowProcA, and the caller can put
  // its own in place only once it has the handle.
  auto* window = new Window();
  window->parent = child ? parent : 0;
  window->owner = child ? 0 : parent;
  window->style = style;
  window->exStyle = exStyle;
  window->className = className ? className : "";
  window->text = windowName ? windowName : "";
  window->instance = instance;
  // Edges are stored, not sizes: x 100 with width 200 gives right 300, while width -5 gives right
  // 100, an empty window.
  window->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  window->id = child ? static_cast<LONG_PTR>(menu) : 0;
  // The table holds a bare pointer and does not delete it here; Forget releases the number and
  // frees the record.
  window->handle = state.table.Issue(WindowKind::Window, window);
  std::vector<HWND>& siblings = child ? parentWindow->children : state.topLevel;
  siblings.insert(siblings.begin(), window->handle);
  return window->handle;
}

// Runs in strict order: mark, WM_DESTROY, dependents, WM_NCDESTROY, free. The handle still
// resolves during both messages, and children go before their parent, so each can still unlink
// itself from the parent's list.
BOOL DestroyWindow(HWND handle) {
  Window* window = nullptr;
  {
    Lock lock(TheState().mutex);
    window = FindOrFail(handle);
    if (!window || window->destroying) return 0;
    // Set under the lock, so only one call gets past the test above. That call alone reaches
    // Forget, which is why the pointer stays valid while the lock is released for the messages.
    window->destroying = true;
  }
  SendMessageA(handle, WM_DESTROY, 0, 0);
  std::vector<HWND> dependents;
  {
    Lock lock(TheState().mutex);
    // Listed after WM_DESTROY, so windows the procedure destroyed while handling it are not
    // included.
    dependents = Dependents(*window);
  }
  // Recursive, and done without the lock because each call sends messages. A dependent already
  // destroyed by another's procedure just fails its look-up.
  for (HWND dependent : dependents) DestroyWindow(dependent);
  SendMessageA(handle, WM_NCDESTROY, 0, 0);
  Forget(window);
  return 1;
}

BOOL IsWindow(HWND window) {
  Lock lock(TheState().mutex);
  return Find(window) ? 1 : 0;
}

HWND GetParent(HWND handle) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  if (!window) return 0;
  if (window->IsChild()) return window->parent;
  return (window->style & WS_POPUP) ? window->owner : 0;
}

HWND GetTopWindow(HWND parent) {
  State& state = TheState();
  Lock lock(state.mutex);
  if (parent == 0) return state.topLevel.empty() ? 0 : state.topLevel.front();
  const Window* window = FindOrFail(parent);
  if (!window || window->children.empty()) return 0;
  return window->children.front();
}

HWND GetWindow(HWND handle, UINT command) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  if (!window || command != GW_HWNDNEXT) return 0;
  const std::vector<HWND>& siblings = SiblingsOf(*window);
  auto it = std::find(siblings.begin(), siblings.end(), handle);
  // The increment inside the test moves to the next window down, which is the one returned.
  if (it == siblings.end() || ++it == siblings.end()) return 0;
  return *it;
}

HWND GetForegroundWindow() {
  Lock lock(TheState().mutex);
  return TheState().foreground;
}

BOOL SetForegroundWindow(HWND handle) {
  State& state = TheState();
  Lock lock(state.mutex);
  if (!FindOrFail(handle)) return 0;
  const HWND top = TopLevelAncestor(handle);
  // Removing before inserting keeps each handle in the list once, even when the window is already
  // in front.
  Unlink(state.topLevel, top);
  state.topLevel.insert(state.topLevel.begin(), top);
  state.foreground = top;
  return 1;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int32_t index) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  // A stored value may also be 0, so only the last error tells a failure apart, and success does
  // not reset it.
  if (!window) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_USERDATA:
      return window->userData;
    case GWLP_ID:
      return window->id;
    // Includes the current WS_VISIBLE bit, as ShowWindow last left it.
    case GWL_STYLE:
      return static_cast<LONG_PTR>(window->style);
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND handle, int32_t index, LONG_PTR value) {
  Lock lock(TheState().mutex);
  Window* window = FindOrFail(handle);
  if (!window) return 0;
  switch (index) {
    case GWLP_WNDPROC: {
      // A window without a procedure would fail on its next message.
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      // The old procedure is returned so that a replacement can pass messages on to it through
      // CallWindowProcA.
      const WNDPROC previous = window->procedure;
      window->procedure = reinterpret_cast<WNDPROC>(value);
      return reinterpret_cast<LONG_PTR>(previous);
    }
    case GWLP_USERDATA:
      return std::exchange(window->userData, value);
    case GWLP_ID:
      return std::exchange(window->id, value);
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

// Neither looks up the window nor takes the lock; the handle is passed on as given.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  if (!procedure) return 0;
  return procedure(window, message, wParam, lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC procedure = ProcedureOf(window);
  if (!procedure) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return procedure(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/,
                       LPARAM /*lParam*/) {
  return 0;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  if (!window || !rect) return 0;
  const POINT size = ClientSize(*window);
  *rect = {0, 0, size.x, size.y};
  return 1;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  if (!window || !rect) return 0;
  // Adds the parent's client origin to all four edges. With the parent's client area at (104, 73),
  // a child at {10, 20, 60, 40} gives {114, 93, 164, 113}.
  const POINT base = ParentOrigin(*window);
  *rect = {base.x + window->rect.left, base.y + window->rect.top, base.x + window->rect.right,
           base.y + window->rect.bottom};
  return 1;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  if (!window || !point) return 0;
  const POINT origin = ClientOrigin(*window);
  point->x += origin.x;
  point->y += origin.y;
  return 1;
}

HDC GetDC(HWND handle) {
  Lock lock(TheState().mutex);
  if (handle == 0) return GetScreenDC();
  Window* window = FindOrFail(handle);
  if (!window) return HDC();
  return GetWindowDC(*window);
}

HWND WindowFromDC(HDC dc) {
  State& state = TheState();
  Lock lock(state.mutex);
  if (!dc) return 0;
  // A work list replaces recursion: each window taken off adds its children, so nested windows are
  // searched too. The visiting order does not matter, as a context belongs to one window.
  std::vector<HWND> pending(state.topLevel.begin(), state.topLevel.end());
  while (!pending.empty()) {
    const HWND handle = pending.back();
    pending.pop_back();
    const Window* window = Find(handle);
    if (!window) continue;
    if (window->dcUses > 0 && window->dc == dc) return handle;
    pending.insert(pending.end(), window->children.begin(), window->children.end());
  }
  return 0;
}

BOOL MessageBeep(UINT type) {
  Lock lock(TheState().mutex);
  TheState().beeps.push_back(type);
  return 1;
}

int32_t ReleaseDC(HWND handle, HDC dc) {
  Lock lock(TheState().mutex);
  if (handle == 0) return ReleaseScreenDC(dc);
  Window* window = FindOrFail(handle);
  if (!window || window->dcUses == 0 || dc != window->dc) return 0;
  // Earlier releases only lower the count. The last one deletes the context but leaves
  // clientBitmap for the next GetDC.
  if (--window->dcUses > 0) return 1;
  DeleteDC(window->dc);
  window->dc = HDC();
  return 1;
}

// The reverse of ClientSize, built on the same FrameInsets. With WS_OVERLAPPEDWINDOW, {0, 0, 192,
// 73} becomes {-4, -23, 196, 77}, a 200 x 100 window. It reads no shared state and so takes no
// lock.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL /*menu*/, DWORD /*exStyle*/) {
  if (!rect) return 0;
  const RECT insets = FrameInsets(style);
  *rect = {rect->left - insets.left, rect->top - insets.top, rect->right + insets.right,
           rect->bottom + insets.bottom};
  return 1;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  if (!window || !point) return 0;
  // The reverse of ClientToScreen: with the client area at (104, 73), the screen point (110, 80)
  // becomes (6, 7).
  const POINT origin = ClientOrigin(*window);
  point->x -= origin.x;
  point->y -= origin.y;
  return 1;
}

BOOL MoveWindow(HWND handle, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint) {
  Lock lock(TheState().mutex);
  Window* window = FindOrFail(handle);
  if (!window) return 0;
  // Children need no change: their rectangles are relative to this client area, so they move along
  // with it.
  window->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  FitClientArea(*window);
  // Replacing the region loses nothing, because the whole client area covers whatever was marked
  // before.
  if (repaint) window->update = BandedRegion::FromRect(ClientRect(*window));
  return 1;
}

BOOL ShowWindow(HWND handle, int32_t command) {
  Lock lock(TheState().mutex);
  Window* window = FindOrFail(handle);
  if (!window) return 0;
  const BOOL wasVisible = (window->style & WS_VISIBLE) ? 1 : 0;
  if (command == SW_HIDE) {
    // Only this window's bit changes. Children keep theirs, and IsWindowVisible finds them hidden
    // through the parent.
    window->style &= ~WS_VISIBLE;
  } else {
    window->style |= WS_VISIBLE;
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND handle) {
  Lock lock(TheState().mutex);
  const Window* window = Find(handle);
  while (window) {
    if ((window->style & WS_VISIBLE) == 0) return 0;
    if (!window->IsChild()) return 1;
    window = Find(window->parent);
  }
  return 0;
}

BOOL SetWindowTextA(HWND handle, const char* text) {
  Lock lock(TheState().mutex);
  Window* window = FindOrFail(handle);
  if (!window) return 0;
  window->text = text ? text : "";
  return 1;
}

int32_t GetWindowTextA(HWND handle, char* text, int32_t capacity) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  if (!window || !text || capacity <= 0) return 0;
  // Leaves one byte for the terminator, which string::copy does not write. "Window" with capacity
  // 5 gives "Wind" and answers 4; capacity 1 gives an empty string and answers 0.
  const size_t length = std::min(window->text.size(), static_cast<size_t>(capacity - 1));
  window->text.copy(text, length);
  text[length] = '\0';
  return static_cast<int32_t>(length);
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL /*erase*/) {
  Lock lock(TheState().mutex);
  Window* window = FindOrFail(handle);
  if (!window) return 0;
  Mark(*window, AreaOf(*window, rect), BandedRegion::Op::Or);
  return 1;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
  Lock lock(TheState().mutex);
  Window* window = FindOrFail(handle);
  if (!window) return 0;
  Mark(*window, AreaOf(*window, rect), BandedRegion::Op::Diff);
  return 1;
}

BOOL InvalidateRgn(HWND handle, HRGN region, BOOL /*erase*/) {
  Lock lock(TheState().mutex);
  Window* window = FindOrFail(handle);
  // Empty when either the window or the region is bad; the step that failed has already set the
  // last error.
  std::optional<BandedRegion> area = window ? AreaOf(*window, region) : std::nullopt;
  if (!area) return 0;
  Mark(*window, *area, BandedRegion::Op::Or);
  return 1;
}

BOOL ValidateRgn(HWND handle, HRGN region) {
  Lock lock(TheState().mutex);
  Window* window = FindOrFail(handle);
  std::optional<BandedRegion> area = window ? AreaOf(*window, region) : std::nullopt;
  if (!area) return 0;
  Mark(*window, *area, BandedRegion::Op::Diff);
  return 1;
}

int32_t GetUpdateRgn(HWND handle, HRGN region, BOOL /*erase*/) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  if (!window) return ERROR;
  std::lock_guard gdiLock(gdi::Mutex());
  auto* target = gdi::Find<gdi::RegionObj>(region.value);
  if (!target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  // Overwrites the caller's region object in place. The window's own update region stays as it is:
  // reading does not validate.
  target->region = window->update;
  return gdi::KindOfRegion(window->update);
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL /*erase*/) {
  Lock lock(TheState().mutex);
  const Window* window = FindOrFail(handle);
  if (!window) return 0;
  if (rect) *rect = window->update.Box();
  return window->update.IsEmpty() ? 0 : 1;
}

namespace hooks {

size_t LiveWindowCount() { return TheState().table.LiveCount(); }

std::vector<UINT> MessageBeeps() {
  Lock lock(TheState().mutex);
  return TheState().beeps;
}

void ResetScreen() {
  Lock lock(TheState().mutex);
  Screen& screen = TheState().screen;
  // Dropping clears the stored handles, so the next GetDC(0) makes a new context and bitmap.
  if (screen.uses == 0) DropScreen(screen);
}

std::vector<RECT> UpdateRegionRects(HWND handle) {
  Lock lock(TheState().mutex);
  const Window* window = Find(handle);
  return window ? window->update.Rects() : std::vector<RECT>();
}

}  // namespace hooks
}  // namespace w32
