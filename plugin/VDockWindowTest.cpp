#include "plugin/VDockWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VPackage.h"
#include "testing/host/StandInHost.h"

namespace vdock_window_test {

namespace {

using standin::AreaAnswer;
using standin::AreaEvent;
using Lines = std::vector<std::string>;

/// A window that notes its closing hooks.
class HookWindow : public VDockWindow {
 public:
  HookWindow(void* block, Lines& lines) : VDockWindow(7, block), lines_(lines) {}

  bool CanClose(bool notForced) override {
    lines_.push_back(notForced ? "may close?" : "may close? (forced)");
    return mayClose;
  }
  void OnAreaClosing() override { lines_.push_back(IsClosing() ? "closing, closed" : "closing"); }

  bool mayClose = true;

 private:
  Lines& lines_;
};

/// A package of the process for the test, and an area whose events go to
/// the window made in it.
class DockWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = VPackage::GetPackage();
    VPackage::SetPackage(&package_);
    host_.Areas().SetDelivery([this](int32_t, void* block) {
      if (!window_)
        window_ = std::make_unique<HookWindow>(block, lines_);
      else
        window_->HandleAreaEvent(block);
    });
  }
  void TearDown() override { VPackage::SetPackage(saved_); }

  standin::StandInHost host_;
  VPackage package_{nullptr};
  standin::PlugInArea& area_ = host_.Areas().Add(1);
  std::unique_ptr<HookWindow> window_;
  Lines lines_;

 private:
  VPackage* saved_ = nullptr;
};

TEST_F(DockWindowTest, AWindowOfAnAreaIsAnAreaWindowInTheSlotUntilDeleted) {
  host_.Areas().Send(area_, AreaEvent::Open(0, 1));
  ASSERT_TRUE(window_);
  const uint32_t token = window_->GetInstanceToken();
  EXPECT_EQ(area_.SlotToken(), token);
  EXPECT_EQ(standin::Tokens().Resolve(token, standin::TokenKind::kPane),
            static_cast<VPane*>(window_.get()));
  EXPECT_EQ(package_.GetInstanceKind(window_.get()), kAreaWindowKind);

  VPane* gone = window_.get();
  window_.reset();
  EXPECT_EQ(package_.GetInstanceKind(gone), kNoInstance) << "compared only";
  EXPECT_EQ(standin::Tokens().Resolve(token, standin::TokenKind::kPane), nullptr);
}

TEST_F(DockWindowTest, AWindowWithoutAreaIsDetached) {
  auto window = std::make_unique<VDockWindow>(3);
  EXPECT_EQ(package_.GetInstanceKind(window.get()), kDetachedKind);
  VPane* gone = window.get();
  window.reset();
  EXPECT_EQ(package_.GetInstanceKind(gone), kNoInstance) << "compared only";
}

TEST_F(DockWindowTest, WithoutAPackageTheWindowStillStandsInTheSlot) {
  VPackage::SetPackage(nullptr);
  host_.Areas().Send(area_, AreaEvent::Open(0, 1));
  ASSERT_TRUE(window_);
  EXPECT_EQ(area_.SlotToken(), window_->GetInstanceToken());
  window_.reset();
}

TEST_F(DockWindowTest, Event17ClosesTheWindowWhenItMayOrWhenTheHostForcesIt) {
  struct Case {
    int32_t message;
    bool mayClose;
    Lines lines;
    bool closed;
    int32_t answer;
  };
  const Case kCases[] = {
      {0, true, {"may close?", "closing"}, true, 0},
      {0, false, {"may close?"}, false, kCloseRefused},
      {5, false, {"may close?"}, false, kCloseRefused},
      {kForcedClose, false, {"may close? (forced)", "closing"}, true, kForcedClose},
      {kForcedClose, true, {"may close? (forced)", "closing"}, true, kForcedClose},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.mayClose);
    window_.reset();
    host_.Areas().Send(area_, AreaEvent::Open(0, 1));
    lines_.clear();
    window_->mayClose = c.mayClose;
    const AreaAnswer answer = host_.Areas().Send(area_, AreaEvent::Close(c.message));
    EXPECT_EQ(lines_, c.lines);
    EXPECT_EQ(window_->IsClosing(), c.closed);
    EXPECT_EQ(window_->IsDeleteAfterClose(), c.closed);
    EXPECT_EQ(answer.message, c.answer);
  }
  window_.reset();
}

TEST_F(DockWindowTest, Events16And602PutTheWindowInTheSlotAndOtherEventsChangeNothing) {
  host_.Areas().Send(area_, AreaEvent::Open(0, 1));
  const uint32_t token = window_->GetInstanceToken();
  for (const AreaEvent& event : {AreaEvent::Open(0, 1), AreaEvent::OpenWithRecord(true, false)}) {
    area_.SetSlotToken(0);
    host_.Areas().Send(area_, event);
    EXPECT_EQ(area_.SlotToken(), token) << event.code;
  }
  for (const AreaEvent& event : {AreaEvent::Click(4, 5, 6), AreaEvent::FocusGained(),
                                 AreaEvent::FocusLost(1), AreaEvent::Other(6, 2),
                                 AreaEvent::EndDesign()}) {
    SCOPED_TRACE(event.code);
    area_.SetSlotToken(0);
    const AreaAnswer answer = host_.Areas().Send(area_, event);
    EXPECT_EQ(area_.SlotToken(), 0u);
    EXPECT_EQ(answer.message, event.message);
    EXPECT_EQ(answer.when, event.when);
    EXPECT_FALSE(window_->IsClosing());
  }
  EXPECT_TRUE(lines_.empty());
  window_.reset();
}

}  // namespace

}  // namespace vdock_window_test
