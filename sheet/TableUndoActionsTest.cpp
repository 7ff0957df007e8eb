/*
 * Checks that both table undo actions swap an area's state there and back. A round trip reads the
 * area into a comparable snapshot, builds the action, makes a change, then runs Undo, Redo and
 * Undo, comparing a fresh reading with an earlier one after each call. The readings go through the
 * area's listing calls and getters, so they cover texts, ids, next ids and attributes. One test
 * covers the attribute records with the four tables, the other the font table alone.
 */
#include "sheet/TableUndoActions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cells/CellTablesTestSupport.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "sheet/SheetArea.h"

namespace table_undo_actions_test {

namespace {

using cell_tables_test::Text;

VUniStr255 Str(std::u16string_view text) {
  VUniStr255 string;
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return string;
}

/// One listed table: its texts and ids in order, and its next id.
struct Listing {
  std::vector<std::u16string> texts;
  std::vector<int32_t> ids;
  int32_t nextId = 0;
  bool operator==(const Listing&) const = default;
};

Listing List(VTextArray& texts, VLongArray& ids, int32_t nextId) {
  Listing listing;
  // Both arrays count from 1, so the last element is at Count() itself.
  for (int32_t i = 1; i <= texts.Count(); ++i) listing.texts.push_back(Text(*texts.ElementAt(i)));
  for (int32_t i = 1; i <= ids.Count(); ++i) listing.ids.push_back(ids.GetLong(i));
  // Compared as well, so a table with the same entries but another next id does not pass as
  // restored.
  listing.nextId = nextId;
  return listing;
}

/// What the default-attributes action exchanges, read from the area.
struct Tables {
  explicit Tables(SheetArea& area)
      : defaults(area.GetDefaultAttributes()),
        headers(area.GetHeaderAttributes()),
        pageSetup(area.GetPageSetup().GetAttributes()) {
    VTextArray texts;
    VLongArray ids;
    area.ListDisplayFormats(texts, &ids);
    formats = List(texts, ids, area.GetDisplayFormatTable().GetNextId());
    area.ListFonts(texts, &ids);
    fonts = List(texts, ids, area.GetFontTable().GetNextId());
    area.ListIdNames(texts, &ids);
    idNames = List(texts, ids, area.GetIdNames().GetNextId());
    area.ExportStyleNames(texts, &ids);
    styles = List(texts, ids, area.GetStyleTable().GetNextId());
    // Names and ids alone would miss a style that keeps both but gets other attributes, as when
    // the first test recolours style 1, so the attributes of each listed style are read too.
    for (int32_t id : styles.ids) {
      CellAttributes attributes;
      area.GetStyleTable().GetAttributes(static_cast<uint16_t>(id), attributes);
      styleAttributes.push_back(attributes);
    }
  }
  bool operator==(const Tables& other) const {
    // Checked first so that the loop cannot index past the end of the other vector.
    if (styleAttributes.size() != other.styleAttributes.size()) return false;
    for (size_t i = 0; i < styleAttributes.size(); ++i) {
      if (!styleAttributes[i].Equals(other.styleAttributes[i])) return false;
    }
    return defaults.Equals(other.defaults) && headers.Equals(other.headers) &&
           pageSetup.Equals(other.pageSetup) && formats == other.formats &&
           fonts == other.fonts && idNames == other.idNames && styles == other.styles;
  }

  CellAttributes defaults;
  CellAttributes headers;
  CellAttributes pageSetup;
  Listing formats;
  Listing fonts;
  Listing idNames;
  Listing styles;
  std::vector<CellAttributes> styleAttributes;
};

CellAttributes Colored(uint32_t color) {
  CellAttributes attributes;
  attributes.backgroundEven = color;
  attributes.backgroundOdd = color;
  return attributes;
}

// Each record gets its own colour, so a mix-up between them would show: 0x101010 gives defaults
// 0x101010, headings 0x101011, page set-up 0x101012 and the style 0x101013.
void Fill(SheetArea& area, uint32_t color, std::u16string_view word) {
  area.SetDefaultAttributes(Colored(color));
  area.SetHeaderAttributes(Colored(color + 1));
  area.SetPageSetupAttributes(Colored(color + 2));
  VUniStr255 text = Str(word);
  area.FindDisplayFormat(text);
  area.FontIdByName(text);
  area.AddIdName(text);
  const uint16_t style = area.GetStyleTable().AddByName(text);
  area.GetStyleTable().SetAttributes(style, Colored(color + 3));
}

/// Undo gives the state before, Redo the one after, and the action then
/// holds the state before again: a second Undo gives it back once more.
template <typename Action, typename Snapshot>
void ExpectRoundTrip(SheetArea& area, const std::function<void(SheetArea&)>& change) {
  const Snapshot before(area);
  // The constructor captures the area, so the action has to exist before the change runs.
  std::unique_ptr<UndoAction> action(new Action(area));
  change(area);
  const Snapshot after(area);
  // With two equal states, an Undo that did nothing would pass.
  ASSERT_FALSE(before == after) << "the change must show";

  // The change may have set both flags; clearing them here ties the checks below to Undo itself.
  area.ClearChanged();
  area.SetDocumentModified(false);
  action->Undo(area);
  EXPECT_TRUE(Snapshot(area) == before);
  EXPECT_TRUE(area.IsChanged());
  EXPECT_TRUE(area.IsDocumentModified());
  action->Redo(area);
  EXPECT_TRUE(Snapshot(area) == after);
  action->Undo(area);
  EXPECT_TRUE(Snapshot(area) == before);
}

TEST(TableUndoActionsTest, DefaultAttributesAndTablesRoundTrip) {
  SheetArea area;
  Fill(area, 0x101010, u"before");
  EXPECT_EQ(DefaultAttributesUndoAction(area).GetKind(), 6);
  ExpectRoundTrip<DefaultAttributesUndoAction, Tables>(area, [](SheetArea& a) {
    Fill(a, 0x202020, u"after");
    // Removals next to the additions make Undo bring entries back as well as drop new ones.
    a.DeleteDisplayFormat(256);
    a.RemoveIdName(1);
    // A style of the same name with other attributes.
    a.GetStyleTable().SetAttributes(1, Colored(0x303030));
  });
}

/// The font table alone.
struct Fonts {
  explicit Fonts(SheetArea& area) {
    VTextArray names;
    VLongArray ids;
    area.ListFonts(names, &ids);
    listing = List(names, ids, area.GetFontTable().GetNextId());
  }
  bool operator==(const Fonts& other) const { return listing == other.listing; }
  Listing listing;
};

TEST(TableUndoActionsTest, FontTableRoundTrips) {
  SheetArea area;
  VUniStr255 arial = Str(u"Arial");
  area.FontIdByName(arial);
  EXPECT_EQ(FontTableUndoAction(area).GetKind(), 0);
  ExpectRoundTrip<FontTableUndoAction, Fonts>(area, [](SheetArea& a) {
    // A separately built table replaces the area's whole one, so Undo has to put back the complete
    // earlier table, not just take out an added font.
    FontTable other;
    VUniStr255 name = Str(u"Courier New");
    other.AddByName(name);
    other.AddByName(name = Str(u"Times New Roman"));
    a.SetFontTable(other);
  });
}

}  // namespace

}  // namespace table_undo_actions_test
