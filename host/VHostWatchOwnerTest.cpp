#include "host/VHostWatchOwner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "host/VHostValueTestSupport.h"
#include "platform/core/TokenRegistry.h"
#include "testing/host/HostValueCodec.h"
#include "testing/host/StandInHost.h"

namespace vhost_watch_owner_test {

namespace {

using namespace host_value_test;
using standin::HostKind;
using standin::HostValue;
using standin::TokenKind;
using standin::Tokens;
using Scope = standin::VariableModel::Scope;

constexpr int16_t kTable = 2;
constexpr int16_t kField = 3;
constexpr int16_t kOtherField = 4;
constexpr int32_t kTestProcess = 1;

// What a call-back of the test's own was called with.
struct Report {
  uint32_t id;
  std::vector<uint32_t> watchers;
};
// Global because the call-back is a plain function pointer and has no object to keep its reports
// in. SetUp and TearDown empty it, so that one test's reports don't reach the next.
std::vector<Report> gReports;

void RecordReport(uint32_t id, const uint32_t* watchers, int32_t count) {
  // The tokens are copied, so the report doesn't depend on the host's array after the call-back
  // returns.
  gReports.push_back({id, std::vector<uint32_t>(watchers, watchers + count)});
}

// Keeps one inner list per call, so a test can tell two watchers reported together from two
// separate calls.
class RecordingOwner : public VHostWatchOwner {
 public:
  void HostChanged(VHostWatcher* const* watchers, int32_t count) override {
    calls.emplace_back(watchers, watchers + count);
  }
  std::vector<std::vector<VHostWatcher*>> calls;
};

class Watcher : public VHostWatcher {};

// Watches over the stand-in host with two call-backs of the test's: one
// that records what the host sends, and the plug-in's own.
class VHostWatch : public HostValueTest {
 protected:
  void SetUp() override {
    // Both fields are defined, so that the change beside the watched field is a real change to a
    // neighbour in the same table.
    host_.Tables().AddField(kTable, kField, HostKind::kLong);
    host_.Tables().AddField(kTable, kOtherField, HostKind::kLong);
    StartBridge();
    gReports.clear();
  }
  void TearDown() override {
    // The fixture's own call-back tokens are given back first. The counts are compared last, when
    // the owners and watchers local to the test body have been destroyed.
    Tokens().Release(recorder_);
    Tokens().Release(plugIn_);
    gReports.clear();
    HostValueTest::TearDown();
    EXPECT_EQ(Tokens().LiveCount(TokenKind::kWatchOwner), owners_);
    EXPECT_EQ(Tokens().LiveCount(TokenKind::kWatchObject), watchers_);
  }

  // Set while the fixture is constructed, before a test body makes its first owner or watcher.
  // Comparing against these numbers rather than zero allows for tokens that were alive already.
  const size_t owners_ = Tokens().LiveCount(TokenKind::kWatchOwner);
  const size_t watchers_ = Tokens().LiveCount(TokenKind::kWatchObject);
  const uint32_t recorder_ =
      Tokens().Issue(TokenKind::kWatchCallBack, reinterpret_cast<void*>(&RecordReport));
  // A separate token for the plug-in's call-back, because the one RegisterCallBack issues stays
  // for the life of the library and could not be released in TearDown.
  const uint32_t plugIn_ = Tokens().Issue(
      TokenKind::kWatchCallBack, reinterpret_cast<void*>(&VHostWatchOwner::WatchCallBack));
};

void WatchVariable(const VHostWatchOwner& owner, const VHostWatcher& watcher, uint32_t callBack,
                   const std::u16string& name) {
  VUniStr255 text;
  Put(text, name);
  // No scope is passed separately: the prefix of the name decides, so "<>Total" watches the
  // interprocess variable.
  VHostBridge::WatchVariable(owner.GetWatchToken(), watcher.GetWatchToken(), kTestProcess,
                             callBack, text, kScopeFromPrefix);
}

// Each kind of watch: how to start it, a change that reaches it and a
// change beside it that does not.
struct Kind {
  const char* name;
  std::function<void(standin::StandInHost&, const VHostWatchOwner&, const VHostWatcher&, uint32_t)>
      watch;
  std::function<void(standin::StandInHost&)> change;
  std::function<void(standin::StandInHost&)> beside;
};

// Built once and shared by the tests. The order matters, since EachOwnerHearsOfItsOwnWatchers
// takes the field kind by its position, 1; a new kind belongs at the end.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"variable",
       [](standin::StandInHost&, const VHostWatchOwner& o, const VHostWatcher& w, uint32_t cb) {
         // The change beside it sets a process variable that is also called Total, so a watch that
         // ignored the scope would be found out.
         WatchVariable(o, w, cb, u"<>Total");
       },
       [](standin::StandInHost& h) { h.Variables().Set(Scope::kInterprocess, "Total", HostValue::Long(1)); },
       [](standin::StandInHost& h) { h.Variables().Set(Scope::kProcess, "Total", HostValue::Long(1)); }},
      {"field",
       [](standin::StandInHost&, const VHostWatchOwner& o, const VHostWatcher& w, uint32_t cb) {
         // Watches field 3 of table 2; the change beside it goes to field 4 of the same table, so
         // matching on the table alone would fail.
         VHostBridge::WatchField(o.GetWatchToken(), w.GetWatchToken(), kTestProcess, cb, kTable,
                                 kField);
       },
       [](standin::StandInHost& h) { h.Tables().SetField(kTable, kField, HostValue::Long(5)); },
       [](standin::StandInHost& h) { h.Tables().SetField(kTable, kOtherField, HostValue::Long(5)); }},
      {"selection",
       [](standin::StandInHost&, const VHostWatchOwner& o, const VHostWatcher& w, uint32_t cb) {
         // The watch names a table and no field. Setting an empty selection on table 2 still
         // counts as a change, while the same on table 3 must not be reported.
         VHostBridge::WatchWithCallback(o.GetWatchToken(), w.GetWatchToken(), kTestProcess, cb,
                                        kTable);
       },
       [](standin::StandInHost& h) { h.Tables().SetSelection(kTable, {}); },
       [](standin::StandInHost& h) { h.Tables().SetSelection(kTable + 1, {}); }},
  };
  return kinds;
}

TEST_F(VHostWatch, AChangeReachesTheCallBackWithTheIdAndTheWatcher) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    RecordingOwner owner;
    Watcher watcher;
    kind.watch(host_, owner, watcher, recorder_);
    // Comes before the real change, so that a report found now can only be due to the neighbour.
    kind.beside(host_);
    EXPECT_TRUE(gReports.empty());
    kind.change(host_);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0].id, owner.GetWatchToken());
    EXPECT_EQ(gReports[0].watchers, std::vector<uint32_t>{watcher.GetWatchToken()});
    // The owner and watcher end with this pass of the loop, so their watch is stopped while their
    // tokens are still at hand.
    VHostBridge::StopWatching(owner.GetWatchToken(), watcher.GetWatchToken());
    gReports.clear();
  }
}

TEST_F(VHostWatch, AfterStopWatchingNothingArrives) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    RecordingOwner owner;
    Watcher watcher;
    Watcher other;
    kind.watch(host_, owner, watcher, plugIn_);
    // A second watcher under the same owner shows that stopping ends the watch of one pair, not
    // all the owner's watches.
    kind.watch(host_, owner, other, plugIn_);
    VHostBridge::StopWatching(owner.GetWatchToken(), watcher.GetWatchToken());
    kind.change(host_);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0], std::vector<VHostWatcher*>{&other});
    VHostBridge::StopWatching(owner.GetWatchToken(), other.GetWatchToken());
    kind.change(host_);
    EXPECT_EQ(owner.calls.size(), 1u);
    // The watches must be gone from the host's list, not merely silent.
    EXPECT_TRUE(host_.Watches().Watches().empty());
  }
}

// The host still names a watcher, or an owner, that went without stopping:
// the plug-in's call-back passes over it.
TEST_F(VHostWatch, AWatcherDeletedWithoutStoppingIsSkipped) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto owner = std::make_unique<RecordingOwner>();
    auto gone = std::make_unique<Watcher>();
    auto kept = std::make_unique<Watcher>();
    kind.watch(host_, *owner, *gone, plugIn_);
    kind.watch(host_, *owner, *kept, plugIn_);
    // Releases the token without telling the host, which goes on listing it. The next change still
    // names both watchers, and the call-back has to drop this one and keep the other.
    gone.reset();
    kind.change(host_);
    ASSERT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(owner->calls[0], std::vector<VHostWatcher*>{kept.get()});

    kept.reset();
    kind.change(host_);
    EXPECT_EQ(owner->calls.size(), 1u) << "no live watcher, no call";

    // This watcher stays alive while its owner goes, so the owner's token is now the one that
    // fails to resolve.
    auto late = std::make_unique<Watcher>();
    kind.watch(host_, *owner, *late, plugIn_);
    owner.reset();
    kind.change(host_);  // the owner is gone: nothing is touched
    // Copied first, because StopWatching takes entries out of the host's list while the loop runs.
    // The tokens come from that list since the objects they named are partly gone.
    const std::vector<standin::WatchModel::Watch> left = host_.Watches().Watches();
    for (const auto& watch : left)
      VHostBridge::StopWatching(watch.owner, watch.watcher);
    // An assertion that ends the test, as a leftover watch would disturb the counts of the next
    // kind.
    ASSERT_TRUE(host_.Watches().Watches().empty());
  }
}

// One change, two owners: each hears of its own watchers only.
TEST_F(VHostWatch, EachOwnerHearsOfItsOwnWatchers) {
  RecordingOwner first;
  RecordingOwner second;
  Watcher a, b, c;
  const Kind& field = Kinds()[1];
  // The second owner's watch is started between the two of the first, so the host has to group by
  // owner: one change gives the first owner a single call with a and c, in the order they were
  // started, and the second a call with b.
  field.watch(host_, first, a, plugIn_);
  field.watch(host_, second, b, plugIn_);
  field.watch(host_, first, c, plugIn_);
  field.change(host_);
  ASSERT_EQ(first.calls.size(), 1u);
  EXPECT_EQ(first.calls[0], (std::vector<VHostWatcher*>{&a, &c}));
  ASSERT_EQ(second.calls.size(), 1u);
  EXPECT_EQ(second.calls[0], std::vector<VHostWatcher*>{&b});
  // Stopping takes the owner and watcher as a pair, so the first owner needs one call for each of
  // its two watchers.
  for (const VHostWatcher* w : {&a, &c})
    VHostBridge::StopWatching(first.GetWatchToken(), w->GetWatchToken());
  VHostBridge::StopWatching(second.GetWatchToken(), b.GetWatchToken());
}

}  // namespace

}  // namespace vhost_watch_owner_test
