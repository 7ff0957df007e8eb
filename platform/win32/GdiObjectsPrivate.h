#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>

#include "platform/win32/GdiObjects.h"

namespace w32::hooks {
/// Adds a call to the open capture.
void AppendCall(GdiCallEntry entry);
}  // namespace w32::hooks

// The table itself and the bookkeeping every entry point shares.
namespace w32::gdi {

struct GdiObject {
  explicit GdiObject(GdiKind kind) : kind(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const GdiKind kind;
  bool stock = false;
  /// The screen's own device context and bitmap, which live with the
  /// screen rather than with a caller: leak counts leave them out.
  bool screen = false;
};

/// The GDI lock; every entry point holds it for its whole call.
std::recursive_mutex& Mutex();

/// A handle for the object; 0 when every slot is taken.
uint32_t AddObject(std::unique_ptr<GdiObject> object);
/// The live object behind a handle of that kind; null otherwise.
GdiObject* FindObject(uint32_t handle, GdiKind kind);
/// The live object behind a handle of any kind; null otherwise.
GdiObject* FindAnyObject(uint32_t handle);
/// Frees the slot; the generation moves on so the handle goes stale.
void RemoveObject(uint32_t handle);
/// Clears failure injection and the invalid-handle count.
void ResetTableControls();
/// Every live object of a kind, stock ones included, in slot order.
std::vector<GdiObject*> ObjectsOfKind(GdiKind kind);

template <typename T>
T* Find(uint32_t handle) {
  return static_cast<T*>(FindObject(handle, T::kKind));
}

inline int64_t LogValue(int64_t value) { return value; }
inline int64_t LogValue(HGDIOBJ value) { return value.value; }
template <GdiKind Kind>
int64_t LogValue(GdiHandle<Kind> value) {
  return value.value;
}

/// One entry point's call: holds the lock, logs the call when a capture is
/// open, and knows about injected failures and refused handles.
class GdiCall {
 public:
  GdiCall(const char* name, std::initializer_list<int64_t> args);
  ~GdiCall();
  GdiCall(const GdiCall&) = delete;
  GdiCall& operator=(const GdiCall&) = delete;

  /// True when a test asked this entry point to fail now.
  bool Injected();
  /// Counts and logs a refused handle and sets the last error.
  void InvalidHandle();
  /// Adds an argument after those given at the start (a list of points).
  void AppendArg(int64_t value) { entry_.args.push_back(value); }
  /// Records the pen and brush a drawing call draws with.
  void Selection(uint32_t pen, uint32_t brush) {
    entry_.pen = pen;
    entry_.brush = brush;
  }

  template <typename T>
  T Answer(T value) {
    entry_.result = LogValue(value);
    return value;
  }

 private:
  std::lock_guard<std::recursive_mutex> lock_;
  hooks::GdiCallEntry entry_;
};

/// Looks up a handle for an entry point, counting a refusal when it finds
/// nothing. A null handle is refused too; callers that accept null check
/// for it first.
template <typename T>
T* Resolve(GdiCall& call, uint32_t handle) {
  T* object = Find<T>(handle);
  if (!object) call.InvalidHandle();
  return object;
}

// --- Enhanced metafiles ---
/// Sees every call as it ends, the lock held; `enclosing` names the calls it
/// runs inside, outermost first. The metafile recorder and the print jobs
/// watch this way.
using CallObserver = void (*)(const hooks::GdiCallEntry& entry,
                              const std::vector<const char*>& enclosing);
/// Adds the observer once; it stays for the life of the process.
void AddCallObserver(CallObserver observer);

/// While one lives, calls are neither logged nor failed on purpose: the
/// calls a metafile's playback makes inside its own call.
class QuietCalls {
 public:
  QuietCalls();
  ~QuietCalls();
  QuietCalls(const QuietCalls&) = delete;
  QuietCalls& operator=(const QuietCalls&) = delete;
};

}  // namespace w32::gdi
