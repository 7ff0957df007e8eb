#include "entry/NorvoPack.h"

#include <cstring>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/streams/PictureValueMaker.h"
#include "foundation/text/VTextEncoding.h"
#include "graphics/port/VGraphicsModule.h"
#include "host/HostFormatters.h"
#include "host/VHelpTipState.h"
#include "host/VHostBridge.h"
#include "host/VHostCallBlock.h"
#include "host/VHostWatchOwner.h"
#include "panes/TextEditModule.h"
#include "panes/VKeyStroke.h"
#include "panes/menus/MenuModule.h"
#include "platform/core/TokenRegistry.h"
#include "plugin/DockProcessWindowMaker.h"
#include "plugin/VHostDialog.h"
#include "plugin/VPackage.h"
#include "plugin/VTextServiceBridge.h"
#include "routines/SheetPackage.h"
#include "services/FileDialogs.h"
#include "services/QuickTimeServices.h"
#include "services/VClipboard.h"
#include "services/VCursorManager.h"
#include "services/VEnvironment.h"
#include "services/VEnvironmentKeyEvents.h"
#include "services/pictures/NewPictureData.h"
#include "windows/MenuBarModule.h"
#include "windows/VDockProcessWindow.h"

namespace {

// Load-hook reasons: the library is loaded into the process.
constexpr uint32_t kProcessAttach = 1;

// The lowest host version the plug-in runs under.
constexpr uint32_t kLowestHostVersion = 0x673;
// The first plug-in version the host's "xVER" refuses.
constexpr uint32_t kFirstRefusedVersion = 0x06730001;
constexpr uint32_t kVersionType = 0x78564552;  // 'xVER'

// Texts of the refusals, in the plug-in's STR# 12260.
constexpr int16_t kStartupTexts = 12260;
constexpr int16_t kHostTooOldText = 50;
constexpr int16_t kPlugInTooNewText = 51;
// A start-up that ran out of memory refuses without a text: it has none to
// tell, and showing one would need memory too.
constexpr int16_t kNoText = 0;

// -433: byte 8 says whether the module comes up.
constexpr uint8_t kModuleUp = 1;
constexpr uint8_t kModuleDown = 0;

w32::HINSTANCE gModuleInstance = 0;
bool gModuleRegistered = false;

// The package, or the refusal mark after a refused start-up.
VPackage* gPackageReference = nullptr;
VPackage* const kRefusalMark = reinterpret_cast<VPackage*>(~static_cast<uintptr_t>(0));

// The host's call-back as start-up found it: the first announcement goes
// through it before the bridge exists, the last after the bridge is gone.
HostCallBack gStartupCallBack = nullptr;
// Whether the module was announced as up, so that only then is its end.
bool gAnnounced = false;

bool gHeapPassThrough = VBlockHeap::DefaultPassThrough();

std::vector<std::string> gTrace;

void Trace(const char* step) { gTrace.emplace_back(step); }

template <typename Object>
void Destroy(Object*& object, const char* step) {
  delete object;
  object = nullptr;
  Trace(step);
}

bool IsStart(int32_t selector) {
  return selector == kStartNotice || selector == kStartQuietNotice;
}

bool IsStop(int32_t selector) { return selector == kStopNotice || selector == kStopQuietNotice; }

bool HasPackage() { return gPackageReference && gPackageReference != kRefusalMark; }

void Announce(HostCallBack callBack, uint8_t up) {
  if (!callBack) return;
  VHostCallBlock block;
  block.Bytes()[VHostCallBlock::kFirstFlag] = up;
  block.SetU32(VHostCallBlock::kHandle, gModuleInstance);
  callBack(kModuleAnnouncementSelector, &block);
}

// The host hears the module go down with the refusal, so that every up has
// its down; the stop that tears the singletons down still ends with one.
void Refuse(int32_t selector, int16_t text, void** instanceSlot) {
  if (text != kNoText && selector == kStartNotice && gEnvironment)
    gEnvironment->ShowAlertString(GetPlugInResourceFile(), kStartupTexts, text);
  if (gAnnounced) {
    Announce(gStartupCallBack, kModuleDown);
    Trace("announce refusal");
  }
  *instanceSlot = nullptr;
  gPackageReference = kRefusalMark;
  VPackage::SetPackage(nullptr);
}

void DeletePackage() {
  if (!HasPackage()) return;
  VPackage::SetPackage(nullptr);
  delete gPackageReference;
  gPackageReference = nullptr;
}

// The first long of the host's "xVER" for the package, when there is one.
bool ReadPlugInVersionLimit(int16_t id, uint32_t* limit) {
  VResourceFile* hostFile = gHostBridge ? gHostBridge->GetHostFileResources() : nullptr;
  if (!hostFile) return false;
  bool flag = false;
  const ResHandle resource = hostFile->GetResource(kVersionType, id, &flag);
  if (resource == kNoResHandle) return false;
  bool read = false;
  if (hostFile->GetDataSize(resource) >= static_cast<int32_t>(sizeof *limit)) {
    if (const void* data = hostFile->LockData(resource)) {
      std::memcpy(limit, data, sizeof *limit);
      read = true;
    }
    hostFile->UnlockData(resource);
  }
  hostFile->ReleaseResourceHandle(resource);
  return read;
}

// Start-up: false when the host was refused.
bool StartUp(int32_t selector, void* parameters, void** instanceSlot) {
  auto* record = static_cast<uint8_t*>(parameters);
  if (!InitGlobals(record)) {
    Refuse(selector, kNoText, instanceSlot);
    return false;
  }

  if ((gHostBridge->GetHostVersion() & 0xFFFF) < kLowestHostVersion) {
    Refuse(selector, kHostTooOldText, instanceSlot);
    return false;
  }

  auto* package = new SheetPackage(record);
  gPackageReference = package;
  VPackage::SetPackage(package);
  if (!package->IsComplete()) {
    DeletePackage();
    Refuse(selector, kNoText, instanceSlot);
    return false;
  }
  package->Startup();
  *instanceSlot = package;

  uint32_t limit = 0;
  if (ReadPlugInVersionLimit(static_cast<int16_t>(package->GetResourceID()), &limit) &&
      limit >= kFirstRefusedVersion) {
    DeletePackage();
    Refuse(selector, kPlugInTooNewText, instanceSlot);
    return false;
  }
  return true;
}

// The environment's key events: the host's queue through the bridge, made
// into key strokes of the panes.
class HostKeyEvents : public VEnvironmentKeyEvents {
 public:
  bool EventAvailable(int32_t mask, tbport::ToolboxEventRecord& event) override {
    return VHostBridge::EventAvailable(mask, event.Bytes());
  }
  bool GetNextEvent(int32_t mask, tbport::ToolboxEventRecord& event) override {
    return VHostBridge::GetNextEvent(mask, event.Bytes(), 0) != 0;
  }
  VKeyStroke* NewKeyStroke(const tbport::ToolboxEventRecord& event) override {
    return new VKeyStroke(event);
  }
};

HostKeyEvents gHostKeyEvents;

}  // namespace

bool DllMain(w32::HINSTANCE module, uint32_t, void*) {
  gModuleInstance = module;
  return true;
}

void LoadPlugInModule() {
  static int anchor = 0;
  if (!gModuleRegistered) {
    gModuleRegistered = true;
    DllMain(standin::Tokens().Issue(standin::TokenKind::kModuleInstance, &anchor), kProcessAttach,
            nullptr);
    VHostWatchOwner::RegisterCallBack();
    VHostDialog::RegisterCallBacks();
    // The edit call-back's token is issued once, for the library's life.
    VTextServiceBridge::GetCallBackToken();
  }
}

w32::HINSTANCE GetModuleInstance() { return gModuleInstance; }

const std::vector<std::string>& GetLifeCycleTrace() { return gTrace; }

void ClearLifeCycleTrace() { gTrace.clear(); }

bool InitGlobals(uint8_t* parameters) {
  // Only the latest run is kept, or the trace would grow with every start.
  gTrace.clear();
  gStartupCallBack = VHostBridge::CallBackFromRecord(parameters);
  // The host hears of the module before anything is built.
  Announce(gStartupCallBack, kModuleUp);
  gAnnounced = gStartupCallBack != nullptr;
  Trace("announce up");

  // Neither can come from the block heap: the heap cannot make itself, and
  // the memory manager lives beside it.
  gBlockHeap = new VBlockHeap(gHeapPassThrough);
  Trace("block heap");
  gMemoryManager = new VGlobalMemoryManager();
  Trace("memory manager");
  // Streams read picture values from here on; the bridge and the
  // environment install themselves for strings and values as they are made.
  SetPictureValueMaker(&MakePictureValue);
  // Only the user's language may be missing: the fallback has every table
  // unless memory ran out.
  InitTextEncoding();
  Trace("text encoding");
  if (!gTextEncoding->HasEveryTable()) return false;
  gHostBridge = new VHostBridge(parameters);
  VHostBridge::InstallPictureConversions();
  SetEnvironmentKeyEvents(&gHostKeyEvents);
  Trace("host bridge");

  gEnvironment = new VEnvironment();
  Trace("environment");
  const bool mapLoaded = gEnvironment->LoadFileTypeMap();
  Trace("file-type map");
  if (!mapLoaded) return false;
  const bool fontsLoaded = gEnvironment->LoadFontsAndPrinter();
  Trace("fonts and printer");
  if (!fontsLoaded) return false;
  gCursorManager = new VCursorManager();
  Trace("cursor manager");
  gHelpTipState = new VHelpTipState();
  Trace("help tips");
  gClipboard = new VClipboard();
  Trace("clipboard");

  InitGraphics();
  Trace("InitGraphics");
  const bool menusReady = MenuModuleInit();
  Trace("MenuModuleInit");
  if (!menusReady) return false;
  MenuBarModuleInit();
  Trace("MenuBarModuleInit");
  // Dock hosts make their floating bars' process window through it.
  SetDockProcessWindowMaker(&MakeDockProcessWindow);
  TextEditModuleInit();
  Trace("TextEditModuleInit");
  InitFileDialogs();
  Trace("InitFileDialogs");
  QuickTimeInit();
  Trace("QuickTimeInit");
  return true;
}

void SetStartupHeapPassThrough(bool passThrough) { gHeapPassThrough = passThrough; }

void TeardownGlobals() {
  if (!gBlockHeap) return;

  QuickTimeTeardown();
  Trace("QuickTimeTeardown");
  TextEditModuleTeardown();
  Trace("TextEditModuleTeardown");
  SetDockProcessWindowMaker(nullptr);
  MenuBarModuleTeardown();
  Trace("MenuBarModuleTeardown");
  MenuModuleTeardown();
  Trace("MenuModuleTeardown");
  ReleaseGraphics();
  Trace("ReleaseGraphics");
  // The formatting routines the host lent are the bridge's to give back.
  ReleaseHostFormatters();
  Trace("host formatters");

  Destroy(gClipboard, "delete clipboard");
  Destroy(gHelpTipState, "delete help tips");
  Destroy(gCursorManager, "delete cursor manager");
  if (GetEnvironmentKeyEvents() == &gHostKeyEvents) SetEnvironmentKeyEvents(nullptr);
  VHostBridge::RemovePictureConversions();
  Destroy(gHostBridge, "delete host bridge");
  Destroy(gEnvironment, "delete environment");
  Destroy(gTextEncoding, "delete text encoding");
  SetPictureValueMaker(nullptr);
  Destroy(gMemoryManager, "delete memory manager");

  gBlockHeap->ReleaseAll();
  delete gBlockHeap;
  gBlockHeap = nullptr;
  Trace("release block heap");

  if (!gAnnounced) return;
  gAnnounced = false;
  Announce(gStartupCallBack, kModuleDown);
  Trace("announce down");
}

void NorvoPack(int32_t selector, void* parameters, void** instanceSlot, int32_t* result) {
  if (!instanceSlot) return;

  if (*instanceSlot == nullptr && IsStart(selector)) {
    // A start while the singletons exist (after a refusal, or while
    // running) first ends what is there.
    if (gBlockHeap) {
      DeletePackage();
      gPackageReference = nullptr;
      TeardownGlobals();
    }
    if (!StartUp(selector, parameters, instanceSlot)) return;
  }

  if (HasPackage() && *instanceSlot == gPackageReference) {
    gPackageReference->Dispatch(selector, parameters, result);
    // The start-up notice opens the preferences file: a package that ran
    // out of memory there refuses the host as one that did in InitGlobals.
    if (IsStart(selector) && !gPackageReference->IsComplete()) {
      DeletePackage();
      Refuse(selector, kNoText, instanceSlot);
    }
  }

  if (IsStop(selector)) {
    // The package goes whatever the slot holds: it is the plug-in's own.
    DeletePackage();
    *instanceSlot = nullptr;
    gPackageReference = nullptr;
    TeardownGlobals();
  }
}
