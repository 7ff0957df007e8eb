#include "host/VProcessHandOver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgeTestSupport.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace {

// What the two processes did, in order; only the baton's holder writes.
struct Shared {
  std::vector<std::string> trace;
  void* received = nullptr;
  VProcessHandOver* slotWhenHeld = nullptr;
};
Shared* gShared = nullptr;

void Note(const std::string& what) { gShared->trace.push_back(what); }

using host_bridge_test::Entry;

int32_t Start(const Entry& entry) {
  VUniHandleString name;
  return VHostBridge::StartProcess(entry.Token(), name, 16000, false);
}

class VProcessHandOverTest : public ::testing::Test {
 protected:
  VProcessHandOverTest() { gShared = &shared_; }
  ~VProcessHandOverTest() override {
    // gShared is cleared last, because a process that has not ended could still write through it.
    session_.reset();
    host_.Processes().EndAll();
    gShared = nullptr;
  }

  Shared shared_;
  standin::StandInHost host_;
  // Declared after host_, which it is built on; optional, so that a test can end the session early
  // and go on without a bridge.
  std::optional<HostSession> session_{std::in_place, host_};
};

// As a process window's loop begins: a turn for the starter, then the
// object from the slot, then the signal.
void Receiver() {
  // WaitForSignal begins by clearing the signal. A signal sent before the starter waits would be
  // lost and the starter would yield forever, so the starter gets its turn first.
  VHostBridge::Yield(-1);
  VProcessHandOver* handOver = VProcessHandOver::GetSlot();
  if (!handOver) {
    Note("the slot is empty");
    return;
  }
  gShared->received = handOver->GetObject();
  Note("receiver signals");
  handOver->Signal();
  Note("receiver goes on");
}

TEST_F(VProcessHandOverTest, TheReceiverGetsTheObjectAndTheStarterGoesOnOnlyAfterTheSignal) {
  int window = 0;
  auto* handOver = new VProcessHandOver(&window);
  EXPECT_EQ(VProcessHandOver::GetSlot(), handOver);
  Entry entry(&Receiver);
  const int32_t process = Start(entry);
  Note("starter waits");
  // Taking the signal does not switch processes: the starter runs on and deletes the hand-over
  // while the receiver is still inside Signal. The receiver then finds the slot empty and leaves
  // its loop without reading the deleted object.
  handOver->WaitForSignal();
  Note("starter goes on");
  delete handOver;
  EXPECT_EQ(VProcessHandOver::GetSlot(), nullptr);

  ASSERT_TRUE(host_.Processes().RunUntilEnded(process));
  EXPECT_EQ(shared_.received, &window);
  EXPECT_EQ(shared_.trace, (std::vector<std::string>{"starter waits", "receiver signals",
                                                     "starter goes on", "receiver goes on"}));
  EXPECT_EQ(VProcessHandOver::GetSlot(), nullptr);
}

void SecondStarter() {
  int other = 0;
  VProcessHandOver second(&other);
  // Reached only once the constructor has stopped yielding, so the note below proves that the slot
  // was free.
  gShared->slotWhenHeld = VProcessHandOver::GetSlot();
  Note("second holds the slot");
}

TEST_F(VProcessHandOverTest, ASecondHandOverYieldsUntilTheSlotIsFree) {
  int window = 0;
  auto* first = new VProcessHandOver(&window);
  Entry entry(&SecondStarter);
  const int32_t process = Start(entry);
  VHostBridge::Yield(3);
  EXPECT_TRUE(shared_.trace.empty()) << "the second waits while the first holds the slot";
  EXPECT_EQ(VProcessHandOver::GetSlot(), first);
  const size_t yields = host_.Calls().size();
  delete first;

  ASSERT_TRUE(host_.Processes().RunUntilEnded(process));
  EXPECT_EQ(shared_.trace, std::vector<std::string>{"second holds the slot"});
  EXPECT_NE(shared_.slotWhenHeld, nullptr);
  EXPECT_NE(shared_.slotWhenHeld, first);
  EXPECT_GT(yields, 4u) << "the second yielded while it waited";
  EXPECT_EQ(VProcessHandOver::GetSlot(), nullptr) << "its destructor emptied the slot";
}

TEST_F(VProcessHandOverTest, WithoutABridgeTheSlotIsTakenWithoutYielding) {
  int a = 0;
  int b = 0;
  auto* first = new VProcessHandOver(&a);
  // Without a bridge the constructor's wait loop ends at once, so the second hand-over takes the
  // slot although the first still holds it.
  session_.reset();
  host_.ClearCalls();
  {
    VProcessHandOver second(&b);
    EXPECT_EQ(VProcessHandOver::GetSlot(), &second);
  }
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(VProcessHandOver::GetSlot(), nullptr);
  // The slot is no longer this one's, so its destructor leaves it alone.
  delete first;
  EXPECT_EQ(VProcessHandOver::GetSlot(), nullptr);
}

}  // namespace
