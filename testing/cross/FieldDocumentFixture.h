#pragma once

// An area in a document window over the stand-in host, with a table whose
// fields keep area documents behind their preview pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "testing/CurrentPort.h"
#include "testing/DocumentSession.h"
#include "testing/NativeImage.h"
#include "testing/host/StandInHost.h"

namespace field_test {

using native_test::ByteList;

/// A preview picture of the size whose 16-bit size word is the word given,
/// in the host's order, and filler after it.
inline ByteList Preview(int32_t size, uint16_t sizeWord) {
  ByteList bytes(static_cast<size_t>(size), 0xA5);
  bytes[0] = static_cast<uint8_t>(sizeWord);
  bytes[1] = static_cast<uint8_t>(sizeWord >> 8);
  return bytes;
}

inline ByteList Join(ByteList first, const ByteList& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

/// A Talo document of the version holding the real 1.5 at (2, 3), starting
/// at the origin.
inline ByteList Document(int64_t origin, uint32_t version = 9, bool bigEndian = false,
                         const char* tag = nullptr) {
  native_test::DocumentImage document;
  document.version = version;
  document.tag = tag;
  native_test::CellImage cell;
  cell.column = 2;
  cell.row = 3;
  cell.content = native_test::RealContent(1.5);
  document.cells.push_back(cell);
  return document.Build(bigEndian, origin).Data();
}

/// The table's picture field takes pictures, its other fields blobs.
class FieldDocumentFixture : public ::testing::Test {
 protected:
  FieldDocumentFixture(int16_t table, int16_t pictureField, DocumentPlace place = {})
      : table_(table), pictureField_(pictureField), session_(host_, place) {}

  SheetArea& Area() { return session_.Area(); }
  DocumentWindow& Window() { return session_.Window(); }
  SheetPackage& Package() { return session_.Package(); }

  void PutField(int16_t field, const ByteList& bytes) {
    host_.Tables().SetField(table_, field,
                            field == pictureField_ ? standin::HostValue::Picture(bytes)
                                                   : standin::HostValue::Blob(bytes));
  }
  ByteList FieldBytes(int16_t field) { return host_.Tables().Field(table_, field).bytes; }

  /// The cell's real; NaN for no cell.
  double RealAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellValue(column, row));
    return value ? value->GetReal() : std::nan("");
  }
  void Enter(int32_t column, int32_t row, const char* text) {
    auto* typed = new VUniHandleString();
    typed->SetFromCString8(text, 1);
    ASSERT_TRUE(Area().EnterCell(column, row, typed));
  }
  /// How often the host heard the selector.
  int32_t Count(int32_t selector) const {
    int32_t count = 0;
    for (const standin::HostCall& call : host_.Calls()) count += call.selector == selector;
    return count;
  }

 private:
  const int16_t table_;
  const int16_t pictureField_;

 protected:
  standin::StandInHost host_;
  DocumentSession session_;
  CurrentPort port_;
};

}  // namespace field_test
