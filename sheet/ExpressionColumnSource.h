#pragma once

#include <cstdint>
#include <memory>

#include "host/VHostMethod.h"
#include "sheet/ColumnSource.h"

class RowBlock;

/// A linked column that shows what a host method computes for the link's
/// records. The method is called for a run of records with the area, the
/// column, the result type, a reference to a hidden interprocess array, the
/// first record and the count; it fills the array, whose elements become a
/// column of the link's expression results. Its values are read-only.
class ExpressionColumnSource : public ColumnSource {
 public:
  static constexpr int32_t kRecordTag = 0x44594E4B;  // 'DYNK'

  /// The method named name, which answers host values of the result type.
  ExpressionColumnSource(int32_t column, int32_t resultType, VString& methodName);
  /// The record after its tag; null when it is cut (the stream's status
  /// set). A newer version raises LumoLanguageErrorKind 24.
  static ExpressionColumnSource* Read(VStream& stream);

  int32_t GetResultType() const { return resultType_; }
  VUniStr31& GetMethodName() { return method_.GetName(); }
  /// Its column in the link's expression results; 0 for none.
  int16_t GetResultIndex() const { return resultIndex_; }
  /// Above 0 while the method runs.
  int32_t GetEvaluationDepth() const { return depth_; }

  VValue* GetValue(SheetArea& area, int32_t record, TableLink& link) override;
  bool GetNumber(double& out, int32_t record, TableLink& link) override;
  /// Results are not written back: the value is dropped.
  void SetValue(VValue* value, int32_t record, TableLink& link) override;
  int32_t MeasureWidth(SheetArea& area, TableLink& link, VPane* pane, int32_t record,
                       VGraphicsPort& port, const CellAttributes& attributes) override;
  void DrawCell(SheetArea& area, TableLink& link, VPane* pane, int32_t column, int32_t row,
                int32_t record, VGraphicsPort& port, const CellAttributes& attributes,
                const VRectShape& rect, bool showReferences) override;
  void GetDisplayText(VString& out, SheetArea& area, TableLink& link, VPane* pane,
                      int32_t record, const CellAttributes& attributes) override;
  bool IsReadOnly(int32_t record, TableLink& link) override;
  /// Takes the link's next expression index.
  void Register(TableLink& link) override;
  bool AppendNumbers(SheetArea& area, VRealArray& values, int32_t first, int32_t last) override;
  bool Sum(SheetArea& area, double& out, int32_t first, int32_t last) override;
  bool Min(SheetArea& area, double& out, int32_t first, int32_t last) override;
  bool Max(SheetArea& area, double& out, int32_t first, int32_t last) override;
  /// Calls the method for count records from firstRecord and appends its
  /// answer as a new column of results (made when 0); the hidden variable
  /// is left with no elements. Nothing happens while the method runs
  /// already, nor for a result type without a hidden variable (whose
  /// result index becomes 0).
  void Evaluate(SheetArea& area, VMemoryHandle& results, int32_t firstRecord,
                int32_t count) override;
  int32_t GetArrayKind() override;
  int32_t GetHostKind() override { return resultType_; }
  /// The method's name.
  void GetReferenceText(VString& out) override;
  bool IsExpressionSource() const override { return true; }
  bool HasComparableValues(bool askHost) override;
  ColumnSource* Clone() const override;
  int32_t WriteRecord(VStream& stream) override;
  /// The link has to build its request again.
  void LeftLink(TableLink& link) override;

 private:
  /// The record's element of the results; false when there is none.
  bool ElementOf(SheetArea& area, TableLink& link, VPane* pane, int32_t record, LinkElement& out,
                 std::unique_ptr<RowBlock>& temporary);
  /// Records first..last of a block of all the link's records, for the
  /// aggregates; numeric result types only.
  NumberWalk Numbers(SheetArea& area, int32_t first, int32_t last);

  int16_t resultIndex_ = 0;
  int32_t resultType_;
  VHostMethod method_;
  int32_t depth_ = 0;
};
