#pragma once

#include <cstdint>

#include "panes/VControl.h"

class VControlTemplate;
class VGraphicsPort;
class VResourceFile;

/// What a key-lock indicator shows: its template's command number.
enum VLockKind : int32_t {
  kLockCaps = -900,
  kLockNum = -899,
};

/// A status-bar panel that shows its title in the normal state while its
/// lock key is on and greyed while it is off. Idling watches the key, so a
/// toggle shows within one idle pass.
class VKeyLockIndicator : public VControl {
 public:
  static constexpr uint32_t kTemplateType = 0x584B4C49;  // XKLI

  /// The 'XKLI' head's command number picks the lock (the creator's when
  /// it passes one); any other number shows nothing. Sized to the title in
  /// font code 5, at least the template's size; 60 x 20 at (0, 0) when the
  /// template is missing.
  VKeyLockIndicator(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                    int16_t templateId, int32_t commandNumber);

  void DrawContent(VGraphicsPort* port) override;
  /// Marks the indicator for the next update when its key changed.
  void IdleTree(bool mouseDown) override;

  int32_t GetLockKind() const { return lockKind_; }

 private:
  VKeyLockIndicator(VContainerPane* parent, VGraphicsPort* port, const VControlTemplate& source,
                    int32_t commandNumber);
  bool ShowsLock() const { return lockKind_ == kLockCaps || lockKind_ == kLockNum; }
  /// The key's toggle now; false for a kind that shows nothing.
  bool ReadLock() const;

  int32_t lockKind_ = 0;
  bool lastState_ = false;
};
