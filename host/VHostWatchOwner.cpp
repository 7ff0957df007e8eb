/*
 * Issues a token for an owner or watcher when it is made and releases it when it is destroyed, so
 * the host holds numbers instead of addresses. When the host reports a change, the call-back turns
 * the tokens back into objects and passes the live ones to their owner in one call.
 */
#include "host/VHostWatchOwner.h"

#include <type_traits>
#include <vector>

#include "platform/core/TokenRegistry.h"

namespace {

using standin::TokenKind;
using standin::Tokens;

// Never released: the host may keep it as long as the library is loaded.
uint32_t gCallBackToken = 0;

}  // namespace

// The cast to void* in RegisterCallBack drops the function's type, so a signature that no longer
// matches has to be caught here.
static_assert(std::is_same_v<decltype(&VHostWatchOwner::WatchCallBack), HostWatchCallBack>);

VHostWatchOwner::VHostWatchOwner() : token_(Tokens().Issue(TokenKind::kWatchOwner, this)) {}

VHostWatchOwner::~VHostWatchOwner() { Tokens().Release(token_); }

void VHostWatchOwner::WatchCallBack(uint32_t id, const uint32_t* watchers, int32_t count) {
  auto* owner = static_cast<VHostWatchOwner*>(Tokens().Resolve(id, TokenKind::kWatchOwner));
  if (!owner || !watchers) return;
  std::vector<VHostWatcher*> live;
  for (int32_t i = 0; i < count; ++i) {
    auto* watcher = static_cast<VHostWatcher*>(Tokens().Resolve(watchers[i], TokenKind::kWatchObject));
    // The order of the host's list is kept among those left.
    if (watcher) live.push_back(watcher);
  }
  if (live.empty()) return;
  owner->HostChanged(live.data(), static_cast<int32_t>(live.size()));
}

void VHostWatchOwner::RegisterCallBack() {
  if (gCallBackToken) return;
  gCallBackToken = Tokens().Issue(TokenKind::kWatchCallBack, reinterpret_cast<void*>(&WatchCallBack));
}

uint32_t VHostWatchOwner::GetCallBackToken() { return gCallBackToken; }

VHostWatcher::VHostWatcher() : token_(Tokens().Issue(TokenKind::kWatchObject, this)) {}

VHostWatcher::~VHostWatcher() { Tokens().Release(token_); }
