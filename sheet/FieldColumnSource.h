#pragma once

#include <cstdint>

#include "host/VHostBridge.h"
#include "sheet/ColumnSource.h"

/// A column that shows a field of the records of the link's table
/// selection: record n is the n-th record of the master table's current
/// selection. Its values come from the link's blocks, where its pair of
/// the link's request (result index) is a column of the field results;
/// edits go back into the host's current record.
class FieldColumnSource : public ColumnSource {
 public:
  /// The record's tag, 'DYNF'.
  static constexpr int32_t kRecordTag = 0x44594E46;

  FieldColumnSource(int32_t column, int16_t masterTable, int16_t table, int16_t field,
                    int16_t resultIndex = 0);

  int16_t GetResultIndex() const { return resultIndex_; }
  int16_t GetMasterTable() const { return masterTable_; }
  int16_t GetTable() const { return table_; }
  int16_t GetField() const { return field_; }

  VValue* GetValue(SheetArea& area, int32_t record, TableLink& link) override;
  bool GetNumber(double& out, int32_t record, TableLink& link) override;
  void GetDisplayText(VString& out, SheetArea& area, TableLink& link, VPane* pane, int32_t record,
                      const CellAttributes& attributes) override;
  int32_t MeasureWidth(SheetArea& area, TableLink& link, VPane* pane, int32_t record,
                       VGraphicsPort& port, const CellAttributes& attributes) override;
  void DrawCell(SheetArea& area, TableLink& link, VPane* pane, int32_t column, int32_t row,
                int32_t record, VGraphicsPort& port, const CellAttributes& attributes,
                const VRectShape& rect, bool showReferences) override;
  /// Writes the value into the host's current record (the caller made the
  /// record current). Only a write the host took reaches the link's cache;
  /// a refused one makes the link count again, so that the host's value
  /// shows.
  void SetValue(VValue* value, int32_t record, TableLink& link) override;
  bool IsReadOnly(int32_t record, TableLink& link) override;

  /// Appends (table, field) to the link's request; the result index is its
  /// position there.
  void Register(TableLink& link) override;
  /// The records of the master table's selection.
  int32_t GetCount() override;

  // Numeric fields only (real, integer, long integer). Over the whole link
  // of the link's table the host computes the aggregate; otherwise a
  // request of their own fetches the records.
  bool AppendNumbers(SheetArea& area, VRealArray& values, int32_t first, int32_t last) override;
  bool Sum(SheetArea& area, double& out, int32_t first, int32_t last) override;
  bool Min(SheetArea& area, double& out, int32_t first, int32_t last) override;
  bool Max(SheetArea& area, double& out, int32_t first, int32_t last) override;

  int32_t GetArrayKind() override;
  int32_t GetElementKind() override;
  /// The host field kind.
  int32_t GetHostKind() override;
  bool IsFieldSource() const override { return true; }
  /// With askHost the host also says whether the field is listed.
  bool HasComparableValues(bool askHost) override;
  /// The field's display name, "[table]field".
  void GetReferenceText(VString& out) override;

  ColumnSource* Clone() const override;
  int32_t WriteRecord(VStream& stream) override;
  /// Reads the record that follows the tag: a new source whose time flag
  /// follows the host field kind; null when the record is cut. A newer
  /// version raises LumoLanguageErrorKind 24.
  static FieldColumnSource* Read(VStream& stream);

  /// The field changed in the host: the link counts again and the column's
  /// linked rows are told.
  void OnHostChange(CellArea& area) override;
  void StartWatching(uint32_t watchId, uint32_t callBack) override;
  void StopWatching(uint32_t watchId) override;
  /// The link rebuilds its request without this source's pair.
  void LeftLink(TableLink& link) override;

 private:
  /// How an aggregate's range is taken: refused, over the whole link (the
  /// host computes it) or over part of it (the records are fetched).
  enum class Range { kRefused, kWholeLink, kPart };

  /// The time flag follows the host field kind (time).
  void TakeTimeFromHost();
  bool IsNumericField();
  /// 1 <= first <= last <= the number of records, for a numeric field.
  Range RangeOf(SheetArea& area, int32_t first, int32_t last);
  /// The field's values of records first..last of the link table's
  /// selection, fetched by a request of their own; refused when the host
  /// fails or answers no numbers for all of them.
  NumberWalk Fetched(int16_t linkTable, int32_t first, int32_t last);
  bool Aggregate(SheetArea& area, VHostBridge::FieldQueryCode code,
                 bool (*of)(const NumberWalk&, double&), double& out, int32_t first, int32_t last);
  /// The record's element in the link's block (a temporary block without a
  /// pane) as a new value; a null value when there is none.
  VValue* NewRecordValue(SheetArea& area, TableLink& link, VPane* pane, int32_t record);

  int16_t resultIndex_;
  int16_t masterTable_;
  int16_t table_;
  int16_t field_;
};
