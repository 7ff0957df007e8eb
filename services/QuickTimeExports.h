#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/ToolboxTypes.h"

class PointerList;
class VFileItem;

// Writing pictures through QuickTime's graphics exporters, the list of the
// formats they write, and QuickTime's open dialog for image files. Without
// QuickTime the list is empty, the export answers -108 and nothing is
// chosen.

/// One format QuickTime can write.
class VPictureExportFormat : public VStreamable {
 public:
  uint32_t componentType = 0;
  /// For a graphics exporter, the format it writes.
  uint32_t componentSubtype = 0;
  VUniStr255 name;
  VUniStr255 information;
  /// The type and creator given to written files.
  uint32_t fileType = 0;
  uint32_t creator = 0;
  /// The file-name extension as a four-character code.
  uint32_t extension = 0;
};

/// Writes the toolbox picture into the destination with the exporter of
/// the subtype (a file format code), after its settings dialog when
/// askSettings. With askFile the user picks the file and format instead,
/// and *chosen gets a new item (the caller's) for the file picked.
/// QuickTime's status; -108 when the picture cannot be had in QuickTime's
/// memory.
int32_t ExportPictureFile(VFileItem& destination, ToolboxHandle picture, uint32_t subtype,
                          bool askSettings, bool askFile, VFileItem** chosen);

/// A new item (the caller's) for an image file the user picks in
/// QuickTime's open dialog with preview; null when cancelled or empty.
VFileItem* ChooseQuickTimeImageFile();

/// A new list (the caller's, items included) of the formats QuickTime's
/// components of the type can write: components from QuickTime 4 on, the
/// PICT importer's export list with QuickTime 3, none before.
PointerList* ListPictureExportFormats(uint32_t componentType);
