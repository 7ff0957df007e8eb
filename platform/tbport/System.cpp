/*
 * Answers the system version, produces the random sequence and logs beeps, all from process-wide
 * state. The version is a lone atomic, while the generator and the beep log have a mutex each, so
 * drawing a number does not wait for an alert.
 */
#include "platform/tbport/System.h"

#include <atomic>
#include <mutex>

namespace tbport {
namespace {

constexpr int32_t kWindowsXpOrLater = 7;
constexpr int32_t kFirstSeed = 1;

// A multiplicative congruential generator modulo the prime 2^31 - 1; its
// state never reaches 0, and every nonzero seed gives a full-length cycle.
constexpr uint64_t kModulus = 2147483647;
constexpr uint64_t kMultiplier = 16807;

std::atomic<int32_t> systemVersion{kWindowsXpOrLater};
std::mutex randomMutex;
uint32_t randomState = kFirstSeed;
std::mutex beepMutex;
std::vector<int16_t> beeps;

// Brings a seed into 1 .. 2^31 - 2. Negative seeds wrap to unsigned first: -1 becomes 4294967295 =
// 2 * 2147483647 + 1, so the state is 1. A state of 0 would stay 0 forever.
uint32_t SeedState(int32_t seed) {
  const uint64_t state = static_cast<uint32_t>(seed) % kModulus;
  return state == 0 ? kFirstSeed : static_cast<uint32_t>(state);
}

}  // namespace

int16_t Gestalt(uint32_t selector, int32_t* response) {
  if (!response) return gestaltParamErr;
  if (selector != gestaltSystemVersion) return gestaltUndefSelectorErr;
  *response = systemVersion.load();
  return gestaltNoErr;
}

int16_t Random() {
  std::lock_guard<std::mutex> lock(randomMutex);
  // kMultiplier makes the product 64 bits wide; in 32 bits it would wrap before the modulo.
  randomState = static_cast<uint32_t>(randomState * kMultiplier % kModulus);
  return static_cast<int16_t>(static_cast<uint16_t>(randomState & 0xFFFF));
}

void SysBeep(int16_t duration) {
  std::lock_guard<std::mutex> lock(beepMutex);
  beeps.push_back(duration);
}

namespace hooks {

std::vector<int16_t> Beeps() {
  std::lock_guard<std::mutex> lock(beepMutex);
  return beeps;
}

void SetSystemVersion(int32_t version) { systemVersion.store(version); }

void SetRandomSeed(int32_t seed) {
  std::lock_guard<std::mutex> lock(randomMutex);
  randomState = SeedState(seed);
}

void ResetSystem() {
  systemVersion.store(kWindowsXpOrLater);
  // Takes and releases randomMutex itself, so the two mutexes are not held together.
  SetRandomSeed(kFirstSeed);
  std::lock_guard<std::mutex> lock(beepMutex);
  beeps.clear();
}

}  // namespace hooks
}  // namespace tbport
