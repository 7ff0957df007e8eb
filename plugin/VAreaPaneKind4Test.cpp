// Output (kind 4) and printing (kind 5) instances behave alike.

#include "plugin/VAreaPaneKind4.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "plugin/VAreaPaneKind5.h"
#include "plugin/VPackage.h"
#include "testing/host/StandInHost.h"

namespace varea_pane_kind_4_test {

namespace {

using standin::AreaEvent;
using Lines = std::vector<std::string>;

/// An instance that notes its hooks, with the kind the package gives it at
/// that moment; the hooks leave another port current.
template <class Base>
class HookInstance : public Base {
 public:
  // The window id is a fixed 2, since these tests never look at it.
  HookInstance(void* block, Lines& lines, ToolboxPort port)
      : Base(2, block), lines_(lines), port_(port) {}

  void OnAreaOpened(void* data, int32_t length) override {
    Note(data == nullptr && length == 0 ? "opened, no data" : "opened with data");
  }
  // The expected line is "closing as kind 0": the hook has to run after the instance has left the
  // list, yet before IsClosing turns true.
  void OnAreaClosing() override { Note(this->IsClosing() ? "closing, closed" : "closing"); }

 private:
  // Asks the package at the moment of the call, so the line shows whether the instance is still
  // listed. Then it makes port_ current, so that event handling which did not put the port back
  // would be noticed.
  void Note(const std::string& what) {
    const int32_t kind = VPackage::GetPackage()->GetInstanceKind(this);
    lines_.push_back(what + " as kind " + std::to_string(kind));
    tbport::SetPort(port_);
  }

  // Refers to the fixture's lines_, which is declared after instance_ and so would be destroyed
  // before it; TearDown deletes the instance earlier for that reason to hold no risk of order.
  Lines& lines_;
  ToolboxPort port_;
};

template <class Base>
class AreaPaneKinds4And5 : public ::testing::Test {
 protected:
  void SetUp() override {
    dcA_ = w32::CreateCompatibleDC(w32::HDC());
    dcB_ = w32::CreateCompatibleDC(w32::HDC());
    mine_ = tbport::NewPort(dcA_);
    other_ = tbport::NewPort(dcB_);
    savedPort_ = tbport::GetPort();
    tbport::SetPort(mine_);
    savedPackage_ = VPackage::GetPackage();
    VPackage::SetPackage(&package_);
    // The first event only constructs the instance; from the second on the block goes to
    // HandleHostEvent. A test therefore sends one opening event before it can check the hooks.
    host_.Areas().SetDelivery([this](int32_t, void* block) {
      if (!instance_)
        instance_ = std::make_unique<HookInstance<Base>>(block, lines_, other_);
      else
        instance_->HandleHostEvent(block);
    });
  }
  void TearDown() override {
    // The instance goes first, while package_ is still the current package and the ports still
    // exist.
    instance_.reset();
    VPackage::SetPackage(savedPackage_);
    tbport::SetPort(savedPort_);
    tbport::DisposePort(mine_);
    tbport::DisposePort(other_);
    w32::DeleteDC(dcA_);
    w32::DeleteDC(dcB_);
  }

  static int32_t Kind() {
    return std::is_same_v<Base, VAreaPaneKind4> ? kOutputKind : kPrintingKind;
  }

  standin::StandInHost host_;
  VPackage package_{nullptr};
  // Made from host_, so host_ has to stay declared above it.
  standin::PlugInArea& area_ = host_.Areas().Add(1);
  std::unique_ptr<HookInstance<Base>> instance_;
  Lines lines_;
  ToolboxPort mine_ = 0;
  ToolboxPort other_ = 0;

 private:
  w32::HDC dcA_{};
  w32::HDC dcB_{};
  ToolboxPort savedPort_ = 0;
  VPackage* savedPackage_ = nullptr;
};

using Kinds = ::testing::Types<VAreaPaneKind4, VAreaPaneKind5>;
TYPED_TEST_SUITE(AreaPaneKinds4And5, Kinds);

TYPED_TEST(AreaPaneKinds4And5, OpenedOn16And602AndClosedOn17AfterLeavingTheList) {
  this->host_.Areas().Send(this->area_, AreaEvent::Open());
  ASSERT_TRUE(this->instance_);
  const uint32_t token = this->instance_->GetInstanceToken();
  EXPECT_EQ(this->area_.SlotToken(), token);
  const std::string kind = " as kind " + std::to_string(this->Kind());

  struct Step {
    AreaEvent event;
    Lines lines;
  };
  // The opening that made the instance is already spent, so the steps begin with a second one. The
  // click and the end of design must reach neither hook.
  const Step kSteps[] = {
      {AreaEvent::Open(), {"opened, no data" + kind}},
      {AreaEvent::OpenWithRecord(false, false), {"opened, no data" + kind}},
      {AreaEvent::Click(), {}},
      {AreaEvent::EndDesign(), {}},
      {AreaEvent::Close(), {"closing as kind 0"}},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.event.code);
    // Cleared before each step, so a token found afterwards was written by this event: 16 and 602
    // put it back, the others leave 0.
    this->area_.SetSlotToken(0);
    this->lines_.clear();
    this->host_.Areas().Send(this->area_, step.event);
    EXPECT_EQ(this->lines_, step.lines);
    // After an opening or closing hook other_ was current; finding mine_ shows that the port was
    // restored.
    EXPECT_EQ(tbport::GetPort(), this->mine_);
    const bool opening = step.event.code == 16 || step.event.code == 602;
    EXPECT_EQ(this->area_.SlotToken(), opening ? token : 0u);
  }
  EXPECT_TRUE(this->instance_->IsClosing());
}

// No closing event is sent, so the destructor alone has to take the pane off the list and make its
// token stop resolving.
TYPED_TEST(AreaPaneKinds4And5, TheDestructorLeavesTheListWithout17) {
  this->host_.Areas().Send(this->area_, AreaEvent::Open());
  ASSERT_TRUE(this->instance_);
  VPane* gone = this->instance_.get();
  EXPECT_EQ(this->package_.GetInstanceKind(gone), this->Kind());
  const uint32_t token = this->instance_->GetInstanceToken();
  this->instance_.reset();
  EXPECT_EQ(this->package_.GetInstanceKind(gone), kNoInstance) << "compared only";
  EXPECT_EQ(standin::Tokens().Resolve(token, standin::TokenKind::kPane), nullptr);
}

}  // namespace

}  // namespace varea_pane_kind_4_test
