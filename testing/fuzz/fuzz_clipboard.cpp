// What another program left on the clipboard: any bytes as the 'PICT' and
// the 'TEXT' item, read back as a picture (its size, and put again) and as
// text, into a string of the first byte's choosing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Scrap.h"
#include "services/VClipboard.h"
#include "services/pictures/VPictData.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr uint32_t kText = 0x54455854;  // 'TEXT'
constexpr uint32_t kPict = 0x50494354;  // 'PICT'

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

// Into an existing string: a fixed Mac one cuts, the others grow.
void ReadInto(uint8_t choice) {
  std::unique_ptr<VString> text;
  switch (choice % 3) {
    case 0:
      text = std::make_unique<VMacStr255>();
      break;
    case 1:
      text = std::make_unique<VUniHandleString>();
      break;
    default:
      text = std::make_unique<VWinHandleString>();
      break;
  }
  if (VClipboard::GetTextInto(*text)) text->GetLength();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_clipboard");
  fuzzing::InputCursor input(data, size);
  const uint8_t choice = input.TakeByte();
  const std::vector<uint8_t> bytes = input.TakeRest();
  VClipboard::Clear();
  tbport::PutScrap(kPict, bytes.data(), bytes.size());
  tbport::PutScrap(kText, bytes.data(), bytes.size());

  if (std::unique_ptr<VPictData> picture(VClipboard::GetPicture()); picture) {
    picture->Width();
    picture->Height();
    VClipboard::PutPicture(*picture);
  }
  if (std::unique_ptr<VMacHandleString> text(VClipboard::GetText()); text) {
    VClipboard::PutText(*text);
  }
  ReadInto(choice);
  tbport::hooks::ResetScrap();
  return 0;
}
