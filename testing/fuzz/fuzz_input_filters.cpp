// The table of input filters in its stream form: the version, the next id,
// the count and the entries of an id and 62 units each. Every text the
// table holds must be found by itself; the table grows by a text, lists
// its texts, is copied and is written back. What it writes must read back
// whole, and with every id apart (reading puts an equal id before the one
// there, so equal ids turn their order at every reading) and a next id past
// them write the same bytes again.
//
// Input: a setup byte (bits 0-1 the byte order), then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VUniStr.h"
#include "sheet/IdNameTable.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_input_filters";

// Longer than an entry has room for, so it is cut.
constexpr char kNewText[] = "(###) ###-#### and a mask far longer than an entry has room for";

/// Reads the table; false when its version is refused.
bool ReadTable(IdNameTable& table, VStream& in) {
  try {
    table.Read(in);
  } catch (const LumoLanguageErrorKind&) {
    return false;
  }
  return true;
}

std::vector<uint16_t> IdsOf(IdNameTable& table) {
  VTextArray texts;
  VLongArray ids;
  table.ListInto(texts, &ids);
  fuzzing::CheckRoundTrip(texts.Count() == table.Count() && ids.Count() == table.Count(), kTarget,
                          "the lists do not hold every entry");
  std::vector<uint16_t> all;
  for (int32_t i = 1; i <= ids.Count(); ++i) all.push_back(static_cast<uint16_t>(ids.GetLong(i)));
  return all;
}

void CheckTextsFound(IdNameTable& table) {
  for (const uint16_t id : IdsOf(table)) {
    VUniStr63 text;
    fuzzing::CheckRoundTrip(table.LookupName(id, text) && table.GetEntry(id).has_value() &&
                                table.IndexOf(id) > 0,
                            kTarget, "a listed id is not found");
    // Found by an id that names an entry: a document may hold id 0.
    VUniStr63 found;
    fuzzing::CheckRoundTrip(table.LookupName(table.FindIdByName(text), found), kTarget,
                            "a text the table holds is not found");
  }
}

void CheckRoundTrip(IdNameTable& table, int16_t order) {
  const fuzzing::Bytes written =
      fuzzing::CellWritten(order, [&](VStream& out) { table.Write(out); });
  fuzzing::CellReading reading(written, order);
  IdNameTable again;
  const bool read = ReadTable(again, reading.stream());
  const std::vector<uint16_t> ids = IdsOf(table);
  const uint16_t largest = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
  // Reading keeps the next id, or raises one that an entry holds already
  // past every id, so that the next text added takes a free one.
  const bool nextIdFree = ids.empty() || table.GetNextId() > largest;
  const bool nextIdKept = nextIdFree ? again.GetNextId() == table.GetNextId()
                                     : again.GetNextId() > largest;
  fuzzing::CheckRoundTrip(read && reading.stream().GetStatus() == kStreamOK &&
                              again.Count() == table.Count() && nextIdKept,
                          kTarget, "a table written does not read back whole");
  if (nextIdFree && std::set<uint16_t>(ids.begin(), ids.end()).size() == ids.size()) {
    fuzzing::CheckRoundTrip(
        fuzzing::CellWritten(order, [&](VStream& out) { again.Write(out); }) == written, kTarget,
        "a table read back writes other bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  fuzzing::InputCursor input(data, size);
  const int16_t order = fuzzing::CellOrderOf(input.TakeByte());
  const fuzzing::Bytes bytes = input.TakeRest();
  fuzzing::CellReading reading(bytes, order);

  IdNameTable table;
  if (!ReadTable(table, reading.stream())) return 0;
  CheckTextsFound(table);
  CheckRoundTrip(table, order);

  VUniStr80 text;
  text.SetFromWinCString(kNewText);
  const uint16_t added = table.AddByName(text);
  VUniStr63 found;
  fuzzing::CheckRoundTrip(added == 0 || (table.LookupName(added, found) &&
                                         table.LookupName(table.FindIdByName(text), found)),
                          kTarget, "a text added is not found");
  IdNameEntry entry = ZeroItemOf<IdNameEntry>();
  entry.id = table.GetNextId();
  table.Insert(entry);
  VTextArray texts;
  table.ListInto(texts, nullptr);
  IdNameTable copy(table);
  CheckTextsFound(copy);
  CheckRoundTrip(copy, order);
  return 0;
}
