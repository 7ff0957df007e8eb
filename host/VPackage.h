#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VResourceFile;

/// The framework's plug-in package: the one object that stands for the
/// plug-in while it runs. Start-up makes it and registers it with SetPackage.
class VPackage : public VStreamable {
 public:
  VPackage() = default;
  ~VPackage() override = default;

  VPackage(const VPackage&) = delete;
  VPackage& operator=(const VPackage&) = delete;

  /// Converts in place a resource type that SwapRsrcProc does not know; true
  /// when it did. The framework's package knows none: false, data untouched.
  virtual bool SwapResource(uint32_t direction, uint32_t type, int32_t size, void* data);

  /// The process-wide package object, or null before start-up makes one.
  static VPackage* GetPackage();
  /// Registers the package object (not owned); null forgets it.
  static void SetPackage(VPackage* package);

  /// The plug-in's own resource file, or null until the host bridge sets it.
  static VResourceFile* GetResourceFile();
  /// Set by the host bridge at start-up (not owned); null forgets it.
  static void SetResourceFile(VResourceFile* file);
};
