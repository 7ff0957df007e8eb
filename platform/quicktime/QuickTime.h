#pragma once

#include <cstdint>
#include <optional>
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

// --- Components, graphics exporters, atom containers and the open dialog ---

/// The graphics exporter component type: 'grex'.
constexpr uint32_t kGraphicsExporterType = 0x67726578;
/// What a dialog answers when the user cancels it.
constexpr int16_t kUserCanceled = -128;
/// A found component or an atom without a match.
constexpr int16_t kNoComponent = -2003;

/// Which components a search matches: 0 in type, subtype or manufacturer
/// matches any; only the flags bits of the mask are compared.
struct ComponentDescription {
  uint32_t type = 0;
  uint32_t subtype = 0;
  uint32_t manufacturer = 0;
  uint32_t flags = 0;
  uint32_t flagsMask = 0;
};

/// The registered component after previous (0: from the first) that
/// matches; 0 when there is none.
Component FindNextComponent(Component previous, const ComponentDescription& looking);
/// The component's description, and its name and information as
/// length-prefixed strings into the memory handles (0 to skip one).
int16_t GetComponentInfo(Component component, ComponentDescription* description, uint32_t name,
                         uint32_t info);
/// An open instance of a found component into *instance.
int16_t OpenComponent(Component component, Component* instance);

/// The exporter's own settings dialog.
int16_t ExporterSettingsDialog(Component exporter);
/// The picture (a memory handle) the exporter writes.
int16_t SetExporterInputPicture(Component exporter, uint32_t picture);
int16_t SetExporterOutputFile(Component exporter, const FileSpec& spec);
int16_t DoExport(Component exporter);
int16_t ExporterDefaultFileTypeAndCreator(Component exporter, uint32_t* fileType,
                                          uint32_t* creator);
/// The default file-name extension as a four-character code.
int16_t ExporterDefaultExtension(Component exporter, uint32_t* extension);

/// The importer's export-image dialog over its data: the user picks a file
/// and format and the image is written; the file into *chosen.
int16_t ImporterExportImageDialog(Component importer, FileSpec* chosen);

/// An atom container (a memory handle) and an atom in it; atom 0 is the
/// container's top level.
using AtomContainer = uint32_t;
using Atom = int32_t;
/// The formats the importer can export to, as a new atom container.
int16_t ImporterExportImageTypeList(Component importer, AtomContainer* list);
int16_t CountChildrenOfType(AtomContainer container, Atom parent, uint32_t type);
/// The index-th (from 1) child of the type; 0 when there is none.
Atom FindChildByIndex(AtomContainer container, Atom parent, uint32_t type, int16_t index);
/// Copies at most maxSize bytes of the atom's data; the size copied into
/// *actualSize.
int16_t CopyAtomData(AtomContainer container, Atom atom, int32_t maxSize, void* data,
                     int32_t* actualSize);
void DisposeAtomContainer(AtomContainer container);

/// The path of a FileSpec into the buffer of size bytes (cut, terminated).
int16_t FileSpecToPath(const FileSpec& spec, char* path, int32_t size);
/// The standard open dialog with preview, over files of the given types:
/// true with the chosen file, false when the user cancels.
bool StandardOpenWithPreview(const uint32_t* types, int16_t typeCount, FileSpec* chosen);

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
/// Components opened and not yet closed.
size_t OpenComponentCount();

/// A registered component: found by FindNextComponent in the order given.
struct ComponentScript {
  ComponentDescription description;
  std::string name;
  std::string info;
  /// What GetComponentInfo answers; not 0 leaves the outputs alone.
  int16_t infoError = 0;
  /// The exporter's defaults once opened.
  uint32_t fileType = 0;
  uint32_t creator = 0;
  uint32_t extension = 0;
};
void ScriptComponents(const std::vector<ComponentScript>& components);

/// The default exporter of a subtype: DoExport answers the error, or writes
/// the image to the output file's host path.
struct ExporterScript {
  int16_t error = 0;
  std::vector<uint8_t> image;
};
void ScriptExporter(uint32_t subtype, const ExporterScript& script);
/// One export done: what the exporter was given.
struct ExportRecord {
  uint32_t subtype = 0;
  bool settingsAsked = false;
  std::string destination;
  std::vector<uint8_t> picture;
};
std::vector<ExportRecord> Exports();

/// An atom of a test-built container.
struct AtomScript {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  std::vector<AtomScript> children;
};
/// The top-level atoms of every importer's export type list.
void ScriptExportTypeList(const std::vector<AtomScript>& atoms);
/// The file the user picks in the export-image dialog; none cancels.
void ScriptExportDialog(const std::optional<std::string>& path);
/// The data handle's bytes when the export-image dialog ran.
std::vector<uint8_t> ExportDialogData();
/// The file the user picks in the open dialog; none cancels.
void ScriptOpenDialog(const std::optional<std::string>& path);
/// The types the last open dialog was limited to.
std::vector<uint32_t> OpenDialogTypes();

}  // namespace hooks
}  // namespace qt
