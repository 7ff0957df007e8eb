#pragma once

// The fixture of the native reader's tests: a document session made on
// demand for a place, and images read into its area or written from it
// through streams that keep the documents' own byte orders.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/NativeDocumentIO.h"
#include "testing/NativeImage.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/host/StandInHost.h"

namespace native_reading_test {

using native_test::ByteList;

constexpr DocumentPlace kTalo{SheetArea::kTaloWindowId, 96};
constexpr DocumentPlace kLumo{fuzzing::FormulaFuzzArea::kLumoWindowId, 96};

class NativeReadingTest : public ::testing::Test {
 protected:
  void Open(DocumentPlace place) {
    session_.reset();
    session_ = std::make_unique<DocumentSession>(host_, place);
  }
  SheetArea& Area() { return session_->Area(); }

  /// The error kind the read raised; none when the document was read.
  std::optional<int32_t> Read(const ByteList& bytes) { return native_test::ReadDocument(Area(), bytes); }
  ByteList Write(bool talo) { return native_test::WrittenDocument(Area(), talo); }

  /// The number the cell's content holds; nothing for a missing cell or
  /// one that holds no number.
  std::optional<double> Number(int32_t column, int32_t row) {
    double value = 0;
    if (!Area().GetLinkedValue(value, column, row)) return std::nullopt;
    return value;
  }

  standin::StandInHost host_;
  std::unique_ptr<DocumentSession> session_;
};

}  // namespace native_reading_test
