#pragma once

#include <cstdint>

class VHostWatcher;

/// How the host calls the plug-in back about a watch: the token of the
/// watch id and the tokens of the watchers whose object changed.
using HostWatchCallBack = void (*)(uint32_t id, const uint32_t* watchers, int32_t count);

/// What the host passes back as the id of a watch (VHostBridge::WatchField
/// and its neighbours): the object that owns the watching, known to the
/// host by a token it holds for its whole life. The host may call after
/// the owner or a watcher is gone; a gone one's token names nothing, so the
/// call-back skips it.
class VHostWatchOwner {
 public:
  VHostWatchOwner();
  /// Releases the token: the host's later calls for it find nothing.
  virtual ~VHostWatchOwner();
  VHostWatchOwner(const VHostWatchOwner&) = delete;
  VHostWatchOwner& operator=(const VHostWatchOwner&) = delete;

  /// The id the host is given (a kWatchOwner token).
  uint32_t GetWatchToken() const { return token_; }

  /// The host reported a change of what the watchers watch: those of them
  /// that still exist, at least one.
  virtual void HostChanged(VHostWatcher* const* watchers, int32_t count) = 0;

  /// The plug-in's one watch call-back.
  static void WatchCallBack(uint32_t id, const uint32_t* watchers, int32_t count);
  /// Registers the call-back's token once, for the life of the library
  /// (when it loads); later calls do nothing.
  static void RegisterCallBack();
  /// The call-back's token (a kWatchCallBack token); 0 before it is
  /// registered.
  static uint32_t GetCallBackToken();

 private:
  uint32_t token_;
};

/// An object that watches a host variable, field or selection on behalf
/// of an owner, known to the host by a token it holds for its whole life.
class VHostWatcher {
 public:
  VHostWatcher();
  virtual ~VHostWatcher();
  VHostWatcher(const VHostWatcher&) = delete;
  VHostWatcher& operator=(const VHostWatcher&) = delete;

  /// The object the host is given (a kWatchObject token).
  uint32_t GetWatchToken() const { return token_; }

 private:
  uint32_t token_;
};
