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


// --- Compression, picture files and drawing ---

/// The standard compression dialog's component type and image subtype:
/// 'scdi' and 'imag'.
constexpr uint32_t kCompressionDialogType = 0x73636469;
constexpr uint32_t kImageCompressionSubtype = 0x696D6167;
/// The dialog's spatial settings selector: 'sptl'.
constexpr uint32_t kSpatialSettings = 0x7370746C;
/// The size of the spatial settings record, in QuickTime's layout.
constexpr int32_t kSpatialSettingsSize = 14;
/// What the progress routine answers to stop an operation.
constexpr int16_t kProgressCancelled = -8967;

/// A rectangle of QuickTime's: top, left, bottom, right.
struct QtRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};

/// The progress routine QuickTime calls during long operations: message 0
/// opens, 1 updates, 2 closes; the fraction is done out of 65536; the
/// reference is the caller's. Not 0 stops the operation.
using ProgressProc = int16_t (*)(int16_t message, int32_t fraction, int32_t reference);

/// The dialog's test image (a QuickTime picture, 0 for none), its rectangle
/// and flags.
int16_t SetDialogTestImage(Component dialog, uint32_t picture, const QtRect& rect,
                           int16_t flags);
/// Gives the dialog information of the selector (kSpatialSettingsSize bytes
/// for kSpatialSettings).
int16_t SetDialogInfo(Component dialog, uint32_t selector, const void* data);
int16_t GetDialogInfo(Component dialog, uint32_t selector, void* data);
/// Runs the dialog: 0 when the user confirms, kUserCanceled when not.
int16_t RunDialog(Component dialog);

/// Compresses the source picture into the destination picture (memory
/// handles) with the quality and codec type.
int16_t CompressPicture(uint32_t source, uint32_t destination, int32_t quality,
                        uint32_t codecType);

/// Opens the file's data for reading (permission 1) or reading and writing
/// (3); the reference into *reference.
int16_t OpenDataFork(const FileSpec& spec, int8_t permission, int16_t* reference);
int16_t CloseFile(int16_t reference);
/// Compresses the picture file open as source into the file open as
/// destination (the same reference compresses in place).
int16_t CompressPictureFile(int16_t source, int16_t destination, int16_t depth,
                            uint32_t colorTable, int32_t quality, int16_t option1,
                            int16_t option2, ProgressProc progress, int32_t reference,
                            uint32_t codecType, Component compressor);
/// The short form: quality and codec type only.
int16_t CompressPictureFileSimple(int16_t source, int16_t destination, int32_t quality,
                                  uint32_t codecType);
/// The picture-file operation over an open picture file and a picture.
int16_t PictureFileOperation(int16_t file, int16_t option, uint32_t picture,
                             ProgressProc progress, int32_t reference);

/// A QuickTime port: a 32-bit number, 0 meaning none.
using Port = uint32_t;
/// A QuickTime region: a 32-bit number, 0 meaning none.
using Region = uint32_t;

/// Associates a new port with the native window; 0 when none can be made.
Port MakePortAssociation(uint32_t window);
/// The port associated with the window; 0 for none.
Port PortFromWindow(uint32_t window);
void DestroyPortAssociation(Port port);
/// A QuickTime region of the Windows region's extent; 0 when none.
Region RegionFromWindowsRegion(uint32_t region);
void DisposeRegion(Region region);
void SetGraphicsWorld(Port port);
void SetClip(Region region);
/// Draws the picture (a memory handle) into the rectangle of the current
/// graphics world; answers the error.
int16_t DrawPicture(uint32_t picture, const QtRect& rect);
/// The picture rendered as a packed device-independent bitmap in a new
/// global memory block (the caller's); 0 when it cannot be rendered.
uintptr_t PictureToDib(uint32_t picture);

/// A 3 x 3 matrix of 32-bit fixed-point numbers.
struct Matrix {
  int32_t m[3][3] = {};
};
/// 0 for the identity and translations, more for what scales or turns.
int16_t MatrixType(const Matrix& matrix);
void TranslateMatrix(Matrix* matrix, int32_t dx, int32_t dy);
/// Maps the rectangle from onto the rectangle to.
void MapMatrix(Matrix* matrix, const QtRect& from, const QtRect& to);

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
  /// When not empty, the name handle's bytes as they are, length byte
  /// included: a damaged name, whose length byte may claim more.
  std::vector<uint8_t> nameBytes;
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


/// The standard compression dialog: confirmed with the settings (the
/// dialog's 'sptl' bytes) or cancelled. Without a script the component
/// cannot be opened.
struct CompressionDialogScript {
  bool confirm = true;
  std::vector<uint8_t> settings;
};
void ScriptCompressionDialog(const std::optional<CompressionDialogScript>& script);
/// What the dialog was last given.
struct CompressionDialogRecord {
  std::vector<uint8_t> settingsGiven;
  uint32_t testImage = 0;
  QtRect testRect;
  int16_t testFlags = 0;
  bool ran = false;
};
CompressionDialogRecord LastCompressionDialog();

/// The compressor: CompressPicture answers the error, or puts the picture
/// into the destination; CompressPictureFile (either form) answers the
/// error, or writes the file (a whole PICT file) over the destination.
struct CompressorScript {
  int16_t error = 0;
  std::vector<uint8_t> picture;
  std::vector<uint8_t> file;
};
void ScriptCompressor(const CompressorScript& script);
/// One compression: what the compressor was given.
struct CompressionRecord {
  bool simple = false;
  /// The pictures of CompressPicture.
  uint32_t sourcePicture = 0;
  uint32_t destinationPicture = 0;
  std::string source;
  std::string destination;
  int16_t depth = 0;
  int32_t quality = 0;
  uint32_t codecType = 0;
  Component compressor = 0;
  ProgressProc progress = nullptr;
  int32_t reference = 0;
};
std::vector<CompressionRecord> Compressions();
/// Files whose data are open now.
size_t OpenFileCount();

/// What the picture-file operation answers; it logs the file's path.
void ScriptPictureFileOperation(int16_t status);
struct PictureFileRecord {
  std::string path;
  int16_t option = 0;
  uint32_t picture = 0;
  ProgressProc progress = nullptr;
  int32_t reference = 0;
};
std::vector<PictureFileRecord> PictureFileOperations();

/// The drawing calls, in order.
enum class DrawCall {
  kMakePort,
  kFindPort,
  kEndPort,
  kRegion,
  kDisposeRegion,
  kSetGraphicsWorld,
  kSetClip,
  kDrawPicture,
  kPictureToDib,
  kMatrixType,
  kTranslateMatrix,
  kMapMatrix,
};
std::vector<DrawCall> DrawCalls();
/// What DrawPicture answers.
void ScriptDrawResult(int16_t result);
/// One DrawPicture: the picture's bytes and the rectangle.
struct DrawRecord {
  std::vector<uint8_t> picture;
  QtRect rect;
  Region clip = 0;
  Port world = 0;
  /// The porting layer's current port was recording a picture.
  bool portRecording = false;
};
std::vector<DrawRecord> Drawings();
/// The packed DIB PictureToDib answers (in a new global block); empty
/// gives none. Each call records the picture's bytes.
void ScriptDib(const std::vector<uint8_t>& dib);
std::vector<std::vector<uint8_t>> RenderedPictures();
/// What MatrixType answers.
void ScriptMatrixType(int16_t type);
/// Port associations and QuickTime regions still alive.
size_t LivePortCount();
size_t LiveRegionCount();

}  // namespace hooks
}  // namespace qt
