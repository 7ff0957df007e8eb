#include "plugin/VAreaPaneKind1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "plugin/VPackage.h"
#include "testing/host/StandInHost.h"

namespace varea_pane_kind_1_test {

namespace {

using standin::AreaEvent;
using Lines = std::vector<std::string>;

/// A design instance that notes its hooks; they leave another port
/// current.
class HookDesign : public VAreaPaneKind1 {
 public:
  HookDesign(void* block, Lines& lines, ToolboxPort port)
      : VAreaPaneKind1(2, block), lines_(lines), port_(port) {}

  void OnDesignOpened(void* data, int32_t length) override {
    lines_.push_back(data == nullptr && length == 0 ? "opened, no data" : "opened with data");
    tbport::SetPort(port_);
  }
  void OnDesignClosing() override {
    // Noting IsClosing here shows whether the hook ran before or after the pane was closed.
    lines_.push_back(IsClosing() ? "closing, closed" : "closing");
    tbport::SetPort(port_);
  }

 private:
  Lines& lines_;
  ToolboxPort port_;
};

TEST(AreaPaneKind1, TheDesignInstanceHandles605And606AndKeepsThePort) {
  const w32::HDC dcA = w32::CreateCompatibleDC(w32::HDC());
  const w32::HDC dcB = w32::CreateCompatibleDC(w32::HDC());
  const ToolboxPort mine = tbport::NewPort(dcA);
  const ToolboxPort other = tbport::NewPort(dcB);
  const ToolboxPort saved = tbport::GetPort();
  tbport::SetPort(mine);

  standin::StandInHost host;
  VPackage package(nullptr);
  VPackage* const savedPackage = VPackage::GetPackage();
  VPackage::SetPackage(&package);
  Lines lines;
  std::unique_ptr<HookDesign> design;
  // The event that constructs the pane is not handled by it, so the first step below sends
  // KeepDesign again to reach the opening hook.
  host.Areas().SetDelivery([&](int32_t, void* block) {
    if (!design)
      design = std::make_unique<HookDesign>(block, lines, other);
    else
      design->HandleHostEvent(block);
  });
  standin::PlugInArea& area = host.Areas().Add(1);
  host.Areas().Send(area, AreaEvent::KeepDesign());
  ASSERT_TRUE(design);
  EXPECT_EQ(area.SlotToken(), design->GetInstanceToken());
  EXPECT_EQ(package.GetInstanceKind(design.get()), kDesignKind);

  struct Step {
    AreaEvent event;
    Lines lines;
  };
  const Step kSteps[] = {
      {AreaEvent::KeepDesign(), {"opened, no data"}},
      {AreaEvent::DesignDraw(), {}},
      {AreaEvent::Close(), {}},
      {AreaEvent::EndDesign(), {"closing"}},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.event.code);
    lines.clear();
    host.Areas().Send(area, step.event);
    EXPECT_EQ(lines, step.lines);
    EXPECT_EQ(tbport::GetPort(), mine);
  }
  EXPECT_TRUE(design->IsClosing());

  // The address is kept only as a key to look up in the package's lists, and is not dereferenced
  // after the reset.
  VPane* gone = design.get();
  design.reset();
  EXPECT_EQ(package.GetInstanceKind(gone), kNoInstance) << "compared only";
  // The slot still holds the old number, but the token no longer resolves to a pane.
  EXPECT_EQ(standin::Tokens().Resolve(area.SlotToken(), standin::TokenKind::kPane),
            nullptr);

  VPackage::SetPackage(savedPackage);
  tbport::SetPort(saved);
  tbport::DisposePort(mine);
  tbport::DisposePort(other);
  w32::DeleteDC(dcA);
  w32::DeleteDC(dcB);
}

}  // namespace

}  // namespace varea_pane_kind_1_test
