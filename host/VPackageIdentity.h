#pragma once

#include <cstdint>

/// What the host's process calls need of the plug-in's package: its
/// resource id, which they carry. The package registers itself as it
/// becomes the process's package and withdraws as it stops being it; the
/// bridge, a floor below the package, knows no more of it than this.
class VPackageIdentity {
 public:
  VPackageIdentity() = default;
  VPackageIdentity(const VPackageIdentity&) = default;
  VPackageIdentity& operator=(const VPackageIdentity&) = default;
  virtual ~VPackageIdentity() = default;

  virtual int32_t GetResourceID() const = 0;
};

/// The package that runs, or null before start-up registers one.
VPackageIdentity* GetPackageIdentity();
/// Registers the running package (not owned); null withdraws it.
void SetPackageIdentity(VPackageIdentity* package);
