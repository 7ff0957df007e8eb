// Paths a person typed into the open and save dialogs, with the offsets of
// the name and the extension the dialog reports: the dialogs cut the name,
// find its type (inventing one for an unknown extension) and make the file
// item. The first byte picks the dialog and the filter, then two 16-bit
// offsets (big-endian), then the path.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/CommDlg.h"
#include "services/FileDialogs.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr uint32_t kText = 0x54455854;  // 'TEXT'
constexpr uint32_t kPict = 0x50494354;  // 'PICT'
constexpr int32_t kTypeCodes = 2;       // the codes are the types
constexpr int32_t kFilterChoices = 4;   // 0 to 3: one past the filters too
// Longer than the dialogs' file buffer.
constexpr size_t kLongestPath = 4096;

VEnvironment* gDialogEnvironment = nullptr;

void Run(bool save, int32_t filter, uint16_t fileOffset, uint16_t extensionOffset,
         const std::string& path) {
  VLongArray codes;
  codes.AppendLong(static_cast<int32_t>(kText), false);
  codes.AppendLong(static_cast<int32_t>(kPict), false);
  VTextArray names;
  for (const char* name : {"Text", "Picture"}) {
    auto* text = new VUniStr255();
    text->SetFromWinCString(name);
    names.AppendOwned(text, false);
  }
  w32::hooks::ScriptFileChoiceAt(path, filter, fileOffset, extensionOffset);
  std::unique_ptr<VFileItem> item;
  if (save) {
    VSaveDialogSpec spec(codes, names, kTypeCodes, 0);
    item.reset(ShowSaveFileDialog(nullptr, spec));
  } else {
    VOpenDialogSpec spec(codes, names, kTypeCodes);
    item.reset(ShowOpenFileDialog(spec));
  }
  w32::hooks::ResetFileDialogs();
  if (!item) return;
  VUniHandleString text;
  item->GetName(text);
  item->GetFullPath(text);
  // An opened file's invented type stays in the map by design; the run
  // takes it out, so the map does not grow from input to input.
  const uint32_t type = item->GetFileType();
  if (type != kText && type != kPict) gDialogEnvironment->RemoveFileType(type);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  gDialogEnvironment = new VEnvironment();
  gDialogEnvironment->AddFileType(kText, 0x54585400, 0);  // 'TXT\0'
  gDialogEnvironment->AddFileType(kPict, 0x50435400, 0);  // 'PCT\0'
  gEnvironment = gDialogEnvironment;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kLongestPath) return 0;
  const fuzzing::LeakGuard guard("fuzz_dialog_paths");
  fuzzing::InputCursor input(data, size);
  const uint8_t pick = input.TakeByte();
  const uint16_t fileOffset = input.TakeBE16();
  const uint16_t extensionOffset = input.TakeBE16();
  const std::vector<uint8_t> bytes = input.TakeRest();
  const std::string path(bytes.begin(), bytes.end());
  Run((pick & 1) != 0, (pick >> 1) % kFilterChoices, fileOffset, extensionOffset, path);
  return 0;
}
