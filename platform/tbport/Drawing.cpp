/*
 * Hands out numbers for device contexts and remembers which number is current, along with one
 * palette. Everything sits in a single state object built on first use, and its mutex is held for
 * each access. A number comes from NewPort, can then be made current or looked up, and stops
 * working at DisposePort. Port colours are kept elsewhere and are dropped with the port.
 */
#include "platform/tbport/Drawing.h"

#include <map>
#include <mutex>

#include "platform/core/ReadLocked.h"
#include "platform/tbport/PortColors.h"
#include "platform/tbport/PortColorsPrivate.h"

namespace tbport {
namespace {

struct DrawingState {
  std::mutex mutex;
  std::map<ToolboxPort, w32::HDC> ports;
  // Port numbers are never reused in a run, so a disposed port stays unknown.
  ToolboxPort nextPort = 1;
  // Either 0 or a key of ports: SetPort refuses unknown numbers and DisposePort clears a match.
  ToolboxPort current = 0;
  w32::HPALETTE palette;
};

DrawingState& State() {
  static DrawingState state;
  return state;
}

}  // namespace

ToolboxPort NewPort(w32::HDC dc) {
  DrawingState& s = State();
  std::lock_guard lock(s.mutex);
  const ToolboxPort port = s.nextPort++;
  s.ports[port] = dc;
  return port;
}

void DisposePort(ToolboxPort port) {
  {
    DrawingState& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown or already disposed port ends here, before its colours are touched.
    if (s.ports.erase(port) == 0) return;
    if (s.current == port) s.current = 0;
  }
  // Runs with the mutex released, so the two modules' locks are not nested here.
  detail::ForgetPortColors(port);
}

ToolboxPort GetPort() { return standin::ReadLocked(State(), &DrawingState::current); }

void SetPort(ToolboxPort port) {
  DrawingState& s = State();
  std::lock_guard lock(s.mutex);
  if (port != 0 && s.ports.count(port) == 0) return;
  s.current = port;
}

w32::HDC GetPortDC(ToolboxPort port) {
  DrawingState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.ports.find(port);
  return it == s.ports.end() ? w32::HDC() : it->second;
}

w32::HGDIOBJ GetLayerObject(int16_t code) {
  DrawingState& s = State();
  std::lock_guard lock(s.mutex);
  if (code != kLayerPalette) return w32::HGDIOBJ();
  return s.palette;
}

namespace hooks {

void SetLayerPalette(w32::HPALETTE palette) {
  DrawingState& s = State();
  std::lock_guard lock(s.mutex);
  s.palette = palette;
}

void ResetDrawing() {
  {
    DrawingState& s = State();
    std::lock_guard lock(s.mutex);
    // nextPort is left alone, so numbers from before the reset stay unknown.
    s.ports.clear();
    s.current = 0;
    s.palette = w32::HPALETTE();
  }
  ResetPortColors();
}

}  // namespace hooks
}  // namespace tbport
