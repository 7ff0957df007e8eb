#pragma once

#include <cstdint>

class SheetArea;

/// What the host report import asks of the running package: the table a
/// report definition runs against, chosen by the user in the table dialog.
class ReportTableChoice {
 public:
  /// Runs the table choice for the area in the edition's form, starting at
  /// table; true when the user accepted, table then the chosen one (0 when
  /// none was chosen).
  virtual bool ChooseReportTable(SheetArea& area, bool taloEdition, int16_t& table) = 0;

  /// The running package's, or null when no package that offers it runs.
  static ReportTableChoice* GetRunning();

 protected:
  ReportTableChoice() = default;
  ReportTableChoice(const ReportTableChoice&) = default;
  ReportTableChoice& operator=(const ReportTableChoice&) = default;
  ~ReportTableChoice() = default;
};
