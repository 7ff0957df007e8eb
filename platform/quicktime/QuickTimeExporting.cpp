/*
 * Plays the exporting side of QuickTime from scripted data held in the shared QuickTimeState. The
 * functions in the nested hooks namespace load scripts or read back what was recorded, whether or
 * not the library runs; the others take the state's mutex, check libraryRunning, then answer from
 * those scripts. One path finds a registered component, opens it and asks for its defaults;
 * another fills an exporter record with settings, picture and destination until DoExport files it
 * and writes the scripted image. Helpers here and ClearExporting do not lock, so they rely on a
 * caller that already holds the mutex.
 */
#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/quicktime/QuickTime.h"
#include "platform/quicktime/QuickTimePrivate.h"
#include "platform/win32/FileSystem.h"

// Components, graphics exporters, atom containers and the dialogs of the
// stand-in. Like the imaging roles, each answers kQuickTimeMissing (or
// nothing) until the library has been started.
namespace qt {
namespace {

using Lock = std::lock_guard<std::mutex>;

// Registered components are numbered apart from open instances.
constexpr uint32_t kFirstRegistered = 0x40000000;

// Zero in type, subtype or manufacturer matches anything. Flags are compared only in the bits
// flagsMask selects: with have.flags 6, looking.flags 2 and mask 2, both sides give 2 and match,
// while mask 4 gives 4 against 0 and does not. A zero mask accepts any flags.
bool Matches(const ComponentDescription& have, const ComponentDescription& looking) {
  if (looking.type != 0 && looking.type != have.type) return false;
  if (looking.subtype != 0 && looking.subtype != have.subtype) return false;
  if (looking.manufacturer != 0 && looking.manufacturer != have.manufacturer) return false;
  return (have.flags & looking.flagsMask) == (looking.flags & looking.flagsMask);
}

// Turns a one-based id back into a position: 0x40000001 is entry 0. Ids at or below the base are
// rejected first, because the unsigned subtraction would wrap. The pointer leads into
// s.components, so use it only while the mutex is held.
const hooks::ComponentScript* Registered(const QuickTimeState& s, Component component) {
  if (component <= kFirstRegistered) return nullptr;
  const size_t index = component - kFirstRegistered - 1;
  return index < s.components.size() ? &s.components[index] : nullptr;
}

// The length-prefixed string into the handle, at most 255 characters.
void PutPascal(QuickTimeState& s, uint32_t handle, const std::string& text) {
  // An unknown handle is skipped silently, so callers may pass one they have no use for.
  const auto found = s.blocks.find(handle);
  if (found == s.blocks.end()) return;
  // The length must fit in the single leading byte: a 300-character text is stored as the byte 255
  // and its first 255 characters, 256 bytes in total.
  const size_t length = std::min<size_t>(text.size(), 255);
  std::vector<uint8_t>& bytes = found->second.bytes;
  bytes.assign(1, static_cast<uint8_t>(length));
  bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<ptrdiff_t>(length));
}

// Lays the tree out parent first, so an atom's id is its position plus one and parent 0 means top
// level. For A holding B, followed by C, the result is A (id 1, parent 0), B (id 2, parent 1), C
// (id 3, parent 0).
void Flatten(const std::vector<hooks::AtomScript>& atoms, int32_t parent,
             std::vector<QuickTimeState::FlatAtom>* flat) {
  for (const hooks::AtomScript& atom : atoms) {
    flat->push_back({atom.type, parent, atom.data});
    // The size just after the push equals the id of the atom just added, which is what its
    // children must name as parent.
    Flatten(atom.children, static_cast<int32_t>(flat->size()), flat);
  }
}

std::vector<QuickTimeState::FlatAtom>* Container(QuickTimeState& s, AtomContainer container) {
  const auto found = s.containers.find(container);
  return found == s.containers.end() ? nullptr : &found->second;
}

}  // namespace

void ClearExporting(QuickTimeState& s) {
  s.components.clear();
  s.instances.clear();
  s.exporterScripts.clear();
  s.exporters.clear();
  s.exports.clear();
  s.exportTypeList.clear();
  s.containers.clear();
  s.exportDialogPath.reset();
  s.exportDialogData.clear();
  s.openDialogPath.reset();
  s.openDialogTypes.clear();
}

Component FindNextComponent(Component previous, const ComponentDescription& looking) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return 0;
  // An id is its index plus one above the base, so subtracting the base already gives the entry
  // after it: 0x40000002 is index 1 and the search resumes at 2. Passing 0 starts from the
  // beginning, and the final 0 ends an enumeration.
  size_t index = previous > kFirstRegistered ? previous - kFirstRegistered : 0;
  for (; index < s.components.size(); ++index) {
    if (Matches(s.components[index].description, looking))
      return kFirstRegistered + static_cast<Component>(index) + 1;
  }
  return 0;
}

int16_t GetComponentInfo(Component component, ComponentDescription* description, uint32_t name,
                         uint32_t info) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const hooks::ComponentScript* script = Registered(s, component);
  if (!script) return kNoComponent;
  // A scripted error leaves the description and both handles untouched.
  if (script->infoError != 0) return script->infoError;
  *description = script->description;
  // Scripted raw bytes take precedence over the name and are stored exactly as given, without an
  // added length byte, so a test can supply any handle content.
  if (script->nameBytes.empty()) {
    PutPascal(s, name, script->name);
  } else if (const auto found = s.blocks.find(name); found != s.blocks.end()) {
    found->second.bytes = script->nameBytes;
  }
  PutPascal(s, info, script->info);
  return 0;
}

int16_t OpenComponent(Component component, Component* instance) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  if (!Registered(s, component)) return kNoComponent;
  *instance = s.nextComponent++;
  // The instance keeps the index rather than the registered id; the default type, creator and
  // extension queries look the component up through it.
  s.instances[*instance] = component - kFirstRegistered - 1;
  return 0;
}

// No dialog appears; the request is only noted in the record that DoExport later files.
int16_t ExporterSettingsDialog(Component exporter) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto found = s.exporters.find(exporter);
  if (found == s.exporters.end()) return kNoComponent;
  found->second.settingsAsked = true;
  return 0;
}

int16_t SetExporterInputPicture(Component exporter, uint32_t picture) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto found = s.exporters.find(exporter);
  if (found == s.exporters.end()) return kNoComponent;
  const auto block = s.blocks.find(picture);
  if (block == s.blocks.end()) return kBadHandle;
  // The bytes are copied, so disposing of or changing the handle afterwards does not affect the
  // export.
  found->second.picture = block->second.bytes;
  return 0;
}

int16_t SetExporterOutputFile(Component exporter, const FileSpec& spec) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto found = s.exporters.find(exporter);
  if (found == s.exporters.end()) return kNoComponent;
  found->second.destination = spec.path;
  return 0;
}

int16_t DoExport(Component exporter) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto found = s.exporters.find(exporter);
  if (found == s.exporters.end()) return kNoComponent;
  // The record is filed before any failure is considered, so Exports() also lists attempts that
  // ended in a scripted error or without a file. It is a copy, and the exporter stays open and can
  // export again.
  s.exports.push_back(found->second);
  const hooks::ExporterScript& script = s.exporterScripts[found->second.subtype];
  if (script.error != 0) return script.error;
  // The destination is a path as the emulated program knows it and must be mapped to the host
  // before a stream can open it.
  const auto host = w32::HostPathOf(found->second.destination);
  if (!host) return kNoFile;
  std::ofstream out(*host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(script.image.data()),
            static_cast<std::streamsize>(script.image.size()));
  return out ? 0 : kNoFile;
}

int16_t ExporterDefaultFileTypeAndCreator(Component exporter, uint32_t* fileType,
                                          uint32_t* creator) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto found = s.instances.find(exporter);
  if (found == s.instances.end()) return kNoComponent;
  *fileType = s.components[found->second].fileType;
  *creator = s.components[found->second].creator;
  return 0;
}

int16_t ExporterDefaultExtension(Component exporter, uint32_t* extension) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto found = s.instances.find(exporter);
  if (found == s.instances.end()) return kNoComponent;
  *extension = s.components[found->second].extension;
  return 0;
}

int16_t ImporterExportImageDialog(Component importer, FileSpec* chosen) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  if (s.importers.count(importer) == 0) return kNoImporter;
  const auto data = s.importerData.find(importer);
  // The importer remembers only a handle number, which may have been disposed of since. Checking
  // here also keeps the lookup below from creating an empty block under that number.
  if (data == s.importerData.end() || s.blocks.count(data->second) == 0) return kBadHandle;
  // Captured before the cancel check, so ExportDialogData() shows what the dialog was given even
  // when the user cancels.
  s.exportDialogData = s.blocks[data->second].bytes;
  if (!s.exportDialogPath) return kUserCanceled;
  chosen->path = *s.exportDialogPath;
  return 0;
}

int16_t ImporterExportImageTypeList(Component importer, AtomContainer* list) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  if (s.importers.count(importer) == 0) return kNoImporter;
  // An empty block supplies the container's id, so containers share the handle numbering, count as
  // live handles and can be refused by a scripted allocation failure.
  const uint32_t container = NewBlock(s, {});
  if (container == 0) return kMemoryFull;
  Flatten(s.exportTypeList, 0, &s.containers[container]);
  *list = container;
  return 0;
}

int16_t CountChildrenOfType(AtomContainer container, Atom parent, uint32_t type) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  const auto* atoms = s.libraryRunning ? Container(s, container) : nullptr;
  if (!atoms) return 0;
  return static_cast<int16_t>(std::count_if(atoms->begin(), atoms->end(), [&](const auto& a) {
    return a.parent == parent && a.type == type;
  }));
}

// The index is one-based and counts only children matching both parent and type. If atoms 1, 3 and
// 4 match, index 2 returns atom 3; an index below 1 or past the last match returns 0.
Atom FindChildByIndex(AtomContainer container, Atom parent, uint32_t type, int16_t index) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  const auto* atoms = s.libraryRunning ? Container(s, container) : nullptr;
  if (!atoms || index < 1) return 0;
  int16_t seen = 0;
  for (size_t i = 0; i < atoms->size(); ++i) {
    const auto& atom = (*atoms)[i];
    if (atom.parent == parent && atom.type == type && ++seen == index)
      return static_cast<Atom>(i) + 1;
  }
  return 0;
}

int16_t CopyAtomData(AtomContainer container, Atom atom, int32_t maxSize, void* data,
                     int32_t* actualSize) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  const auto* atoms = Container(s, container);
  if (!atoms || atom < 1 || static_cast<size_t>(atom) > atoms->size()) return kNoComponent;
  const std::vector<uint8_t>& bytes = (*atoms)[static_cast<size_t>(atom) - 1].data;
  // A negative maxSize counts as zero. For a 10-byte atom and maxSize 4, four bytes are copied and
  // actualSize becomes 4, the number copied rather than the atom's full size.
  const size_t copied = std::min<size_t>(bytes.size(), static_cast<size_t>(std::max(maxSize, 0)));
  if (copied > 0) std::memcpy(data, bytes.data(), copied);
  *actualSize = static_cast<int32_t>(copied);
  return 0;
}

void DisposeAtomContainer(AtomContainer container) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return;
  // Both entries must go: the atoms, and the block that supplied the id and is still counted by
  // LiveHandleCount().
  s.containers.erase(container);
  s.blocks.erase(container);
}

int16_t FileSpecToPath(const FileSpec& spec, char* path, int32_t size) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return kQuickTimeMissing;
  if (size <= 0) return kNoFile;
  // One byte is kept for the terminator, which is why a size of zero or less is refused above.
  // With size 5, at most four characters are copied, and a shortened path still returns 0.
  const size_t length = std::min<size_t>(spec.path.size(), static_cast<size_t>(size) - 1);
  std::memcpy(path, spec.path.data(), length);
  path[length] = '\0';
  return 0;
}

bool StandardOpenWithPreview(const uint32_t* types, int16_t typeCount, FileSpec* chosen) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!s.libraryRunning) return false;
  // The type filter is recorded even if the dialog is then cancelled; a negative count is treated
  // as an empty list.
  s.openDialogTypes.assign(types, types + std::max<int16_t>(typeCount, 0));
  if (!s.openDialogPath) return false;
  chosen->path = *s.openDialogPath;
  return true;
}

namespace hooks {

// Replaces the whole list. Registered ids are positions in it, so an id found earlier now refers
// to whatever entry holds that position.
void ScriptComponents(const std::vector<ComponentScript>& components) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.components = components;
}

void ScriptExporter(uint32_t subtype, const ExporterScript& script) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.exporterScripts[subtype] = script;
}

std::vector<ExportRecord> Exports() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.exports;
}

void ScriptExportTypeList(const std::vector<AtomScript>& atoms) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.exportTypeList = atoms;
}

// An empty optional makes the dialog answer kUserCanceled; a path is returned as the user's
// choice.
void ScriptExportDialog(const std::optional<std::string>& path) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.exportDialogPath = path;
}

std::vector<uint8_t> ExportDialogData() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.exportDialogData;
}

// Without a path, StandardOpenWithPreview returns false as though cancelled.
void ScriptOpenDialog(const std::optional<std::string>& path) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.openDialogPath = path;
}

std::vector<uint32_t> OpenDialogTypes() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.openDialogTypes;
}

}  // namespace hooks
}  // namespace qt
