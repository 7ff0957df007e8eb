/*
 * Stands in for the page setup and print dialogs without showing a window. A test queues answers
 * through the Script functions; each dialog call records what it was given, takes the next answer
 * from its own queue and writes the result into the caller's structure. DEVMODE and DEVNAMES
 * travel as global memory blocks, made for the default printer when the caller has none. The
 * queues and the recorded calls share one state behind DialogMutex, and ResetPrintDialogs empties
 * it.
 */
#include "platform/win32/PrintDialogs.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "platform/win32/CommDlgPrivate.h"
#include "platform/win32/DevMode.h"
#include "platform/win32/PrintersPrivate.h"

namespace w32 {
namespace {

// What the user does in one dialog. As it starts out it means cancel. Paper size and margin serve
// page setup; pages and copies serve printing; the edits and the new block serve both.
struct Answer {
  bool confirm = false;
  POINT paperSize{};
  RECT margin{};
  WORD16 from = 0;
  WORD16 to = 0;
  WORD16 copies = 0;
  std::vector<hooks::DevModeEdit> edits;
  bool newBlock = false;
};

// Answers leave from the front of a script, while recorded calls pile up until a reset.
struct DialogState {
  std::deque<Answer> pageSetupScript;
  std::deque<Answer> printScript;
  std::vector<hooks::PageSetupCall> pageSetupCalls;
  std::vector<hooks::PrintDialogCall> printCalls;
};

std::mutex& DialogMutex() {
  static std::mutex mutex;
  return mutex;
}

// Takes no lock itself: callers hold DialogMutex while they read or change what it refers to.
DialogState& State() {
  static DialogState state;
  return state;
}


// Locks DialogMutex itself, so it must not be called with that lock held: the mutex is not
// recursive. An empty script answers cancel.
Answer NextAnswer(std::deque<Answer>& script) {
  std::lock_guard lock(DialogMutex());
  if (script.empty()) return {};
  Answer answer = script.front();
  script.pop_front();
  return answer;
}

// Answers a movable block holding a copy of the bytes, or 0 when the allocation fails. Ownership
// goes to whoever receives the handle.
HGLOBAL NewBlock(const void* bytes, size_t size) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return 0;
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// Lays out a DEVNAMES: four 16-bit words (the offsets of driver, device and port, then a flag),
// followed by the three strings, each ending in a null byte. With a driver name of 8 letters the
// offsets start 8, 17.
HGLOBAL NewDevNames(const hooks::Printer& printer) {
  constexpr size_t kHead = 8;
  std::vector<uint8_t> bytes(kHead);
  const auto put16 = [&](size_t at, size_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  size_t at = kHead;
  for (size_t field = 0; const std::string* name : {&printer.driver, &printer.name, &printer.port}) {
    put16(2 * field++, at);
    bytes.insert(bytes.end(), name->begin(), name->end());
    bytes.push_back(0);
    // Taken after the null byte is added, so it is where the next string will begin.
    at = bytes.size();
  }
  put16(6, 1);  // the default printer
  return NewBlock(bytes.data(), bytes.size());
}

// Copies no more than the public part of a DEVMODE, leaving out any private driver data behind it.
// Null, or a block that cannot be locked, gives an empty result.
std::vector<uint8_t> PublicBytes(HGLOBAL block) {
  if (!block) return {};
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  if (!bytes) return {};
  const size_t size = std::min<size_t>(GlobalSize(block), devmode::kPublicSize);
  std::vector<uint8_t> copy(bytes, bytes + size);
  GlobalUnlock(block);
  return copy;
}

// Applies the user's edits, to a new block when asked; the old one is then
// the dialog's to free, as the system's dialogs do.
void ApplyEdits(HGLOBAL* devMode, const Answer& answer) {
  if (!*devMode) return;
  if (answer.newBlock) {
    const size_t size = GlobalSize(*devMode);
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), GlobalLock(*devMode), size);
    GlobalUnlock(*devMode);
    const HGLOBAL fresh = NewBlock(bytes.data(), size);
    // Without memory for the new block the caller keeps the old one, and none of the edits are
    // applied.
    if (!fresh) return;
    // Freed only once the copy exists. From here on the caller's former handle is invalid, and the
    // structure holds the new one.
    GlobalFree(*devMode);
    *devMode = fresh;
  }
  auto* bytes = static_cast<uint8_t*>(GlobalLock(*devMode));
  if (!bytes) return;
  for (const hooks::DevModeEdit& edit : answer.edits) {
    // Skips an edit that would reach past the public part, such as one of 4 bytes starting 2 bytes
    // before its end.
    if (edit.offset + edit.size > devmode::kPublicSize) continue;
    // Size 4 writes 32 bits; other sizes write 16.
    if (edit.size == 4) {
      devmode::Set32(bytes, edit.offset, static_cast<uint32_t>(edit.value));
    } else {
      devmode::Set16(bytes, edit.offset, edit.value);
    }
  }
  GlobalUnlock(*devMode);
}

// The default printer's blocks where the caller has none.
bool FillDefaults(HGLOBAL* devMode, HGLOBAL* devNames, bool always) {
  const std::optional<hooks::Printer> printer = printers::DefaultPrinter();
  if (!printer) {
    CommDlgError() = PDERR_NODEFAULTPRN;
    return false;
  }
  // With `always` both blocks are new whatever the caller passed; otherwise a handle already there
  // is kept.
  if (always || !*devMode) *devMode = NewBlock(printer->devMode.data(), printer->devMode.size());
  if (always || !*devNames) *devNames = NewDevNames(*printer);
  if (*devMode && *devNames) return true;
  CommDlgError() = CDERR_MEMALLOCFAILURE;
  return false;
}

// The printer the blocks name: the DEVMODE's device name, else the default.
std::optional<hooks::Printer> PrinterOf(HGLOBAL devMode) {
  const std::vector<uint8_t> bytes = PublicBytes(devMode);
  // A missing or shortened block cannot be relied on to hold the name, so it leads to the default
  // printer.
  if (bytes.size() == devmode::kPublicSize) {
    // One byte longer than the field and zeroed, because a name that fills the field has no null
    // byte of its own.
    char name[devmode::kNameSize + 1] = {};
    std::memcpy(name, bytes.data() + devmode::kDeviceName, devmode::kNameSize);
    if (auto printer = printers::FindByName(name)) return printer;
  }
  return printers::DefaultPrinter();
}

}  // namespace

BOOL PageSetupDlgA(PAGESETUPDLGA* setup) {
  // Cleared first, so that a cancel reads as 0 with no error, while FillDefaults sets a code when
  // it fails.
  CommDlgError() = 0;
  if (!setup) return 0;
  // Only fills in the defaults: the call is not recorded and no scripted answer is used up.
  if (setup->Flags & PSD_RETURNDEFAULT) {
    return FillDefaults(&setup->hDevMode, &setup->hDevNames, true) ? 1 : 0;
  }
  // Recorded before anything is changed, so it shows the caller's input even when the dialog is
  // then cancelled.
  hooks::PageSetupCall call;
  call.structSize = setup->lStructSize;
  call.owner = setup->hwndOwner;
  call.flags = setup->Flags;
  call.devMode = PublicBytes(setup->hDevMode);
  call.paperSize = setup->ptPaperSize;
  call.margin = setup->rtMargin;
  {
    // The lock ends with this block because NextAnswer takes it again.
    std::lock_guard lock(DialogMutex());
    State().pageSetupCalls.push_back(call);
  }
  const Answer answer = NextAnswer(State().pageSetupScript);
  // The answer is used up even when there is no default printer.
  if (!answer.confirm || !printers::DefaultPrinter()) return 0;
  if (!FillDefaults(&setup->hDevMode, &setup->hDevNames, false)) return 0;
  // Comes after the defaults, so the edits have a DEVMODE to work on even if the caller passed
  // none.
  ApplyEdits(&setup->hDevMode, answer);
  setup->ptPaperSize = answer.paperSize;
  setup->rtMargin = answer.margin;
  return 1;
}

// Follows the same steps as PageSetupDlgA, with page range and copies instead of paper and margin,
// and can also create a printer context.
BOOL PrintDlgA(PRINTDLGA* print) {
  CommDlgError() = 0;
  if (!print) return 0;
  hooks::PrintDialogCall call;
  call.structSize = print->lStructSize;
  call.owner = print->hwndOwner;
  call.flags = print->Flags;
  call.devMode = PublicBytes(print->hDevMode);
  call.fromPage = print->nFromPage;
  call.toPage = print->nToPage;
  call.minPage = print->nMinPage;
  call.maxPage = print->nMaxPage;
  call.copies = print->nCopies;
  {
    std::lock_guard lock(DialogMutex());
    State().printCalls.push_back(call);
  }
  const Answer answer = NextAnswer(State().printScript);
  if (!answer.confirm || !printers::DefaultPrinter()) return 0;
  if (!FillDefaults(&print->hDevMode, &print->hDevNames, false)) return 0;
  ApplyEdits(&print->hDevMode, answer);
  print->nFromPage = answer.from;
  print->nToPage = answer.to;
  print->nCopies = answer.copies;
  if (print->Flags & PD_RETURNDC) {
    // Looked up after the edits, since they may have changed or replaced the DEVMODE.
    const std::optional<hooks::Printer> printer = PrinterOf(print->hDevMode);
    // Stays locked until CreateDCA returns, as the pointer is only good while the block is locked.
    const void* bytes = GlobalLock(print->hDevMode);
    print->hDC = printer ? CreateDCA(printer->driver.c_str(), printer->name.c_str(), nullptr, bytes)
                         : HDC();
    GlobalUnlock(print->hDevMode);
  }
  return 1;
}


namespace hooks {

void ScriptPageSetupCancel() {
  std::lock_guard lock(DialogMutex());
  // An Answer left at its defaults is a cancel.
  State().pageSetupScript.push_back({});
}

void ScriptPageSetupConfirm(POINT paperSize, RECT margin, std::vector<DevModeEdit> edits,
                            bool newDevModeBlock) {
  Answer answer;
  answer.confirm = true;
  answer.paperSize = paperSize;
  answer.margin = margin;
  answer.edits = std::move(edits);
  answer.newBlock = newDevModeBlock;
  // Taken only for the push; the answer is put together before it.
  std::lock_guard lock(DialogMutex());
  State().pageSetupScript.push_back(answer);
}

void ScriptPrintCancel() {
  std::lock_guard lock(DialogMutex());
  State().printScript.push_back({});
}

// Paper size and margin stay zero, as PrintDlgA does not read them.
void ScriptPrintConfirm(WORD16 from, WORD16 to, WORD16 copies, std::vector<DevModeEdit> edits,
                        bool newDevModeBlock) {
  Answer answer;
  answer.confirm = true;
  answer.from = from;
  answer.to = to;
  answer.copies = copies;
  answer.edits = std::move(edits);
  answer.newBlock = newDevModeBlock;
  std::lock_guard lock(DialogMutex());
  State().printScript.push_back(answer);
}

// Answers a copy made under the lock, so later calls do not change what the test holds.
std::vector<PageSetupCall> PageSetupCalls() {
  std::lock_guard lock(DialogMutex());
  return State().pageSetupCalls;
}

std::vector<PrintDialogCall> PrintDialogCalls() {
  std::lock_guard lock(DialogMutex());
  return State().printCalls;
}

void ResetPrintDialogs() {
  std::lock_guard lock(DialogMutex());
  // Drops unused answers as well as recorded calls, so neither carries over into the next test.
  State() = DialogState{};
}

}  // namespace hooks
}  // namespace w32
