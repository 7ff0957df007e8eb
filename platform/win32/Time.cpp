#include "platform/win32/Time.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>

namespace w32 {
namespace {

constexpr int kFirstTmYear = 1900;

std::mutex clockMutex;
std::optional<SYSTEMTIME> fixedLocalTime;
std::optional<uint32_t> fixedTickCount;

SYSTEMTIME MachineLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto sinceEpoch = now.time_since_epoch();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
  std::tm parts{};
  localtime_r(&seconds, &parts);
  SYSTEMTIME time;
  time.wYear = static_cast<uint16_t>(parts.tm_year + kFirstTmYear);
  time.wMonth = static_cast<uint16_t>(parts.tm_mon + 1);
  time.wDayOfWeek = static_cast<uint16_t>(parts.tm_wday);
  time.wDay = static_cast<uint16_t>(parts.tm_mday);
  time.wHour = static_cast<uint16_t>(parts.tm_hour);
  time.wMinute = static_cast<uint16_t>(parts.tm_min);
  // A leap second shows as the last second of its minute.
  time.wSecond = static_cast<uint16_t>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  time.wMilliseconds = static_cast<uint16_t>(milliseconds < 0 ? 0 : milliseconds);
  return time;
}

// The monotonic clock counts from the machine's start, as the kernel's does.
uint32_t MachineTickCount() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds));
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  std::lock_guard<std::mutex> lock(clockMutex);
  *time = fixedLocalTime ? *fixedLocalTime : MachineLocalTime();
}

uint32_t GetTickCount() {
  std::lock_guard<std::mutex> lock(clockMutex);
  return fixedTickCount ? *fixedTickCount : MachineTickCount();
}

namespace hooks {

void SetLocalTime(const SYSTEMTIME& time) {
  std::lock_guard<std::mutex> lock(clockMutex);
  fixedLocalTime = time;
}

void SetTickCount(uint32_t milliseconds) {
  std::lock_guard<std::mutex> lock(clockMutex);
  fixedTickCount = milliseconds;
}

void ResetClock() {
  std::lock_guard<std::mutex> lock(clockMutex);
  fixedLocalTime.reset();
  fixedTickCount.reset();
}

}  // namespace hooks
}  // namespace w32
