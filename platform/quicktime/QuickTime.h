#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The client layer through which the framework reaches QuickTime, named by
// role. QuickTime is optional: the layer loads its library at run time, and
// while there is none every call answers kQuickTimeMissing. Here QuickTime is
// absent unless a test installs a stand-in for it.
namespace qt {

/// What every call answers while there is no library to forward to: while
/// QuickTime is absent, and for a present one until its library is started.
constexpr int16_t kQuickTimeMissing = -2095;
/// The attribute query's answer for a selector it does not know.
constexpr int16_t kUnknownSelector = -5551;
/// The attribute selector whose answer is QuickTime's version: 'qtim'.
constexpr uint32_t kVersionSelector = 0x7174696D;

/// Starts the library; 0 when it runs.
int16_t StartLibrary(int32_t flags);
/// Starts the movie toolbox; 0 when it runs.
int16_t StartMovieToolbox();
/// Answers the attribute of the selector in *response; 0 when it did.
int16_t QueryAttribute(uint32_t selector, int32_t* response);
void EndMovieToolbox();
void EndLibrary();

// --- Memory handles ---
// QuickTime's relocatable memory: 32-bit handle numbers, 0 meaning none.
// Each call leaves its error for LastMemoryError: 0, kMemoryFull,
// kBadHandle, or kHandleLocked for a resize of a locked handle.

/// No memory for the request.
constexpr int16_t kMemoryFull = -108;
/// A handle that is not QuickTime's (or 0).
constexpr int16_t kBadHandle = -109;
/// A locked handle cannot change size here (its bytes must stay put).
constexpr int16_t kHandleLocked = -117;

/// A new handle of the size, its bytes zero; 0 when it cannot be had.
uint32_t NewMemoryHandle(int32_t size);
/// The handle's size; 0 for none.
int32_t MemoryHandleSize(uint32_t handle);
/// Changes the size, keeping the bytes that remain; new bytes are zero.
void SetMemoryHandleSize(uint32_t handle, int32_t size);
/// The handle's bytes, pinned until as many unlocks; null for none.
uint8_t* LockMemoryHandle(uint32_t handle);
void UnlockMemoryHandle(uint32_t handle);
void DisposeMemoryHandle(uint32_t handle);
/// A new handle with a copy of the bytes into *handle; answers the error.
int16_t DuplicateMemoryHandle(uint32_t* handle);
/// The error of the last memory call (kQuickTimeMissing while absent).
int16_t LastMemoryError();

// --- Files and graphics importers ---

/// How QuickTime names a file.
struct FileSpec {
  std::string path;
};

/// A component (importer) number; 0 meaning none.
using Component = uint32_t;

/// The graphics importer component type: 'grip'.
constexpr uint32_t kGraphicsImporterType = 0x67726970;
/// What the stand-in answers when no importer is known for a file or type.
constexpr int16_t kNoImporter = -2000;

/// The FileSpec of a path in the Windows character set; an empty path
/// names nothing (kNoFile).
int16_t PathToFileSpec(const char* path, FileSpec* spec);
constexpr int16_t kNoFile = -43;
/// An importer for the file into *importer.
int16_t GraphicsImporterForFile(const FileSpec& spec, Component* importer);
/// The default component of the type and subtype into *component.
int16_t OpenDefaultComponent(uint32_t type, uint32_t subtype, Component* component);
/// Points the importer at the bytes of a memory handle.
int16_t SetImporterDataHandle(Component importer, uint32_t data);
/// The importer's image as a new QuickTime picture (a memory handle with a
/// big-endian PICT) into *picture.
int16_t ImporterPicture(Component importer, uint32_t* picture);
int16_t CloseComponent(Component component);

/// Controls of the stand-in, for tests.
namespace hooks {

/// A QuickTime that is there.
struct StandIn {
  /// Answered for kVersionSelector.
  int32_t version = 0;
  /// What StartLibrary and StartMovieToolbox answer; 0 lets them start.
  int16_t libraryStatus = 0;
  int16_t movieToolboxStatus = 0;
};

/// The calls of the layer, in the order made.
enum class Call {
  kStartLibrary,
  kStartMovieToolbox,
  kQueryAttribute,
  kEndMovieToolbox,
  kEndLibrary,
  kGraphicsImporterForFile,
  kOpenDefaultComponent,
  kSetImporterDataHandle,
  kImporterPicture,
  kCloseComponent,
};

/// Makes QuickTime present from now on; nothing runs yet.
void InstallStandIn(const StandIn& standIn);
/// QuickTime absent, nothing running, the log and flags cleared.
void RemoveStandIn();
/// Every call since the stand-in was installed or removed.
std::vector<Call> Calls();
/// The flags of the last StartLibrary call; -1 before any.
int32_t LastLibraryFlags();
bool LibraryRunning();
bool MovieToolboxRunning();

/// What an importer answers: the error when it is not 0, else the picture's
/// bytes (a big-endian PICT) as the importer's image.
struct ImporterScript {
  int16_t error = 0;
  std::vector<uint8_t> picture;
};
/// The importer for a file at this path (the importer is found, then gives
/// the picture; an error is answered when the importer is asked for).
void ScriptFileImporter(const std::string& path, const ImporterScript& script);
/// The default importer of this file type, for data handles: the error is
/// answered when its image is asked for.
void ScriptDataImporter(uint32_t fileType, const ImporterScript& script);
/// Memory handles not yet disposed of.
size_t LiveHandleCount();
/// The nth memory allocation from now (1 = the next) fails with kMemoryFull;
/// 0 lets them all succeed.
void FailAllocation(int64_t nth);
/// Importers opened and not yet closed.
size_t OpenComponentCount();

}  // namespace hooks
}  // namespace qt
