#include <gtest/gtest.h>

#include "foundation/strings/VHandleString.h"
#include "host/VFieldListRequest.h"
#include "routines/SheetPackage.h"
#include "sheet/ExpressionColumnSource.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"

namespace {

using standin::HostValue;
using standin::MethodCall;

// The host language names the area by the reference an expression column's
// method gets: the package finds the same area with it.
TEST(ExpressionColumnAreaReferenceTest, TheMethodsReferenceLeadsBackToTheArea) {
  standin::StandInHost host;
  SheetSession sheet(host, 4, 8, InDocumentWindow(SheetArea::kTaloWindowId));
  SheetArea* reached = nullptr;
  host.Methods().Define("Locate", [&](MethodCall& call) {
    reached = sheet.Package().AreaFromReference(static_cast<uint32_t>(call.Arg(1).number));
    host.Variables().Set(standin::VariableModel::Scope::kInterprocess, "__LUMO_XL__",
                         HostValue::Longs({1}));
  });
  VUniHandleString name;
  name.SetFromCString8("Locate", 1);
  ExpressionColumnSource source(1, 9, name);
  VMemoryHandle results = 0;
  source.Evaluate(sheet.GetArea(), results, 1, 1);
  EXPECT_EQ(reached, &sheet.GetArea());
  VFieldListRequest::FreeResults(results);
}

}  // namespace
