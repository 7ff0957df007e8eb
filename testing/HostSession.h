#pragma once

#include <cstdint>

#include "host/VHostBridge.h"
#include "testing/host/StandInHost.h"

/// The host bridge as start-up makes it, over the stand-in host, for tests
/// that run without the entry point. It lives for the scope. The host's log
/// starts after the bridge's own start-up calls.
class HostSession {
 public:
  explicit HostSession(standin::StandInHost& host) {
    Make(host.StartupRecord());
    host.ClearCalls();
  }
  /// A bridge whose start-up record names no call-back: the host refuses
  /// every call.
  HostSession() {
    const uint8_t record[standin::kStartupRecordSize] = {};
    Make(record);
  }
  ~HostSession() {
    delete gHostBridge;
    gHostBridge = nullptr;
  }
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  VHostBridge& Bridge() { return *gHostBridge; }

 private:
  static void Make(const uint8_t* record) {
    delete gHostBridge;
    gHostBridge = new VHostBridge(record);
  }
};
