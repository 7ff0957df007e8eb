// The package's routine slot: dispatch of the host language's routines, the
// bracket around the routines that work on an area, and the error report.

#include <cstring>

#include "document/DocumentWindow.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostBridge.h"
#include "host/VHostMethod.h"
#include "platform/core/TokenRegistry.h"
#include "plugin/VDockWindow.h"
#include "routines/CellRoutines.h"
#include "routines/CommandRoutines.h"
#include "routines/RoutineArguments.h"
#include "routines/RoutineTable.h"
#include "routines/SheetPackage.h"
#include "services/VFolderItem.h"
#include "services/pictures/VPictData.h"
#include "sheet/SheetArea.h"

namespace {

enum PackageRoutine : int32_t {
  kGetLastError = 3,
  kSetErrorMethod = 87,
};

enum DispatchError : int32_t {
  kUnknownRoutine = 1,  // also a routine not built yet
  kNoArea = 14,
};

// The lists of the report's texts and the package's own.
constexpr int16_t kErrorMessages = 12268;  // by message number
constexpr int16_t kErrorTexts = 12269;     // by error number
constexpr int16_t kPackageTexts = 12260;
constexpr int16_t kUntitledItem = 1;

constexpr int32_t kLastErrorNumber = 87;
constexpr int32_t kLastMessage = 41;  // the message of the numbers listed nowhere else
constexpr int32_t kMessageTextMax = 80;
constexpr char16_t kCarriageReturn = 13;

// The empty picture: the size word, a zero frame and the end opcode.
constexpr int32_t kEmptyPictureSize = 12;
constexpr uint8_t kPictureEndCode = 0xFF;

// Error numbers and their message numbers; every number of 1 to 87 that no
// range names has the last message.
struct MessageRange {
  int16_t first;
  int16_t last;
  int16_t message;
};
constexpr MessageRange kMessageRanges[] = {
    {34, 35, 0},  {48, 48, 0},  {58, 59, 0},  {70, 70, 0},  {81, 81, 0},  {85, 86, 0},
    {19, 27, 1},  {60, 60, 2},  {61, 61, 3},  {52, 52, 4},  {75, 75, 5},  {78, 78, 5},
    {69, 69, 6},  {40, 40, 7},  {41, 41, 9},  {44, 44, 10}, {39, 39, 11}, {76, 76, 12},
    {77, 77, 13}, {64, 64, 14}, {6, 9, 16},   {12, 12, 16}, {82, 82, 19}, {83, 83, 20},
    {84, 84, 21}, {54, 54, 23}, {2, 3, 24},   {36, 37, 25}, {42, 42, 25}, {14, 17, 27},
    {13, 13, 28}, {45, 45, 28}, {43, 43, 30}, {30, 30, 35}, {87, 87, 36},
};

/// Item of the plug-in's list; empty for an item the list does not hold,
/// message 0 among them.
void ReadPlugInText(VString& out, int16_t list, int32_t item) {
  out.Clear();
  VResourceFile* file = VPackage::GetResourceFile();
  if (file == nullptr || item < 1 || item > INT16_MAX) return;
  file->GetIndexedString(out, list, static_cast<int16_t>(item));
}

/// A picture of nothing for the host: an empty frame and the end code. (A
/// metafile of a zero frame gives no picture at all: nothing a picture
/// records has no size.) 0 when memory runs out.
ToolboxHandle NewEmptyPicture() {
  // The head in the machine's order, as picture data keeps it; the end
  // opcode big-endian, as every opcode.
  uint8_t bytes[kEmptyPictureSize] = {};
  const int16_t size = kEmptyPictureSize;
  std::memcpy(bytes, &size, sizeof size);
  bytes[kEmptyPictureSize - 1] = kPictureEndCode;
  VPictData empty(bytes, kEmptyPictureSize);
  return VHostBridge::ValueToHandle(empty, false);
}

/// What a failed routine answers when an error method takes its failure.
void WriteEmptyResult(int32_t routine, RoutineArguments& arguments) {
  const RoutineSignature* signature = FindRoutineSignature(routine);
  if (signature == nullptr) return;
  switch (signature->result) {
    case RoutineResultKind::kText: {
      VUniStr255 empty;
      arguments.SetTextResult(empty);
      return;
    }
    case RoutineResultKind::kHostText: {
      VUniStr255 empty;
      uint8_t* record = arguments.GetHostTextResult();
      if (record != nullptr) VHostBridge::TextToHostText(empty, record);
      return;
    }
    case RoutineResultKind::kDate:
      arguments.SetDateResult(VDateRecord{});
      return;
    case RoutineResultKind::kHandle:
      arguments.SetLongResult(static_cast<int32_t>(NewEmptyPicture()));
      return;
    default:
      return;
  }
}

/// The position of the path's last backslash; 0 without one.
int32_t FolderLength(VString& path) {
  for (int32_t i = path.GetLength(); i >= 1; --i)
    if (path.GetCharAt(i) == u'\\') return i;
  return 0;
}

}  // namespace

// --- Dispatch and the error report ----------------------------------------------

void SheetPackage::CallRoutine(int32_t selector, void* parameters, int32_t* result) {
  const int32_t routine = selector;
  // Routine 3 reads what the routine before it left.
  if (routine != kGetLastError) {
    lastError_ = 0;
    failingWindow_ = 0;
  }
  try {
    RunRoutine(routine, parameters, result);
  } catch (const LumoLanguageErrorKind& failure) {
    // The routine's bracket has closed by now.
    ReportRoutineError(routine, failure.kind, parameters, result);
  }
}

void SheetPackage::RunRoutine(int32_t routine, void* parameters, int32_t* result) {
  const RoutineSignature* signature = FindRoutineSignature(routine);
  if (signature == nullptr) throw LumoLanguageErrorKind{kUnknownRoutine};
  RoutineArguments arguments(parameters, result);
  arguments.Require(*signature);
  RoutineCall call{*this, routine, arguments};
  if (RunPackageRoutine(call) || RunCellRoutine(call) || RunCommandRoutine(call)) return;
  // A routine still to come fails rather than answer as if it had run.
  throw LumoLanguageErrorKind{kUnknownRoutine};
}

void SheetPackage::ReportRoutineError(int32_t routine, int32_t error, void* parameters,
                                      int32_t* result) {
  lastError_ = error;
  if (error <= 0) return;
  if (errorMethod_ != nullptr) {
    int32_t number = error;
    VUniHandleString message;
    if (remapErrors_ != 0) {
      number = MapErrorNumber(error);
      ReadPlugInText(message, kErrorMessages, number);
    } else {
      ReadPlugInText(message, kErrorTexts, number);
    }
    VLong window(static_cast<int32_t>(failingWindow_));
    VLong code(number);
    VHostMethod::Call(*errorMethod_, &window, &code, &message);
    RoutineArguments arguments(parameters, result);
    WriteEmptyResult(routine, arguments);
    return;
  }
  // A routine the host knows fails quietly: routine 3 tells.
  if (routine >= 1 && routine <= kLastRoutine) return;
  VUniHandleString alert;
  alert.AppendCString8("Error: ", kWindowsCharset);
  alert.AppendNumber(error, 0);
  alert.AppendUniChar(kCarriageReturn);
  VUniHandleString text;
  ReadPlugInText(text, kErrorTexts, error);
  alert.Append(text);
  VHostBridge::ShowAlert(alert);
}

int32_t SheetPackage::MapErrorNumber(int32_t error) {
  if (error < 1 || error > kLastErrorNumber) return 0;
  for (const MessageRange& range : kMessageRanges)
    if (error >= range.first && error <= range.last) return range.message;
  return kLastMessage;
}

void SheetPackage::SetErrorMethod(VString& name) {
  delete errorMethod_;
  errorMethod_ = nullptr;
  if (name.GetLength() == 0) return;
  VUniStr31 kept;
  kept.Assign(name);
  errorMethod_ = new VHostMethod(kept);
}

bool SheetPackage::RunPackageRoutine(RoutineCall& call) {
  RoutineArguments& arguments = call.arguments;
  switch (call.routine) {
    case kGetLastError: {
      VUniStr255 text;
      arguments.SetText(1, text);
      const uint32_t reference = arguments.GetArea(2);
      int32_t error = lastError_;
      if (reference != 0) {
        SheetArea* area = AreaFromReference(reference);
        error = area != nullptr ? area->LastError() : kNoArea;
      }
      const int32_t message = MapErrorNumber(error);
      if (message != 0) {
        ReadPlugInText(text, kErrorMessages, message);
        arguments.SetText(1, text, kMessageTextMax);
      }
      arguments.SetLongResult(message);
      return true;
    }
    case kSetErrorMethod: {
      VUniStr31 name;
      arguments.GetText(1, name);
      SetErrorMethod(name);
      // Installed by the routine, the method hears message numbers.
      if (name.GetLength() > 0) remapErrors_ = 1;
      return true;
    }
    default:
      return false;
  }
}

// --- Areas and windows ------------------------------------------------------------

VPane* SheetPackage::ReferencedWindow(uint32_t reference) {
  auto* instance =
      static_cast<VPane*>(standin::Tokens().Resolve(reference, standin::TokenKind::kPane));
  if (instance == nullptr) return nullptr;
  switch (GetInstanceKind(instance)) {
    case kAreaWindowKind:
    case kDetachedKind:
      return instance;
    case kPrintingKind:
      // The printing view answers for the document window it owns.
      return instance->GetWindow();
    default:
      return nullptr;
  }
}

VDockWindow* SheetPackage::WindowFromReference(uint32_t reference) {
  return dynamic_cast<VDockWindow*>(ReferencedWindow(reference));
}

SheetArea* SheetPackage::AreaFromReference(uint32_t instanceToken) {
  VDockWindow* window = WindowFromReference(instanceToken);
  if (window == nullptr || window->GetWindowId() != SheetArea::kTaloWindowId) return nullptr;
  return dynamic_cast<SheetArea*>(window->GetContentPane());
}

SheetArea& SheetPackage::EnterRoutineArea(RoutineFrame& frame, uint32_t reference,
                                          bool requireTalo) {
  // Any window that shows an area: one of another edition is refused as
  // such (16), not as a reference that names nothing. One cast, straight
  // to the document window.
  auto* window = dynamic_cast<DocumentWindow*>(ReferencedWindow(reference));
  SheetArea* area = window != nullptr ? window->GetArea() : nullptr;
  if (area == nullptr) throw LumoLanguageErrorKind{kNoArea};
  area->SetErrorAndThrow(0);
  // The window showing the area tells its edition: no walk up the area's
  // parents, which costs a routine more than its own work.
  if (requireTalo && window->GetWindowId() != SheetArea::kTaloWindowId) area->RequireTaloMode();
  ++window->runningRoutines;
  frame.document = window;
  frame.window = VPaneGuard(window);
  frame.area = area;
  frame.entered = true;
  return *area;
}

void SheetPackage::LeaveRoutineArea(RoutineFrame& frame) {
  if (!frame.entered) return;
  frame.entered = false;
  if (frame.window.IsAlive()) --frame.document->runningRoutines;
}

VPane* SheetPackage::DoCreatePlugIn(int32_t areaRoutine, void* parameters) {
  if (RoutineOfSelector(areaRoutine) != kSheetAreaRoutine) return nullptr;
  return new DocumentWindow(SheetArea::kTaloWindowId, parameters);
}

// --- Names and paths --------------------------------------------------------------

void SheetPackage::NextUntitledName(VString& out) {
  ReadPlugInText(out, kPackageTexts, kUntitledItem);
  ++untitledCounter_;
  out.AppendNumber(untitledCounter_, 0);
}

void SheetPackage::ResolveDocumentPath(VString& path) {
  VUniHandleString folder;
  folder.Assign(path);
  folder.Keep(1, FolderLength(path));
  if (folder.GetLength() > 0 && VFolderItem(folder).Exists()) return;
  VUniHandleString resolved;
  VHostBridge::GetHostPath(resolved);
  resolved.Keep(1, FolderLength(resolved));
  resolved.Append(path);
  path.Assign(resolved);
}
