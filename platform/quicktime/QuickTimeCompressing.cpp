/*
 * Simulates QuickTime's compression dialog, picture compressor, open files and drawing by keeping
 * tables of numbered objects and logs of calls in the shared QuickTimeState. Tests set the answers
 * through the Script functions, the client calls run against them, and the remaining hooks hand
 * back copies of what was logged. An object must be made before it is used: a dialog by
 * OpenCompressionDialog, a file reference by OpenDataFork. SetGraphicsWorld and SetClip only store
 * a number, which the next DrawPicture records. The mutex is not recursive, so the helpers that
 * take the state by reference do not lock and rely on their caller holding it.
 */
#include <cstring>
#include <fstream>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/Pictures.h"
#include "platform/quicktime/QuickTime.h"
#include "platform/quicktime/QuickTimePrivate.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/GlobalMemory.h"

// The compression dialog, the compressor, open files, the picture-file
// operation and drawing of the stand-in. Scripted, not a codec: each role
// records what it was given and answers what the test set. Like the other
// roles, each answers kQuickTimeMissing (or nothing) until the library has
// been started.
namespace qt {
namespace {

using Lock = std::lock_guard<std::mutex>;

constexpr int32_t kFixedOne = 0x10000;

// The pointer leads into the dialogs table itself, so writes through it change the stored record.
// Use it only while the mutex is held and the entry exists.
hooks::CompressionDialogRecord* Dialog(QuickTimeState& s, Component dialog) {
  const auto found = s.dialogs.find(dialog);
  return found == s.dialogs.end() ? nullptr : &found->second;
}

// Writes the bytes over the file at the QuickTime path.
int16_t WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const auto host = w32::HostPathOf(path);
  if (!host) return kNoFile;
  // Truncating matters when the new bytes are fewer than the old ones: without it the tail of the
  // old file would remain. If the open fails, the write does nothing and the stream stays failed,
  // so the one test at the end covers both.
  std::ofstream out(*host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : kNoFile;
}

// Shared end of both picture-file forms: the caller fills in the settings, and this adds the two
// paths. Source and destination may be the same reference, since both lookups then find the same
// entry.
int16_t CompressFile(hooks::CompressionRecord record, int16_t source, int16_t destination) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto from = s.files.find(source);
  const auto to = s.files.find(destination);
  if (from == s.files.end() || to == s.files.end()) return kNoFile;
  record.source = from->second;
  record.destination = to->second;
  // Logged after the references are checked but before the scripted error, so a bad reference
  // leaves no record while a scripted failure does. On that failure the destination file is left
  // as it was.
  s.compressions.push_back(record);
  if (s.compressor.error != 0) return s.compressor.error;
  return WriteHostFile(to->second, s.compressor.file);
}

void Log(QuickTimeState& s, hooks::DrawCall call) { s.drawCalls.push_back(call); }

}  // namespace

// Returns this part of the state to its defaults. The caller must hold the mutex. Port and region
// numbers restart at 1 because 0 means none.
void ClearCompressing(QuickTimeState& s) {
  s.dialogScript.reset();
  s.dialogs.clear();
  s.lastDialog = {};
  s.compressor = {};
  s.compressions.clear();
  s.files.clear();
  s.nextFile = 1;
  s.pictureFileStatus = 0;
  s.pictureFileOperations.clear();
  s.drawCalls.clear();
  s.drawResult = 0;
  s.drawings.clear();
  s.dib.clear();
  s.rendered.clear();
  s.matrixType = 0;
  s.ports.clear();
  s.nextPort = 1;
  s.regions.clear();
  s.nextRegion = 1;
  s.world = 0;
  s.clip = 0;
}

// Takes its number from nextComponent. The caller holds the mutex, and on failure *component is
// not written.
int16_t OpenCompressionDialog(QuickTimeState& s, uint32_t subtype, Component* component) {
  if (subtype != kImageCompressionSubtype || !s.dialogScript) return kNoComponent;
  *component = s.nextComponent++;
  // The empty record is what makes the number valid for Dialog, and so for the dialog calls below.
  s.dialogs[*component] = {};
  return 0;
}

int16_t SetDialogTestImage(Component dialog, uint32_t picture, const QtRect& rect,
                           int16_t flags) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  hooks::CompressionDialogRecord* record = Dialog(s, dialog);
  if (!record) return kNoComponent;
  record->testImage = picture;
  record->testRect = rect;
  record->testFlags = flags;
  return 0;
}

int16_t SetDialogInfo(Component dialog, uint32_t selector, const void* data) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  hooks::CompressionDialogRecord* record = Dialog(s, dialog);
  if (!record) return kNoComponent;
  if (selector != kSpatialSettings) return kUnknownSelector;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Copies exactly 14 bytes whatever the caller's record holds, so data must point to at least
  // that many.
  record->settingsGiven.assign(bytes, bytes + kSpatialSettingsSize);
  return 0;
}

int16_t GetDialogInfo(Component dialog, uint32_t selector, void* data) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  hooks::CompressionDialogRecord* record = Dialog(s, dialog);
  if (!record) return kNoComponent;
  if (selector != kSpatialSettings) return kUnknownSelector;
  // The answer comes from the test's script, not from settingsGiven, so settings passed to
  // SetDialogInfo are not read back here.
  std::vector<uint8_t> settings = s.dialogScript->settings;
  // Brings the script to the record's fixed size, so the copy fills exactly 14 bytes of the
  // caller's buffer. A script of 6 bytes is followed by 8 zeros, and one of 20 loses its last 6.
  settings.resize(kSpatialSettingsSize);
  std::memcpy(data, settings.data(), settings.size());
  return 0;
}

int16_t RunDialog(Component dialog) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  hooks::CompressionDialogRecord* record = Dialog(s, dialog);
  if (!record) return kNoComponent;
  // Set before the copy below, so that LastCompressionDialog shows the dialog as run. The copy is
  // a snapshot, taken on cancel as well: later changes to this dialog show there only after
  // another run.
  record->ran = true;
  s.lastDialog = *record;
  return s.dialogScript->confirm ? 0 : kUserCanceled;
}

int16_t CompressPicture(uint32_t source, uint32_t destination, int32_t quality,
                        uint32_t codecType) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  // Both handles are checked first because the indexing further down would create a block for an
  // unknown destination.
  if (s.blocks.count(source) == 0 || s.blocks.count(destination) == 0) return kBadHandle;
  hooks::CompressionRecord record;
  record.sourcePicture = source;
  record.destinationPicture = destination;
  record.quality = quality;
  record.codecType = codecType;
  s.compressions.push_back(record);
  if (s.compressor.error != 0) return s.compressor.error;
  // Replaces the destination's contents under the same handle number, so its size becomes that of
  // the scripted picture.
  s.blocks[destination].bytes = s.compressor.picture;
  return 0;
}

int16_t OpenDataFork(const FileSpec& spec, int8_t permission, int16_t* reference) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto host = w32::HostPathOf(spec.path);
  // Only permission 1 needs a file that can be opened now. With permission 3 a path to a file that
  // does not exist yet is accepted, and WriteHostFile can create it later.
  if (!host || (permission == 1 && !std::ifstream(*host))) return kNoFile;
  *reference = s.nextFile++;
  // Only the path is kept, with no host file held open, so CompressFile can rewrite the file while
  // its reference is still in use.
  s.files[*reference] = spec.path;
  return 0;
}

int16_t CloseFile(int16_t reference) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  // A second close of the same reference finds nothing to erase and answers kNoFile.
  return s.files.erase(reference) != 0 ? 0 : kNoFile;
}

// The colour table and the two options are ignored. The progress routine is recorded but not
// called, so a test that needs it to run must call it from the record.
int16_t CompressPictureFile(int16_t source, int16_t destination, int16_t depth,
                            uint32_t /*colorTable*/, int32_t quality, int16_t /*option1*/,
                            int16_t /*option2*/, ProgressProc progress, int32_t reference,
                            uint32_t codecType, Component compressor) {
  hooks::CompressionRecord record;
  record.depth = depth;
  record.quality = quality;
  record.codecType = codecType;
  record.compressor = compressor;
  record.progress = progress;
  record.reference = reference;
  return CompressFile(record, source, destination);
}

int16_t CompressPictureFileSimple(int16_t source, int16_t destination, int32_t quality,
                                  uint32_t codecType) {
  hooks::CompressionRecord record;
  // Marks the short form in the log. Depth, compressor, progress and reference keep their
  // defaults, which the full form could also pass.
  record.simple = true;
  record.quality = quality;
  record.codecType = codecType;
  return CompressFile(record, source, destination);
}

int16_t PictureFileOperation(int16_t file, int16_t option, uint32_t picture,
                             ProgressProc progress, int32_t reference) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto found = s.files.find(file);
  if (found == s.files.end()) return kNoFile;
  // Records the path rather than the reference, so the entry still names the file after CloseFile.
  // The file and the picture are not touched, and the picture handle is not checked.
  s.pictureFileOperations.push_back({found->second, option, picture, progress, reference});
  return s.pictureFileStatus;
}

Port MakePortAssociation(uint32_t window) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return 0;
  Log(s, hooks::DrawCall::kMakePort);
  // A window is not checked for an existing port, so each call adds another association, to be
  // destroyed separately.
  const Port port = s.nextPort++;
  s.ports[port] = window;
  return port;
}

Port PortFromWindow(uint32_t window) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return 0;
  Log(s, hooks::DrawCall::kFindPort);
  // The table is keyed by port, so finding a window means walking its entries.
  for (const auto& [port, owner] : s.ports) {
    if (owner == window) return port;
  }
  return 0;
}

void DestroyPortAssociation(Port port) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return;
  Log(s, hooks::DrawCall::kEndPort);
  s.ports.erase(port);
}

Region RegionFromWindowsRegion(uint32_t region) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return 0;
  Log(s, hooks::DrawCall::kRegion);
  // The result is a number of this table's own, distinct from the Windows region stored under it,
  // and is what SetClip and DisposeRegion expect.
  const Region made = s.nextRegion++;
  s.regions[made] = region;
  return made;
}

void DisposeRegion(Region region) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return;
  Log(s, hooks::DrawCall::kDisposeRegion);
  s.regions.erase(region);
}

void SetGraphicsWorld(Port port) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return;
  Log(s, hooks::DrawCall::kSetGraphicsWorld);
  s.world = port;
}

void SetClip(Region region) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return;
  Log(s, hooks::DrawCall::kSetClip);
  s.clip = region;
}

int16_t DrawPicture(uint32_t picture, const QtRect& rect) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  // Logged before the handle is looked up, so a call with a bad handle appears in DrawCalls but
  // not in Drawings.
  Log(s, hooks::DrawCall::kDrawPicture);
  const auto block = s.blocks.find(picture);
  if (block == s.blocks.end()) return kBadHandle;
  // The picture's bytes are copied, so the record outlives the handle. A scripted error does not
  // prevent the record, as drawResult is only answered afterwards.
  s.drawings.push_back({block->second.bytes, rect, s.clip, s.world,
                        tbport::IsPortRecording(tbport::GetPort())});
  return s.drawResult;
}

uintptr_t PictureToDib(uint32_t picture) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return 0;
  Log(s, hooks::DrawCall::kPictureToDib);
  const auto block = s.blocks.find(picture);
  if (block == s.blocks.end()) return 0;
  // Recorded before the empty check, so a test sees which picture was asked for even when no
  // bitmap is scripted.
  s.rendered.push_back(block->second.bytes);
  if (s.dib.empty()) return 0;
  const w32::HGLOBAL dib = w32::GlobalAlloc(w32::GMEM_MOVEABLE, s.dib.size());
  if (dib == 0) return 0;
  // A moveable block has no fixed address until it is locked, so the bytes are copied between lock
  // and unlock. The caller receives it unlocked and owns it.
  std::memcpy(w32::GlobalLock(dib), s.dib.data(), s.dib.size());
  w32::GlobalUnlock(dib);
  return dib;
}

int16_t MatrixType(const Matrix& /*matrix*/) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return 0;
  Log(s, hooks::DrawCall::kMatrixType);
  // The matrix is not examined: a test chooses between the plain and the scaling path of its
  // caller through ScriptMatrixType.
  return s.matrixType;
}

void TranslateMatrix(Matrix* matrix, int32_t dx, int32_t dy) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return;
  Log(s, hooks::DrawCall::kTranslateMatrix);
  // The third row holds the offsets. The deltas are added as given, so they must already be
  // fixed-point: 0x30000 moves by 3.
  matrix->m[2][0] += dx;
  matrix->m[2][1] += dy;
}

void MapMatrix(Matrix* matrix, const QtRect& from, const QtRect& to) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return;
  Log(s, hooks::DrawCall::kMapMatrix);
  // Only the offset between the rectangles; the stand-in does not scale.
  matrix->m[2][0] += (to.left - from.left) * kFixedOne;
  // Rectangles hold whole units, so the difference is scaled to 16.16 fixed point: from top 10 to
  // top 25 adds 15 * 65536 = 983040.
  matrix->m[2][1] += (to.top - from.top) * kFixedOne;
}

namespace hooks {

void ScriptCompressionDialog(const std::optional<CompressionDialogScript>& script) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  // The script is read again by GetDialogInfo and RunDialog, so a new one also changes the answers
  // of a dialog that is already open.
  s.dialogScript = script;
}

CompressionDialogRecord LastCompressionDialog() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.lastDialog;
}

void ScriptCompressor(const CompressorScript& script) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  // The script is not used up: it answers every later compression, of pictures and files alike,
  // until it is replaced or cleared.
  s.compressor = script;
}

std::vector<CompressionRecord> Compressions() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  // The copy is made before the lock is released, so the caller's list does not change with later
  // calls.
  return s.compressions;
}

size_t OpenFileCount() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.files.size();
}

void ScriptPictureFileOperation(int16_t status) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.pictureFileStatus = status;
}

std::vector<PictureFileRecord> PictureFileOperations() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.pictureFileOperations;
}

std::vector<DrawCall> DrawCalls() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.drawCalls;
}

void ScriptDrawResult(int16_t result) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  // Applies to every later DrawPicture with a valid handle; a bad one still answers kBadHandle.
  s.drawResult = result;
}

std::vector<DrawRecord> Drawings() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.drawings;
}

void ScriptDib(const std::vector<uint8_t>& dib) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.dib = dib;
}

std::vector<std::vector<uint8_t>> RenderedPictures() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.rendered;
}

void ScriptMatrixType(int16_t type) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.matrixType = type;
}

size_t LivePortCount() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.ports.size();
}

size_t LiveRegionCount() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  // Counts what DisposeRegion has not yet erased, so a test can compare it before and after to
  // find regions left behind.
  return s.regions.size();
}

}  // namespace hooks
}  // namespace qt
