/*
 * Keeps the caret interval in one process-wide atomic, so a test can change it while another
 * thread reads it, without a lock.
 */
#include "platform/tbport/CaretTime.h"

#include <atomic>

namespace tbport {
namespace {

constexpr uint32_t kDefaultCaretTicks = 32;

std::atomic<uint32_t> gCaretTicks{kDefaultCaretTicks};

}  // namespace

uint32_t GetCaretTime() { return gCaretTicks.load(); }

namespace hooks {

void SetCaretTime(uint32_t ticks) { gCaretTicks.store(ticks); }

void ResetCaretTime() { gCaretTicks.store(kDefaultCaretTicks); }

}  // namespace hooks
}  // namespace tbport
