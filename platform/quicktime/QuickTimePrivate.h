#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/quicktime/QuickTime.h"

namespace qt {

/// A memory handle's bytes and its lock count.
struct MemoryBlock {
  std::vector<uint8_t> bytes;
  int32_t locks = 0;
};

/// The process-wide state of the stand-in, behind its mutex.
struct QuickTimeState {
  std::mutex mutex;
  std::optional<hooks::StandIn> standIn;
  bool libraryRunning = false;
  bool movieToolboxRunning = false;
  int32_t lastFlags = -1;
  std::vector<hooks::Call> calls;

  // Imaging: memory handles, importers and their scripts.
  std::map<uint32_t, MemoryBlock> blocks;
  uint32_t nextHandle = 1;
  int16_t memoryError = 0;
  uint64_t allocations = 0;
  int64_t failingAllocation = 0;
  std::map<std::string, hooks::ImporterScript> fileScripts;
  std::map<uint32_t, hooks::ImporterScript> typeScripts;
  /// Open importers: what each will answer.
  std::map<uint32_t, hooks::ImporterScript> importers;
  uint32_t nextComponent = 1;
  /// The data handle each open importer was pointed at.
  std::map<uint32_t, uint32_t> importerData;

  // Exporting: registered components, open exporters and instances.
  std::vector<hooks::ComponentScript> components;
  /// Open instances of registered components: the index of each.
  std::map<uint32_t, size_t> instances;
  std::map<uint32_t, hooks::ExporterScript> exporterScripts;
  /// Open default exporters: what they were given so far.
  std::map<uint32_t, hooks::ExportRecord> exporters;
  std::vector<hooks::ExportRecord> exports;
  std::vector<hooks::AtomScript> exportTypeList;
  /// Live atom containers: each one's top-level atoms, flattened.
  struct FlatAtom {
    uint32_t type = 0;
    int32_t parent = 0;
    std::vector<uint8_t> data;
  };
  std::map<uint32_t, std::vector<FlatAtom>> containers;
  std::optional<std::string> exportDialogPath;
  std::vector<uint8_t> exportDialogData;
  std::optional<std::string> openDialogPath;
  std::vector<uint32_t> openDialogTypes;

  // Compression, picture files and drawing.
  std::optional<hooks::CompressionDialogScript> dialogScript;
  /// Open compression dialogs.
  std::map<uint32_t, hooks::CompressionDialogRecord> dialogs;
  hooks::CompressionDialogRecord lastDialog;
  hooks::CompressorScript compressor;
  std::vector<hooks::CompressionRecord> compressions;
  /// Open files: each reference's path.
  std::map<int16_t, std::string> files;
  int16_t nextFile = 1;
  int16_t pictureFileStatus = 0;
  std::vector<hooks::PictureFileRecord> pictureFileOperations;
  std::vector<hooks::DrawCall> drawCalls;
  int16_t drawResult = 0;
  std::vector<hooks::DrawRecord> drawings;
  std::vector<uint8_t> dib;
  std::vector<std::vector<uint8_t>> rendered;
  int16_t matrixType = 0;
  /// Port associations: each port's window.
  std::map<uint32_t, uint32_t> ports;
  uint32_t nextPort = 1;
  std::map<uint32_t, uint32_t> regions;
  uint32_t nextRegion = 1;
  Port world = 0;
  Region clip = 0;
};

QuickTimeState& State();
/// Forgets every handle, importer and script (the caller holds the mutex).
void ClearImaging(QuickTimeState& state);
/// Forgets every component, exporter, container and dialog script (the
/// caller holds the mutex).
void ClearExporting(QuickTimeState& state);
/// Forgets every compression, file, port and drawing script (the caller
/// holds the mutex).
void ClearCompressing(QuickTimeState& state);
/// Opens the compression dialog when one is scripted (the caller holds the
/// mutex).
int16_t OpenCompressionDialog(QuickTimeState& state, uint32_t subtype, Component* component);
/// A new handle of the bytes; 0 with kMemoryFull when refused (the caller
/// holds the mutex).
uint32_t NewBlock(QuickTimeState& state, std::vector<uint8_t> bytes);

}  // namespace qt
