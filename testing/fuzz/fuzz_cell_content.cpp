// The stream forms of cell contents as a document holds them: a tag
// ("EMPT", "VVAL", "VAR4", "FILD", "FORM") in the stream's order, then the
// body its reader takes. Each content read is copied, shown as far as it
// can be without a host, and written back; what it wrote must read, up to
// its end and no further, as a content that writes the same bytes again.
//
// Input: a setup byte (bits 0-1 the byte order, bit 2 one-byte characters,
// bit 3 a Talo area), then records one after another.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "cells/CellAreaTestSupport.h"
#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/FieldContent.h"
#include "cells/VariableContent.h"
#include "formula/FormulaContent.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_cell_content";

enum Setup : uint8_t {
  kOneByteCharacters = 0x04,
  kTalo = 0x08,
};

constexpr size_t kMostContents = 8;
constexpr int32_t kPlainWindow = 2;
// The cell every content is read for; formulas store their references
// relative to it.
constexpr int32_t kColumn = 3;
constexpr int32_t kRow = 5;
constexpr int32_t kLongestEntryText = 255;

/// The content of the record at the stream's position, as the document
/// reader makes it from the tag; null for a tag it does not know, a
/// refused version or a stream that ended.
std::unique_ptr<CellContent> ReadContent(VStream& in) {
  const uint32_t tag = in.GetULong();
  if (in.GetStatus() != kStreamOK) return nullptr;
  std::unique_ptr<CellContent> content;
  try {
    switch (tag) {
      case CellContent::kEmptyTag:
        content.reset(new EmptyContent(in));
        break;
      case CellContent::kConstantTag:
        content.reset(new ConstantContent(in));
        break;
      case CellContent::kVariableTag:
        content.reset(new VariableContent(kColumn, kRow, in));
        break;
      case CellContent::kFieldTag:
        content.reset(new FieldContent(kColumn, kRow, in));
        break;
      case FormulaContent::kFormulaTag:
        content.reset(new FormulaContent(kColumn, kRow, in));
        break;
      default:
        return nullptr;
    }
  } catch (const LumoLanguageErrorKind&) {
    return nullptr;
  }
  return content;
}

fuzzing::Bytes Written(CellContent& content, int16_t order, int16_t charSize) {
  return fuzzing::CellWritten(
      order, [&](VStream& out) { content.WriteContent(out); }, charSize);
}

/// What a content can show without a host: a constant its value, a
/// formula its text; a reference only its name.
void Show(CellContent& content, CellArea& area) {
  content.IsDisposable();
  const CellAttributes& attributes = area.GetDefaultAttributes();
  if (content.IsConstant()) {
    VUniStr255 text;
    content.GetDisplayText(text, area, kColumn, kRow, attributes);
    content.GetText(text, area, kColumn, kRow);
    double number = 0;
    content.GetNumber(number, area, kColumn, kRow);
    content.GetValueKind(area, kColumn, kRow);
    std::unique_ptr<VValue> value(content.NewValue(area, kColumn, kRow));
    return;
  }
  if (content.IsVariable()) {
    std::unique_ptr<VString> name(content.NewReferenceText(false));
    return;
  }
  if (auto* formula = dynamic_cast<FormulaContent*>(&content)) {
    VUniHandleString text;
    formula->GetText(text, area, kColumn, kRow);
    VUniStr255 entry;
    formula->GetEntryText(entry, kLongestEntryText, kColumn, kRow,
                          FormulaContent::FunctionListFor(area));
    VUniHandleString exchange;
    formula->GetExchangeText(exchange, area, kColumn, kRow);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartCellEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const int16_t order = fuzzing::CellOrderOf(setup);
  const int16_t charSize = (setup & kOneByteCharacters) ? 1 : 2;
  cell_area_test::TestCellArea area((setup & kTalo) ? cell_area_test::TestCellArea::kTaloWindowId
                                                    : kPlainWindow);
  const fuzzing::Bytes bytes = input.TakeRest();
  fuzzing::CellReading reading(bytes, order, charSize);
  VStream& in = reading.stream();

  for (size_t count = 0; count < kMostContents && in.GetStatus() == kStreamOK; ++count) {
    std::unique_ptr<CellContent> content = ReadContent(in);
    if (!content) break;
    std::unique_ptr<CellContent> copy(content->Clone());
    Show(*content, area);
    Show(*copy, area);

    // Written as a document holds it, with the next cell's record after
    // it, which must read where the content ended.
    const fuzzing::Bytes written = Written(*content, order, charSize);
    EmptyContent next;
    fuzzing::Bytes document = written;
    const fuzzing::Bytes nextWritten = Written(next, order, charSize);
    document.insert(document.end(), nextWritten.begin(), nextWritten.end());
    fuzzing::CellReading again(document, order, charSize);
    std::unique_ptr<CellContent> reread = ReadContent(again.stream());
    fuzzing::CheckRoundTrip(reread != nullptr, kTarget, "a content written does not read back");
    fuzzing::CheckRoundTrip(again.stream().GetPosition() == static_cast<int32_t>(written.size()),
                            kTarget, "a content written does not read back to its end");
    std::unique_ptr<CellContent> after = ReadContent(again.stream());
    fuzzing::CheckRoundTrip(after != nullptr && after->IsEmpty(), kTarget,
                            "the record after a content written does not read");
    fuzzing::CheckRoundTrip(Written(*reread, order, charSize) == written, kTarget,
                            "a content read back writes other bytes");
    Written(*copy, order, charSize);
  }
  return 0;
}
