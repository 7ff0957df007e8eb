#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "panes/VContainerPane.h"
#include "panes/VControl.h"
#include "panes/menus/VMenu.h"

// What the command tests share: a pane that answers FindCommand from its
// own list, as windows do, and controls and menus that log what the
// commands tell them.
namespace command_testing {

inline std::string Text(VString& text) {
  char buffer[512] = {};
  text.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

inline VUniStr255 Str(const char* text) {
  VUniStr255 string;
  string.SetFromWinCString(text);
  return string;
}

inline std::string NameOf(VCommand* command) {
  if (command == nullptr) return "<none>";
  VUniStr255 name;
  command->GetName(name);
  return Text(name);
}

/// A container that owns a command list and answers FindCommand from it,
/// standing where a window's list would.
class CommandHost : public VContainerPane {
 public:
  explicit CommandHost(VContainerPane* parent) : VContainerPane(parent) {}

  VCommand* FindCommand(int32_t command) override { return commands.Get(command); }

  VCommandList commands;
};

/// One shared log, so the order across controls and menus shows.
using EventLog = std::vector<std::string>;

/// A control that logs the command's calls as "<name> changed <mode>" and
/// "<name> enabled <0|1> <mode>".
class RecordingControl : public VControl {
 public:
  RecordingControl(VContainerPane* parent, int32_t command, std::string name, EventLog* log)
      : VControl(parent, command), name_(std::move(name)), log_(log) {}

  void CommandChanged(int32_t redrawMode) override {
    log_->push_back(name_ + " changed " + std::to_string(redrawMode));
    VControl::CommandChanged(redrawMode);
    if (onChanged) onChanged();
  }
  void SetEnabled(bool enabled, int32_t redrawMode) override {
    log_->push_back(name_ + " enabled " + std::to_string(enabled ? 1 : 0) + " " +
                    std::to_string(redrawMode));
    VControl::SetEnabled(enabled, redrawMode);
  }

  /// Runs after each CommandChanged; it may delete panes.
  std::function<void()> onChanged;

 private:
  std::string name_;
  EventLog* log_;
};

/// A menu that logs the command's notices; as a menu showing commands as
/// items it leaves their menus lists when it goes.
class RecordingMenu : public VMenu {
 public:
  RecordingMenu(VPane* owner, int32_t command, std::string name, EventLog* log)
      : VMenu(owner, command), name_(std::move(name)), log_(log) {}
  ~RecordingMenu() override {
    for (VCommand* shown : shown_) shown->RemoveMenu(this);
  }

  /// Shows the command as an item.
  void Show(VCommand* command) {
    command->AddMenu(this);
    shown_.push_back(command);
  }

  void Rebuild(VCommand* command) override {
    log_->push_back(name_ + " rebuild " + std::to_string(command->GetId()));
  }
  void DropItemCommand(VCommand* command) override {
    log_->push_back(name_ + " drop " + std::to_string(command->GetId()));
    std::erase(shown_, command);
  }
  void UpdateItem(VCommand* command) override {
    log_->push_back(name_ + " item " + std::to_string(command->GetId()));
  }

 private:
  std::string name_;
  EventLog* log_;
  std::vector<VCommand*> shown_;
};

}  // namespace command_testing
