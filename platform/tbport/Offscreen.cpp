/*
 * Keeps a table of offscreen worlds, each a memory context with a 32-bit bitmap selected into it,
 * plus a port and a device. Creation builds these in order, files the record under a fresh number
 * and erases the surface. The other calls look the number up, copy the record under the mutex and
 * work on the copy once the lock is gone. Disposal takes the record out of the table before it
 * releases what the record holds.
 */
#include "platform/tbport/Offscreen.h"

#include <map>
#include <mutex>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/PortColors.h"
#include "platform/win32/Gdi.h"

namespace tbport {
namespace {

constexpr uint16_t kSurfaceBitsPerPixel = 32;

struct World {
  ToolboxRect bounds;
  w32::HDC dc;
  w32::HBITMAP surface;
  // What the context held before the surface was selected; Release selects it back so that the
  // surface can be deleted.
  w32::HGDIOBJ previousBitmap;
  ToolboxPort port = 0;
  ToolboxDevice device = 0;
};

struct OffscreenState {
  std::mutex mutex;
  std::map<ToolboxOffscreenWorld, World> worlds;
  // Never reused, so a disposed world stays unknown.
  ToolboxOffscreenWorld next = 1;
};

OffscreenState& State() {
  // Built on the first call, which C++ makes safe against several threads arriving at once.
  static OffscreenState state;
  return state;
}

/// A copy of the world's record; nothing for an unknown world.
bool Find(ToolboxOffscreenWorld number, World* world) {
  // The lock ends with this function, so callers may call other layers or look up again without
  // holding it. The copy holds handles only and does not keep the world alive.
  OffscreenState& s = State();
  std::lock_guard lock(s.mutex);
  const auto it = s.worlds.find(number);
  if (it == s.worlds.end()) return false;
  *world = it->second;
  return true;
}

// The subtraction runs in int and is narrowed back: left 10 and right 70 give 60.
int16_t Span(int16_t low, int16_t high) { return static_cast<int16_t>(high - low); }

/// Gives back what a world holds, and takes its port and device out of use
/// when they are current.
void Release(const World& world) {
  // Both checks come before the disposals, so that neither a disposed port nor a disposed device
  // is left current.
  if (GetPort() == world.port) SetPort(0);
  if (GetGDevice() == world.device) SetGDevice(GetMainDevice());
  DisposePort(world.port);
  DisposeGDevice(world.device);
  // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
  // in first, and the context goes last.
  w32::SelectObject(world.dc, world.previousBitmap);
  w32::DeleteObject(world.surface);
  w32::DeleteDC(world.dc);
}

}  // namespace

ToolboxOffscreenWorld NewOffscreenWorld(const ToolboxRect& bounds) {
  // Equal edges count as empty, and so do inverted ones; nothing has been created yet, so there is
  // nothing to give back.
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return 0;
  World world;
  world.bounds = bounds;
  world.dc = w32::CreateCompatibleDC(w32::HDC());
  if (!world.dc) return 0;
  w32::BITMAPINFO info;
  info.bmiHeader.biWidth = Span(bounds.left, bounds.right);
  info.bmiHeader.biHeight = -Span(bounds.top, bounds.bottom);  // top-down rows
  info.bmiHeader.biBitCount = kSurfaceBitsPerPixel;
  // CreateDIBSection reports the pixel address here; the code draws through the context and leaves
  // it unused.
  void* bits = nullptr;
  world.surface = w32::CreateDIBSection(world.dc, &info, w32::DIB_RGB_COLORS, &bits, 0, 0);
  if (!world.surface) {
    // The context already exists on this path and no record owns it yet, so it has to be deleted
    // here.
    w32::DeleteDC(world.dc);
    return 0;
  }
  world.previousBitmap = w32::SelectObject(world.dc, world.surface);
  // The port's coordinates are the bounds.
  w32::SetWindowOrgEx(world.dc, bounds.left, bounds.top, nullptr);
  world.port = NewPort(world.dc);
  world.device = hooks::NewDevice();

  OffscreenState& s = State();
  ToolboxOffscreenWorld number = 0;
  {
    std::lock_guard lock(s.mutex);
    number = s.next++;
    s.worlds[number] = world;
  }
  // Runs after the lock's block has closed: EraseWorld looks the number up and takes the same
  // mutex, which is not recursive. The record must also be in the table by now, or the erase would
  // find nothing.
  EraseWorld(number);
  return number;
}

void DisposeOffscreenWorld(ToolboxOffscreenWorld number) {
  World world;
  {
    OffscreenState& s = State();
    std::lock_guard lock(s.mutex);
    const auto it = s.worlds.find(number);
    if (it == s.worlds.end()) return;
    world = it->second;
    // Once the entry is gone, a second call with this number returns above, so the world's objects
    // are released once.
    s.worlds.erase(it);
  }
  Release(world);
}

ToolboxRect GetWorldBounds(ToolboxOffscreenWorld number) {
  World world;
  return Find(number, &world) ? world.bounds : ToolboxRect();
}

int16_t GetWorldWidth(ToolboxOffscreenWorld number) {
  const ToolboxRect bounds = GetWorldBounds(number);
  return Span(bounds.left, bounds.right);
}

int16_t GetWorldHeight(ToolboxOffscreenWorld number) {
  const ToolboxRect bounds = GetWorldBounds(number);
  return Span(bounds.top, bounds.bottom);
}

ToolboxPort GetWorldPort(ToolboxOffscreenWorld number) {
  World world;
  return Find(number, &world) ? world.port : 0;
}

ToolboxDevice GetWorldDevice(ToolboxOffscreenWorld number) {
  World world;
  return Find(number, &world) ? world.device : 0;
}

w32::HDC GetWorldDC(ToolboxOffscreenWorld number) {
  World world;
  return Find(number, &world) ? world.dc : w32::HDC();
}

void GetGWorld(ToolboxPort* port, ToolboxDevice* device) {
  if (port) *port = GetPort();
  if (device) *device = GetGDevice();
}

void SetGWorld(ToolboxPort port, ToolboxDevice device) {
  SetPort(port);
  SetGDevice(device);
}

void SetGWorld(ToolboxOffscreenWorld number) {
  World world;
  if (!Find(number, &world)) return;
  SetGWorld(world.port, world.device);
}

void EraseWorld(ToolboxOffscreenWorld number) {
  World world;
  if (!Find(number, &world)) return;
  // EraseRect works on the current port, so the world's port is swapped in and the caller's put
  // back. The current device is not touched.
  const ToolboxPort saved = GetPort();
  SetPort(world.port);
  EraseRect(world.bounds);
  SetPort(saved);
}

WorldScope::WorldScope(ToolboxOffscreenWorld world) {
  // Saved before the switch. With an unknown world the switch does nothing, and the destructor
  // puts back the same pair.
  GetGWorld(&savedPort_, &savedDevice_);
  SetGWorld(world);
}

WorldScope::~WorldScope() { SetGWorld(savedPort_, savedDevice_); }

namespace hooks {

size_t LiveOffscreenWorldCount() {
  OffscreenState& s = State();
  std::lock_guard lock(s.mutex);
  return s.worlds.size();
}

void ResetOffscreen() {
  std::map<ToolboxOffscreenWorld, World> worlds;
  {
    OffscreenState& s = State();
    std::lock_guard lock(s.mutex);
    // Emptying the table under the lock lets the releases run without it. The next number is left
    // as it is, so old numbers stay unknown.
    worlds.swap(s.worlds);
  }
  for (const auto& [number, world] : worlds) Release(world);
}

}  // namespace hooks
}  // namespace tbport
