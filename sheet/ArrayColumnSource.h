#pragma once

#include <cstdint>

#include "foundation/strings/VUniStr.h"
#include "sheet/ColumnSource.h"

/// A linked column that shows the elements of a host array variable: the
/// record's value is the array's element of that number. The name may
/// name a row of a two-dimensional array with an index expression in
/// braces ("arr{2}"), which the host evaluates each time the source
/// resolves. The source resolves before every use and forgets its
/// resolution on every host change; unresolved it has no values.
class ArrayColumnSource : public ColumnSource {
 public:
  static constexpr int32_t kRecordTag = 0x44594E41;  // 'DYNA'

  ArrayColumnSource(int32_t column, VString& name, int32_t scope);
  /// The record after its tag; null when it is cut (the stream's status
  /// set). A newer version raises LumoLanguageErrorKind 24.
  static ArrayColumnSource* Read(VStream& stream);

  /// The name as entered.
  const VUniStr31& GetName() const { return name_; }
  int32_t GetScope() const { return scope_; }
  /// Finds the variable (and the row) when the source has not yet.
  void Resolve();
  bool IsResolved() const { return arrayKind_ != kUnresolved; }

  VValue* GetValue(SheetArea& area, int32_t record, TableLink& link) override;
  bool GetNumber(double& out, int32_t record, TableLink& link) override;
  /// Writes the element of the record, then tells the host the variable
  /// changed.
  void SetValue(VValue* value, int32_t record, TableLink& link) override;
  int32_t MeasureWidth(SheetArea& area, TableLink& link, VPane* pane, int32_t record,
                       VGraphicsPort& port, const CellAttributes& attributes) override;
  void DrawCell(SheetArea& area, TableLink& link, VPane* pane, int32_t column, int32_t row,
                int32_t record, VGraphicsPort& port, const CellAttributes& attributes,
                const VRectShape& rect, bool showReferences) override;
  void GetDisplayText(VString& out, SheetArea& area, TableLink& link, VPane* pane,
                      int32_t record, const CellAttributes& attributes) override;
  bool IsReadOnly(int32_t record, TableLink& link) override;
  int32_t GetCount() override;
  bool AppendNumbers(SheetArea& area, VRealArray& values, int32_t first, int32_t last) override;
  bool Sum(SheetArea& area, double& out, int32_t first, int32_t last) override;
  bool Min(SheetArea& area, double& out, int32_t first, int32_t last) override;
  bool Max(SheetArea& area, double& out, int32_t first, int32_t last) override;
  int32_t GetArrayKind() override;
  int32_t GetHostKind() override;
  /// The interprocess prefix for an interprocess variable, then the name
  /// as entered.
  void GetReferenceText(VString& out) override;
  bool IsArraySource() const override { return true; }
  ColumnSource* Clone() const override;
  int32_t WriteRecord(VStream& stream) override;

  /// The variable changed: the source forgets its resolution, the link
  /// counts again and the column's formulas are told.
  void OnHostChange(CellArea& area) override;
  void StartWatching(uint32_t watchId, uint32_t callBack) override;
  void StopWatching(uint32_t watchId) override;

 private:
  static constexpr int32_t kUnresolved = -1;

  /// The record's element, resolving first; false when the source is
  /// unresolved or the record lies outside the array.
  bool ElementOf(int32_t record, LinkElement& out);
  /// The elements first..last, for the aggregates.
  NumberWalk Numbers(int32_t first, int32_t last);
  /// The array record over the resolved elements, for the bridge's
  /// accessors.
  void MakeArrayRecord(uint8_t* record) const;

  VUniStr31 name_;
  VUniStr31 resolvedName_;
  int32_t elementIndex_ = -1;
  int32_t scope_;
  int32_t arrayKind_ = kUnresolved;
  int32_t elementCount_ = 0;
  uint32_t elementData_ = 0;  // the host's, never freed here
  int16_t elementLength_ = 0;
};
