#pragma once

/// What the formula language reads of the running package: the
/// environment's separators, as numbers are read and written outside the
/// exchange syntax, and the package's flag that has restricted areas
/// refuse host calls. The package fills its own and installs it for its
/// life; without one, formulas take the defaults below.
class FormulaSettings {
 public:
  FormulaSettings() = default;
  FormulaSettings(const FormulaSettings&) = delete;
  FormulaSettings& operator=(const FormulaSettings&) = delete;

  char16_t decimalSeparator = u'.';
  char16_t thousandsSeparator = u',';
  /// The package's flag for formulas of restricted areas.
  bool restrictedFormulas = false;

  /// The installed settings, or null.
  static FormulaSettings* GetInstalled();
  /// Null removes them.
  static void Install(FormulaSettings* settings);
  /// The installed settings, else the defaults.
  static const FormulaSettings& Current();
};
