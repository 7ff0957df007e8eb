#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VString;
class VValue;

/// A host report of a table (host calls 519 to 530), known to the host by
/// the 32-bit reference at 266; 0 when there is none.
class VHostReport : public VStreamable {
 public:
  enum Selector : int32_t {
    kCreateSelector = 519,
    kLoadSelector = 520,
    kReleaseSelector = 521,
    kRunSelector = 522,
    kNewColumnSelector = 526,
    kAddColumnSelector = 527,
    kCommandSelector = 530,
    kCall441Selector = 441,
  };
  /// Sub-commands of 530, at 272.
  enum Command : uint32_t {
    kShowCommand = 0x53484F57,        // 'SHOW'
    kHideCommand = 0x48494445,        // 'HIDE'
    kStatisticsCommand = 0x53544154,  // 'STAT'
    kTitleCommand = 0x5449544C,       // 'TITL'
    kRepeatCommand = 0x52455054,      // 'REPT'
  };

  VHostReport() = default;
  /// Host call 521 for a held report.
  ~VHostReport() override;
  VHostReport(const VHostReport&) = delete;
  VHostReport& operator=(const VHostReport&) = delete;

  /// The table the report is of; no host call.
  void SetTable(int16_t table) { table_ = table; }
  int16_t GetTable() const { return table_; }
  uint32_t GetReport() const { return report_; }

  /// Host call 519: true when the host answers a report.
  bool Create();
  /// Host call 526 first when there is no report yet, then 527.
  void AddColumn(int16_t table, int16_t field, uint8_t flag8, uint8_t flag9);
  /// Releases a held report (521), then host call 520 with the bytes lent
  /// for the call: true when the host answers no error.
  bool Load(const void* data, int32_t size);
  /// Host calls 519 and 522: the text the host produces becomes the value;
  /// true when it did.
  bool Run(VValue& value);
  void ShowHide(int32_t column, bool show);
  /// Kinds 0 to 4 send 1, 2, 4, 8 and 16; any other kind 0.
  void SetStatistics(int32_t column, int32_t row, int32_t kind);
  void SetTitle(int32_t column, int32_t row, VString& text);
  void SetRepeat(int32_t value, bool flag);

  /// Host call 441 with byte 8 = 1 and a to d at 266 to 280; its answer
  /// at 304.
  static int32_t Call441(int32_t a, int32_t b, int32_t c, int32_t d);
  /// Host call 441 with byte 8 = 0, 266 = a, 272 = d, 276 = e, 280 = b and
  /// 284 = c; its answer at 304.
  static int32_t Call441Swapped(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);

 private:
  /// Host call 521 for a held report, which is then forgotten.
  void Release();
  void Command530(uint32_t command, int32_t first, int32_t second, int32_t third);

  int16_t table_ = 0;
  uint32_t report_ = 0;
};
