#include "platform/tbport/Windows.h"

#include <atomic>

namespace tbport {
namespace {

std::atomic<const MainWindowRecord*> gMainWindowRecord{nullptr};

}  // namespace

const MainWindowRecord* GetSystemObject(int16_t code) {
  if (code != kMainWindowRecordCode) return nullptr;
  return gMainWindowRecord.load();
}

void SetMainWindowRecord(const MainWindowRecord* record) { gMainWindowRecord.store(record); }

}  // namespace tbport
