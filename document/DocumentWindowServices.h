#pragma once

#include <cstdint>

#include "document/HostImportSwitch.h"

class DocumentWindow;

/// What a document window asks of the running package: the smallest size
/// it shows cells at, the commands a restricted area loses and whether the
/// host's data may be imported.
class DocumentWindowServices : public HostImportSwitch {
 public:
  /// The smallest area a document window shows cells in; below it the
  /// window shows its placeholder.
  virtual void WindowDefaults(int16_t* width, int16_t* height) const = 0;
  /// Brings the package's flags of commands 0 to 510 into the copy the
  /// window's area keeps; a command whose flag was set and is clear now is
  /// enabled again in the window.
  virtual void SyncCommandFlags(DocumentWindow& window) = 0;
  /// Enables or disables every flagged command 0 to 510 in the window.
  virtual void EnableCommands(DocumentWindow& window, bool enable) = 0;

  /// The running package's, or null when no package that offers them runs.
  static DocumentWindowServices* GetRunning();

 protected:
  DocumentWindowServices() = default;
  DocumentWindowServices(const DocumentWindowServices&) = default;
  DocumentWindowServices& operator=(const DocumentWindowServices&) = default;
  ~DocumentWindowServices() = default;
};
