#include "platform/tbport/Offscreen.h"

#include <map>
#include <mutex>

namespace tbport {
namespace {

struct OffscreenState {
  std::mutex mutex;
  std::map<ToolboxOffscreenWorld, ToolboxRect> worlds;
  // Never reused, so a disposed world stays unknown.
  ToolboxOffscreenWorld next = 1;
};

OffscreenState& State() {
  static OffscreenState state;
  return state;
}

}  // namespace

ToolboxOffscreenWorld NewOffscreenWorld(const ToolboxRect& bounds) {
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return 0;
  OffscreenState& s = State();
  std::lock_guard lock(s.mutex);
  const ToolboxOffscreenWorld world = s.next++;
  s.worlds[world] = bounds;
  return world;
}

void DisposeOffscreenWorld(ToolboxOffscreenWorld world) {
  OffscreenState& s = State();
  std::lock_guard lock(s.mutex);
  s.worlds.erase(world);
}

namespace hooks {

size_t LiveOffscreenWorldCount() {
  OffscreenState& s = State();
  std::lock_guard lock(s.mutex);
  return s.worlds.size();
}

void ResetOffscreen() {
  OffscreenState& s = State();
  std::lock_guard lock(s.mutex);
  s.worlds.clear();
}

}  // namespace hooks
}  // namespace tbport
