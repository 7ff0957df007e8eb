#pragma once

#include <cstdint>

class VPane;
class VResourceMenu;
class VString;

/// The host's tables and fields as a menu of the pane: one sub-menu per
/// listed table that has a field of a kind not excluded, named after the
/// table, with an item per such field that shows in menus (attribute 0x100
/// clear), named after the field. Every item sends `commandId` with the
/// argument (table << 16) | field. `excludedKinds` lists host field kinds
/// plus one, ended by 0 (null for none); with `flag` the host's alternative
/// numbering is asked for. A host call that fails counts as no table or no
/// field. Null when no table qualifies; otherwise the caller's menu.
VResourceMenu* BuildFieldMenu(VPane* owner, VString& title, int32_t commandId,
                              const uint8_t* excludedKinds, int32_t flag);
