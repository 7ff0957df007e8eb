// The seeds of the cell model's fuzz targets, and of the sheet's records
// that documents hold beside the cells: records, contents, tables and
// stores made through their own operations and written by their own
// writers, in each byte order, after the setup byte their target reads.
// The targets that run operations over what they read get seeds with a few
// operations after the record, in the same stream.
#include "testing/fuzz/CorpusCells.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/BorderStore.h"
#include "cells/BoundCellControl.h"
#include "cells/CellAreaTestSupport.h"
#include "cells/CellAttributes.h"
#include "cells/CellRectList.h"
#include "cells/ConstantContent.h"
#include "cells/DisplayFormatTable.h"
#include "cells/EmptyContent.h"
#include "cells/FieldContent.h"
#include "cells/FontTable.h"
#include "cells/NamedCellTable.h"
#include "cells/PictureObject.h"
#include "cells/RangeAttributeStore.h"
#include "cells/StyleTable.h"
#include "cells/VariableContent.h"
#include "formula/FormulaContent.h"
#include "host/VHostFieldRef.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VBlobValue.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "sheet/AreaSettings.h"
#include "services/pictures/VPictData.h"
#include "sheet/ArrayColumnSource.h"
#include "sheet/ExpressionColumnSource.h"
#include "sheet/FieldColumnSource.h"
#include "sheet/IdNameTable.h"
#include "sheet/PageSetup.h"
#include "sheet/TableLink.h"
#include "testing/HostSession.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/host/LanguageModel.h"
#include "testing/host/StandInHost.h"

namespace fuzzing {
namespace {

namespace fs = std::filesystem;

// Set once by WriteCellCorpora before the seed functions run and read by Write. While it is empty,
// target folders would be made relative to the current directory.
fs::path gRoot;

// Puts one seed at root/target/name. The folder is made when missing, and an older seed of the
// same name is replaced whole, so two seeds of one target must not share a name: the later one
// would silently take the place of the first.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path folder = gRoot / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// The seed of each byte order: the setup byte with the order in its low
/// bits, then what write puts into a stream of that order.
void WriteInEachOrder(const std::string& target, const std::string& name, uint8_t setup,
                      const std::function<void(VStream&)>& write, int16_t charSize = 2) {
  // Runs write three times, each time into a fresh stream, so the callback must leave the objects
  // it captures unchanged; otherwise the three seeds would differ in more than byte order. The
  // order takes bits 0 and 1 of the setup byte, so a caller's own flags have to start at 0x04:
  // setup 0x04 in order 2 (little-endian) gives 0x06, in a file ending in "_order2".
  for (uint8_t order = 0; order < 3; ++order) {
    Bytes seed{static_cast<uint8_t>(setup | order)};
    const Bytes body = CellWritten(kCellOrders[order], write, charSize);
    seed.insert(seed.end(), body.begin(), body.end());
    Write(target, name + "_order" + std::to_string(order), seed);
  }
}

// --- Attribute records --------------------------------------------------------

/// A cell's defaults, a style naming the next style, one naming the first
/// back, and a record with nothing set.
std::vector<CellAttributes> SampleRecords() {
  // The position of each record matters to the callers. TableSeeds picks by style id minus one,
  // and RangeAttributeSeeds takes index 1 for the heading and index 2 for the money record, so a
  // new sample belongs at the end of the returned list.
  CellAttributes defaults;
  defaults.locked = defaults.hidden = defaults.joined = defaults.spellCheck = defaults.fifthFlag = 0;
  defaults.inputFilter = 0;
  defaults.backgroundEven = defaults.backgroundOdd = 0xFFFFFF;
  defaults.font = 1;
  defaults.size = 9;
  defaults.face = 0;
  defaults.textEven = defaults.textOdd = defaults.zeroEven = defaults.zeroOdd = 0;
  defaults.minusEven = defaults.minusOdd = 0x0000FF;
  defaults.horizontal = defaults.vertical = defaults.rotation = 0;
  defaults.numericFormat = defaults.stringFormat = defaults.booleanFormat = 0;
  defaults.dateTimeFormat = defaults.pictureFormat = 0;

  CellAttributes heading;
  // Together with money.style below this closes a loop: when the records sit in a table under ids
  // 1, 2 and 3, as TableSeeds places them, style 2 names 3 and style 3 names 2. Whoever follows
  // style references meets a cycle here.
  heading.style = 3;
  heading.face = CellAttributes::WithFaceField(CellAttributes::kUnsetFace,
                                               CellAttributes::kBoldShift, CellAttributes::kFaceOn);
  heading.horizontal = CellAttributes::kAlignCentre;
  heading.rotation = 1;
  heading.numericFormat = 256;

  CellAttributes money;
  money.style = 2;
  money.numericFormat = 3;
  money.dateTimeFormat = 16;
  money.minusEven = money.minusOdd = 0x0000C0;
  money.backgroundOdd = 0xEEEEEE;
  return {defaults, heading, money, CellAttributes()};
}

// Writes the sample records in three setups and three orders, nine files, and then one legacy
// image by hand. The flags sit above the two order bits.
void AttributeSeeds() {
  constexpr uint8_t kWithVersion = 0x04;
  constexpr uint8_t kLegacy = 0x08;
  constexpr uint8_t kTalo = 0x10;
  const std::vector<CellAttributes> records = SampleRecords();
  // The callback looks at kWithVersion alone, so setups 0x04 and 0x14 carry the same record bytes
  // and differ just in the setup byte. The decimal value goes into the name, as in
  // "records_setup20_order2", whose setup byte is 0x16.
  for (const uint8_t setup : {uint8_t{0}, kWithVersion, uint8_t{kWithVersion | kTalo}}) {
    WriteInEachOrder("fuzz_cell_attributes", "records_setup" + std::to_string(setup), setup,
                     [&](VStream& out) {
                       for (const CellAttributes& record : records) {
                         record.Write(out, (setup & kWithVersion) != 0);
                       }
                     });
  }
  // The legacy reader's little-endian image has no writer in the system:
  // these follow its layout, font 3 size 12 bold centred hidden, then one
  // with every field none.
  Bytes legacy{kLegacy};
  // A legacy record here is a 20-byte part followed by the 12-byte formats part, 32 bytes
  // together. Both records use the same formats part, so the seed is 1 + 2 x 32 = 65 bytes. A byte
  // too many or too few in the first record would shift the whole second one.
  const Bytes styled{3,    0,    12,   0,    1,    0,    0x10, 0x20, 0x30, 0,
                     0xFF, 0xFF, 0xFF, 0xFF, 0x15, 0,    1,    0,    0,    0};
  const Bytes formats{2, 0, 0, 0, 1, 1, 16, 0, 0, 0, 1, 0};
  const Bytes none{0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0,    0xFF, 0xFF, 0xFF, 0xFF,
                   0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0,    0,    0x80, 0,    0};
  for (const Bytes* part : {&styled, &formats, &none, &formats}) {
    legacy.insert(legacy.end(), part->begin(), part->end());
  }
  Write("fuzz_cell_attributes", "legacy", legacy);
}

// --- Cell contents --------------------------------------------------------------

std::vector<std::unique_ptr<CellContent>> SampleContents() {
  // Serves CompileText below and is destroyed on return, while the contents live on in the
  // caller's vector. A sample added here must therefore not need the area later.
  cell_area_test::TestCellArea area;
  std::vector<std::unique_ptr<CellContent>> contents;
  contents.emplace_back(new EmptyContent());
  contents.emplace_back(new ConstantContent(new VReal(-12.5)));
  auto* text = new VUniHandleString();
  text->SetFromWinCString("Total 2026");
  contents.emplace_back(new ConstantContent(text));
  contents.emplace_back(new ConstantContent(new VDate(VDateRecord{15, 12, 2026})));
  // The product is taken in 64 bits because 739000 x 86400 + 60 = 63849600060 does not fit in 32.
  // Both halves of the written value are non-zero, so a reader that swaps or drops a half gets
  // another number.
  contents.emplace_back(new ConstantContent(new VLongLong(int64_t{739000} * 86400 + 60)));
  const uint8_t blob[] = {1, 2, 3, 4, 5};
  contents.emplace_back(new ConstantContent(new VBlobValue(blob, sizeof blob)));
  // A constant without a value, so the writer's path for a missing value has a seed too.
  contents.emplace_back(new ConstantContent(nullptr));
  VUniStr31 name;
  name.SetFromWinCString("vTotal");
  contents.emplace_back(new VariableContent(1, 1, name, 0));
  contents.emplace_back(new VariableContent(1, 1, name, VariableContent::kInterprocessScope));
  contents.emplace_back(new FieldContent(1, 1, 3, 7));
  // The last source ends after its operator and is no complete formula. The result of CompileText
  // is not looked at, so that content goes into the seeds in whatever state the compile left it.
  for (const char* source : {"=A1+B2*2", "=SUM(A1:C3)/COUNT(A1:C3)", "=IF(A1>0;\"yes\";R1C1)",
                             "=1+"}) {
    auto* formula = new FormulaContent();
    VUniHandleString typed;
    typed.SetFromWinCString(source);
    formula->CompileText(area, typed, 3, 5);
    contents.emplace_back(formula);
  }
  return contents;
}

// Writes the contents one per seed and then all in one stream. The number in a name is the
// position in SampleContents: of the 14 contents, 10 to 13 are the formulas. Inserting a sample
// before the end gives later seeds new names and leaves the old files' names to other contents.
void ContentSeeds() {
  constexpr uint8_t kOneByteCharacters = 0x04;
  const std::vector<std::unique_ptr<CellContent>> contents = SampleContents();
  for (size_t i = 0; i < contents.size(); ++i) {
    WriteInEachOrder("fuzz_cell_content", "content" + std::to_string(i), 0,
                     [&](VStream& out) { contents[i]->WriteContent(out); });
  }
  // The flag and the character size must change together. With 0x04 set the stream writes
  // characters in one byte, without it in two; the single-content seeds above all use two.
  for (const uint8_t setup : {uint8_t{0}, kOneByteCharacters}) {
    WriteInEachOrder(
        "fuzz_cell_content", "all_setup" + std::to_string(setup), setup,
        [&](VStream& out) {
          // Nothing is put between the contents, so a reader finds the next one only if it stops
          // exactly at the end of the one before.
          for (const auto& content : contents) content->WriteContent(out);
        },
        (setup & kOneByteCharacters) ? 1 : 2);
  }
}

// --- The document's tables ------------------------------------------------------

void TableSeeds() {
  // Which table follows is coded from bit 2 upwards, because WriteInEachOrder fills bits 0 and 1
  // with the order. The formats table in little-endian gets the setup byte 8 | 2 = 0x0A.
  enum Table : uint8_t { kStyles = 0, kFonts = 1 << 2, kFormats = 2 << 2, kAllThree = 3 << 2 };
  const std::vector<CellAttributes> records = SampleRecords();
  StyleTable styles;
  for (const char* name : {"Normal", "Heading", "Money"}) {
    VUniStr40 text;
    text.SetFromWinCString(name);
    // The id returned picks the attributes, so it has to lie between 1 and 4, the number of sample
    // records; an id of 0 would index before the vector's start.
    const uint16_t id = styles.AddByName(text);
    styles.SetAttributes(id, records[id - 1]);
  }
  FontTable fonts;
  for (const char* name : {"Geneva", "Courier New"}) {
    VUniStr63 text;
    text.SetFromWinCString(name);
    fonts.AddByName(text);
  }
  DisplayFormatTable formats;
  for (const char* format : {"###,##0.00;-###,##0.00", "Yes;No", "0%"}) {
    VUniStr63 text;
    text.SetFromWinCString(format);
    formats.AddByText(text);
  }
  WriteInEachOrder("fuzz_document_tables", "styles", kStyles,
                   [&](VStream& out) { styles.Write(out); });
  WriteInEachOrder("fuzz_document_tables", "fonts", kFonts, [&](VStream& out) { fonts.Write(out); });
  WriteInEachOrder("fuzz_document_tables", "formats", kFormats,
                   [&](VStream& out) { formats.Write(out); });
  // The tables follow one another with no marker added between them, so the reader has to take
  // them in this same order: styles, fonts, formats.
  WriteInEachOrder("fuzz_document_tables", "all_three", kAllThree, [&](VStream& out) {
    styles.Write(out);
    fonts.Write(out);
    formats.Write(out);
  });
}

// --- Names and rectangles -------------------------------------------------------

// Operations after a record: a code byte, then 32-bit numbers.
void PutOperation(VStream& out, uint8_t code, std::initializer_list<int32_t> numbers) {
  // The code is a single byte and the numbers take the stream's order, which is how CellOperations
  // reads them back with GetByte and GetLong. Its Coordinate clears the sign bit and turns 0 into
  // 1, and its Band adds one to the count, so a pair written as {3, 2} and read by Band means
  // three columns starting at 3.
  out.PutByte(code);
  for (const int32_t number : numbers) out.PutLong(number);
}

void NamedCellSeeds() {
  // Insert columns, delete rows, look a cell's name up, list the names.
  enum : uint8_t { kInsertColumns = 0, kDeleteRows = 3, kNameOf = 5, kExport = 7 };
  NamedCellTable table;
  struct Named {
    const char* name;
    int32_t column;
    int32_t row;
  };
  for (const Named& named : {Named{"Total", 4, 10}, Named{"rate", 2, 1}, Named{"Start", 1, 1},
                             Named{"Total@", 4, 11}}) {
    VUniHandleString name;
    name.SetFromWinCString(named.name);
    table.Append(new NamedCell(named.column, named.row, name));
  }
  WriteInEachOrder("fuzz_named_cells", "table", 0, [&](VStream& out) { table.Write(out); });
  // The order of the operations matters, as each works on what the last one left. Taken through
  // Band, {3, 2} covers columns 3 to 5 and {1, 1} covers rows 1 and 2, the row where "rate" and
  // "Start" lie, so names are both moved and hit by a deletion before the lookups run.
  WriteInEachOrder("fuzz_named_cells", "table_and_bands", 0, [&](VStream& out) {
    table.Write(out);
    PutOperation(out, kInsertColumns, {3, 2});
    PutOperation(out, kDeleteRows, {1, 1});
    PutOperation(out, kNameOf, {2, 0});
    PutOperation(out, kExport, {});
  });
  // Has to stay after both seeds: their callbacks hold the table by reference and write it anew
  // for each byte order.
  table.RemoveAll(false);
}

void RectSeeds() {
  // The codes belong to one target and cannot be shared between these functions: 3 deletes rows
  // here, queries in RangeAttributeSeeds and sets a rectangle in BorderSeeds.
  enum : uint8_t { kInsertColumns = 0, kDeleteRows = 3, kFind = 4, kMeet = 5 };
  CellRectList list;
  // The list mixes a closed block, row 5 from column 2 to the open end, and column 4 from row 1 to
  // the open end. The last two cross at column 4, row 5, the very cell the first kFind below asks
  // for.
  list.Append(CellRect(1, 1, 3, 3));
  list.Append(CellRect(2, 5, kCellRectOpenEnd, 5));
  list.Append(CellRect(4, 1, 4, kCellRectOpenEnd));
  WriteInEachOrder("fuzz_cell_rects", "list", 0, [&](VStream& out) { list.Write(out); });
  WriteInEachOrder("fuzz_cell_rects", "list_and_bands", 0, [&](VStream& out) {
    list.Write(out);
    PutOperation(out, kFind, {4, 5});
    PutOperation(out, kInsertColumns, {2, 3});
    PutOperation(out, kDeleteRows, {2, 4});
    PutOperation(out, kMeet, {2, 2, 6, 6});
    PutOperation(out, kFind, {1, 1});
  });
}

// Builds a store with overlapping and open-ended ranges, then writes it alone and with a run of
// changes. The sample records from SampleRecords supply the attributes that are more than a single
// face field.
void RangeAttributeSeeds() {
  enum : uint8_t { kLookup = 0, kApply = 1, kClear = 2, kQuery = 3, kDeleteColumns = 6 };
  constexpr uint8_t kOwned = 0x04;
  const std::vector<CellAttributes> records = SampleRecords();
  CellAttributes bold;
  bold.face = CellAttributes::StyleToFace(CellAttributes::kStyleBold);
  CellAttributes italic;
  italic.face = CellAttributes::WithFaceField(CellAttributes::kUnsetFace,
                                              CellAttributes::kItalicShift, CellAttributes::kFaceOn);
  const CellAttributes reference;
  RangeAttributeStore store;
  store.Apply(reference, CellRect(1, 1, 3, 3), bold);
  // Lies inside the bold block applied just before, so the store has to keep one cell apart from
  // its surroundings. The first kLookup below asks for this cell.
  store.Apply(reference, CellRect(2, 2, 2, 2), italic);
  store.Apply(reference, CellRect(5, 1, 5, kCellRectOpenEnd), records[2]);
  WriteInEachOrder("fuzz_range_attributes", "store", 0, [&](VStream& out) { store.Write(out); });
  WriteInEachOrder("fuzz_range_attributes", "store_and_changes", kOwned, [&](VStream& out) {
    store.Write(out);
    PutOperation(out, kLookup, {2, 2});
    PutOperation(out, kApply, {2, 1, 6, 2});
    // Belongs to the kApply just written: the rectangle comes first, then the attributes to apply,
    // without a version. Taking this line out would make the reader use the following operations
    // as attribute bytes.
    records[1].Write(out, false);
    PutOperation(out, kClear, {1, 1, 2, 2});
    // What to clear follows the rectangle as a 16-bit value, which PutOperation cannot write since
    // it puts 32-bit numbers.
    out.PutShort(static_cast<int16_t>(CellAttributes::kClearFace));
    PutOperation(out, kQuery, {1, 1, 6, 6});
    PutOperation(out, kDeleteColumns, {2, 1});
    PutOperation(out, kLookup, {3, 1});
  });
}

// Gives the store a framed rectangle and an open-ended column line, then changes it. The drawing
// operations carry border specs after their numbers, so those writes have to stay next to the
// operation they complete.
void BorderSeeds() {
  enum : uint8_t { kLookup = 0, kSetHorizontal = 1, kSetRect = 3, kInsertRows = 5, kRangeBorders = 8 };
  constexpr uint8_t kThin = 1;
  constexpr uint8_t kDouble = BorderSpec::kDoubleLeft;
  BorderStore store;
  BorderSet frame;
  // Starts the set from no borders, so that a side not assigned below stays without one.
  frame.SetNone();
  frame.left = frame.right = frame.top = frame.bottom = BorderSpec(kThin, 0, 0, 0);
  frame.innerHorizontal = BorderSpec(kDouble, 0xFF, 0, 0);
  store.SetRectBorder(CellRect(2, 2, 5, 6), frame);
  store.SetVerticalRange(CellRect(8, 1, 8, kCellRectOpenEnd), BorderSpec(kThin, 1, 2, 3));
  WriteInEachOrder("fuzz_border_store", "store", 0, [&](VStream& out) { store.Write(out); });
  WriteInEachOrder("fuzz_border_store", "store_and_changes", 0, [&](VStream& out) {
    store.Write(out);
    PutOperation(out, kLookup, {3, 2});
    // A line along row 4 from column 1 to 9. It runs through the frame at columns 2 to 5 and over
    // column 8, which already has a vertical line, so it meets stored borders in both places.
    PutOperation(out, kSetHorizontal, {1, 4, 9, 4});
    BorderSpec(kThin, 0, 0, 0xFF).Write(out);
    PutOperation(out, kSetRect, {3, 3, 4, 4});
    // The rectangle is followed by six specs, all of them Unchanged. A reader that took fewer
    // would go on with the rest of them as operation codes.
    for (int32_t side = 0; side < 6; ++side) BorderSpec::Unchanged().Write(out);
    PutOperation(out, kInsertRows, {3, 2});
    PutOperation(out, kRangeBorders, {2, 2, 5, 8});
    PutOperation(out, kLookup, {8, 9});
  });
}

// --- The sheet's records -------------------------------------------------------

void AreaSettingsSeeds() {
  AreaSettings settings;
  // Written before any setter runs, so this seed holds the settings as the constructor leaves
  // them. The second seed uses the same object.
  WriteInEachOrder("fuzz_area_settings", "reset", 0, [&](VStream& out) { settings.Write(out); });
  int32_t index = 0;
  for (const char* text : {"Budget 2004", "", "Accounts", "\xE9t\xE9", "Draft"}) {
    // Texts are numbered from 1, hence the increment before the call. Among the five are an empty
    // one and one with characters beyond ASCII; in that literal the t ends the first hex escape,
    // because it is no hexadecimal digit.
    settings.GetText(++index).SetFromWinCString(text);
  }
  settings.GetFirstDate().SetDate(VDateRecord{5, 3, 2004});
  // Read as seconds this is 1:01:01, with every part non-zero; the 86399 below is 23:59:59, the
  // last second of a day.
  settings.GetFirstTime().SetTime(3661);
  settings.GetSecondDate().SetDate(VDateRecord{30, 6, 2011});
  settings.GetSecondTime().SetTime(86399);
  WriteInEachOrder("fuzz_area_settings", "texts", 0, [&](VStream& out) { settings.Write(out); });
}

void PageSetupSeeds() {
  PageSetup setup;
  WriteInEachOrder("fuzz_page_setup", "new", 0, [&](VStream& out) { setup.Write(out); });
  // Four different values, so margins taken in the wrong order cannot pass for the right ones.
  setup.SetMargins(5, 6, 7, 8);
  setup.GetPrintRanges().Append(CellRect(1, 1, 3, 3));
  setup.GetPrintRanges().Append(CellRect(2, 5, kCellRectOpenEnd, 9));
  setup.SetTitleRows(1, 2);
  setup.SetPrintsHeadings(true);
  setup.GetAttributes().size = 12;
  VUniHandleString header;
  header.SetFromWinCString("Page #p of #P");
  setup.SetHeaderLeft(&header);
  VUniHandleString footer;
  footer.SetFromWinCString("#F");
  setup.SetFooterRight(&footer);
  WriteInEachOrder("fuzz_page_setup", "round_trip", 0, [&](VStream& out) { setup.Write(out); });
  // Documents written here hold texts only; a part of another kind is what
  // a reader must take as its text.
  VReal real(2.5);
  // Set after the round-trip seed is written, so the two seeds differ in this one part and share
  // the margins, ranges, header and footer.
  setup.SetHeaderCenter(&real);
  WriteInEachOrder("fuzz_page_setup", "other_kind_part", 0, [&](VStream& out) { setup.Write(out); });
}

void InputFilterSeeds() {
  IdNameTable filters;
  VUniStr63 text;
  text.SetFromWinCString("###");
  filters.AddByName(text);
  // The same table is written now with one entry and again below with four, so the later additions
  // must stay after this line.
  WriteInEachOrder("fuzz_input_filters", "one", 0, [&](VStream& out) { filters.Write(out); });
  // The last fills an entry's room.
  const std::string longest(IdNameEntry::kTextRoom, '@');
  for (const std::string& mask : {std::string("(###) ###-####"), std::string("AAA-999"), longest}) {
    text.SetFromWinCString(mask.c_str());
    filters.AddByName(text);
  }
  WriteInEachOrder("fuzz_input_filters", "four", 0, [&](VStream& out) { filters.Write(out); });
}

/// A link's head: version 1, first row, row count, table, source count.
void PutLinkHead(VStream& out, int32_t firstRow, int32_t rowCount, int32_t table, int32_t count) {
  // The head takes 2 + 4 x 4 = 18 bytes. The caller must put as many source records after it as
  // count says, unless the seed is meant to break that rule, as "cut_count" does.
  out.PutShort(1);
  out.PutLong(firstRow);
  out.PutLong(rowCount);
  out.PutLong(table);
  out.PutLong(count);
}

void TableLinkSeeds() {
  // The setup bit that takes the sources over before the link goes.
  constexpr uint8_t kTakeSources = 0x04;
  TableLink link(1);
  link.SetRowCount(3);
  link.SetTable(5);
  WriteInEachOrder("fuzz_table_link", "bare", 0, [&](VStream& out) { link.Write(out); });
  link.SetTable(-3);
  link.SetFirstRow(12);
  WriteInEachOrder("fuzz_table_link", "negative_table", 0, [&](VStream& out) { link.Write(out); });
  // A count no stream of these bytes can hold.
  WriteInEachOrder("fuzz_table_link", "cut_count", 0, [&](VStream& out) {
    // Claims INT32_MAX sources while two bytes are left after the head. A reader must find the end
    // of the stream rather than make room for the count first.
    PutLinkHead(out, 1, 3, 5, INT32_MAX);
    out.PutShort(0);
  });
  // The sources' records, as their layouts give them.
  const auto field = [](VStream& out) {
    out.PutLong(0x44594E46);  // 'DYNF'
    out.PutShort(1);
    out.PutLong(2);
    // With the 2 before them these are the numbers FieldSourceSeeds gives its FieldColumnSource:
    // 2, 5, 5, 3, 1. The tag goes out through PutLong, so its four bytes turn round with the
    // stream's order.
    for (const int16_t value : {5, 5, 3, 1}) out.PutShort(value);
  };
  const auto array = [](VStream& out) {
    out.PutLong(0x44594E41);  // 'DYNA'
    out.PutShort(1);
    out.PutLong(3);
    out.PutShort(2);
    // The length of the name in units, followed by its character set, the units and a zero end
    // unit. Renaming the array means changing this 3 as well; in the method record below the 4
    // before the character set counts "Calc" in the same way.
    out.PutLong(3);
    out.PutLong(2);
    // Goes through a u16string because a loop over the bare literal would also give its
    // terminating zero, and the end unit is already written on the next line.
    for (const char16_t c : std::u16string(u"arr")) out.PutShort(static_cast<int16_t>(c));
    out.PutShort(0);
  };
  const auto method = [](VStream& out) {
    out.PutLong(0x44594E4B);  // 'DYNK'
    out.PutShort(1);
    out.PutLong(4);
    out.PutLong(1);
    out.PutLong(4);
    out.PutLong(2);
    for (const char16_t c : std::u16string(u"Calc")) out.PutShort(static_cast<int16_t>(c));
    out.PutShort(0);
  };
  WriteInEachOrder("fuzz_table_link", "field", 0, [&](VStream& out) {
    PutLinkHead(out, 1, 3, 5, 1);
    field(out);
  });
  WriteInEachOrder("fuzz_table_link", "three_sources", kTakeSources, [&](VStream& out) {
    PutLinkHead(out, 2, 7, 5, 3);
    field(out);
    array(out);
    method(out);
  });
  // The count is 2 and the first record is a good one, so the reader already holds a source when
  // it meets the tag it does not know.
  WriteInEachOrder("fuzz_table_link", "unknown_tag", 0, [&](VStream& out) {
    PutLinkHead(out, 1, 3, 5, 2);
    array(out);
    out.PutLong(0x44594E58);  // 'DYNX'
    out.PutShort(1);
    out.PutLong(2);
    out.PutShort(0);
    out.PutLong(0);
  });
}

// --- Pictures ------------------------------------------------------------------

/// A PICT picture framed width x height: the head in the machine's order,
/// then bytes that are only copied, 40 in all.
VPictData* SamplePicture(int16_t width, int16_t height) {
  Bytes bytes;
  // Five words, low byte first: a zero size, top 0, left 0, then height as the bottom and width as
  // the right edge. For 20 x 10 they are 0, 0, 0, 10, 20. The order is the same in every seed,
  // whatever the stream's order.
  for (const int16_t word : {int16_t{0}, int16_t{0}, int16_t{0}, height, width}) {
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(word) >> 8));
  }
  // Fills bytes 10 to 39 with 0 to 29. The 40 bytes are handed to a picture made with new, which
  // the caller takes over.
  for (uint8_t i = 0; bytes.size() < 40; ++i) bytes.push_back(i);
  auto* picture = new VPictData();
  picture->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  return picture;
}

void PictureSeeds() {
  enum : uint8_t {
    kInsertRows = 1,
    kDeleteColumns = 2,
    kFindAt = 4,
    kSetFromRect = 5,
    kExtent = 6,
    kSelect = 7,
    kDeleteSelected = 8,
    kMoveSelected = 9,
    // On kExtent: no range; on kSelect: every picture.
    kWide = 0x80,
  };
  // A bound picture evaluates its reference when it is made: the stand-in
  // host answers, as the target's does.
  standin::StandInHost host;
  host.SetStrict(false);
  // Declared before the list, so it is destroyed after it: the host still answers while the bound
  // picture is made, written and released.
  HostSession session(host);
  PictureObjectList list;
  list.Append(new PictureObject(4, 5, SamplePicture(20, 10)));
  // The cast picks the constructor for picture data. A bare nullptr would fit the field
  // reference's pointer just as well, and the call would not compile.
  auto* empty = new PictureObject(2, 3, static_cast<VPictureData*>(nullptr));
  empty->SetSize(100, 50);
  empty->SetOffsets(10, -5);
  list.Append(empty);
  auto* bound =
      new PictureObject(6, 9, new VHostFieldRef(standin::LanguageModel::NewTokens("1+2"), false));
  bound->SetSize(30, 30);
  bound->SetBehind(true);
  bound->SetKeepSize(true);
  bound->SetLocked(true);
  list.Append(bound);

  WriteInEachOrder("fuzz_picture_list", "empty", 0, [](VStream& out) {
    PictureObjectList none;
    none.Write(out);
  });
  // A count no bytes can hold.
  WriteInEachOrder("fuzz_picture_list", "cut_count", 0, [](VStream& out) {
    // The head promises 0x7FFFFFFF pictures and four more bytes follow, so the reader has to stop
    // at the end of the stream.
    out.PutShort(PictureObjectList::kStreamVersion);
    out.PutLong(0x7FFFFFFF);
    out.PutLong(0);
  });
  WriteInEachOrder("fuzz_picture_list", "pictures", 0, [&](VStream& out) {
    list.Write(out);
    // The selection has to precede what uses it: all pictures are selected and moved, and later
    // one is selected and deleted. Codes with kWide set go out as 0x87 for kSelect and 0x86 for
    // kExtent. kSetFromRect mixes bytes, longs and shorts, so its fields are put one by one
    // instead of through PutOperation.
    PutOperation(out, kFindAt, {60, 40});
    PutOperation(out, kSelect | kWide, {});
    PutOperation(out, kMoveSelected, {30, 20});
    out.PutByte(kSetFromRect);
    out.PutByte(1);
    out.PutLong(-500);
    out.PutLong(10);
    out.PutShort(100);
    out.PutShort(50);
    PutOperation(out, kDeleteColumns, {3, 3});
    PutOperation(out, kInsertRows, {2, 4});
    PutOperation(out, kExtent | kWide, {1, 1, 0, 0});
    out.PutByte(kSelect);
    out.PutByte(2);
    PutOperation(out, kDeleteSelected, {});
  });
}

// --- Bound cell controls --------------------------------------------------------

struct ControlSample {
  int32_t kind;
  int16_t scope;
  const char* reference;  // the variable's name, "{n}" naming an element
  const char* method;
  int32_t command;
  const char* title;  // empty: none
};

/// The body a control reads after its tag and kind, in the stream's order.
void PutControlBody(VStream& out, const ControlSample& sample) {
  // Version, scope, reference, method, command, then a mark byte: 0 ends the body, 'T' brings a
  // title. The tag and kind are left out because ControlRecord passes the kind to NewOfKind and
  // lets the control write both itself.
  out << BoundCellControl::kStreamVersion;
  out << sample.scope;
  for (const char* text : {sample.reference, sample.method}) {
    VUniStr255 string;
    string.SetFromWinCString(text);
    string.WriteTo(out, 0);
  }
  out << sample.command;
  if (*sample.title == 0) {
    out << uint8_t{0};
    return;
  }
  out << uint8_t{'T'};  // a title follows
  VUniStr255 title;
  title.SetFromWinCString(sample.title);
  title.WriteTo(out, 0);
}

/// The sample read as a control and written by the control, tag and kind
/// first.
Bytes ControlRecord(int16_t order, const ControlSample& sample) {
  // The stream under reading points into body without copying it, so body must outlive the reader.
  // The same order is used for all three steps; the record returned is therefore in the order of
  // the body, and its caller has to choose the matching setup byte.
  const Bytes body = CellWritten(order, [&](VStream& out) { PutControlBody(out, sample); });
  CellReading reading(body, order);
  std::unique_ptr<BoundCellControl> control(
      BoundCellControl::NewOfKind(sample.kind, nullptr, reading.stream()));
  const Bytes record = CellWritten(order, [&](VStream& out) { control->Write(out); });
  // Closed after it is written and before the unique_ptr deletes it.
  control->Close();
  return record;
}

void BoundControlSeeds() {
  constexpr char kTarget[] = "fuzz_bound_control";
  const ControlSample flag{BoundCellControl::kCheckBox, 1, "Flag{2}", "OnClick",
                           BoundCellControl::kCommandNumber, "Go"};
  // Joins the records without checking their order: the setup given must be the one whose
  // CellOrderOf the records were written in.
  const auto seed = [](uint8_t setup, std::initializer_list<Bytes> records) {
    Bytes bytes{setup};
    for (const Bytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
  };
  // Big-endian (setup 1) and little-endian (setup 2).
  for (const uint8_t setup : {uint8_t{1}, uint8_t{2}}) {
    const int16_t order = CellOrderOf(setup);
    const std::string suffix = setup == 1 ? "_be" : "_le";
    // Walks the kinds by number from the first to the last, so a kind added outside these two
    // bounds gets no seed until a bound is moved.
    for (int32_t kind = BoundCellControl::kPushButton;
         kind <= BoundCellControl::kEditableDropDownList; ++kind) {
      ControlSample sample = flag;
      sample.kind = kind;
      Write(kTarget, "kind" + std::to_string(kind) + suffix,
            seed(setup, {ControlRecord(order, sample)}));
    }
    const ControlSample choices{BoundCellControl::kDropDownList, 1, "Choices", "OnPick",
                                BoundCellControl::kCommandNumber, ""};
    Write(kTarget, "no_title" + suffix, seed(setup, {ControlRecord(order, choices)}));
    // By hand: an element without its closing brace, then an empty method
    // given a character set and an end unit, which no writer puts after a
    // zero length; the reader takes the character set for the command, ends
    // the record there and finds no record in the bytes left.
    const auto otherCommand = [](VStream& out) {
      out << BoundCellControl::kTag << int32_t{BoundCellControl::kRadioButton};
      out << BoundCellControl::kStreamVersion << int16_t{2};
      VUniStr255 reference;
      reference.SetFromWinCString("Flag{12");
      reference.WriteTo(out, 0);
      // Length 0, character set 2, end unit 0. A reader that stops at the zero length takes the 2
      // as the command and the first zero byte of the end unit as the mark for no title. The other
      // zero byte, the command meant and the title are left over.
      out << int32_t{0} << int32_t{2} << int16_t{0};
      out << int32_t{BoundCellControl::kCommandNumber + 7} << uint8_t{'T'};
      VUniStr255 title;
      title.SetFromWinCString("Go");
      title.WriteTo(out, 0);
    };
    Write(kTarget, "other_command" + suffix, seed(setup, {CellWritten(order, otherCommand)}));
    // Two records back to back, the second without a title, so the first must be read to its exact
    // end for the second to be found.
    Write(kTarget, "two" + suffix,
          seed(setup, {ControlRecord(order, {BoundCellControl::kPushButton, 1, "A", "M",
                                             BoundCellControl::kCommandNumber, "Go"}),
                       ControlRecord(order, {BoundCellControl::kEditableDropDownList, 1,
                                             "Names{0}", "OnType",
                                             BoundCellControl::kCommandNumber, ""})}));
    // Cut inside the title's text.
    Bytes cut = seed(setup, {ControlRecord(order, flag)});
    // The record ends with 'G', 'o' and the end unit, two bytes each. Dropping five of those six
    // bytes leaves half of the 'G'.
    cut.resize(cut.size() - 5);
    Write(kTarget, "cut" + suffix, cut);
    // A version newer than the reader's, which refuses the record: the
    // version field after tag and kind raised to 3 by hand.
    ControlSample plain = flag;
    plain.reference = "Flag";
    Bytes newer = seed(setup, {ControlRecord(order, plain)});
    // The setup byte is at 0, the tag at 1 to 4, the kind at 5 to 8 and the version at 9 and 10.
    // Its low byte is the second one in big-endian and the first in little-endian.
    newer[setup == 1 ? 10 : 9] = 3;
    Write(kTarget, "version3" + suffix, newer);
  }
  // The extended order writes controls as plain big-endian does.
  Write(kTarget, "extended_order", seed(0, {ControlRecord(CellOrderOf(0), flag)}));
}

// --- Column source records ---------------------------------------------------

/// An interprocess array's row, a process array, and a method's results.
void ColumnSourceSeeds() {
  VUniHandleString name;
  name.SetFromCString8("arr{2}", 1);
  ArrayColumnSource shared(3, name, 2);
  WriteInEachOrder("fuzz_column_source", "array", 0, [&](VStream& out) { shared.WriteRecord(out); });
  // The name is refilled only after the source made with it has been written. The seeds here share
  // a folder with the one from FieldSourceSeeds, so their names must differ from "field".
  name.SetFromCString8("totals", 1);
  ArrayColumnSource local(1, name, 1);
  WriteInEachOrder("fuzz_column_source", "local", 0, [&](VStream& out) { local.WriteRecord(out); });
  name.SetFromCString8("Compute", 1);
  ExpressionColumnSource expression(4, 1, name);
  WriteInEachOrder("fuzz_column_source", "expression", 0,
                   [&](VStream& out) { expression.WriteRecord(out); });
}

/// A field column (table 5, field 3) with its result index.
void FieldSourceSeeds() {
  FieldColumnSource source(2, 5, 5, 3, 1);
  WriteInEachOrder("fuzz_column_source", "field", 0, [&](VStream& out) { source.WriteRecord(out); });
}

// --- SYLK text ---------------------------------------------------------------

/// A seed of fuzz_sylk: its setup byte (1 offsets, 2 formats applied, 4
/// reset first, 8 the extent pass first), then the text.
void SylkSeed(const std::string& name, uint8_t setup, const std::string& text) {
  // Text has no byte order, so there is one file per call and the flags start at bit 0. No
  // terminating zero is added; the text ends with the file.
  Bytes seed{setup};
  seed.insert(seed.end(), text.begin(), text.end());
  Write("fuzz_sylk", name, seed);
}

void SylkSeeds() {
  constexpr uint8_t kOffsets = 1;
  constexpr uint8_t kApply = 2;
  constexpr uint8_t kReset = 4;
  constexpr uint8_t kExtent = 8;
  // One record of every type, each field a record knows at least once.
  const std::string everyRecord =
      "ID;PSHEETA;N;E\r\n"
      "B;Y9;X4;D0 0 8 3\r\n"
      "P;PGeneral\r\n"
      "P;ESans;M200;SBIUOH;L2\r\n"
      "P;FArial;M240\r\n"
      "F;P5;FF2R;SDIUOHLRTBM2S;C2\r\n"
      "F;P25;F$2C;R3\r\n"
      "F;DG0C8;N1 12;M300;Y4;X3\r\n"
      "F;W1 3 10;E;G;H;L2;Z3;M400;R6\r\n"
      "O;C;F;M;V0\r\n"
      "NN;NTotal;ER3C2\r\n"
      "C;Y1;X1;K1\r\n"
      "C;X2;K\"a;;b\"\r\n"
      "C;X3;K3;ERC[-2]+RC[-1]\r\n"
      "C;Y2;X1;KTRUE\r\n"
      "C;X2;K'quoted\r\n"
      "C;X3;ESUM(R[-1]C[-2]:RC[-2])\r\n"
      "C;X4;E1;;2\r\n"
      "C;X5;N;KX\r\n"
      "Q;unknown\r\n"
      "E\r\n";
  // The same text goes out under three setups, 2 | 4 = 6, then 1, then 1 | 2 | 8 = 11, so one set
  // of records passes through different paths of the reader.
  SylkSeed("every_record", kApply | kReset, everyRecord);
  SylkSeed("every_record_formats_off_at_offsets", kOffsets, everyRecord);
  SylkSeed("every_record_extent_first", kOffsets | kApply | kExtent, everyRecord);
  // Records ended by LF alone, as some programs write them.
  SylkSeed("line_feeds_constants", kApply | kReset,
           "ID;PCALCOOO32;N;E\nC;Y1;X1;K1\nC;X2;K\"a;;b\"\nC;Y2;X1;K-2.5\nC;X2;K\"x\"\nE\n");
  // What a spreadsheet program wrote for a 3 x 5 sheet.
  std::string threeByFive =
      "ID;PGnumeric;N;E\r\nP;PGeneral\r\nP;ESans;M200\r\n"
      "F;P0;SM1;C1\r\nF;P0;SM1;C2\r\nF;P0;SM1;C3\r\n";
  for (int row = 1; row <= 5; ++row) {
    // Just the first record of a row names its Y. The two after it give X alone and depend on the
    // reader keeping the current row.
    threeByFive += "F;P0;SM1;Y" + std::to_string(row) + ";X1\r\nF;P0;SM1;X2\r\nF;P0;SM1;X3\r\n";
  }
  // The stored results agree with the formulas. In row 2, column 3, the sum runs from R1C1 to
  // R2C1, 1 + 3.25 = 4.25; in row 4 the product of R1C1 and R1C2 is 1 x 2 = 2. Changing a constant
  // here means changing the results that depend on it.
  threeByFive +=
      "B;Y5;X3;D0 0 4 2\r\nO;A100 0.001000;L;V0\r\n"
      "C;Y1;X1;K1\r\nC;X2;K2\r\nC;X3;K3;ERC[-2]+RC[-1]\r\n"
      "C;Y2;X1;K3.25\r\nC;X2;K\"a;;b\"\r\nC;X3;K4.25;Esum(R[-1]C[-2]:RC[-2])\r\n"
      "C;Y3;X1;KTRUE\r\nC;X2;K\"say \"hi\"\"\r\nC;X3;K\"pos\";Eif(R[-2]C[-2]>0,\"pos\",\"neg\")\r\n"
      "C;Y4;X3;K2;ER[-3]C[-2]*R1C2\r\n"
      "C;Y5;X1;K#DIV/0!;E1/0\r\nC;X2;K\"12\"\r\nE\r\n";
  SylkSeed("three_by_five", kApply | kReset, threeByFive);
  SylkSeed("three_by_five_pasted", kOffsets | kApply | kExtent, threeByFive);
  // Starts with a cell record instead of an ID, and gives X before Y.
  SylkSeed("no_id", kApply, "C;X1;Y1;K1\r\nE\r\n");
}

}  // namespace

// Sets the folder, then starts the environment, and only then makes seeds: CellWritten needs the
// memory manager, and the formulas need their tables. StartCellEnvironment returns at once when it
// has run before, so calling this again with another root is possible.
void WriteCellCorpora(const fs::path& root) {
  gRoot = root;
  StartCellEnvironment();
  AttributeSeeds();
  ContentSeeds();
  TableSeeds();
  NamedCellSeeds();
  RectSeeds();
  RangeAttributeSeeds();
  BorderSeeds();
  AreaSettingsSeeds();
  PageSetupSeeds();
  ColumnSourceSeeds();
  FieldSourceSeeds();
  InputFilterSeeds();
  TableLinkSeeds();
  PictureSeeds();
  BoundControlSeeds();
  SylkSeeds();
}

}  // namespace fuzzing
