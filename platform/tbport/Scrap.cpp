/*
 * Keeps typed byte items in one mutex-guarded map that is created on first use and shared by all
 * calls. Puts copy bytes in and gets copy them out, so no caller holds a pointer into the map.
 * Emptying the map and raising the change count happen under one lock.
 */
#include "platform/tbport/Scrap.h"

#include <map>
#include <mutex>
#include <utility>

namespace tbport {
namespace {

struct ScrapState {
  std::mutex mutex;
  std::map<uint32_t, std::vector<uint8_t>> items;
  int32_t changeCount = 0;
};

ScrapState& State() {
  static ScrapState state;
  return state;
}

}  // namespace

int32_t ZeroScrap() {
  ScrapState& s = State();
  std::lock_guard lock(s.mutex);
  s.items.clear();
  return ++s.changeCount;
}

int32_t GetScrapCount() {
  ScrapState& s = State();
  std::lock_guard lock(s.mutex);
  return s.changeCount;
}

void PutScrap(uint32_t type, const void* bytes, size_t length) {
  const auto* first = static_cast<const uint8_t*>(bytes);
  std::vector<uint8_t> item;
  // A null pointer gives an empty item whatever the length says. The copy is made before the lock
  // is taken, which then covers only the move.
  if (first) item.assign(first, first + length);
  ScrapState& s = State();
  std::lock_guard lock(s.mutex);
  s.items[type] = std::move(item);
}

std::optional<std::vector<uint8_t>> GetScrap(uint32_t type) {
  ScrapState& s = State();
  std::lock_guard lock(s.mutex);
  const auto it = s.items.find(type);
  if (it == s.items.end()) return std::nullopt;
  return it->second;
}

bool ScrapHas(uint32_t type) {
  ScrapState& s = State();
  std::lock_guard lock(s.mutex);
  return s.items.count(type) != 0;
}

namespace hooks {

void ResetScrap() {
  ScrapState& s = State();
  std::lock_guard lock(s.mutex);
  s.items.clear();
  s.changeCount = 0;
}

}  // namespace hooks
}  // namespace tbport
