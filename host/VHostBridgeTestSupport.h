#pragma once

// What the tests of the bridge's wrappers share: the host's calls as
// selectors, entry tokens for processes and a pane with a window. Included
// by tests only.

#include <cstdint>
#include <vector>

#include "panes/VPane.h"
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

/// A pane whose window has a port.
class WindowPane : public VPane {
 public:
  explicit WindowPane(ToolboxPort port) : VPane(nullptr, nullptr), port_(port) {}
  ToolboxPort GetMacPort() const override { return port_; }

 private:
  ToolboxPort port_;
};

}  // namespace host_bridge_test
