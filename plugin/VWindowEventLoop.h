#pragma once

#include <cstdint>
#include <functional>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/ToolboxTypes.h"

class VCommand;
class VNativeWindow;
class VPane;
class VProcessRequest;
class VString;

/// The owner of a list of windows of the plug-in's own that need an event
/// loop of their own, with the requests posted to them from other host
/// processes. The windows are native windows, matched by their
/// porting-layer window number.
class VWindowEventLoop : public VStreamable {
 public:
  enum State : int32_t {
    kRunning = 0,
    kUnstarted = 2,
    kClosing = 5,  // the loop ends at its next turn
  };
  /// What every event request tells the host of the loop's windows.
  enum HostWindowKind : int32_t {
    kPlainHostWindow = 0,
    kDockHostWindow = 2,
  };

  /// Owner null, stack size 0, a full event loop; state 2.
  VWindowEventLoop();
  VWindowEventLoop(VPane* owner, int32_t stackSize, bool eventLoop);
  /// Deletes the requests still posted; the windows are not the loop's.
  ~VWindowEventLoop() override;
  VWindowEventLoop(const VWindowEventLoop&) = delete;
  VWindowEventLoop& operator=(const VWindowEventLoop&) = delete;

  /// Waits the milliseconds while the other processes run.
  virtual void Sleep(int32_t milliseconds) = 0;
  virtual void ProcessCall88() = 0;
  /// Starts the loop in a process of its own.
  virtual void Start() = 0;
  virtual void ProcessCall87() = 0;
  /// State 5: the loop ends at its next turn.
  virtual void RequestClose();
  virtual int32_t GetStackSize() const { return stackSize_; }
  /// Null here.
  virtual VCommand* FindCommand(int32_t command);
  /// False here.
  virtual bool HandleCall(int32_t a, int32_t b, int32_t c);
  /// Appends the request; the loop's process takes it with TakeRequest.
  virtual void PostRequest(VProcessRequest* request);
  /// HandleCall.
  virtual bool Call(int32_t a, int32_t b, int32_t c);
  virtual int32_t GetState() const { return state_; }
  /// Nothing here.
  virtual void ShowWindows(bool show);
  /// In the loop's process, before its first turn.
  virtual void OnProcessStart() {}
  /// The idle-only loop's step: false ends the loop. False here.
  virtual bool IdleStep() { return false; }
  /// Every turn without an event.
  virtual void OnIdle() {}
  /// In the loop's process, after its last turn.
  virtual void OnProcessEnd() {}
  virtual void AddWindow(VNativeWindow* window);
  virtual void RemoveWindow(VNativeWindow* window);
  /// The tree idle (button up) of every visible window of the list.
  virtual void IdleWindows();

  /// The window when it is in the list, else null.
  VNativeWindow* FindWindow(VNativeWindow* window);
  int32_t CountWindows() { return windows_.Count(); }
  /// Removes and answers the first posted request; null when none is.
  VProcessRequest* TakeRequest();
  /// When more ticks than the idle interval have passed since the last
  /// idle: notes the time, idles the windows and OnIdle; true then.
  bool TickIdle();

  /// The host process that runs the loop; 0 when none does.
  int32_t GetProcess() const { return process_; }
  /// The loop deletes itself when its process ends.
  void SetDeleteAtEnd(bool deleteAtEnd) { deleteAtEnd_ = deleteAtEnd; }
  bool IsEventLoop() const { return eventLoop_; }
  int32_t GetHostWindowKind() const { return hostWindowKind_; }

 protected:
  /// The list's window whose porting-layer window is the number; null.
  VNativeWindow* FindByMacPort(uint32_t window);
  /// The listed window that is the pane; null.
  VNativeWindow* FindByPane(const VPane* pane);
  /// The action on every window of the list that lives and is still in it
  /// when its turn comes.
  void ForEachWindow(const std::function<void(VNativeWindow&)>& action);

  PointerList windows_;
  VPane* owner_;
  PointerList requests_;
  int32_t hostWindowKind_ = kPlainHostWindow;
  int32_t state_;
  int32_t process_ = 0;
  bool eventLoop_;
  bool deleteAtEnd_ = false;
  int32_t stackSize_;
  uint32_t lastIdleTick_ = 0;
  uint32_t idleInterval_;
};

/// A loop that runs in a host process it starts itself: it fetches the
/// host's events, hands clicks, keys and updates to its windows, idles them
/// and ends when asked or told to quit.
class VProcessWindow : public VWindowEventLoop {
 public:
  /// The stack a process gets when asked for 0.
  static constexpr int32_t kDefaultStackSize = 16000;

  /// A stack size of 0 becomes 16000; name null: no name.
  VProcessWindow(VPane* owner, VString* name, int32_t stackSize, bool local);
  ~VProcessWindow() override = default;

  /// -89 for the loop's own process, milliseconds x 6 / 100 ticks.
  void Sleep(int32_t milliseconds) override;
  void ProcessCall88() override;
  /// Hands the loop to a new host process and returns once the loop's
  /// OnProcessStart has run there.
  void Start() override;
  void ProcessCall87() override;
  /// State 5; from another process also wakes the loop's process (-88)
  /// and yields until the loop has ended.
  void RequestClose() override;
  /// The owner's command when the owner is a plug-in window ('PLUG').
  VCommand* FindCommand(int32_t command) override;
  /// Shows or hides the porting-layer window of every visible window.
  void ShowWindows(bool show) override;
  /// Also binds the window to the loop's process (-92).
  void AddWindow(VNativeWindow* window) override;
  /// -97 for the loop's own process; nothing calls it.
  void ProcessCall97();

  /// The process that made the loop.
  int32_t GetCreatingProcess() const { return creatingProcess_; }
  VString& GetName() { return name_; }
  bool IsLocal() const { return local_; }

 private:
  /// The entry of every loop's host process.
  static void ProcessMain();
  /// The loop's turns until its state reaches 5, then its end; touches
  /// nothing of the loop after a delete at the end.
  void Run();
  void RunIdleOnly();
  void RunEvents();
  void DispatchEvent(uint8_t* record);
  void OnNullEvent(uint8_t* record);
  void OnMouseDown(uint8_t* record);
  void OnMouseUp(uint8_t* record);
  void OnKey(uint8_t* record);
  void OnUpdate(uint8_t* record);
  /// The loop's window at the screen point (null where none of its own
  /// is) and, when asked, the part of the screen there.
  VNativeWindow* WindowAt(ToolboxPoint global, int16_t* part = nullptr);

  VUniStr255 name_;
  int32_t creatingProcess_;
  bool local_;
  // Mouse tracking between null events.
  VNativeWindow* trackedWindow_ = nullptr;
  ToolboxPoint lastMouse_;
  bool buttonWentDown_ = false;
};
