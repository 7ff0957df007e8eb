/*
 * Runs the system's dialogs and a few small services for the environment. The file dialogs share
 * one path: a named form looks up the resource id, the form by id builds a spec from that
 * resource, the dialog runs on the spec, and the filter is read back from it. Two pieces of state
 * outlive a call: the custom colours, which go into each colour dialog, and the last folder id
 * list, which the environment owns.
 */
#include "services/VEnvironment.h"

#include <cstdint>
#include <cstdio>

#include "platform/tbport/System.h"
#include "platform/win32/ColorDialog.h"
#include "platform/win32/Imm.h"
#include "foundation/resources/VResourceFile.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/ShellFolders.h"
#include "platform/win32/Windows.h"
#include "services/FileDialogs.h"
#include "services/QuickTimeServices.h"

// The environment's file and colour dialogs, keyboard layout, QuickTime's
// presence and the audible alert.

namespace {

// The dialog structure's size in the system's own world.
constexpr w32::DWORD kChooseColorSize = 36;
// Layout ids that mean "no layout to select".
constexpr int32_t kNoLayout = 0;
constexpr int32_t kKeepLayout = -2;
constexpr int32_t kLayoutNameSize = 9;  // eight hexadecimal digits and the 0
constexpr int16_t kBeepDuration = 0;

}  // namespace

// True means the user confirmed a colour other than the one passed in. On cancel, or when the same
// colour is confirmed, color is left untouched.
bool VEnvironment::ChooseColor(uint32_t& color) {
  w32::CHOOSECOLORA choose;
  choose.lStructSize = kChooseColorSize;
  choose.hwndOwner = w32::GetActiveWindow();
  choose.rgbResult = color;
  // The dialog works on the environment's own array, so custom colours edited in one call are
  // offered in the next, even if the call itself returns false.
  choose.lpCustColors = customColors_;
  choose.Flags = w32::CC_RGBINIT;
  if (!w32::ChooseColorA(&choose) || choose.rgbResult == color) return false;
  color = choose.rgbResult;
  return true;
}

void VEnvironment::SelectKeyboardLayout(int32_t layout) {
  if (layout == kNoLayout || layout == kKeepLayout) return;
  char name[kLayoutNameSize] = {};
  // The cast makes a negative id print as its 32-bit pattern, so -1 gives FFFFFFFF. The eight
  // digits and the final 0 just fill the nine bytes.
  std::snprintf(name, sizeof name, "%08X", static_cast<uint32_t>(layout));
  const w32::HKL loaded = w32::LoadKeyboardLayoutA(
      name, w32::KLF_ACTIVATE | w32::KLF_SUBSTITUTE_OK | w32::KLF_REPLACELANG);
  if (loaded == 0) return;
  const w32::HWND window = w32::GetForegroundWindow();
  const w32::HIMC context = w32::ImmGetContext(window);
  // A window may have no input context; the layout then stays loaded and only the conversion mode
  // is left alone.
  if (context == 0) return;
  w32::ImmSetConversionStatus(context, w32::IME_CMODE_NATIVE | w32::IME_CMODE_FULLSHAPE, 0);
  // The context must be given back with the same window it was obtained for, so this has to follow
  // on each path that got one.
  w32::ImmReleaseContext(window, context);
}

bool VEnvironment::HasQuickTime() const { return QuickTimeVersion() > 0; }

void VEnvironment::Beep() const { tbport::SysBeep(kBeepDuration); }

// --- File dialogs ---

namespace {

constexpr uint32_t kOpenResourceType = 0x46474554;  // 'FGET'
constexpr uint32_t kSaveResourceType = 0x46505554;  // 'FPUT'

void StoreFilter(VFileDialogSpec& spec, int16_t* filterIndex) {
  if (filterIndex) *filterIndex = spec.GetDefaultFilter();
}

}  // namespace

VFileItem* VEnvironment::RunOpenDialog(VResourceFile& file, int16_t id, int16_t* filterIndex) {
  VOpenDialogSpec spec(file, id);
  VFileItem* item = ShowOpenFileDialog(spec);
  // This must come after the dialog, which records the chosen type in the spec. It runs whether or
  // not an item came back, so the caller gets a filter on cancel too.
  StoreFilter(spec, filterIndex);
  return item;
}

VFileItem* VEnvironment::RunOpenDialogNamed(VResourceFile& file, VString& name,
                                            int16_t* filterIndex) {
  return RunOpenDialog(file, file.IdFromName(kOpenResourceType, name), filterIndex);
}

VFileItem* VEnvironment::RunSaveDialog(VFileItem* item, VResourceFile& file, int16_t id,
                                       int16_t* filterIndex) {
  VSaveDialogSpec spec(file, id);
  VFileItem* chosen = ShowSaveFileDialog(item, spec);
  StoreFilter(spec, filterIndex);
  return chosen;
}

VFileItem* VEnvironment::RunSaveDialogNamed(VFileItem* item, VResourceFile& file, VString& name,
                                            int16_t* filterIndex) {
  return RunSaveDialog(item, file, file.IdFromName(kSaveResourceType, name), filterIndex);
}

VFolderItem* VEnvironment::RunFolderDialog(VString& text) { return ChooseFolder(text); }

// Takes ownership of list, which must come from the shell's allocator because that is what frees
// it later. Null just drops the current list.
void VEnvironment::SetLastFolderIdList(void* list) {
  // Without this test, setting the same list again would free it and then keep the dead pointer.
  if (lastFolderIdList_ == list) return;
  if (lastFolderIdList_) {
    w32::IMalloc* allocator = nullptr;
    if (w32::SHGetMalloc(&allocator) == w32::S_OK && allocator) {
      allocator->Free(lastFolderIdList_);
      allocator->Release();
    }
  }
  lastFolderIdList_ = list;
}
