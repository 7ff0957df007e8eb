#pragma once

/// Whether the running package lets host data be imported: with imports
/// off the formula bar offers no host fields to insert.
class HostImportSwitch {
 public:
  /// The commands that import host data are off.
  virtual bool IsImportOff() const = 0;

  /// The running package's answer; false while no package that keeps the
  /// switch runs.
  static bool IsImportOffNow();

 protected:
  HostImportSwitch() = default;
  HostImportSwitch(const HostImportSwitch&) = default;
  HostImportSwitch& operator=(const HostImportSwitch&) = default;
  ~HostImportSwitch() = default;
};
