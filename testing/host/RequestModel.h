#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's requests as the stand-in plays them: field lists (504),
/// sorts (13, 518) and reports (519 to 530). 441 is not answered: tests
/// that call it install an override.
///
/// 504 reads the request in the porting-layer handle at 266 (first record
/// at 0, count at 4, table at 8, n at 10, {table, field} pairs from 12),
/// takes the selection of the request's table from the 1-based first
/// record for count records (those past the end are left out), and
/// answers at 266 a new handle: n, then one 10-byte array per pair
/// {16-bit kind, last, element handle}, element i the field's value in
/// the i-th record taken; a pair of another table reads that table's
/// selection at the same positions. Strings and texts make text arrays
/// whose elements are handles, reals real arrays, dates date arrays,
/// booleans boolean arrays, 16-bit integers short arrays, longs and times
/// long arrays, pictures picture arrays. An unknown table or field, or a
/// blob field, fails the call.
///
/// 13 and 518 are read at their own size, 402 + 50 bytes an item (n at
/// 400), and kept (LastSortBlock). 13 sorts the selection of the table at
/// 0 by the items {field at 2, table at 4, 3 ascending or 5 descending at
/// 6}, first item first, keeping the order of equal records; items of
/// another table count as equal. 518 sorts the selection of the table set
/// with SetExpressionSortTable by the variables its items name (counted
/// name at 8, scope at 2: 2 interprocess, otherwise process; 5 at 6
/// descending, anything else ascending, as the braced value at 4 covers
/// byte 6); each variable is an array whose
/// element i is the key of the i-th selected record. Its result item
/// (scope -1) names a handle at 8 that receives the count, then the
/// sorted record numbers. A variable that is not there fails the call.
///
/// Reports: 519 (266 = 0) and 526 make a report of the table at 0 and
/// answer its reference at 266, 519 with a reference keeps it; 527 adds a
/// column {table at 0, field at 2, flags at 8 and 9}; 520 makes a report
/// that holds the bytes lent by the token at 266 (272 bytes); 530 records
/// each sub-command (272) with its numbers at 276, 280, 284 and the text
/// at 10, and 'SHOW'/'HIDE' show and hide the 1-based column at 276; 522
/// answers at 272 a new handle with the SYLK text of the shown columns for
/// the selected records of the report's table; 521 ends the report. A
/// reference that names no live report fails the test.
class RequestModel {
 public:
  enum Selector : int32_t {
    kFieldList = 504,
    kSort = 13,
    kExpressionSort = 518,
    kReportCreate = 519,
    kReportLoad = 520,
    kReportRelease = 521,
    kReportRun = 522,
    kReportNewColumn = 526,
    kReportAddColumn = 527,
    kReportCommand = 530,
  };

  /// A column of a report.
  struct Column {
    int16_t table = 0;
    int16_t field = 0;
    uint8_t flag8 = 0;
    uint8_t flag9 = 0;
    bool shown = true;
  };
  /// A sub-command of 530 as it arrived.
  struct Command {
    uint32_t code = 0;
    int32_t at276 = 0;
    int32_t at280 = 0;
    int32_t at284 = 0;
    std::string text;
  };
  struct Report {
    int16_t table = 0;
    std::vector<Column> columns;
    std::vector<uint8_t> loaded;  // 520's bytes
    std::vector<Command> commands;
  };

  explicit RequestModel(StandInHost& host) : host_(host) {}
  RequestModel(const RequestModel&) = delete;
  RequestModel& operator=(const RequestModel&) = delete;

  /// The table whose selection 518 sorts; 1 unless set.
  void SetExpressionSortTable(int16_t table) { expressionTable_ = table; }

  /// The latest block of 13 or 518, all of it.
  const std::vector<uint8_t>& LastSortBlock() const { return lastSortBlock_; }
  /// The live report of the reference; null when there is none.
  const Report* FindReport(uint32_t reference) const;
  int32_t LiveReports() const { return static_cast<int32_t>(reports_.size()); }
  /// The SYLK text 522 answers for the report ("" for an unknown one).
  std::string SylkText(uint32_t reference) const;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

 private:
  void FieldList(BlockView block);
  void Sort(BlockView block);
  void ExpressionSort(BlockView block);
  void AnswerReport(int32_t selector, BlockView block);
  /// The report at 266; null (and a failed test) when there is none.
  Report* CallReport(int32_t selector, BlockView block);
  uint32_t NewReport(int16_t table);

  StandInHost& host_;
  int16_t expressionTable_ = 1;
  std::vector<uint8_t> lastSortBlock_;
  std::map<uint32_t, Report> reports_;
  uint32_t nextReport_ = 0x52500001;
};

}  // namespace standin
