#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/host/BlockView.h"
#include "testing/host/HostValueCodec.h"

namespace standin {

class StandInHost;

/// The host's database as the stand-in plays it: tables with a name and a
/// listing flag; fields with a name, a kind, attribute bits, a listing flag
/// and three properties; records, a selection (a list of record numbers)
/// and a current record; a default table; and an alternative numbering of
/// tables and fields, a bijection that is off unless a test turns it on.
///
/// The current record's values sit in a record buffer, as the host keeps
/// them: each field of a table has the buffer's value, text, picture and
/// blob data in a porting-layer handle the host keeps. -17 lends it (valid
/// until the next write), -18 takes over the one it is given when it
/// answers no error, freeing the former one. Going to another record
/// stores the buffer into the record it came from and loads the other one.
/// A table that has no records still has its buffer.
///
/// Lengths at 392: -1 stands for the whole handle, and a length past the
/// handle's end for as much as the handle holds; a length above 32767 goes
/// out as -1. With 911 at 284 and the numbering on, the table and field a
/// call names are shown numbers. A table, field or record that is not there
/// fails the call (-1 at 270).
///
/// Answers: -9 the table count at 272; -10 the table's field count at 272;
/// -11 the name at 10 and the listing at 280; -12 the kind at 272, the name
/// at 10, the listing at 280 and the attributes at 284; -131 the properties
/// at 272, 276 and 280; -50 the table at 0 and field at 2 of "[table]field"
/// or "[table]" (field 0) at 10; 48 and 49 the pick a test set (the user
/// cancels, -1 at 270, without one); -523 the default table at 0; -40 the
/// table's answer at 272 (0 unless set); -533 the table's answer for the
/// code at 272 (1 unless set); -512 logs the field; -510 the sum (code 1),
/// maximum (3) or minimum (4) of the field over the selection at 288 (0
/// for an empty selection); -6 the selection's size at 272; -5 makes the
/// selection's entry at the 0-based position at 4 current; -73 the current
/// record at 4 (-3 a new record); -51 the current record at 272; -2, -13
/// and -14 only check the table; -65 is counted; -301 the numbering's state
/// at 272; -383 and -303 map table and field at 0 and 2 to shown numbers
/// and back, -382 and -302 the table at 0 (the same numbers while the
/// numbering is off; field 0 stays 0).
///
/// A test's change of a field or a selection reaches the watches of it.
class TableModel {
 public:
  enum Selector : int32_t {
    kCountTables = -9,
    kCountFields = -10,
    kTableInfo = -11,
    kFieldInfo = -12,
    kReadField = -17,
    kWriteField = -18,
    kFieldProperties = -131,
    kParseReference = -50,
    kPickInTable = 48,
    kPickInAll = 49,
    kDefaultTable = -523,
    kTableQuery40 = -40,
    kTableQuery533 = -533,
    kTouchField = -512,
    kFieldQuery510 = -510,
    kCountSelected = -6,
    kGotoSelected = -5,
    kRecordNumber = -73,
    kTableCall2 = -2,
    kTableCall13 = -13,
    kTableCall14 = -14,
    kCurrentRecord = -51,
    kNotice65 = -65,
    kNumberingActive = -301,
    kMapFieldNumbers = -383,
    kMapFieldNumbersBack = -303,
    kMapTableNumber = -382,
    kMapTableNumberBack = -302,
  };

  /// The flag at 284 that asks for the alternative numbering.
  static constexpr int32_t kAlternativeNumbering = 911;

  /// Field attribute bits (284 of -12).
  enum FieldAttribute : uint32_t {
    kHiddenFromMenus = 0x100,
    kAttribute400 = 0x400,
    kAttribute800 = 0x800,
  };

  /// The codes of -510.
  enum FieldQuery : int32_t { kSum = 1, kMaximum = 3, kMinimum = 4 };

  /// The record number -73 answers for a new record.
  static constexpr int32_t kNewRecord = -3;

  explicit TableModel(StandInHost& host) : host_(host) {}
  /// Frees the field data handles.
  ~TableModel();
  TableModel(const TableModel&) = delete;
  TableModel& operator=(const TableModel&) = delete;

  // --- Structure -------------------------------------------------------

  /// Makes the table or renames it.
  void AddTable(int16_t table, std::string name, bool listed = true);
  /// A field of the kind (0 string, 1 real, 2 text, 3 picture, 4 date, 6
  /// boolean, 8 and 9 integers, 11 time, 24 string, 30 blob), empty in the
  /// buffer and every record; makes the table when it is not there.
  void AddField(int16_t table, int16_t field, HostKind kind, std::string name = {},
                uint32_t attributes = 0, bool listed = true);
  /// What -131 answers for the field.
  void SetFieldProperties(int16_t table, int16_t field, int16_t a, int16_t b, int32_t c);
  /// What -40 answers at 272 for the table.
  void SetTableQuery40(int16_t table, int32_t answer);
  /// What -533 answers at 272 for the table and code.
  void SetTableQuery533(int16_t table, int32_t code, int32_t answer);
  void SetDefaultTable(int16_t table) { defaultTable_ = table; }
  /// What 48 and 49 answer, as if the user picked it.
  void SetPick(int16_t table, int16_t field);
  void ClearPick() { pick_.reset(); }

  // --- Values, records and selections -----------------------------------

  /// The field's value in the buffer (its kind's part of it); text, picture
  /// and blob data go into a new handle of the host's. Reaches the field's
  /// watches.
  void SetField(int16_t table, int16_t field, const HostValue& value);
  /// The field's value in the buffer as stored, copied out: text in text,
  /// pictures and blobs in bytes. Undefined for an unknown field.
  HostValue Field(int16_t table, int16_t field) const;
  /// The stored numbers of "[table]field" (field 0 for "[table]"), by the
  /// names; false when either is unknown or the text has no brackets.
  bool FindReference(const std::string& text, int16_t* table, int16_t* field) const;
  /// The handle holding a text, picture or blob field's data in the buffer;
  /// 0 for none.
  uint32_t FieldHandle(int16_t table, int16_t field) const;
  /// From now on the text, picture or blob field holds an empty value in a
  /// handle of size 0, as a host that emptied it may, rather than in none:
  /// -17 then lends that handle with the length 0.
  void KeepEmptyInHandle(int16_t table, int16_t field);
  /// A new record, every field empty; its number (0, 1, ...).
  int32_t AddRecord(int16_t table);
  /// The field's value in a record (the buffer's for the current one).
  void SetRecordField(int16_t table, int32_t record, int16_t field, const HostValue& value);
  HostValue RecordField(int16_t table, int32_t record, int16_t field) const;
  /// Makes the record current without a call: the buffer goes to the
  /// record it came from and takes the new one's values. kNewRecord (or any
  /// number without a record) leaves the buffer as it is.
  void SetCurrentRecord(int16_t table, int32_t record);
  int32_t CurrentRecord(int16_t table) const;
  /// The table's selection, in order; reaches the selection's watches.
  void SetSelection(int16_t table, std::vector<int32_t> records);
  std::vector<int32_t> Selection(int16_t table) const;

  // --- The alternative numbering ----------------------------------------

  void SetNumberingActive(bool active) { numberingActive_ = active; }
  /// The shown number of a stored table; the former pairs that use either
  /// number go, so that the numbering stays a bijection.
  void MapTable(int16_t stored, int16_t shown);
  /// The shown number of a stored field of a stored table; likewise.
  void MapField(int16_t table, int16_t stored, int16_t shown);

  // --- What the plug-in did ----------------------------------------------

  /// The fields -512 named, oldest first.
  const std::vector<std::pair<int16_t, int16_t>>& TouchedFields() const { return touched_; }
  /// How many -65 notices arrived.
  int32_t Notices65() const { return notices65_; }

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

 private:
  struct FieldData {
    HostKind kind = HostKind::kUndefined;
    HostValue value;      // every kind but text, picture and blob
    uint32_t handle = 0;  // text, picture and blob
    int32_t length = 0;   // bytes of the handle that are the value
    bool emptyInHandle = false;
  };
  struct FieldInfo {
    std::string name;
    uint32_t attributes = 0;
    bool listed = true;
    int16_t a = 0;
    int16_t b = 0;
    int32_t c = 0;
  };
  using Record = std::map<int16_t, HostValue>;
  struct Table {
    std::string name;
    bool listed = true;
    std::map<int16_t, FieldInfo> fields;
    std::map<int16_t, FieldData> buffer;
    std::vector<Record> records;
    std::vector<int32_t> selection;
    int32_t current = kNewRecord;
    int32_t answer40 = 0;
    std::map<int32_t, int32_t> answers533;
  };
  struct Picked {
    int16_t table = 0;
    int16_t field = 0;
  };

  Table* FindTable(int16_t table);
  const Table* FindTable(int16_t table) const;
  /// The stored number of a call's table (at 0, a shown one with 911 at
  /// 284 and the numbering on); false when there is none.
  bool StoredTableOf(BlockView block, int16_t* table) const;
  /// The call's table; null (and -1 at 270) when it is not there.
  Table* CallTable(BlockView block);
  /// The call's table, with the stored number of its field (at 2) that is
  /// there; null (and -1 at 270) when either is not.
  Table* CallField(BlockView block, int16_t* field);
  static bool HasRecord(const Table& table, int32_t record);
  static const FieldInfo& InfoOf(const Table& table, int16_t field);
  /// Replaces the data handle, freeing the former one.
  static void TakeHandle(FieldData& field, uint32_t handle, int32_t length);
  static void PutValue(FieldData& field, const HostValue& value);
  static HostValue ValueOf(const FieldData& field);
  void StoreBuffer(Table& table);
  void LoadBuffer(Table& table);

  bool AnswerStructure(int32_t selector, BlockView block);
  bool AnswerRecords(int32_t selector, BlockView block);
  bool AnswerNumbering(int32_t selector, BlockView block);
  void Read(BlockView block, const FieldData& field) const;
  void Write(BlockView block, FieldData& field);
  void ParseReference(BlockView block);
  void AnswerPick(BlockView block);
  void FieldQuery(BlockView block);
  void GotoSelected(BlockView block);

  // The numbering's two directions; false when the number has no pair.
  bool ShownTable(int16_t stored, int16_t* shown) const;
  bool StoredTable(int16_t shown, int16_t* stored) const;
  bool ShownField(int16_t storedTable, int16_t stored, int16_t* shown) const;
  bool StoredField(int16_t storedTable, int16_t shown, int16_t* stored) const;

  StandInHost& host_;
  std::map<int16_t, Table> tables_;
  int16_t defaultTable_ = 0;
  std::optional<Picked> pick_;
  bool numberingActive_ = false;
  std::map<int16_t, int16_t> shownTables_;                      // stored -> shown
  std::map<std::pair<int16_t, int16_t>, int16_t> shownFields_;  // (table, stored) -> shown
  std::vector<std::pair<int16_t, int16_t>> touched_;
  int32_t notices65_ = 0;
};

}  // namespace standin
