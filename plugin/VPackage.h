#pragma once

#include <array>
#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/resources/VResourceSwapper.h"
#include "foundation/strings/VUniStr.h"
#include "host/VPackageIdentity.h"

class VMacResourceFile;
class VPane;
class VResourceFile;
class VString;

/// The host's notices: the negative selectors of the entry point. They share
/// numbers with call-back selectors (host/VHostBridge.h) but are another
/// namespace of the host interface.
enum HostNotice : int32_t {
  kStartNotice = -1,
  kStopNotice = -2,
  kNotice3 = -3,
  kNotice4 = -4,  // with 1: the detached windows close
  kStartQuietNotice = -200,
  kNotice201 = -201,
  kNotice202 = -202,
  kNotice205 = -205,
  kNotice206 = -206,
  kNotice207 = -207,
  kStopQuietNotice = -220,
};

/// The record that notices -205, -206 and -207 address: i32 at 0, i16 at 4
/// and i32 at 6, in the machine's order (the last one misaligned).
enum NoticeRecordField : int32_t {
  kNoticeFirstLong = 0,
  kNoticeShort = 4,
  kNoticeSecondLong = 6,
  kNoticeRecordSize = 10,
};

/// The kinds of area instances, by the package's list they are in.
enum InstanceKind : int32_t {
  kNoInstance = 0,
  kDesignKind = 1,
  kAreaWindowKind = 2,
  kDetachedKind = 3,  // receives no area events
  kOutputKind = 4,
  kPrintingKind = 5,
};

/// The framework's plug-in package: the one object that stands for the
/// plug-in while it runs. It sends every call of the entry point where it
/// belongs, knows its name, resource id and area routines, keeps the
/// preferences file up to date and shares resource files of the host's
/// preferences folder among the windows that ask for them.
class VPackage : public VStreamable, public VPackageIdentity, public VResourceSwapper {
 public:
  /// Reads the package's name, resource id and area routines from the
  /// plug-in's resource file (VPackage::GetResourceFile), and answers the
  /// host's interface level in the start-up record (host memory: i16 at 0,
  /// i32 at 16, the machine's order). The record may be null (no answer).
  explicit VPackage(uint8_t* startupRecord = nullptr);
  /// Deletes the preferences file, the area-routine table and the shared
  /// files; the instances in the lists are not deleted (they delete
  /// themselves).
  ~VPackage() override;

  VPackage(const VPackage&) = delete;
  VPackage& operator=(const VPackage&) = delete;

  // Slots, in the order the system's packages rely on.

  virtual bool Startup();
  virtual void Shutdown();
  /// A language routine (not a notice, not an area routine); the framework
  /// does nothing.
  virtual void CallRoutine(int32_t selector, void* parameters, int32_t* result);
  // The creators receive the area routine's number; null when they make
  // nothing.
  virtual VPane* DoCreatePlugIn(int32_t areaRoutine, void* parameters);
  virtual VPane* DoCreateDesignPlugIn(int32_t areaRoutine, void* parameters);
  virtual VPane* DoCreateOutputPlugIn(int32_t areaRoutine, void* parameters);
  virtual VPane* DoCreatePrintingPlugIn(int32_t areaRoutine, void* parameters);
  virtual int16_t GetPlugInToolIconID(int32_t areaRoutine);
  /// After notice -4 with 1 closed that many detached windows.
  virtual void AfterCloseDetachedWindows(int32_t closed);
  virtual void DoNotice206(int32_t first, int16_t second, int32_t value, int32_t third);
  /// True when the package answers; then the answer goes to the result cell
  /// and extra into the record.
  virtual bool AnswerNotice205(int32_t first, int16_t second, int32_t* answer, int32_t* extra);
  virtual void DoNotice207(int32_t first, int16_t second, int32_t value, int32_t third);
  virtual void DoNotice201();
  virtual void DoNotice202();
  virtual void DoNotice3(int32_t value);
  virtual void DoNotice4(int32_t value);
  /// Converts in place a resource type that SwapRsrcProc does not know; true
  /// when it did. The framework's package knows none: false, data untouched.
  /// The last slot: SwapRsrcProc calls it while start-up has installed the
  /// package as the resource swapper.
  bool SwapResource(uint32_t direction, uint32_t type, int32_t size, void* data) override;

  /// Every call after start-up. The porting layer's current port and device
  /// are the same afterwards, whatever the call did.
  void Dispatch(int32_t selector, void* parameters, int32_t* result);
  void HandleHostSelector(int32_t selector, void* parameters, int32_t* result);
  /// True when the selector's low 16 bits name an area routine.
  bool IsAreaRoutine(int32_t selector) const;
  /// The routine number a selector names: its low 16 bits. Creators and
  /// the tool icon match area routines by it.
  static int32_t RoutineOfSelector(int32_t selector);

  // Area events (parameters: the host's area block, see
  // plugin/VHostAreaBlock.h). One instance per area: made on 16 and 602,
  // fed every later event through the slot, deleted on 17 and 606; design
  // events run a temporary design instance; 604 answers the tool icon.

  /// An area routine's event; the result cell is not used.
  void DispatchAreaEvent(int32_t selector, void* parameters, int32_t* result);
  /// Delivers to an area window, first telling windows that lose or gain
  /// the focus with events of their own (22 and 21).
  void SendToAreaWindow(VPane* instance, void* parameters);
  void SendToDesignInstance(VPane* instance, void* parameters);
  void SendToOutputInstance(VPane* instance, void* parameters);
  void SendToPrintingInstance(VPane* instance, void* parameters);

  /// False when memory ran out while construction read the package's
  /// resources, or while the start-up notice opened the preferences file:
  /// the package then lacks what the plug-in's file holds for it.
  bool IsComplete() const { return complete_; }

  int32_t GetResourceID() const override { return resourceId_; }
  VUniStr255& GetName() { return name_; }
  /// Notices -201 received less notices -202 received.
  int32_t GetNoticeBalance() const { return noticeBalance_; }

  /// The preferences file, opened first when none is; null when it cannot
  /// be opened (the next call tries again).
  VResourceFile* GetPreferencesFile();
  /// Opens "<name> Prefs" in the host's preferences folder, creating it
  /// when missing, and brings it up to the plug-in's "XPRF" (see the .cpp).
  /// A file already open is closed first. False when memory ran out; a
  /// folder the host does not give or a file that does not open is no such
  /// failure (the next GetPreferencesFile tries again).
  bool OpenPreferencesFile();

  /// The resource file shared under the key, opened from the folder of the
  /// host's preferences folder on first use; null when it cannot be opened.
  /// Each acquisition is matched by one release.
  VResourceFile* AcquireSharedResourceFile(int16_t key, VString& folderName);
  /// Closes the file after its last release; null and unknown files are
  /// ignored.
  void ReleaseSharedResourceFile(VResourceFile* file);
  /// The resource file named by the host's first text in that folder of the
  /// host's preferences folder (both made when missing); the caller's, or
  /// null.
  VResourceFile* OpenFolderResourceFile(VString& folderName);

  // The instance lists: the instances enter and leave them themselves.
  // Kinds: 1 design, 2 area window, 3 detached window, 4 output, 5 printing.

  /// The kind of the instance by the list it is in; 0 for none.
  int32_t GetInstanceKind(VPane* instance);
  void AddAreaWindow(VPane* window);
  /// Also forgets the focused area window when it is that window.
  void RemoveAreaWindow(VPane* window);
  void AddDesignInstance(VPane* instance);
  void RemoveDesignInstance(VPane* instance);
  void AddDetachedWindow(VPane* window);
  void RemoveDetachedWindow(VPane* window);
  void AddOutputInstance(VPane* instance);
  void RemoveOutputInstance(VPane* instance);
  void AddPrintingInstance(VPane* instance);
  void RemovePrintingInstance(VPane* instance);

  /// The process-wide package object, or null before start-up makes one.
  static VPackage* GetPackage();
  /// Registers the package object (not owned), also as the package the
  /// host bridge names in its process calls and as the swapper of the
  /// resource types SwapRsrcProc does not know; null forgets it.
  static void SetPackage(VPackage* package);

  /// The plug-in's own resource file, or null until the host bridge sets it
  /// (foundation/resources/PlugInResourceFile.h keeps it).
  static VResourceFile* GetResourceFile();
  /// Sets the plug-in's resource file (not owned); null forgets it.
  static void SetResourceFile(VResourceFile* file);

 private:
  class SharedFile;

  // False when memory ran out.
  bool ReadPackageResource();
  bool ReadAreaRoutines();
  void CloseDetachedWindows(int32_t value);
  void OpenArea(int32_t selector, void* parameters, uint8_t* event);
  void RunDesignInstance(int32_t selector, void* parameters, bool kept);
  void AnswerToolIcon(int32_t selector, uint8_t* event);
  void SendToInstanceInSlot(void* parameters, bool closing);
  /// Sends the window an event of the code alone, with its own token in
  /// the slot; the host's block is as it was afterwards.
  void SendFocusEvent(VPane* window, uint16_t code, void* parameters);
  void HandleNotice205(uint8_t* record, int32_t* result);
  void ClosePreferencesFile();
  /// Refreshes the preferences file from the plug-in's "XPRF" when its own
  /// is missing or older; false when memory ran out.
  bool RefreshPreferences();
  bool CopyPreferenceEntry(const uint8_t* entry);
  SharedFile* FindSharedFile(int16_t key);
  /// Every list of instances the package keeps.
  std::array<PointerList*, 5> InstanceLists() {
    return {&areaWindows_, &designInstances_, &detachedWindows_, &outputInstances_,
            &printingInstances_};
  }

  int32_t resourceId_ = 0;
  VUniStr255 name_;
  VPane* focusedAreaWindow_ = nullptr;
  PointerList sharedFiles_;
  PointerList areaWindows_;
  PointerList designInstances_;
  PointerList detachedWindows_;
  PointerList outputInstances_;
  PointerList printingInstances_;
  /// Ascending, ended by 0; from the global memory manager. Null for none.
  int16_t* areaRoutines_ = nullptr;
  VResourceFile* plugInFile_ = nullptr;
  VMacResourceFile* preferencesFile_ = nullptr;
  int32_t noticeBalance_ = 0;
  bool complete_ = true;
};
