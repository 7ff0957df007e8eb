// The routine tests' session: the plug-in started through its entry point,
// a Talo and a Lumo window made by code, and calls of the language's
// routines that reach the running package through the entry point.

#include <gtest/gtest.h>

#include <cstdint>

#include "document/DocumentWindow.h"
#include "platform/core/TokenRegistry.h"
#include "plugin/VPackage.h"
#include "sheet/SheetArea.h"
#include "testing/RoutineSession.h"
#include "testing/host/StandInHost.h"

namespace {

// The package keeps windows made by code among the detached ones.
constexpr int32_t kDetachedKind = 3;

TEST(RoutineSessionLife, ARoutineReachesTheRunningPackageWithTheSessionsWindowsKnownToIt) {
  standin::StandInHost host;
  RoutineSession session(host, 4, 6);
  ASSERT_TRUE(session.IsRunning());

  EXPECT_EQ(&session.Package(), VPackage::GetPackage());
  EXPECT_EQ(session.Window().GetWindowId(), 1);
  EXPECT_TRUE(session.Area().IsTaloArea());
  EXPECT_EQ(session.Area().ColumnCount(), 4);
  EXPECT_EQ(session.Area().RowCount(), 6);
  EXPECT_EQ(session.LumoWindow().GetWindowId(), 2);
  EXPECT_FALSE(session.LumoWindow().GetArea()->IsTaloArea());
  EXPECT_EQ(standin::Tokens().Resolve(session.AreaReference(), standin::TokenKind::kPane),
            &session.Window())
      << "the area reference is the window's instance token";
  EXPECT_EQ(session.Package().GetInstanceKind(&session.Window()), kDetachedKind);
  EXPECT_EQ(session.Package().GetInstanceKind(&session.LumoWindow()), kDetachedKind);

  // On its way to the entry point the call carries the host's slot, which
  // names the package.
  int32_t selector = 0;
  bool slotNamesPackage = false;
  bool blockEmpty = false;
  host.Routines().SetDelivery([&](int32_t routine, void* parameters, int32_t* cell) {
    selector = routine;
    slotNamesPackage = host.Slot() == VPackage::GetPackage();
    auto* block = static_cast<void**>(parameters);
    blockEmpty = true;
    for (int32_t i = 0; i < standin::kRoutineParameterSlots; ++i)
      blockEmpty = blockEmpty && block[i] == nullptr;
    host.SendWithCell(routine, parameters, cell);
  });
  const standin::RoutineResult result = session.Call(112);
  EXPECT_EQ(selector, 112);
  EXPECT_TRUE(slotNamesPackage);
  EXPECT_TRUE(blockEmpty) << "routine 112 takes no parameters";
  EXPECT_EQ(result.kind, standin::RoutineResultKind::kLong);
  EXPECT_EQ(result.number, 1) << "the routines are there";
  EXPECT_TRUE(result.faults.empty());
  EXPECT_TRUE(result.alerts.empty());
}

}  // namespace
