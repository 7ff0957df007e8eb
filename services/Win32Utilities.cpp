#include "services/Win32Utilities.h"

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/strings/VWinStr.h"
#include "services/VEnvironment.h"

namespace {

// The face name of a record: a LOGFONTA's lfFaceName, in the Windows
// character set.
constexpr int32_t kFaceNameBytes = w32::LF_FACESIZE;
constexpr int32_t kCaseBlind = 0;

/// The face name's length; a name that fills the field without a 0 ends
/// with the field.
int32_t FaceNameLength(const w32::LOGFONTA& record) {
  int32_t length = 0;
  while (length < kFaceNameBytes && record.lfFaceName[length] != 0) ++length;
  return length;
}

}  // namespace

w32::WNDPROC SetWindowProc(w32::HWND window, w32::WNDPROC procedure) {
  const w32::LONG_PTR previous = w32::SetWindowLongPtrA(
      window, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(procedure));
  return reinterpret_cast<w32::WNDPROC>(previous);
}

w32::LOGFONTA* FindFontRecord(VString& faceName) {
  if (!gFontRecordList) return nullptr;
  const int32_t count = gFontRecordList->Count();
  for (int32_t index = 1; index <= count; ++index) {
    auto* record = static_cast<w32::LOGFONTA*>(gFontRecordList->GetAt(index));
    if (!record) continue;
    VWinStr63 face;
    face.SetFromChars8(reinterpret_cast<const uint8_t*>(record->lfFaceName), 0,
                       FaceNameLength(*record), kWindowsCharset);
    if (face.Compare(faceName, kCaseBlind) == 0) return record;
  }
  return nullptr;
}
