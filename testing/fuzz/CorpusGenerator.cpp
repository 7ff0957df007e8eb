// Writes the seed corpora of the fuzz targets from the system's own writers:
// small valid inputs, one file each, in <folder>/<target>/. Run by
// tools/fuzz/make_corpus.sh; the output is checked in.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "formula/FormulaContent.h"
#include "foundation/arrays/VValueArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceData.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/NewValueOfKind.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VDibPort.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VPolygonShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/ColumnLetters.h"
#include "grid/VCellRange.h"
#include "host/VHostBridge.h"
#include "host/VHostFieldRef.h"
#include "host/VHostValue.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/PackBits.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Scrap.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditStyleImages.h"
#include "platform/win32/Com.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/Printers.h"
#include "services/VClipboard.h"
#include "services/VFileItem.h"
#include "services/VPrintRecord.h"
#include "services/VWinPrintRecord.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VPictureData.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetDragRecord.h"
#include "testing/NativeDocumentIO.h"
#include "testing/NativeImage.h"
#include "testing/PictBuilder.h"
#include "testing/fuzz/CorpusCells.h"
#include "testing/fuzz/CorpusDocumentStream.h"
#include "testing/fuzz/CorpusFormula.h"
#include "testing/fuzz/CorpusLegacy.h"
#include "testing/fuzz/CorpusWindows.h"
#include "testing/fuzz/FuzzCanvas.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/fuzz/RoutineFuzzInput.h"
#include "testing/host/LanguageModel.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

fs::path gRoot;

void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path folder = gRoot / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes HandleBytes(VMemoryHandle handle) {
  Bytes bytes(gMemoryManager->GetHandleSize(handle));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  return bytes;
}

Bytes PortingHandleBytes(ToolboxHandle handle) {
  Bytes bytes(static_cast<size_t>(tbport::GetHandleSize(handle)));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), tbport::HLock(handle), bytes.size());
    tbport::HUnlock(handle);
  }
  return bytes;
}

Bytes Join(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

/// What a writer put into a stream of the byte order, as a handle's bytes.
template <typename WriteFn>
Bytes Written(int16_t order, int16_t charSize, WriteFn write) {
  VMemoryHandle handle = 0;
  Bytes bytes;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    out.SetByteOrders(kLittleEndian, order);
    out.SetCharSizes(charSize, charSize);
    write(out);
    out.CloseWriting(true);
  }
  bytes = HandleBytes(handle);
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

constexpr int16_t kOrders[] = {kBigEndianExtended, kBigEndian, kLittleEndian};

// --- Text styles ------------------------------------------------------------

/// A text, its style record, its style table and its style scrap as the
/// style-image target reads them: the three sizes first, then the parts.
Bytes StyleImages(const Bytes& text, const Bytes& record, const Bytes& table, const Bytes& scrap) {
  Bytes seed = {static_cast<uint8_t>(text.size()), static_cast<uint8_t>(record.size()),
                static_cast<uint8_t>(table.size())};
  for (const Bytes* part : {&text, &record, &table, &scrap}) seed = Join(seed, *part);
  return seed;
}

void TextStyles() {
  const fuzzing::FuzzCanvas canvas;
  const ToolboxPort previous = tbport::GetPort();
  const ToolboxPort port = tbport::NewPort(canvas.dc());
  tbport::SetPort(port);
  const ToolboxRect box{0, 0, fuzzing::FuzzCanvas::kSide, fuzzing::FuzzCanvas::kSide};
  const tbport::ToolboxTextEdit te = tbport::NewStyledRecord(box, box);
  const std::string hello = "Hello World";
  const Bytes text(hello.begin(), hello.end());
  tbport::SetText(te, text.data(), static_cast<int32_t>(text.size()));
  // Plain, then a bold red space, then plain again: three runs over two styles.
  tbport::SetSelect(te, 5, 6);
  tbport::SetStyle(te, tbport::kStyleFace | tbport::kStyleSize | tbport::kStyleColor,
                   {0, tbport::kFaceBold, 18, {0xFFFF, 0, 0}}, false);
  tbport::SetSelect(te, 0, static_cast<int32_t>(text.size()));
  const ToolboxHandle scrapHandle = tbport::GetStyleScrap(te);
  const Bytes scrap = PortingHandleBytes(scrapHandle);
  tbport::DisposeHandle(scrapHandle);
  Bytes record = PortingHandleBytes(tbport::GetStyleRecord(te));
  const auto image =
      tbport::DecodeStyleRecord(record.data(), static_cast<int32_t>(record.size()),
                                static_cast<int32_t>(text.size()));
  const Bytes table = image ? PortingHandleBytes(image->styleTable) : Bytes{};
  tbport::DisposeRecord(te);
  tbport::SetPort(previous);
  tbport::DisposePort(port);
  // The target keeps the record's own handles: the seed's references are 0.
  tbport::WriteStyleRecordHandles(record.data(), static_cast<int32_t>(record.size()), 0, 0, 0);

  Write("fuzz_text_styles", "styles_valid", StyleImages(text, record, table, scrap));
  Write("fuzz_text_styles", "styles_empty", StyleImages({}, {}, {}, {}));
  // The valid record with the one part its name says broken, for the decoder to refuse.
  constexpr size_t kRunCount = 0;
  constexpr size_t kSecondRun = tbport::kStyleRecordHeaderBytes + tbport::kStyleRunEntryBytes;
  constexpr size_t kThirdRun = kSecondRun + tbport::kStyleRunEntryBytes;
  constexpr size_t kIndexInRun = 4;
  if (!image || record.size() < kThirdRun + tbport::kStyleRunEntryBytes) return;
  Bytes descending = record;
  constexpr size_t kStartBytes = 4;
  std::swap_ranges(descending.begin() + kSecondRun, descending.begin() + kSecondRun + kStartBytes,
                   descending.begin() + kThirdRun);
  Write("fuzz_text_styles", "styles_descending", StyleImages(text, descending, table, scrap));
  Bytes countBeyond = record;
  countBeyond[kRunCount] = 90;
  Write("fuzz_text_styles", "styles_count_beyond", StyleImages(text, countBeyond, table, scrap));
  Bytes indexBeyond = record;
  indexBeyond[kSecondRun + kIndexInRun] = static_cast<uint8_t>(image->styleCount);
  Write("fuzz_text_styles", "styles_index_beyond", StyleImages(text, indexBeyond, table, scrap));
}

// --- Values -----------------------------------------------------------------

std::unique_ptr<VValue> SampleValue(VValueKind kind) {
  std::unique_ptr<VValue> value(NewValueOfKind(kind));
  if (!value) return nullptr;
  if (auto* text = dynamic_cast<VString*>(value.get())) {
    text->SetFromWinCString("Sheet 42");
    return value;
  }
  if (auto* array = dynamic_cast<VValueArray*>(value.get())) {
    array->SetCount(3, true);
    for (int32_t i = 1; i <= 3; ++i) array->SetLong(i * 7, i);
    return value;
  }
  if (kind == kDateKind) {
    value->SetDate(VDateRecord{15, 12, 2026});
  } else {
    value->SetLong(1234);
  }
  return value;
}

constexpr VValueKind kValueKinds[] = {
    kNullKind,        kBooleanKind,      kShortKind,     kLongKind,         kWideIntegerKind,
    kRealKind,        kTimeKind,         kDateKind,      kTextKind,         kBlobKind,
    kPictureKind,     kFixedDecimalKind, kLongLongKind,  kBooleanArrayKind, kShortArrayKind,
    kLongArrayKind,   kRealArrayKind,    kTimeArrayKind, kDateArrayKind,    kTextArrayKind,
    kPictureArrayKind,
};

void ValueStreams() {
  for (const VValueKind kind : kValueKinds) {
    for (uint8_t order = 0; order < 3; ++order) {
      for (const int16_t charSize : {int16_t{1}, int16_t{2}}) {
        std::unique_ptr<VValue> value = SampleValue(kind);
        if (!value) continue;
        const uint8_t setup = static_cast<uint8_t>(order | (charSize == 2 ? 0x0C : 0));
        const Bytes body = Written(kOrders[order], charSize,
                                   [&](VStream& out) { out.PutValue(*value, true); });
        Write("fuzz_value_stream",
              "kind" + std::to_string(kind) + "_order" + std::to_string(order) + "_char" +
                  std::to_string(charSize),
              Join({setup}, body));
      }
    }
  }
}

// --- Resources --------------------------------------------------------------

Bytes StringList(std::initializer_list<const char*> items) {
  Bytes bytes{0, static_cast<uint8_t>(items.size())};
  for (const char* item : items) {
    bytes.push_back(static_cast<uint8_t>(std::strlen(item)));
    bytes.insert(bytes.end(), item, item + std::strlen(item));
  }
  return bytes;
}

Bytes Pascal(const char* text) {
  Bytes bytes{static_cast<uint8_t>(std::strlen(text))};
  bytes.insert(bytes.end(), text, text + std::strlen(text));
  return bytes;
}

void ResourceSets() {
  VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet set(image, true);
    const Bytes list = StringList({"First", "Second", ""});
    const Bytes str = Pascal("A text");
    const char text[] = "Plain text\rof two lines";
    VMacStr31 name;
    name.SetFromWinCString("Named");
    set.AddResource(kStringListResource, 128, &name, list.data(), static_cast<int32_t>(list.size()));
    set.AddResource(kStringResource, 129, nullptr, str.data(), static_cast<int32_t>(str.size()));
    set.AddResource(kTextResource, 130, nullptr, text, static_cast<int32_t>(sizeof text - 1));
    set.Update();
  }
  Write("fuzz_resource_set", "strings", HandleBytes(image));
  gMemoryManager->DisposeHandle(image);

  image = gMemoryManager->NewEmptyHandle();
  { VMemoryResourceSet empty(image, true); empty.Update(); }
  Write("fuzz_resource_set", "empty", HandleBytes(image));
  gMemoryManager->DisposeHandle(image);
}

// The plug-in's own resource file: the whole of it seeds nothing small, so
// the files here are made from a few of its resources.
tbport::format::ResourceFileImage PlugInFile() {
  std::ifstream in(SHEETPACK_RESOURCE_FILE, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tbport::format::ResourceFileImage image;
  std::string error;
  if (!tbport::format::DecodeResourceFile(bytes, &image, &error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", SHEETPACK_RESOURCE_FILE, error.c_str());
    std::exit(EXIT_FAILURE);
  }
  return image;
}

std::string CodeText(uint32_t type) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((type >> shift) & 0xFF);
    text.push_back((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c
                                                                                            : '_');
  }
  return text;
}

constexpr const char* kSwapTypes[] = {
    "NSAM", "BLFI", "DOCK", "FGET", "FMAP", "FPUT", "TIPS", "XBAR", "XBUT", "XCAT",
    "XCCH", "XCHK", "XCOM", "XDLC", "XDLN", "XDOK", "XDRE", "XDRP", "XDVE", "XEDT",
    "XIC#", "XICO", "XKEY", "XKLI", "XMBA", "XMBR", "XMBU", "XMNU", "XPRF", "XPRO",
    "XRAD", "XTH#", "XTHM", "XTXT", "char", "diac", "lowr", "lwra", "lwrn", "sort",
    "uppr", "upra", "uprn", "uset", "macu", "winu", "umac", "uwin", "xVER",
};

uint32_t CodeOf(const char* text) {
  return (uint32_t{static_cast<uint8_t>(text[0])} << 24) |
         (uint32_t{static_cast<uint8_t>(text[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(text[2])} << 8) | uint32_t{static_cast<uint8_t>(text[3])};
}

// Small resources only: a seed of a few kilobytes mutates as well as a big one.
constexpr size_t kLargestSeed = 4096;

void ResourceFilesAndSwaps(const tbport::format::ResourceFileImage& plugIn) {
  tbport::format::ResourceFileImage small;
  for (const auto& resource : plugIn.resources) {
    if (resource.data.size() > kLargestSeed) continue;
    for (size_t index = 0; index < std::size(kSwapTypes); ++index) {
      if (CodeOf(kSwapTypes[index]) != resource.type) continue;
      const std::string name = CodeText(resource.type) + "_" + std::to_string(resource.id);
      // Stored data, read: direction 1.
      Write("fuzz_swap_rsrc", name, Join({static_cast<uint8_t>(index), 1}, resource.data));
    }
    if (small.resources.size() < 6 &&
        (small.resources.empty() || small.resources.back().type != resource.type)) {
      small.resources.push_back(resource);
    }
  }
  Write("fuzz_resource_file", "six_types", tbport::format::EncodeResourceFile(small));
  Write("fuzz_resource_file", "empty", tbport::format::EncodeResourceFile({}));
}

/// Up to four resources of the type as the porting layer hands them over
/// from the plug-in's file (converted to this machine's order), each after
/// the prefix.
void PortingResources(uint32_t type, const std::string& target, const Bytes& prefix) {
  const int16_t count = tbport::CountResources(type);
  for (int16_t index = 1; index <= count && index <= 4; ++index) {
    const ToolboxHandle resource = tbport::GetIndResource(type, index);
    if (resource == 0) continue;
    const Bytes bytes = PortingHandleBytes(resource);
    if (bytes.size() <= kLargestSeed) {
      Write(target, CodeText(type) + "_" + std::to_string(index), Join(prefix, bytes));
    }
    tbport::ReleaseResource(resource);
  }
}

/// The pane fixtures' file, open for reading as the plug-in reads its own
/// (swapped on load), the current file left as it was.
int16_t OpenPaneFixtures() {
  const std::string path = SHEETPACK_PANES_FIXTURES;
  uint8_t name[256] = {};
  name[0] = static_cast<uint8_t>(std::min<size_t>(path.size(), 255));
  std::memcpy(name + 1, path.data(), name[0]);
  const int16_t current = tbport::CurResFile();
  const int16_t file = tbport::OpenResFile(name);
  if (file == tbport::kNoResFile) {
    std::fprintf(stderr, "cannot open the pane fixtures %s\n", path.c_str());
    std::exit(EXIT_FAILURE);
  }
  tbport::InstallSwapProc(file, SwapRsrcProc);
  tbport::UseResFile(current);
  return file;
}

// fuzz_dock_resources: a pick byte (0 'XDOK', 1 an 'XBAR' as a tool bar,
// 2 as the status bar, 3 'XMBA'), the host's size (400 x 300), then the
// template as the bars read it, from the dock fixtures.
void DockResources() {
  const int16_t file = OpenPaneFixtures();
  {
    VMacResourceFile fixtures(file);
    constexpr uint32_t kDock = 0x58444F4B;     // XDOK
    constexpr uint32_t kBar = 0x58424152;      // XBAR
    constexpr uint32_t kMenuBar = 0x584D4241;  // XMBA
    struct Seed {
      const char* name;
      uint8_t pick;
      uint32_t type;
      int16_t id;
    };
    const Seed kSeeds[] = {
        {"dock_main", 0, kDock, 690},          {"dock_every_edge", 0, kDock, 693},
        {"dock_short_count", 0, kDock, 692},   {"toolbar_standard", 1, kBar, 660},
        {"toolbar_side", 1, kBar, 661},        {"toolbar_groups", 1, kBar, 668},
        {"toolbar_window_items", 1, kBar, 670}, {"toolbar_floating", 1, kBar, 671},
        {"toolbar_full_width", 1, kBar, 675},  {"status_bar", 2, kBar, 662},
        {"status_both_sides", 2, kBar, 679},   {"menu_bar", 3, kMenuBar, 663},
        {"menu_bar_long_title", 3, kMenuBar, 676},
    };
    Bytes data;
    for (const Seed& seed : kSeeds) {
      if (!CopyResourceData(&fixtures, seed.type, seed.id, &data)) {
        std::fprintf(stderr, "the dock fixture %d is missing\n", seed.id);
        std::exit(EXIT_FAILURE);
      }
      Write("fuzz_dock_resources", seed.name, Join({seed.pick, 0x01, 0x90, 0x01, 0x2C}, data));
    }
  }
  tbport::CloseResFile(file);
}

// fuzz_menu_resources: a pick byte (0 'XMNU', 1 'pltt', 2 'PAT#'), a
// flags byte (0: normal size), then the resource: every 'XMNU' of the menu
// fixtures as the menus read it (the self-naming and cycling "HIER" menus
// among them) and of the plug-in's file, and the plug-in's palette and
// pattern list as stored.
void MenuResources() {
  constexpr uint32_t kMenu = 0x584D4E55;      // XMNU
  constexpr uint32_t kPalette = 0x706C7474;   // pltt
  constexpr uint32_t kPatterns = 0x50415423;  // PAT#
  Bytes data;
  const int16_t file = OpenPaneFixtures();
  {
    VMacResourceFile fixtures(file);
    fixtures.SetThisFileOnly(true);
    for (int16_t id = 140; id <= 159; ++id) {
      if (CopyResourceData(&fixtures, kMenu, id, &data))
        Write("fuzz_menu_resources", "menu_" + std::to_string(id), Join({0, 0}, data));
    }
  }
  tbport::CloseResFile(file);
  PortingResources(kMenu, "fuzz_menu_resources", {0, 0});
  PortingResources(kPatterns, "fuzz_menu_resources", {2, 0});
  // The palette is larger than the other seeds: it is written whole, and
  // cut to its header and three entries.
  const ToolboxHandle palette = tbport::GetResource(kPalette, 9000);
  if (palette == 0) {
    std::fprintf(stderr, "the palette 'pltt' 9000 is missing\n");
    std::exit(EXIT_FAILURE);
  }
  data = PortingHandleBytes(palette);
  tbport::ReleaseResource(palette);
  Write("fuzz_menu_resources", "pltt_9000", Join({1, 0}, data));
  data.resize(std::min<size_t>(data.size(), 16 + 3 * 16));
  Write("fuzz_menu_resources", "pltt_three_of_256", Join({1, 1}, data));
}

void PlugInResources() {
  PortingResources(0x6369636E, "fuzz_color_icon", {});         // cicn
  PortingResources(0x464D4150, "fuzz_plugin_resources", {0});  // FMAP
  PortingResources(0x43555253, "fuzz_plugin_resources", {1});  // CURS

  // Beside the plug-in's own file-type map ('FMAP' 12256) and cursors, one
  // of each written here by their layouts in this machine's order: a count
  // and entries of type, alias, extension (with a dot, as a map may write
  // it) and two flag bytes; a cursor's 16 x 16 image, mask and hot spot.
  Bytes map{0, 2, 0};
  for (const uint32_t code : {0x54455854u, 0x54455854u, 0x2E747874u}) {
    for (int shift = 0; shift < 32; shift += 8) map.push_back(static_cast<uint8_t>(code >> shift));
  }
  map.insert(map.end(), {0x80, 0});
  for (const uint32_t code : {0x50494354u, 0x3F3F3F3Fu, 0x2E706374u}) {
    for (int shift = 0; shift < 32; shift += 8) map.push_back(static_cast<uint8_t>(code >> shift));
  }
  map.insert(map.end(), {0, 0});
  Write("fuzz_plugin_resources", "fmap_two_entries", map);
  Bytes cursor{1};
  for (int row = 0; row < 16; ++row) cursor.insert(cursor.end(), {0x80, static_cast<uint8_t>(row)});
  for (int row = 0; row < 16; ++row) cursor.insert(cursor.end(), {0xC0, 0xFF});
  cursor.insert(cursor.end(), {1, 0, 1, 0});
  Write("fuzz_plugin_resources", "curs_arrow", cursor);
}

// --- Pictures and packed rows ---------------------------------------------

void PackedRows() {
  const Bytes rows[] = {
      {1, 2, 3, 4, 5, 6, 7, 8},
      Bytes(200, 0xAA),
      {0, 0, 0, 9, 9, 1, 2, 2, 2, 2, 3},
  };
  int number = 0;
  for (const Bytes& row : rows) {
    Bytes packed(static_cast<size_t>(tbport::MaxPackedSize(static_cast<int32_t>(row.size()))));
    const uint8_t* from = row.data();
    uint8_t* to = packed.data();
    tbport::PackBits(&from, &to, static_cast<int32_t>(row.size()));
    packed.resize(static_cast<size_t>(to - packed.data()));
    const uint16_t length = static_cast<uint16_t>(row.size());
    Write("fuzz_unpack_bits", "row" + std::to_string(++number),
          Join({static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)}, packed));
  }
}

Bytes RecordedMetafile() {
  const w32::RECT frame{0, 0, 2000, 1000};
  const w32::HDC dc = w32::CreateEnhMetaFileA(w32::HDC(), nullptr, &frame, nullptr);
  w32::Rectangle(dc, 2, 2, 30, 20);
  w32::Ellipse(dc, 10, 5, 40, 30);
  w32::MoveToEx(dc, 0, 0, nullptr);
  w32::LineTo(dc, 50, 25);
  const w32::HENHMETAFILE metafile = w32::CloseEnhMetaFile(dc);
  Bytes bytes(w32::GetEnhMetaFileBits(metafile, 0, nullptr));
  w32::GetEnhMetaFileBits(metafile, static_cast<w32::UINT>(bytes.size()), bytes.data());
  w32::DeleteEnhMetaFile(metafile);
  return bytes;
}

Bytes DibPicture(int32_t depth) {
  VDibPort port(24, 12, depth);
  port.PaintRect(2, 2, 10, 6);
  std::unique_ptr<VPictureData> picture(port.ConvertToPict());
  if (!picture) return {};
  return HandleBytes(picture->NativeHandle());
}

void Pictures() {
  const Bytes metafile = RecordedMetafile();
  Write("fuzz_emf_playback", "shapes", Join({0, 0, 64, 64}, metafile));
  Write("fuzz_emf_playback", "mirrored", Join({64, 64, 0, 0}, metafile));
  for (const int32_t depth : {8, 16, 32}) {
    const Bytes pict = DibPicture(depth);
    if (pict.empty()) continue;
    Write("fuzz_pict_to_metafile", "dib" + std::to_string(depth), pict);
    // The picture value's own stream form: a 32-bit size, then the bytes.
    const uint32_t size = static_cast<uint32_t>(pict.size());
    Write("fuzz_picture_value", "pict" + std::to_string(depth),
          Join({2, static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)},
               pict));
  }
  const uint32_t size = static_cast<uint32_t>(metafile.size());
  Write("fuzz_picture_value", "emf",
        Join({3, static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
              static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)},
             metafile));
}

// --- Clipboard -----------------------------------------------------------------

// The items the clipboard's own writers leave, after the byte that picks the
// string read into.
Bytes ScrapItem(uint32_t type) { return tbport::GetScrap(type).value_or(Bytes{}); }

void ClipboardItems() {
  VClipboard::Clear();
  const Bytes bytes = pict_test::StartedPicture(0, 0, 30, 40)
                          .LongComment(100, {'N', 'V', '0', '5'})
                          .End()
                          .HostOrder();
  VPictData picture(bytes.data(), static_cast<int32_t>(bytes.size()));
  VClipboard::PutPicture(picture);
  Write("fuzz_clipboard", "picture", Join({0}, ScrapItem(0x50494354)));
  const char16_t* texts[] = {u"Total\t=SUM(A1:A3)\r", u"caf\u00e9 \u2022 na\u00efve"};
  uint8_t choice = 0;
  for (const char16_t* text : texts) {
    VUniStr255 string;
    string.SetFromUniCString(text);
    VClipboard::Clear();
    VClipboard::PutText(string);
    ++choice;
    Write("fuzz_clipboard", "text" + std::to_string(choice), Join({choice}, ScrapItem(0x54455854)));
  }
  tbport::hooks::ResetScrap();
}

// --- PICT opcodes --------------------------------------------------------------

// Hand-built pictures, big-endian, after a byte whose low bit says whether
// the 512-byte file header comes first.
void PictOpcodes() {
  using pict_test::Be16;
  using pict_test::Be32;
  using pict_test::StartedPicture;
  const pict_test::PictBuilder minimal = StartedPicture().End();
  Write("fuzz_pict_opcodes", "minimal", Join({0}, minimal.BigEndian()));
  Write("fuzz_pict_opcodes", "minimal_file", Join({1}, minimal.FileForm()));
  Write("fuzz_pict_opcodes", "two_comments",
        Join({0}, StartedPicture()
                      .LongComment(100, {'N', 'V', '0', '5', 1})
                      .LongComment(200, {1, 2})
                      .End()
                      .BigEndian()));
  Write("fuzz_pict_opcodes", "quicktime",
        Join({0}, StartedPicture().Op(0x8201, Be32(4)).Raw({1, 2, 3, 4}).End().BigEndian()));
  // A pixel pattern of 8 row bytes in 2 packed rows, one colour.
  const Bytes pattern = pict_test::Join({
      Be16(1), Bytes(8, 0x55),
      Be32(0), Be16(0x8008), Be16(0), Be16(0), Be16(2), Be16(8),
      Be16(0), Be16(0), Be32(0), Be32(0x00480000), Be32(0x00480000),
      Be16(0), Be16(8), Be16(1), Be16(8), Be32(0), Be32(0), Be32(0),
      Be32(0), Be16(0), Be16(0), Bytes(8, 0),
      {2, 0xF9, 0x11}, {2, 0xF9, 0x22},
  });
  Write("fuzz_pict_opcodes", "pixel_pattern",
        Join({0}, StartedPicture().Op(0x0012, pattern).End().BigEndian()));
  Write("fuzz_pict_opcodes", "clip_fffe",
        Join({0}, StartedPicture().Raw(pict_test::Join({Be16(0x0001), Be16(0xFFFE)}))
                      .LongComment(100, {'N', 'V', '0', '5'})
                      .End()
                      .BigEndian()));
}

// A tagged QuickTime picture with a long after it, and the hexadecimal text
// of the 42-byte picture ending at its terminator.
void PictureValueTexts() {
  const Bytes pict = {0x00, 0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0xC8, 0x00, 0x11,
                      0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x48, 0x00, 0x00,
                      0x00, 0x48, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0xC8,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
  Bytes tagged = {0x42, 0, 0, 0, 0x0A, 0, 0, 0, 0x69, 0, 0, 0, 0x2A};
  tagged.insert(tagged.end(), pict.begin(), pict.end());
  for (const uint8_t byte : {0x12, 0x34, 0x56, 0x78}) tagged.push_back(byte);
  Write("fuzz_picture_value", "quicktime-tagged", tagged);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  Bytes text = {0};
  for (const uint8_t byte : pict) {
    text.push_back(static_cast<uint8_t>(kDigits[byte >> 4]));
    text.push_back(static_cast<uint8_t>(kDigits[byte & 0x0F]));
  }
  text.push_back('T');
  Write("fuzz_picture_value", "hex42", text);
}

// --- Shapes -------------------------------------------------------------------

void ShapeForms() {
  VRegionShape region(3, 4, 20, 10);
  region.XorRectLTWH(8, 6, 30, 12);
  VMemoryHandle packed = region.MakeRegionHandle();
  Write("fuzz_shape_forms", "region", Join({0}, HandleBytes(packed)));
  gMemoryManager->DisposeHandle(packed);

  VPolygonShape polygon;
  polygon.AddPoint(1, 1);
  polygon.AddPoint(40, 5);
  polygon.AddPoint(20, 30);
  for (uint8_t order = 0; order < 3; ++order) {
    const Bytes body = Written(kOrders[order], 1, [&](VStream& out) { out << polygon; });
    Write("fuzz_shape_forms", "polygon_order" + std::to_string(order),
          Join({static_cast<uint8_t>(1 | (order << 1))}, body));
  }
}

// --- Print records ------------------------------------------------------------

// The first byte picks the order: 0 big-endian, 1 the machine's.
void PrintRecords() {
  VUniversalPrintRecord a4;
  a4.paperCode = 9;
  a4.paperWidth = 21000;
  a4.paperHeight = 29700;
  a4.marginLeft = a4.marginRight = a4.marginTop = a4.marginBottom = 500;
  a4.horizontalResolution = a4.verticalResolution = 600;
  VPrintRecord record;
  record.SetUniversal(a4);
  for (uint8_t order = 0; order < 2; ++order) {
    const int16_t streamOrder = order ? kLittleEndian : kBigEndian;
    const Bytes body = Written(streamOrder, 1, [&](VStream& out) { record.Write(&out, 0); });
    Write("fuzz_print_record", "a4_order" + std::to_string(order), Join({order}, body));
  }
  const Bytes body = Written(kBigEndian, 1, [&](VStream& out) { record.Write(&out, 0); });
  Write("fuzz_print_record", "then_page_setup", Join(Join({0}, body), {'P', 'G', 'S', 'T'}));
  Write("fuzz_print_record", "huge_chunk",
        Join(Join({0}, body), {'M', 'P', 'R', 'I', 0x7F, 0xFF, 0xFF, 0xF0, 1, 2, 3, 4}));
  const uint8_t blob[] = {0xA1, 0xB2, 0xC3};
  record.SetMacBlob(gMemoryManager->NewHandleFromData(blob, sizeof blob));
  const Bytes withBlob = Written(kBigEndian, 1, [&](VStream& out) { record.Write(&out, 0); });
  Write("fuzz_print_record", "mac_blob", Join({0}, withBlob));

  w32::hooks::AddPrinter(w32::hooks::A4Printer());
  w32::hooks::SetDefaultPrinter("A4 Printer");
  VWinPrintRecord windows;
  const Bytes withDevMode = Written(kBigEndian, 1, [&](VStream& out) { windows.Write(&out, 0); });
  Write("fuzz_print_record", "a4_devmode", Join({0}, withDevMode));
  // A version-1 writer's chunk: the size twice, the second reversed, and
  // private data after the DEVMODE.
  const Bytes devMode(withDevMode.end() - VWinPrintRecord::kDevModeSize, withDevMode.end());
  Bytes version1 = {0, 'X', 'P', 'R', 'I', 0, 0, 0, 1, 'W', 'P', 'R', 'I', 0, 0, 0, 0x9C,
                    0x9C, 0, 0, 0};
  version1 = Join(Join(Join(version1, devMode), {0x10, 0, 0, 0}), Bytes(16, 0xEE));
  Write("fuzz_print_record", "version1_private", Join(version1, {'A', 'B', 'C', 'D'}));
  w32::hooks::ResetPrinters();
}

// --- Texts --------------------------------------------------------------------

void Texts() {
  const char* const kTexts[] = {
      "42",         "-17",        "3.25",        "1.5e3",      "12/31/1999", "2026-12-15",
      "10:30:15 PM", "23:59",     "true",        "False",      "7FFF",       "TEXT",
      "123456789012345678901234567890", "0,5", "",
  };
  int number = 0;
  for (const char* text : kTexts) {
    Bytes bytes(text, text + std::strlen(text));
    Write("fuzz_text_values", "mac" + std::to_string(++number), Join({0x00}, bytes));
    Write("fuzz_text_values", "win_comma" + std::to_string(number), Join({0x25}, bytes));
  }
}

// --- Cell references ----------------------------------------------------------

void CellReferences() {
  struct Reference {
    int32_t column;
    int32_t row;
  };
  const Reference kReferences[] = {{1, 1},         {2, 12},          {28, 0},
                                   {703, 65536},   {16384, 1048576}, {2147483647, 2147483647}};
  for (const Reference& reference : kReferences) {
    VUniStr255 letters;
    ColumnLetters(letters, reference.column);
    std::string text;
    for (int32_t i = 1; i <= letters.GetLength(); ++i) text.push_back(static_cast<char>(letters.GetCharAt(i)));
    if (reference.row > 0) text += std::to_string(reference.row);
    Bytes bytes(text.begin(), text.end());
    // Windows storage and set, then the same in lower case as UTF-16 units.
    Write("fuzz_cell_reference", "win_" + text, Join({0x21}, bytes));
    Bytes units;
    for (const char c : text) {
      units.push_back(0);
      units.push_back(static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(c))));
    }
    Write("fuzz_cell_reference", "utf16_" + text, Join({0x12}, units));
  }
  // Texts the reader refuses.
  int number = 0;
  for (const char* text : {"12", "A1B", "A-1", "$A$1", "A2147483648"}) {
    Write("fuzz_cell_reference", "refused" + std::to_string(++number),
          Join({0x00}, Bytes(text, text + std::strlen(text))));
  }
}

// --- Host value records -------------------------------------------------------

Bytes Chunk(ToolboxHandle handle) {
  if (handle == 0) return {0xFF};
  Bytes bytes = PortingHandleBytes(handle);
  if (bytes.size() >= 0xFF) bytes.resize(0xFE);
  return Join({static_cast<uint8_t>(bytes.size())}, bytes);
}

void HostValues() {
  struct Sample {
    const char* name;
    HostValueKind hostKind;
    VValueKind kind;
  };
  const Sample kSamples[] = {
      {"text", kHostTextKind, kTextKind},        {"string", kHostStringKind, kTextKind},
      {"real", kHostRealKind, kRealKind},        {"date", kHostDateKind, kDateKind},
      {"long", kHostLongKind, kLongKind},        {"time", kHostTimeKind, kTimeKind},
      {"reals", kHostRealArrayKind, kRealArrayKind},
      {"longs", kHostLongArrayKind, kLongArrayKind},
      {"texts", kHostTextArrayKind, kTextArrayKind},
      {"fixed_texts", kHostFixedTextArrayKind, kTextArrayKind},
      {"booleans", kHostBooleanArrayKind, kBooleanArrayKind},
  };
  for (const Sample& sample : kSamples) {
    std::unique_ptr<VValue> value = SampleValue(sample.kind);
    uint8_t record[VHostValue::kSize] = {};
    record[VHostValue::kKind] = static_cast<uint8_t>(sample.hostKind);
    VHostBridge::StoreValueInHost(*value, record);
    Bytes seed(record, record + VHostValue::kSize);
    std::vector<ToolboxHandle> owned;
    ToolboxHandle main = 0;
    if (sample.hostKind == kHostTextKind) {
      main = static_cast<ToolboxHandle>(VHostValue::GetI32(record, VHostValue::kTextHandle));
    } else if (sample.hostKind >= kHostRealArrayKind && sample.hostKind <= kHostBooleanArrayKind) {
      main = static_cast<ToolboxHandle>(VHostValue::GetI32(record, VHostValue::kArrayHandle));
    }
    if (main != 0) owned.push_back(main);
    seed = Join(seed, Chunk(main));
    if (sample.hostKind == kHostTextArrayKind && main != 0) {
      const Bytes elements = PortingHandleBytes(main);
      for (size_t at = 0; at + VHostValue::kTextSlotSize <= elements.size();
           at += VHostValue::kTextSlotSize) {
        const auto element = static_cast<ToolboxHandle>(
            VHostValue::GetI32(elements.data(), static_cast<int32_t>(at) + VHostValue::kTextSlotHandle));
        if (element != 0) owned.push_back(element);
        seed = Join(seed, Chunk(element));
      }
    }
    for (const ToolboxHandle handle : owned) tbport::DisposeHandle(handle);
    Write("fuzz_host_value", sample.name, seed);
  }
}

// --- Module files ---------------------------------------------------------------

// The stand-in's module files have no writer in the system: this one follows
// the documented layout.
void PutKeyText(Bytes& out, const std::string& text) {
  out.push_back(1);
  out.push_back(static_cast<uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

void PutKeyId(Bytes& out, uint16_t id) {
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(id & 0xFF));
  out.push_back(static_cast<uint8_t>(id >> 8));
}

void PutData(Bytes& out, const Bytes& data) {
  const uint32_t size = static_cast<uint32_t>(data.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(size >> shift));
  out.insert(out.end(), data.begin(), data.end());
}

// fuzz_file_paths: a split byte (where the folder part ends), then the
// path. The split falls after the last backslash, so the name is the last
// component; the ".." seed splits before it, so the name climbs.
void FilePaths() {
  const std::string longPath = "M:\\" + std::string(2095, 'p') + ".t";
  const struct {
    const char* name;
    std::string path;
    size_t split;
  } kSeeds[] = {
      {"drive_path", "C:\\Docs\\Report.txt", 8},
      {"climbing", "..\\..\\x", 0},
      {"relative", "a\\b", 2},
      {"long_form", "\\\\?\\M:\\a\\b.TXT", 9},
      {"two_dots", "x.tar.gz", 0},
      {"trailing_dot", "name.", 0},
      {"long_path", longPath, 3},
  };
  for (const auto& seed : kSeeds) {
    Bytes bytes{static_cast<uint8_t>(seed.split)};
    bytes.insert(bytes.end(), seed.path.begin(), seed.path.end());
    Write("fuzz_file_paths", seed.name, bytes);
  }
}

// fuzz_plugin_resources takes the dialogs' descriptions after a pick byte
// (2 'FGET', 3 'FPUT') in this machine's order, as the resource file hands
// them out: the images below are written big-endian, as stored, and turned
// by the swap procedure.
Bytes HexBytes(const char* text) {
  Bytes bytes;
  for (const char* at = text; at[0] != 0 && at[1] != 0;) {
    if (std::isxdigit(static_cast<unsigned char>(at[0])) == 0) {
      ++at;
      continue;
    }
    bytes.push_back(static_cast<uint8_t>(std::strtoul(std::string(at, 2).c_str(), nullptr, 16)));
    at += 2;
  }
  return bytes;
}

void DialogDescriptions() {
  const struct {
    const char* name;
    uint32_t type;
    uint8_t pick;
    const char* image;
  } kSeeds[] = {
      {"fget_one_filter", 0x46474554, 2,
       "02 00 FFFF FFFF 08 3A3132323536 2C33 0000000000000000000000000000000000000000000000"
       "0001 0001 04 54657874 000000000000000000000000000000000000000000000000000000"
       "54455854 0002 54455854 51515151"},
      {"fput_two_entries", 0x46505554, 3,
       "01 00 0003 0004 04 53617665 000000000000000000000000000000000000000000000000000000"
       "0001 0002 04 54657874 000000000000000000000000000000000000000000000000000000"
       "00000000 54455854 74747874 07 50696374757265 000000000000000000000000000000000000000000000000"
       "504E5447 50494354 00000000"},
      {"fget_forty_claimed", 0x46474554, 2,
       "00 00 FFFF FFFF 00 00000000000000000000000000000000000000000000000000000000000000"
       "0001 0028 04 54657874 00000000000000000000000000"},
      {"fget_long_title", 0x46474554, 2,
       "00 00 FFFF FFFF C8 41424344454647484950515253545556575859304142434445464748495051"
       "0001 0001 28 61626364656667686970717273747576777879306162636465666768697071"
       "54455854 0000"},
  };
  for (const auto& seed : kSeeds) {
    Bytes image = HexBytes(seed.image);
    SwapRsrcProc(1, seed.type, static_cast<int32_t>(image.size()), image.data());
    Bytes bytes{seed.pick};
    bytes.insert(bytes.end(), image.begin(), image.end());
    Write("fuzz_plugin_resources", seed.name, bytes);
  }
}

// fuzz_dialog_templates: the template's length (big-endian), the 'DLOG'
// data, then the 'DITL' data. The plug-in's progress dialog as stored in
// its resource file; the others are laid out by hand, each around one edge
// of the readers.
void DialogTemplates(const tbport::format::ResourceFileImage& plugIn) {
  constexpr int16_t kProgress = 9002;
  Bytes dialog;
  Bytes items;
  for (const auto& resource : plugIn.resources) {
    if (resource.id != kProgress) continue;
    if (resource.type == CodeOf("DLOG")) dialog = resource.data;
    if (resource.type == CodeOf("DITL")) items = resource.data;
  }
  if (dialog.empty() || items.empty()) {
    std::fprintf(stderr, "the progress dialog is missing from %s\n", SHEETPACK_RESOURCE_FILE);
    std::exit(EXIT_FAILURE);
  }
  const auto length = static_cast<uint16_t>(dialog.size());
  Write("fuzz_dialog_templates", "progress",
        Join({static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)},
             Join(dialog, items)));
  // A length beyond the input: all of it is read as the template.
  Write("fuzz_dialog_templates", "claim-beyond-input", Join({0xFF, 0xFF}, Join(dialog, items)));

  // Template fields: length, bounds, definition, visible and filler, close
  // box and filler, reference value, list id, title.
  const struct {
    const char* name;
    const char* bytes;
  } kMade[] = {
      // The title's length byte claims one more byte than there is.
      {"title-past-the-end",
       "0017  0000 0000 0001 0001  0000  0000  0000  00000000  0000  03 6162"},
      // No items (count -1) after a one-letter title.
      {"no-items", "0016  0000 0000 0001 0001  0000  0100  0000  FFFFFFFF  0000  01 54  FFFF"},
      // One button whose text claims 9 bytes of which 4 are there.
      {"text-past-the-end",
       "0015  0000 0000 0001 0001  0000  0000  0000  00000000  0000  00"
       "  0000  00000000 0000 0000 0001 0001 04 09 53746F70"},
      // A count of 401 items over the data of one.
      {"count-past-the-data",
       "0015  0000 0000 0001 0001  0000  0100  0000  00000000  0000  00"
       "  0190  00000000 0000 0000 0001 0001 04 02 4F4B"},
      // A static text of odd length with its filler byte, then a user item
      // whose last filler is missing.
      {"odd-text-with-filler",
       "0019  0032 003C 008C 0154  0005  0100  0100  0000004D  00C8  04 42757379"
       "  0001  00000000 0000 0000 0014 0028 08 03 616263 00"
       "  00000000 0001 0001 0002 0002 00 01 78"},
  };
  for (const auto& seed : kMade) Write("fuzz_dialog_templates", seed.name, HexBytes(seed.bytes));
}

// fuzz_dialog_paths: a pick byte (bit 0 the save dialog, bits 1 and 2 the
// filter index), the name's and the extension's offsets (big-endian), then
// the path as the dialog reports it.
void DialogPaths() {
  const struct {
    const char* name;
    bool save;
    uint8_t filter;
    std::string path;
  } kSeeds[] = {
      {"save_summary", true, 1, "C:\\Docs\\Summary.txt"},
      {"save_two_dots", true, 1, "C:\\Docs\\a..txt"},
      {"save_dot_first", true, 1, ".x"},
      {"save_no_filter", true, 3, "C:\\Docs\\Summary.txt"},
      {"open_photo", false, 2, "C:\\x\\photo.jpeg"},
      {"open_long_extension", false, 1, "C:\\x\\a.tar.gz5"},
      {"open_notes", false, 1, "C:\\x\\notes.txt"},
  };
  for (const auto& seed : kSeeds) {
    const size_t slash = seed.path.find_last_of('\\');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = seed.path.find_last_of('.');
    const size_t extension = dot == std::string::npos || dot < name ? 0 : dot + 1;
    Bytes bytes{static_cast<uint8_t>((seed.save ? 1 : 0) | seed.filter << 1),
                static_cast<uint8_t>(name >> 8), static_cast<uint8_t>(name),
                static_cast<uint8_t>(extension >> 8), static_cast<uint8_t>(extension)};
    bytes.insert(bytes.end(), seed.path.begin(), seed.path.end());
    Write("fuzz_dialog_paths", seed.name, bytes);
  }
}

// fuzz_shell_link: a split byte (where the first link's bytes end), then
// the contents of M:\a.lnk and M:\b.lnk, each as CreateShellLink writes it
// (or nothing). A link of more than 255 bytes goes second.
void ShellLinks() {
  const fs::path drive = fs::temp_directory_path() / "sheetpack_corpus_links";
  fs::create_directories(drive);
  w32::hooks::SetDriveRoot('M', drive.string());
  w32::CoInitialize(nullptr);
  const auto link = [&](const std::string& target) {
    if (target.empty()) return Bytes();
    VFileItem file("M:\\written.lnk", 0, 0);
    VFileItem to(target.c_str(), 0, 0);
    file.CreateShellLink(to);
    std::ifstream in(drive / "written.lnk", std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(drive / "written.lnk");
    return bytes;
  };
  const struct {
    const char* name;
    std::string first;
    std::string second;
  } kSeeds[] = {
      {"to_file", "M:\\file.txt", ""},
      {"to_folder", "M:\\Folder", ""},
      {"to_link", "M:\\b.lnk", "M:\\file.txt"},
      {"cycle", "M:\\b.lnk", "M:\\a.lnk"},
      {"long_target", "", "M:\\" + std::string(297, 't')},
  };
  for (const auto& seed : kSeeds) {
    const Bytes first = link(seed.first);
    Bytes bytes{static_cast<uint8_t>(first.size())};
    bytes.insert(bytes.end(), first.begin(), first.end());
    const Bytes second = link(seed.second);
    bytes.insert(bytes.end(), second.begin(), second.end());
    Write("fuzz_shell_link", seed.name, bytes);
  }
  w32::CoUninitialize();
  w32::hooks::ResetFileSystem();
  fs::remove_all(drive);
}

void ModuleFiles() {
  Bytes module{'S', 'P', 'M', 'D', 1, 0, 3, 0};
  PutKeyText(module, "STR#");
  PutKeyId(module, 128);
  PutData(module, StringList({"One", "Two"}));
  PutKeyText(module, "XMNU");
  PutKeyText(module, "MAIN");
  PutData(module, {'a', 'b', 'c'});
  PutKeyText(module, "_4ABC");
  PutKeyId(module, 7);
  PutData(module, {1, 2});
  Write("fuzz_module_file", "three_resources", module);
}


// --- References to host fields and expressions --------------------------------

// The record as the reference writes it, on a stream of the order; the
// target's first byte says how to read it.
Bytes FieldRefRecord(VHostFieldRef& reference, bool bigEndian) {
  VMemoryHandle handle = 0;
  {
    VHandleStream stream(&handle);
    stream.OpenForWriting();
    if (bigEndian) stream.SetByteOrders(kByteOrderBig, kByteOrderKeep);
    reference.WriteTo(stream, 0);
    stream.CloseWriting(true);
  }
  Bytes bytes = HandleBytes(handle);
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

void HostFieldRefs() {
  // The target's first byte.
  constexpr uint8_t kBigStream = 0x01;
  constexpr uint8_t kEvaluate = 0x04;
  VHostFieldRef field(3, 7, false);
  VUniStr255 format;
  format.SetFromWinCString("#0.00");
  field.SetFormat(format);
  field.SetDateFormat(2);
  field.SetTimeFormat(3);
  VHostFieldRef expression(standin::LanguageModel::NewTokens("1+2"), false);

  const Bytes fieldLittle = FieldRefRecord(field, false);
  const Bytes fieldBig = FieldRefRecord(field, true);
  const Bytes expressionLittle = FieldRefRecord(expression, false);
  Write("fuzz_host_field_ref", "field", Join({kEvaluate}, fieldLittle));
  Write("fuzz_host_field_ref", "field_big", Join({kBigStream | kEvaluate}, fieldBig));
  // Read in the other order: the tag reads reversed and the stream turns.
  Write("fuzz_host_field_ref", "field_other_order", Join({kEvaluate}, fieldBig));
  Write("fuzz_host_field_ref", "expression", Join({kEvaluate}, expressionLittle));
  Write("fuzz_host_field_ref", "expression_other_order",
        Join({kBigStream}, expressionLittle));
  // The older record: tag '4OBJ' and one 16-bit format value (102: date
  // format 2) in place of the two format bytes.
  constexpr size_t kFormatsAt = 8;
  Bytes older = fieldBig;
  older[3] = '4';
  older[kFormatsAt] = 0;
  older[kFormatsAt + 1] = 102;
  Write("fuzz_host_field_ref", "older_big", Join({kBigStream | kEvaluate}, older));
}

// --- The preferences list -----------------------------------------------------

// The list in the machine's order: version, count, then type and id range.
struct PreferencesEntry {
  uint32_t type;
  int16_t first;
  int16_t last;
};

Bytes PreferencesList(int32_t version, std::initializer_list<PreferencesEntry> entries) {
  Bytes out(6);
  const auto count = static_cast<int16_t>(entries.size());
  std::memcpy(out.data(), &version, sizeof version);
  std::memcpy(out.data() + 4, &count, sizeof count);
  for (const PreferencesEntry& entry : entries) {
    uint8_t bytes[8];
    std::memcpy(bytes, &entry.type, 4);
    std::memcpy(bytes + 4, &entry.first, 2);
    std::memcpy(bytes + 6, &entry.last, 2);
    out.insert(out.end(), bytes, bytes + 8);
  }
  return out;
}

// The target's chunk: a 16-bit big-endian length and the bytes.
Bytes LongChunk(const Bytes& bytes) {
  return Join({static_cast<uint8_t>(bytes.size() >> 8), static_cast<uint8_t>(bytes.size())},
              bytes);
}

// The target's resources: a count, then each a type index (0 'TSTA', 1
// 'TSTB'), a big-endian id and a byte-counted data.
struct SeedResource {
  uint8_t type;
  int16_t id;
  Bytes data;
};

Bytes Resources(std::initializer_list<SeedResource> resources) {
  Bytes out{static_cast<uint8_t>(resources.size())};
  for (const SeedResource& r : resources) {
    out.push_back(r.type);
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(r.id) >> 8));
    out.push_back(static_cast<uint8_t>(r.id));
    out.push_back(static_cast<uint8_t>(r.data.size()));
    out.insert(out.end(), r.data.begin(), r.data.end());
  }
  return out;
}

void PreferencesLists() {
  constexpr uint32_t kTypeA = 0x54535441;  // 'TSTA'
  constexpr uint32_t kTypeB = 0x54535442;  // 'TSTB'
  constexpr uint8_t kA = 0;
  constexpr uint8_t kB = 1;
  // The target's first byte: the file exists, and holds a list.
  constexpr uint8_t kNoFile = 0x00;
  constexpr uint8_t kFileWithoutList = 0x01;
  constexpr uint8_t kFileWithList = 0x03;
  const Bytes every = PreferencesList(3, {{kTypeA, -1, 0}});
  const Bytes plugInA = Resources({{kA, 128, {1, 2, 3}}, {kA, 129, {4}}});
  const Bytes prefsA = Resources({{kA, 128, {9}}, {kA, 200, {8}}});
  struct Seed {
    const char* name;
    uint8_t setup;
    Bytes list;
    Bytes ownList;
  };
  const Seed kSeeds[] = {
      {"no_file", kNoFile, every, {}},
      {"no_list", kFileWithoutList, every, {}},
      {"older", kFileWithList, every, PreferencesList(2, {})},
      {"negative_version", kFileWithList, every, PreferencesList(-1, {})},
      {"same_version", kFileWithList, every, PreferencesList(3, {})},
      {"short_own_list", kFileWithList, every, {0, 0}},
  };
  for (const Seed& seed : kSeeds) {
    Bytes input = Join(Join({seed.setup}, LongChunk(seed.list)), LongChunk(seed.ownList));
    if (seed.setup & kFileWithoutList) input = Join(input, prefsA);
    Write("fuzz_preferences_list", seed.name, Join(input, plugInA));
  }
  // A range: only what the plug-in has inside it replaces the file's.
  Bytes ranged = Join({kFileWithoutList}, LongChunk(PreferencesList(1, {{kTypeB, 1000, 1005}})));
  ranged = Join(ranged, LongChunk({}));
  ranged = Join(ranged, Resources({{kB, 999, {0xA}}, {kB, 1001, {0xB}}, {kB, 1002, {0xC}}}));
  ranged = Join(ranged, Resources({{kB, 999, {99}}, {kB, 1001, {1}}, {kB, 1005, {5}}, {kB, 1010, {10}}}));
  Write("fuzz_preferences_list", "range", ranged);
}

}  // namespace

// --- Compressed pictures -------------------------------------------------------

// What DrawCompressedImage reads (after a 0 byte, the header record and a
// packed DIB), and the picture files the JPEG extraction reads (after a 1).
void CompressedPictures() {
  using pict_test::Be16;
  using pict_test::Be32;
  using pict_test::Join;
  const Bytes header = Join({Be16(0xFFFE), Be16(0), Be32(0x00480000), Be32(0x00480000), Be32(0)});
  // 4 x 2 pixels of 8 bits: the header (little-endian), 256 greys, 2 rows.
  Bytes dib = {40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 8, 0, 0, 0};
  dib.resize(40, 0);
  for (int grey = 0; grey < 256; ++grey) {
    const auto g = static_cast<uint8_t>(grey);
    dib.insert(dib.end(), {g, g, g, 0});
  }
  dib.insert(dib.end(), {0, 80, 160, 240, 240, 160, 80, 0});
  const auto image = [&](uint32_t length, size_t held, const Bytes& bitmap) {
    Bytes reader = Be32(length);
    for (size_t i = 0; i < held; ++i) reader.push_back(static_cast<uint8_t>(i == 36 ? 1 : i % 7));
    return Join({{0}, header, Be16(static_cast<uint16_t>(bitmap.size())), bitmap, reader});
  };
  Write("fuzz_compressed_picture", "length_300", image(300, 300 + 8, dib));
  Write("fuzz_compressed_picture", "wrapping_length", image(0xFFFFFFF0, 64, {}));
  const auto file = [&](bool marker) {
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
    for (int i = 4; i < 200; ++i) jpeg.push_back(static_cast<uint8_t>(i));
    if (!marker) jpeg[1] = 0;
    return Join({{1}, Bytes(512, 0), Be16(0), Be32(0), Be16(0x20), Be16(0x20), Be16(0x0011),
                 Be16(0x02FF), Be16(0x8200), Be32(82 + 6 + 200), Bytes(82, 0), {1, 2, 3, 4, 5, 6},
                 jpeg, Be16(0x00FF)});
  };
  Write("fuzz_compressed_picture", "jpeg_marker", file(true));
  Write("fuzz_compressed_picture", "no_marker", file(false));
}

// --- Cell blocks ---------------------------------------------------------------

// What Copy puts on the clipboard: blocks the area writes of its selection,
// from a sheet of numbers, a text, a constant without value, formulas (one
// in error), own attributes in a run with a style, range attributes and
// lines. After the setup byte of fuzz_cell_block: the selection it pastes
// into and what it leaves out.
void CellBlocks() {
  fuzzing::FormulaHost();
  SheetArea area(nullptr, SheetArea::kTaloWindowId);
  area.SetColumnCount(6, false);
  area.SetRowCount(6, false);
  for (int32_t column = 1; column <= 4; ++column) {
    for (int32_t row = 1; row <= 4; ++row) {
      area.SetCell(column, row, new ConstantContent(new VReal(column * 10 + row)), true);
    }
  }
  VUniHandleString text;
  text.SetFromMacCString("total");
  area.SetCell(1, 2, new ConstantContent(text.Clone()), true);
  area.SetCell(2, 3, new ConstantContent(nullptr), true);
  struct Formula {
    const char* text;
    int32_t row;
  };
  for (const Formula& source : {Formula{"=A1*2", 2}, Formula{"=1+", 3}}) {
    auto* formula = new FormulaContent();
    VUniHandleString entry;
    entry.SetFromMacCString(source.text);
    formula->CompileText(area, entry, 3, source.row);
    area.SetCell(3, source.row, formula, true);
  }
  VUniHandleString name;
  name.SetFromMacCString("Totals");
  CellAttributes own;
  own.style = area.AddStyle(name);
  own.size = 14;
  CellAttributes look;
  look.face = CellAttributes::StyleToFace(CellAttributes::kStyleBold);
  area.SetStyleAttributes(own.style, look);
  for (int32_t row = 1; row <= 3; ++row) {
    auto* holder = new SharedAttributes(own);
    area.GetCell(4, row)->AsContent()->SetAttributes(holder);
    SharedAttributes::Release(holder);
  }
  CellAttributes shaded;
  shaded.backgroundEven = 0x00DDDDDD;
  area.GetRangeAttributes().Append(RangeEntry{CellRect(1, 1, 2, 2), shaded});
  area.GetBorders().SetHorizontalRange(CellRect(1, 3, 4, 3), BorderSpec(2, 0, 0, 0));
  area.GetBorders().SetVerticalRange(CellRect(3, 1, 3, 4), BorderSpec(1, 0, 0, 0));

  struct Seed {
    const char* name;
    std::vector<VCellRange> selection;
    uint8_t setup;
  };
  const Seed seeds[] = {
      {"cell", {VCellRange(2, 3, 2, 3)}, 0},
      {"square", {VCellRange(1, 1, 2, 2)}, 1},
      {"sheet", {VCellRange(1, 1, 4, 4)}, 2},
      {"two_cells", {VCellRange(1, 1, 1, 1), VCellRange(3, 2, 3, 2)}, 3},
      {"column", {VCellRange(4, 1, 4, VCellRange::kOpenEnd)}, 0},
      {"values_only", {VCellRange(3, 1, 4, 4)}, 0x18},
      {"formats_only", {VCellRange(1, 1, 4, 4)}, 0x2E},
      {"no_selection", {}, 1},
  };
  for (const Seed& seed : seeds) {
    area.Select(VCellRange(), VGridArea::kSelectReplace, -1, -1, false);
    for (const VCellRange& range : seed.selection) {
      area.Select(range, VGridArea::kSelectAdd, -1, -1, false);
    }
    VMemoryHandle handle = 0;
    VHandleStream stream(&handle);
    if (area.WriteCellBlock(stream, nullptr) == kStreamOK) {
      Write("fuzz_cell_block", seed.name, Join({seed.setup}, HandleBytes(handle)));
    }
    gMemoryManager->DisposeHandle(handle);
  }
}

// --- Native documents --------------------------------------------------------

/// Reads the image into the area. The seeds stand for documents that
/// read: one refused means the images or the reader went wrong.
void NativeRead(SheetArea& area, const Bytes& bytes, const char* name) {
  if (const std::optional<int32_t> raised = native_test::ReadDocument(area, bytes)) {
    std::fprintf(stderr, "the native document image %s does not read: error %d\n", name, *raised);
    std::exit(EXIT_FAILURE);
  }
}

/// A preview picture of the size whose 16-bit size word, in the host's
/// order, is the word given.
Bytes FieldPreview(int32_t size, uint16_t sizeWord) {
  Bytes bytes(static_cast<size_t>(size), 0);
  bytes[0] = static_cast<uint8_t>(sizeWord);
  bytes[1] = static_cast<uint8_t>(sizeWord >> 8);
  return bytes;
}

void NativeDocuments() {
  using native_test::DocumentImage;
  using native_test::NativeImage;
  using native_test::WrittenDocument;
  using native_test::fuzz_input::kLumoArea;
  using native_test::fuzz_input::kPreviewFirst;
  using native_test::fuzz_input::kPreviewSize;
  fuzzing::FormulaHost();
  for (const bool talo : {true, false}) {
    const uint8_t setup = talo ? 0 : kLumoArea;
    const std::string form = talo ? "talo" : "lumo";
    SheetArea area(nullptr, talo ? SheetArea::kTaloWindowId : fuzzing::FormulaFuzzArea::kLumoWindowId);
    DocumentImage minimal;
    minimal.talo = talo;
    NativeRead(area, minimal.Build().Data(), "minimal");
    Write("fuzz_native_document", form + "_minimal", Join({setup}, WrittenDocument(area, talo)));
    Write("fuzz_native_document", form + "_minimal_big_endian", Join({setup}, minimal.Build(true).Data()));

    DocumentImage contents = minimal;
    contents.cells = native_test::EveryContentKind();
    contents.columnWidths = {{3, 300, 0}};
    contents.columnTitles = {{2, u"T"}};
    contents.rowHeights = {{2, 450, 1}};
    contents.rowTitles = {{4, u"row"}};
    contents.selection = {{1, 1, 2, 2}, {4, 1, 4, VCellRange::kOpenEnd}};
    contents.currentColumn = 1;
    contents.currentRow = 1;
    contents.displayedColumns = 256;
    contents.displayedRows = 8190;
    NativeRead(area, contents.Build().Data(), "contents");
    area.EnterCell(2, 2, new VUniHandleString(fuzzing::FormulaFuzzArea::Text("=A2+1")));
    Write("fuzz_native_document", form + "_contents", Join({setup}, WrittenDocument(area, talo)));
    Write("fuzz_native_document", form + "_contents_big_endian", Join({setup}, contents.Build(true).Data()));

    DocumentImage linked = minimal;
    linked.tableLink = [](NativeImage& image) {
      image.Tag("DYNR").Short(1).Long(2).Long(3).Long(3).Long(1);
      image.Tag("DYNF").Short(1).Long(2).Short(3).Short(3).Short(7).Short(1);
    };
    NativeRead(area, linked.Build().Data(), "table link");
    Write("fuzz_native_document", form + "_table_link", Join({setup}, WrittenDocument(area, talo)));

    // Built by hand, not through the writer: blocks the writer never gives
    // (an unknown one, one without an end) belong in the seeds.
    DocumentImage blocks = minimal;
    blocks.blocks = [](NativeImage& image) {
      native_test::PaneBlock(image, "VSPI", {300, 200}, {false, true});
      native_test::PaneBlock(image, "HSPI", {100, 100, 50}, {true});
      native_test::BreakBlock(image, "COLB", {4, 5, 5});
      native_test::BreakBlock(image, "ROWB", {10});
      native_test::PreferencesBlock(image, 1, 1, 0, 1);
      native_test::Block(image, "ZZZZ", [](NativeImage& body) { body.Long(7); });
      image.Tag("YYYY").Long(0);
    };
    Write("fuzz_native_document", form + "_blocks", Join({setup}, blocks.Build().Data()));
    Write("fuzz_native_document", form + "_blocks_big_endian", Join({setup}, blocks.Build(true).Data()));

    // Behind a preview picture whose size word says its size.
    Write("fuzz_native_document", form + "_behind_preview",
          Join({static_cast<uint8_t>(setup | kPreviewFirst)},
               Join(FieldPreview(kPreviewSize, kPreviewSize), blocks.Build(false, kPreviewSize).Data())));
  }
}

/// Documents as host fields hold them, walked behind their preview in a
/// Talo area.
void FieldDocuments() {
  using native_test::DocumentImage;
  using native_test::fuzz_input::kPreviewFirst;
  constexpr int32_t kPreview = native_test::fuzz_input::kPreviewSize;
  const auto field = [](const std::string& name, const Bytes& bytes) {
    Write("fuzz_native_document", "field_" + name, Join({kPreviewFirst}, bytes));
  };
  fuzzing::FormulaHost();
  SheetArea area(nullptr, SheetArea::kTaloWindowId);
  DocumentImage minimal;
  NativeRead(area, minimal.Build().Data(), "minimal field");
  {
    // Written where it will lie, so that its block ends count the preview.
    VMemoryHandle handle = 0;
    {
      VHandleStream out(&handle);
      out.OpenForWriting();
      out.WriteData(FieldPreview(kPreview, kPreview).data(), kPreview);
      area.WriteNativeDocument(out, true);
      out.CloseWriting(true);
    }
    field("behind_preview", HandleBytes(handle));
    gMemoryManager->DisposeHandle(handle);
  }
  DocumentImage contents = minimal;
  contents.cells = native_test::EveryContentKind();
  contents.version = 8;
  field("older_version_big_endian",
        Join(FieldPreview(kPreview, kPreview), contents.Build(true, kPreview).Data()));
  // A preview longer than its size word: the document lies one step on.
  constexpr int32_t kLongPreview = 65536 + 40;
  field("long_preview", Join(FieldPreview(kLongPreview, 40), minimal.Build(false, kLongPreview).Data()));
  DocumentImage legacy = minimal;
  legacy.tag = "NVss";
  field("older_chunked_form", Join(FieldPreview(kPreview, kPreview), legacy.Build(false, kPreview).Data()));
  field("no_document", FieldPreview(kPreview, 12));
}

// --- Drag records ------------------------------------------------------------

/// A drag record in its fixed layout, after the reference byte of
/// fuzz_drag_record that chooses the window its source field names.
Bytes DragRecord(uint8_t reference, int32_t type, const char* description, int32_t first,
                 int32_t second, uint32_t sourceWindow, int32_t x, int32_t y) {
  Bytes record(SheetDragRecord::kSize, 0);
  StoreNative<int32_t>(record.data() + SheetDragRecord::kType, type);
  std::memcpy(record.data() + SheetDragRecord::kDescription, description,
              std::min<size_t>(std::strlen(description), SheetDragRecord::kDescriptionSize));
  StoreNative<int32_t>(record.data() + SheetDragRecord::kFirstValue, first);
  StoreNative<int32_t>(record.data() + SheetDragRecord::kSecondValue, second);
  StoreNative<uint32_t>(record.data() + SheetDragRecord::kSourceWindow, sourceWindow);
  StoreNative<int32_t>(record.data() + SheetDragRecord::kStartX, x);
  StoreNative<int32_t>(record.data() + SheetDragRecord::kStartY, y);
  return Join({reference}, record);
}

void DragRecords() {
  Write("fuzz_drag_record", "own_source", DragRecord(0, 4, "cells", 1, 2, 0, 40, 50));
  Write("fuzz_drag_record", "from_other_area", DragRecord(1, 256, "columns", 3, 4, 7, 100, 8));
  Write("fuzz_drag_record", "from_itself", DragRecord(2, 32, "rows", 5, 6, 9, 8, 100));
  Write("fuzz_drag_record", "from_identifier_2", DragRecord(3, 1024, "area", 0, 0, 0, 0, 0));
  Write("fuzz_drag_record", "from_a_closed_window",
        DragRecord(4, 8, "123456789012345678901234567890123456", -1, -2, 0xFFFFFFFF, -5, -6));
  Bytes cut = DragRecord(1, 4, "short", 1, 2, 0, 0, 0);
  cut.pop_back();
  Write("fuzz_drag_record", "one_byte_short", cut);
  Write("fuzz_drag_record", "trailing_bytes",
        Join(DragRecord(0, 2, "more", 1, 1, 0, 1, 1), {0xDE, 0xAD, 0xBE, 0xEF}));
}

// --- Tab-delimited text ---------------------------------------------------

/// Text after the setup byte of fuzz_tab_text (bits 0-1 the type, bit 2 a
/// Talo area).
Bytes TabText(uint8_t setup, const std::string& text) {
  return Join({setup}, Bytes(text.begin(), text.end()));
}

void TabTexts() {
  constexpr uint8_t kText = 0;
  constexpr uint8_t kMacText = 1;
  constexpr uint8_t kAnyType = 2;
  constexpr uint8_t kTalo = 4;
  Write("fuzz_tab_text", "crlf_lines", TabText(kText, "1\t2\r\nx\t\r\n\r\nz"));
  Write("fuzz_tab_text", "lf_inside_a_cell", TabText(kText, "a\nb\tc\rd\n\te"));
  Write("fuzz_tab_text", "mac_bytes", TabText(kMacText, "caf\x8E\t\x8A\xA5\r\n\"q\"\t=A1"));
  Write("fuzz_tab_text", "sylk_start", TabText(kAnyType, "ID;PX\r\nC;X1;Y1;K5\r\nC;X2;K\"a;;b\"\r\nE"));
  Write("fuzz_tab_text", "short_any_type", TabText(kAnyType, "ID"));
  std::string wide;
  for (int32_t column = 1; column <= 300; ++column) wide += std::to_string(column) + "\t";
  Write("fuzz_tab_text", "talo_wide_line", TabText(kTalo, wide + "\r\nTRUE\t1/2/2003\t10:30"));
}

// --- SYLK written by the area -------------------------------------------------

/// What WriteSylk gives for the area, as fuzz_sylk reads it with formats
/// applied (setup byte 2).
Bytes WrittenSylk(SheetArea& area) {
  VMemoryHandle handle = 0;
  Bytes bytes;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    area.WriteSylk(out, false);
    out.CloseWriting(true);
    bytes = HandleBytes(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return Join({2}, bytes);
}

void SylkWritten() {
  fuzzing::FormulaHost();
  SheetArea area(nullptr, SheetArea::kTaloWindowId);
  area.ApplyKindDefaults(SheetArea::kTaloWindowId);
  const auto text = [](const char* characters) {
    auto* value = new VUniHandleString();
    value->SetFromWinCString(characters);
    return value;
  };
  area.SetCellContent(1, 1, new ConstantContent(new VReal(1.0 / 3)), true);
  area.SetCellContent(2, 1, new ConstantContent(new VReal(1E20)), true);
  area.SetCellContent(4, 1, new ConstantContent(new VReal(-0.5)), true);
  area.SetCellContent(1, 2, new ConstantContent(text("a;b")), true);
  area.SetCellContent(2, 2, new ConstantContent(text("line\r\nbreak")), true);
  area.SetCellContent(3, 2, new ConstantContent(new VBoolean(1)), true);
  area.SetCellContent(1, 3, new ConstantContent(new VShort(7)), true);
  area.SetCellContent(2, 3, new ConstantContent(new VLong(-70000)), true);
  Write("fuzz_sylk", "written_values", WrittenSylk(area));
  area.EnterCell(3, 3, new VUniHandleString(fuzzing::FormulaFuzzArea::Text("=A1*3")));
  area.GetOutputRanges().Append(CellRect(2, 1, 3, 3));
  VMemoryHandle handle = 0;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    area.WriteSylk(out, true);
    out.CloseWriting(true);
    Write("fuzz_sylk", "written_output_range_pasted", Join({1 | 2 | 8}, HandleBytes(handle)));
  }
  gMemoryManager->DisposeHandle(handle);
  area.ResetToEmpty();
}

// --- Routine calls ----------------------------------------------------------------

void RoutineCalls() {
  for (const auto& [name, bytes] : fuzzing::routine_input::WellFormedCalls())
    Write("fuzz_routine_arguments", name, bytes);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return EXIT_FAILURE;
  }
  gRoot = argv[1];
  fuzzing::StartFuzzEnvironment();
  // First: their fixture brings a stand-in host of its own, which must be
  // the only one.
  fuzzing::WriteWindowCorpora(gRoot);
  InitGraphics();
  ValueStreams();
  ResourceSets();
  const tbport::format::ResourceFileImage plugIn = PlugInFile();
  ResourceFilesAndSwaps(plugIn);
  PlugInResources();
  DockResources();
  MenuResources();
  DialogDescriptions();
  DialogTemplates(plugIn);
  DialogPaths();
  PackedRows();
  Pictures();
  PictOpcodes();
  ClipboardItems();
  CompressedPictures();
  PictureValueTexts();
  ShapeForms();
  PrintRecords();
  Texts();
  TextStyles();
  CellReferences();
  HostValues();
  ModuleFiles();
  FilePaths();
  ShellLinks();
  HostFieldRefs();
  PreferencesLists();
  fuzzing::WriteCellCorpora(gRoot);
  fuzzing::WriteFormulaSeeds(gRoot);
  CellBlocks();
  DragRecords();
  NativeDocuments();
  FieldDocuments();
  TabTexts();
  SylkWritten();
  RoutineCalls();
  fuzzing::WriteLegacyDocumentSeeds(gRoot);
  // Last: it takes the other readers' seeds.
  fuzzing::WriteDocumentStreamSeeds(gRoot);
  ReleaseGraphics();
  return EXIT_SUCCESS;
}
