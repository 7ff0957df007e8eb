#pragma once

#include <cstdint>

#include "panes/VKeyStroke.h"

class PointerList;
class VResourceFile;
class VString;

/// The flag bits of a key-binding resource entry.
enum VKeyBindingFlag : uint8_t {
  kBindingCommand = 0x80,
  kBindingOption = 0x40,
  kBindingShift = 0x20,
  kBindingExtra = 0x10,
  kBindingCommandMust = 0x08,
  kBindingOptionMust = 0x04,
  kBindingShiftMust = 0x02,
};

/// A key stroke that runs a command. Windows keep a list of them; the
/// same bindings give menus and help tips a command's shortcut text.
class VKeyBinding : public VKeyStroke {
 public:
  /// Character 0, no must-match bits.
  VKeyBinding(int32_t command, int16_t keyCode, bool commandKey, bool option, bool shift,
              bool extraFlag);
  ~VKeyBinding() override = default;

  /// The modifiers' names and the key's name joined by "+", such as
  /// "Ctrl+Shift+S".
  virtual void GetShortcutText(VString& text) const;

  bool SameCommand(const VKeyBinding& other) const { return command_ == other.command_; }
  int32_t GetCommand() const { return command_; }
  bool GetExtraFlag() const { return extraFlag_ != 0; }

 private:
  int32_t command_ = 0;
  uint8_t extraFlag_ = 0;
};

/// Fills the list (of VKeyBinding*, owned by it) from the 'XKEY' resource
/// of the id: emptied first, left as it was when the resource is missing.
void LoadKeyBindings(PointerList& list, VResourceFile* file, int16_t id);

/// The first binding of the list that runs the command, or null.
VKeyBinding* FindBindingOfCommand(PointerList& list, int32_t command);
/// The first binding of the list that the typed stroke matches, or null.
VKeyBinding* FindMatchingBinding(PointerList& list, const VKeyStroke& typed);
