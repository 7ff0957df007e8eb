// The style images of a styled text-edit record as a packed help text
// brings them: a text, then a style record and a style table written into
// the record's handles (its three references kept), then a style scrap. The
// record lays out, draws, edits and hands out a scrap over whatever they
// hold; the scrap is also turned round as a stored 'styl'.
//
// Input: u8 text length, u8 style-record length, u8 style-table length,
// then the text, the style record, the style table and, as the rest, the
// style scrap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditStyleImages.h"
#include "testing/fuzz/FuzzCanvas.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr int32_t kReferencesAt = 4;
constexpr int32_t kReferencesSize = 12;

std::vector<uint8_t> BytesOf(ToolboxHandle h) {
  std::vector<uint8_t> bytes(static_cast<size_t>(tbport::GetHandleSize(h)));
  if (bytes.empty()) return bytes;
  std::memcpy(bytes.data(), tbport::HLock(h), bytes.size());
  tbport::HUnlock(h);
  return bytes;
}

void Fill(ToolboxHandle h, const std::vector<uint8_t>& bytes) {
  if (!tbport::SetHandleSize(h, static_cast<int32_t>(bytes.size())) || bytes.empty()) return;
  std::memcpy(tbport::HLock(h), bytes.data(), bytes.size());
  tbport::HUnlock(h);
}

ToolboxHandle NewHandleOf(const std::vector<uint8_t>& bytes) {
  const ToolboxHandle h = tbport::NewHandle(static_cast<int32_t>(bytes.size()));
  Fill(h, bytes);
  return h;
}

/// Refills the style record and style table as the packed help text does.
void Refill(tbport::ToolboxTextEdit te, const std::vector<uint8_t>& record,
            const std::vector<uint8_t>& table) {
  const ToolboxHandle styleRecord = tbport::GetStyleRecord(te);
  const std::vector<uint8_t> before = BytesOf(styleRecord);
  if (before.size() < kReferencesAt + kReferencesSize) return;
  uint8_t references[kReferencesSize];
  std::memcpy(references, before.data() + kReferencesAt, kReferencesSize);
  const ToolboxHandle styleTable = static_cast<ToolboxHandle>(
      references[0] | references[1] << 8 | references[2] << 16 | references[3] << 24);
  Fill(styleRecord, record);
  Fill(styleTable, table);
  std::vector<uint8_t> after = BytesOf(styleRecord);
  if (after.size() < kReferencesAt + kReferencesSize) return;
  std::memcpy(after.data() + kReferencesAt, references, kReferencesSize);
  Fill(styleRecord, after);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_text_styles");
  const fuzzing::FuzzCanvas canvas;
  fuzzing::InputCursor input(data, size);
  const uint8_t textSize = input.TakeByte();
  const uint8_t recordSize = input.TakeByte();
  const uint8_t tableSize = input.TakeByte();
  const std::vector<uint8_t> text = input.TakeBytes(textSize);
  const std::vector<uint8_t> record = input.TakeBytes(recordSize);
  const std::vector<uint8_t> table = input.TakeBytes(tableSize);
  std::vector<uint8_t> scrap = input.TakeRest();

  const ToolboxPort previous = tbport::GetPort();
  const ToolboxPort port = tbport::NewPort(canvas.dc());
  tbport::SetPort(port);
  const ToolboxRect box{0, 0, fuzzing::FuzzCanvas::kSide, fuzzing::FuzzCanvas::kSide};
  const tbport::ToolboxTextEdit te = tbport::NewStyledRecord(box, box);
  if (te) {
    tbport::SetText(te, text.data(), static_cast<int32_t>(text.size()));
    Refill(te, record, table);
    tbport::CalText(te);
    tbport::Activate(te);
    tbport::Update(te, box);
    tbport::SetSelect(te, 0, static_cast<int32_t>(text.size()) / 2);
    const ToolboxHandle out = tbport::GetStyleScrap(te);
    tbport::DisposeHandle(out);
    const ToolboxHandle in = NewHandleOf(scrap);
    tbport::UseStyleScrap(te, 0, static_cast<int32_t>(text.size()), in);
    tbport::StyledInsert(te, text.data(), static_cast<int32_t>(text.size()), in);
    tbport::DisposeHandle(in);
    tbport::SetSelect(te, 1, 3);
    tbport::SetStyle(te, tbport::kStyleFace | tbport::kStyleToggle,
                     {0, tbport::kFaceBold, 0, {}}, true);
    tbport::Key(te, tbport::kTextEditBackspace);
    tbport::Key(te, 'x');
    tbport::DisposeRecord(te);
  }
  tbport::SetPort(previous);
  tbport::DisposePort(port);

  tbport::StyleScrapToNative(scrap.data(), static_cast<int32_t>(scrap.size()));
  tbport::StyleScrapToStored(scrap.data(), static_cast<int32_t>(scrap.size()));
  return 0;
}
