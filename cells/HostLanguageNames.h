#pragma once

#include "foundation/strings/VUniStr.h"

/// The host's names for its language items, asked of the host when the
/// package is built. The package installs its own for its life; without
/// them no name is known, and texts are read and written without one.
class HostLanguageNames {
 public:
  HostLanguageNames() = default;
  HostLanguageNames(const HostLanguageNames&) = delete;
  HostLanguageNames& operator=(const HostLanguageNames&) = delete;

  VUniStr4 interprocessPrefix;  // item 39: prefix of interprocess variable names
  VUniStr15 formulaPrefix;      // item 15: an entry equal to it becomes a formula
  VUniStr15 fieldOpening;       // item 2: opens a host field reference
  VUniStr15 fieldClosing;       // item 3: closes it
  VUniStr15 elementOpening;     // item 9: opens an array element number
  VUniStr15 elementClosing;     // item 10: closes it

  /// The installed names, or null.
  static HostLanguageNames* GetInstalled();
  /// Null removes them.
  static void Install(HostLanguageNames* names);

  // One name of the installed ones; null without them.
  static VString* InterprocessPrefix();
  static VString* FormulaPrefix();
  static VString* FieldOpening();
  static VString* FieldClosing();
};
