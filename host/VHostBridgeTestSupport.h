#pragma once

// What the tests of the bridge's wrappers share: the host's calls as
// selectors, entry tokens for processes and a pane as the bridge sees it.
// Included by tests only.

#include <cstdint>
#include <vector>

#include "host/VPanePlace.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/ToolboxTypes.h"
#include "testing/host/StandInHost.h"

namespace host_bridge_test {

/// The selectors of the calls the host saw, in order.
inline std::vector<int32_t> Selectors(const standin::StandInHost& host) {
  std::vector<int32_t> selectors;
  for (const standin::HostCall& call : host.Calls()) selectors.push_back(call.selector);
  return selectors;
}

/// A process entry token of the test's own, released with the test.
class Entry {
 public:
  explicit Entry(void (*entry)())
      : token_(standin::Tokens().Issue(standin::TokenKind::kProcessEntry,
                                       reinterpret_cast<void*>(entry))) {}
  ~Entry() { standin::Tokens().Release(token_); }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  uint32_t Token() const { return token_; }

 private:
  uint32_t token_;
};

/// A pane as the bridge sees it: its window's port, and its origin and size
/// in that window (none unless given, as a pane without a parent).
class WindowPane : public VPanePlace {
 public:
  explicit WindowPane(ToolboxPort port, int32_t x = 0, int32_t y = 0, int32_t width = 0,
                      int32_t height = 0)
      : port_(port), x_(x), y_(y), width_(width), height_(height) {}
  ToolboxPort GetMacPort() const override { return port_; }
  void GetOrigin(int32_t* x, int32_t* y) const override {
    *x = x_;
    *y = y_;
  }
  void GetSize(int32_t* width, int32_t* height) const override {
    *width = width_;
    *height = height_;
  }

 private:
  ToolboxPort port_;
  int32_t x_;
  int32_t y_;
  int32_t width_;
  int32_t height_;
};

}  // namespace host_bridge_test
