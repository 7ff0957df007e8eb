#pragma once

#include <cstdint>

#include "panes/VPane.h"
#include "platform/tbport/Drawing.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VPackage.h"

// What the area instances (windows and area panes) share. Each stands in
// one of the package's lists and in the area's slot by its pane token;
// the output and printing instances (kinds 4 and 5) also handle their
// events alike.

/// The package's list the instances of a kind enter and leave.
struct AreaInstanceList {
  void (VPackage::*add)(VPane*);
  void (VPackage::*remove)(VPane*);
};

/// Enters the instance in the package's list and its pane token in the
/// area's slot; the token.
inline uint32_t EnterAreaInstance(VPane* instance, const AreaInstanceList& list,
                                  void* hostAreaBlock) {
  const uint32_t token = instance->GetPaneToken();
  if (VPackage* package = VPackage::GetPackage()) (package->*list.add)(instance);
  VHostAreaBlock(hostAreaBlock).SetInstance(token);
  return token;
}

/// Leaves the package's list, if the instance is still in it. The pane
/// releases its token when it dies: a host that names the instance from
/// then on finds nothing.
inline void LeaveAreaInstance(VPane* instance, const AreaInstanceList& list, uint32_t) {
  if (VPackage* package = VPackage::GetPackage()) (package->*list.remove)(instance);
}

/// Events 16 and 602 open the instance and put its token back in the slot;
/// event 17 takes it out of the list before it closes. Others are only
/// passed by. The current port is the same afterwards, whatever the
/// instance's hooks did.
template <class Instance>
void HandleOpenAndClose(Instance& instance, const AreaInstanceList& list, void* hostAreaBlock) {
  VHostAreaBlock block(hostAreaBlock);
  uint8_t* event = block.GetEvent();
  if (!event) return;
  const ToolboxPort port = tbport::GetPort();
  switch (VHostAreaEvent(event).GetCode()) {
    case kAreaOpened:
    case kAreaOpenedWithRecord:
      instance.OnAreaOpened(nullptr, 0);
      block.SetInstance(instance.GetInstanceToken());
      break;
    case kAreaClosing:
      if (VPackage* package = VPackage::GetPackage()) (package->*list.remove)(&instance);
      instance.OnAreaClosing();
      instance.Close();
      break;
    default:
      break;
  }
  tbport::SetPort(port);
}
