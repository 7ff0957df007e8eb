/*
 * Builds a two-level menu from the host's tables and fields, asking the host on each call and
 * keeping nothing between calls. For each listed table, one pass over the fields records which
 * kinds are allowed; a second pass makes the items from that record, so a table with no allowed
 * kind is dropped before a sub-menu is made for it.
 */
#include "panes/menus/FieldMenu.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"

namespace {

constexpr int32_t kTableShift = 16;

/// Whether the list (kinds plus one, ended by 0) leaves the kind out. A
/// kind the host could not tell is no field at all.
bool Excluded(const uint8_t* excludedKinds, int32_t kind) {
  if (kind < 0) return true;
  if (excludedKinds == nullptr) return false;
  for (const uint8_t* at = excludedKinds; *at != 0; ++at) {
    // Entries are kind plus one so that kind 0 can be listed without ending the list: entry 5
    // leaves out kind 4.
    if (*at == kind + 1) return true;
  }
  return false;
}

}  // namespace

VResourceMenu* BuildFieldMenu(VPane* owner, VString& title, int32_t commandId,
                              const uint8_t* excludedKinds, int32_t flag) {
  const bool numbering = flag != 0;
  auto menu = std::make_unique<VResourceMenu>(owner, nullptr, commandId, nullptr, 0);
  menu->SetTitle(title);
  bool any = false;
  const int32_t tables = VHostBridge::CountTables(numbering);
  for (int32_t t = 1; t <= tables; ++t) {
    const auto table = static_cast<int16_t>(t);
    if (!VHostBridge::IsTableListed(table, numbering)) continue;
    const int32_t fields = VHostBridge::CountFields(table, numbering);
    // Element f - 1 answers for field f, because the host numbers fields from 1.
    std::vector<bool> offered;
    for (int32_t f = 1; f <= fields; ++f) {
      offered.push_back(!Excluded(
          excludedKinds, VHostBridge::GetFieldKind(table, static_cast<int16_t>(f), numbering)));
    }
    if (std::find(offered.begin(), offered.end(), true) == offered.end()) continue;
    auto* sub = new VResourceMenu(menu.get(), nullptr, commandId, nullptr, 0);
    VUniStr255 name;
    VHostBridge::GetTableName(name, table, numbering);
    sub->SetTitle(name);
    for (int32_t f = 1; f <= fields; ++f) {
      const auto field = static_cast<int16_t>(f);
      if (!offered[static_cast<size_t>(f - 1)] ||
          !VHostBridge::IsFieldFlag100Clear(table, field, numbering))
        continue;
      VHostBridge::GetFieldName(name, table, field, numbering);
      auto* item = new VNamedMenuItem(sub, commandId, name, nullptr);
      // Table 4, field 3 becomes 0x40003, or 262147.
      item->SetArgument((t << kTableShift) | f);
    }
    new VHierSubMenuItem(menu.get(), nullptr, commandId, sub);
    any = true;
  }
  // Without a qualifying table the unique_ptr still owns the empty menu and frees it on return.
  return any ? menu.release() : nullptr;
}
