/*
 * Builds seed inputs for two fuzz targets and writes each one as a binary file in a folder named
 * after its target. The event scripts are assembled in memory by chaining calls on a Writer: an
 * opening step comes first, then the events in the order they are to happen. The dock seeds start
 * from real data instead: a fixture window loads and saves its bars, and the resulting list and
 * set are copied out and then varied. Both kinds end in the same file writer, which adds nothing
 * to the bytes it is given.
 */
#include "testing/fuzz/CorpusWindows.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceData.h"
#include "foundation/streams/ByteOrder.h"
#include "panes/VKeyStroke.h"
#include "platform/tbport/Events.h"
#include "plugin/VDockConfiguration.h"
#include "plugin/VDockWindow.h"
#include "testing/fuzz/AreaEventFuzzInput.h"
#include "testing/panes/DockWindowFixture.h"

namespace fuzzing {

namespace {

using Bytes = std::vector<uint8_t>;
using area_input::Writer;

// Creates the target's folder when needed and replaces a seed of the same name, so running the
// generator again refreshes the corpus in place. Binary mode keeps bytes such as 0x0A from being
// translated on the way out.
void Write(const std::filesystem::path& root, const std::string& target, const std::string& name,
           const Bytes& bytes) {
  const std::filesystem::path folder = root / target;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The host versions by their index in kHostVersions.
constexpr uint8_t kHost652 = 0;
constexpr uint8_t kHost670 = 2;
constexpr uint8_t kHost671 = 3;
constexpr uint8_t kHost673 = 4;
constexpr uint8_t kHost682 = 5;
constexpr uint8_t kHost683 = 6;

/// The porting layer's code of a framework key code.
uint8_t MacKeyOf(int16_t key) {
  for (int32_t mac = 0; mac < 128; ++mac) {
    if (MacKeyCodeToKeyCode(mac) == key) return static_cast<uint8_t>(mac);
  }
  return 0;
}

/// A document's head as documents are written here: "NVLU" and version
/// 0x10000, little-endian; reversed, the other order.
Bytes DocumentHead(bool reversed) {
  // Each four-byte value is reversed by itself, not the eight bytes as a whole: 0x00010000 is 00
  // 00 01 00 here and 00 01 00 00 in the other order.
  Bytes head = {'U', 'L', 'V', 'N', 0x00, 0x00, 0x01, 0x00};
  if (reversed) head = {'N', 'V', 'L', 'U', 0x00, 0x01, 0x00, 0x00};
  return head;
}

// The area lies at (20, 10), 200 x 100, in a form whose client area is at
// (150, 120) on the screen.
constexpr int16_t kInsideV = 40;
constexpr int16_t kInsideH = 60;
// The same point in screen coordinates: 120 + 40 = 160 down and 150 + 60 = 210 across.
constexpr int16_t kScreenV = 120 + kInsideV;
constexpr int16_t kScreenH = 150 + kInsideH;

void AreaEventScripts(const std::filesystem::path& root) {
  const char* target = "fuzz_area_events";
  // The character goes in the low byte (0x67 for 'g') and the key code in the next one. The shift
  // binds tighter than the bitwise or, so only the key code moves up.
  const int32_t keyG = static_cast<int32_t>('g') | MacKeyOf(kKeyCodeLetterA + 6) << 8;
  Write(root, target, "open_draw_close",
        Writer(kHost673, 0).OpenArea(-1, 1, false).Event(0).Event(6).Event(17, 130).Bytes());
  Write(root, target, "placeholder_click",
        Writer(kHost673, 0)
            .OpenArea(5, 1, false)
            .EventMoved(25, {0, 0, 8, 12})
            .Event(1, 0, 0, 4, 4)
            .Event(20)
            .Event(17, 0)
            .Bytes());
  const Bytes document = DocumentHead(false);
  // One script under two neighbouring host versions, so that the two seeds differ only in the
  // version.
  for (const auto& [name, version] :
       {std::pair<const char*, uint8_t>{"document_old_host", kHost682},
        std::pair<const char*, uint8_t>{"document_new_host", kHost683}}) {
    Write(root, target, name,
          Writer(version, 0).OpenWithRecord(0x606, 5, 1, 4, 8, document).Event(0).Event(69).Bytes());
  }
  Write(root, target, "document_reversed",
        Writer(kHost682, 0).OpenWithRecord(0x606, 0, 1, 4, 8, DocumentHead(true)).Event(607).Bytes());
  // Passes 7 where the scripts above pass 8, the full size of the document head.
  Write(root, target, "document_short",
        Writer(kHost682, 0).OpenWithRecord(0x605, 0, 1, 4, 7, document).Bytes());
  Write(root, target, "no_record", Writer(kHost682, 0).OpenWithoutRecord().Event(6, 0, 3).Bytes());
  Write(root, target, "toggle_keys",
        Writer(kHost673, 2)
            .OpenArea(0, 1, false)
            .Event(3, keyG, 0, 0, 0, tbport::kCommandKey)
            .Event(5, keyG, 0, 0, 0, tbport::kCommandKey)
            .Event(4, keyG)
            .Event(3, 0)
            .Bytes());
  // The first positions lie inside the area; the last, 300 down and 400 across, is past its bottom
  // and right edges.
  Write(root, target, "mouse",
        Writer(kHost673, 0)
            .OpenArea(0, 1, false)
            .Event(18, 0, 0, kInsideV, kInsideH)
            .Event(18, 0, 0, kInsideV, kInsideH)
            .Event(1, 0, 0, kInsideV, kInsideH)
            .Event(2, 0, 0, kInsideV, kInsideH)
            .Event(39, 0, 0, kInsideV, kInsideH)
            .Event(18, 0, 0, 300, 400)
            .Event(0)
            .Bytes());
  Write(root, target, "focus",
        Writer(kHost673, 0)
            .OpenArea(5, 1, false)
            .Event(20)
            .Event(21, 0, 1)
            .Event(22, 1, 1)
            .Event(38, 0, 0, 0, 0, 1)
            .Event(38)
            .Event(71, 0, 2)
            .Bytes());
  // The two drags with code 83 differ only in their last argument; their rectangle starts at the
  // drag point and is 10 high and 40 wide.
  Write(root, target, "drags",
        Writer(kHost671, 0)
            .OpenArea(0, 1, false)
            .Drag(80, kScreenV, kScreenH, 6, {"LUMD", "TEXT"})
            .Drag(81, 0, 0, 0, {})
            .Drag(82, kScreenV, kScreenH, 6, {"TEXT"})
            .Drag(83, kScreenV, kScreenH, 6, {"TEXT"}, area_input::kOwnTypeCount,
                  {kScreenV, kScreenH, kScreenV + 10, kScreenH + 40}, 0)
            .Drag(83, kScreenV, kScreenH, 6, {"TEXT"}, area_input::kOwnTypeCount,
                  {kScreenV, kScreenH, kScreenV + 10, kScreenH + 40}, 1)
            .Bytes());
  // Gives a type count of 300 while listing a single type.
  Write(root, target, "drag_types_claimed",
        Writer(kHost671, 0).OpenArea(0, 1, false).Drag(80, kScreenV, kScreenH, 1, {"TEXT"}, 300).Bytes());
  Write(root, target, "drag_old_host",
        Writer(kHost670, 0).OpenArea(0, 1, false).Drag(80, kScreenV, kScreenH, 1, {"TEXT"}).Bytes());
  Write(root, target, "fields_and_edits",
        Writer(kHost652, 0)
            .OpenArea(5, 1, false)
            .Event(70, 0, 0)
            .Event(70, 0, 1)
            .Event(6, 0, 2)
            .Event(43)
            .Event(30)
            .Event(31)
            .Event(35)
            .Bytes());
  Write(root, target, "unknown_codes",
        Writer(kHost673, 0).OpenArea(0, 1, false).Event(99, 7).Event(6, 0, 3).Event(606).Bytes());
}

/// The stored configurations: the set a window of the dock fixtures stored
/// after a load and a save, under the fixtures' list (version 3), one
/// version later, without a list, with a list cut short, and no set.
void DockConfigurations(const std::filesystem::path& root) {
  const char* target = "fuzz_dock_configuration";
  Bytes list;
  Bytes saved;
  {
    pane_testing::DockWindowFixture fixture(pane_testing::WindowResources::kDockFixtures,
                                            pane_testing::DockWindowFixture::kFixtureWindowId,
                                            {10, 20, 210, 420});
    fixture.Host().SetStrict(false);
    fixture.Send(standin::AreaEvent::OpenArea(5));
    VDockWindow* window = fixture.Window();
    // Without a window there is nothing to store, so no dock seed is written.
    if (window == nullptr) return;
    fixture.LoadDock();
    VUniStr255 name;
    name.SetFromWinCString("Grid");
    window->SaveDockConfiguration(name);
    CopyResourceData(&fixture.Fixtures()->Set(), VDockConfiguration::kPreferencesListType,
                     pane_testing::DockWindowFixture::kFixtureWindowId, &list);
    const VMemoryHandle set = window->GetDockConfiguration();
    // The handle must stay locked while its bytes are copied. The copy is needed because the seeds
    // are built after this block ends and the fixture is gone.
    saved.resize(gMemoryManager->GetHandleSize(set));
    std::memcpy(saved.data(), gMemoryManager->LockHandle(set), saved.size());
    gMemoryManager->UnlockHandle(set);
  }
  // Lays out one input: a two-byte length, high byte first, then the list, four fixed bytes and
  // the stored set. A list of 300 bytes starts with 01 2C. FF FF in place of the length marks a
  // missing list, so a real list must be shorter than 65535 bytes. The set has no length of its
  // own and runs to the end.
  const auto seed = [&](const Bytes& preferences, bool withList, const Bytes& stored) {
    Bytes bytes;
    if (withList) {
      bytes = {static_cast<uint8_t>(preferences.size() >> 8),
               static_cast<uint8_t>(preferences.size())};
      bytes.insert(bytes.end(), preferences.begin(), preferences.end());
    } else {
      bytes = {0xFF, 0xFF};
    }
    bytes.insert(bytes.end(), {0x01, 0x90, 0x00, 0xC8});
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    return bytes;
  };
  Write(root, target, "saved", seed(list, true, saved));
  Bytes newer = list;
  // The version is the first four bytes in native order, so 3 becomes 4 and the rest of the list
  // stays the same.
  if (newer.size() >= 4) StoreNative<uint32_t>(newer.data(), LoadNative<uint32_t>(newer.data()) + 1);
  Write(root, target, "outdated", seed(newer, true, saved));
  Write(root, target, "no_list", seed({}, false, saved));
  Bytes cut = list;
  // More than six bytes are required so that at least four remain and the version stays whole. The
  // length in the seed is taken after the cut, so it agrees with the bytes present and the
  // shortage shows only inside the list.
  if (cut.size() > 6) cut.resize(cut.size() - 3);
  Write(root, target, "list_cut", seed(cut, true, saved));
  Write(root, target, "no_set", seed(list, true, {}));
}

}  // namespace

void WriteWindowCorpora(const std::filesystem::path& root) {
  AreaEventScripts(root);
  DockConfigurations(root);
}

}  // namespace fuzzing
