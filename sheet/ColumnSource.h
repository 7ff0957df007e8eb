#pragma once

#include <cstdint>
#include <functional>

#include "cells/HostWatcher.h"
#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"

class CellAttributes;
struct LinkElement;
class SheetArea;
class TableLink;
class VGraphicsPort;
class VPane;
class VRectShape;
class VRealArray;
class VStream;
class VString;
class VValue;

/// What feeds one column of a table-linked area with the host's values:
/// the area reads a linked cell's value, number and aggregates through it.
/// Records are numbered from 1 within the link. The kinds of sources (host
/// arrays, fields, expressions) derive from it. A source watches what it
/// shows for the area while it sits in a column of a linked area; its
/// OnHostChange is the host's report of a change, its area a SheetArea
/// whose link it feeds.
class ColumnSource : public VStreamable, public HostWatcher {
 public:
  explicit ColumnSource(int32_t column = 0) : column_(column) {}
  ColumnSource(const ColumnSource&) = delete;
  ColumnSource& operator=(const ColumnSource&) = delete;
  ~ColumnSource() override = default;

  virtual void SetColumn(int32_t column) { column_ = column; }
  virtual int32_t GetColumn() const { return column_; }
  /// The source's long integers are times (seconds).
  bool IsTime() const { return timeFlag_ != 0; }
  void SetTime(bool time) { timeFlag_ = time ? 1 : 0; }

  /// A new value of the record, owned by the caller; a null value when the
  /// record has none.
  virtual VValue* GetValue(SheetArea& area, int32_t record, TableLink& link) = 0;
  /// The width in pixels the record's value needs in the port with the
  /// attributes; the pane is null when no pane asks.
  virtual int32_t MeasureWidth(SheetArea& area, TableLink& link, VPane* pane, int32_t record,
                               VGraphicsPort& port, const CellAttributes& attributes) = 0;
  /// Draws the record's cell at (column, row) in the rectangle; with
  /// showReferences the cell shows where its value comes from instead.
  virtual void DrawCell(SheetArea& area, TableLink& link, VPane* pane, int32_t column, int32_t row,
                        int32_t record, VGraphicsPort& port, const CellAttributes& attributes,
                        const VRectShape& rect, bool showReferences) = 0;
  /// The record's value as a real, for numeric values only.
  virtual bool GetNumber(double& out, int32_t record, TableLink& link) = 0;
  /// Writes an edited value back to the host; takes the value over (null:
  /// no value).
  virtual void SetValue(VValue* value, int32_t record, TableLink& link) = 0;
  /// Whether the record's value may not be edited.
  virtual bool IsReadOnly(int32_t record, TableLink& link) = 0;
  /// The value kind of one value of the source: the array kind less 99
  /// for the framework array kinds, else 0.
  virtual int32_t GetElementKind();
  /// The text the record's cell shows with the attributes; the pane is
  /// null when no pane asks.
  virtual void GetDisplayText(VString& out, SheetArea& area, TableLink& link, VPane* pane, int32_t record,
                              const CellAttributes& attributes) = 0;
  // The aggregates over the records first..last; false unless
  // 1 <= first <= last <= the number of values.
  /// Appends the values as reals.
  virtual bool AppendNumbers(SheetArea& area, VRealArray& values, int32_t first, int32_t last) = 0;
  virtual bool Sum(SheetArea& area, double& out, int32_t first, int32_t last) = 0;
  virtual bool Min(SheetArea& area, double& out, int32_t first, int32_t last) = 0;
  virtual bool Max(SheetArea& area, double& out, int32_t first, int32_t last) = 0;

  /// Takes part in the link's request (fields) or takes an expression
  /// index (expressions); the others do nothing.
  virtual void Register(TableLink& link) { static_cast<void>(link); }
  /// The number of values the source has on its own (an array's elements).
  virtual int32_t GetCount() { return 0; }
  /// Computes the values of records first..first + count - 1 into a new
  /// column of the link's expression results (made when 0); only
  /// expression sources do anything.
  virtual void Evaluate(SheetArea& area, VMemoryHandle& results, int32_t firstRecord,
                        int32_t count) {
    static_cast<void>(area), static_cast<void>(results), static_cast<void>(firstRecord),
        static_cast<void>(count);
  }
  /// The framework array kind of the values (100 + element kind).
  virtual int32_t GetArrayKind() { return 0; }
  /// The host kind: an array's kind, a field's kind, an expression's
  /// result type.
  virtual int32_t GetHostKind() { return 0; }
  /// How the source names its data (without the record).
  virtual void GetReferenceText(VString& out);
  virtual bool IsArraySource() const { return false; }
  virtual bool IsFieldSource() const { return false; }
  virtual bool IsExpressionSource() const { return false; }
  /// The values can be compared (boolean, numbers, time, date, text); with
  /// askHost a field source also asks the host.
  virtual bool HasComparableValues(bool askHost);
  /// A new source of the same kind and settings, not watching, not in a
  /// link.
  virtual ColumnSource* Clone() const = 0;
  /// Writes the tagged record; 0 or the stream's status.
  virtual int32_t WriteRecord(VStream& stream) = 0;
  /// Reads the record that follows the tag: a new source, or null for a tag
  /// no source has. A newer version raises LumoLanguageErrorKind 24; a cut
  /// record leaves the stream's status set.
  static ColumnSource* ReadRecord(VStream& stream, int32_t tag);

  // Host watching (HostWatcher): a source does nothing unless its kind
  // watches something.
  void OnHostChange(CellArea& area) override { static_cast<void>(area); }
  void StartWatching(uint32_t watchId, uint32_t callBack) override {
    static_cast<void>(watchId), static_cast<void>(callBack);
  }
  void StopWatching(uint32_t watchId) override { static_cast<void>(watchId); }

 protected:
  // What the three kinds share: host array elements become values, and a
  // value is shown, drawn and measured as a cell shows it.
  /// A new value of the element at element.index (host array kinds 14 to
  /// 22; 16 a time with time); a null value outside the array or for
  /// another kind.
  static VValue* NewElementValue(const LinkElement& element, bool time);
  /// The value formatted with the attributes' display format; pictures
  /// give no text.
  static void DisplayTextOf(VString& out, SheetArea& area, const CellAttributes& attributes,
                            VValue& value);
  /// Draws the value in the cell rectangle: a picture as a picture, any
  /// other value as its display text aligned by its kind.
  static void DrawValue(SheetArea& area, VGraphicsPort& port, const CellAttributes& attributes,
                        const VRectShape& rect, int32_t column, int32_t row, VValue& value);
  /// The width the value needs: a picture its frame, a text its width in
  /// the attributes' font plus 5, nothing for an empty text.
  static int32_t MeasureValue(SheetArea& area, VGraphicsPort& port,
                              const CellAttributes& attributes, VValue& value);
  // The aggregates of a host array's numbers.
  /// Receives each number of a run in order; start is set for the first.
  using NumberTake = std::function<void(bool start, double number)>;
  /// Runs elements first..last of the array record (real, integer or long
  /// integer elements) through take; false, taking nothing, unless
  /// 1 <= first <= last <= its last element.
  static bool WalkNumbers(uint8_t* array, int32_t first, int32_t last, const NumberTake& take);
  /// What the aggregates walk: a run of numbers, false when it is refused.
  using NumberWalk = std::function<bool(const NumberTake& take)>;
  /// The sum from 0, the smallest, the largest, or the numbers appended;
  /// out is left alone when the walk is refused.
  static bool SumOf(const NumberWalk& walk, double& out);
  static bool MinOf(const NumberWalk& walk, double& out);
  static bool MaxOf(const NumberWalk& walk, double& out);
  static bool AppendOf(const NumberWalk& walk, VRealArray& values);
  /// Draws the reference text and the record between the host's element
  /// brackets (what a linked cell shows while formulas are shown).
  void DrawReference(SheetArea& area, VGraphicsPort& port, const CellAttributes& attributes,
                     const VRectShape& rect, int32_t column, int32_t row, int32_t record);

 private:
  int32_t column_;
  uint8_t timeFlag_ = 0;
};
