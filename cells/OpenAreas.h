#pragma once

#include <cstdint>

class CellArea;
class VString;

/// The open areas of the running package as the cells see them: a change
/// is told to the formulas of every open area, and a formula finds the area
/// it names among them. The package that keeps them answers it.
class OpenAreas {
 public:
  virtual int32_t CountAreas() = 0;
  /// The area at a 1-based position, or null.
  virtual CellArea* GetAreaAt(int32_t position) = 0;
  /// The first area whose name equals name, case-blind and literally; null
  /// when none.
  virtual CellArea* FindAreaByName(VString& name) = 0;

  /// Those of the running package, or null when no package that keeps
  /// them runs.
  static OpenAreas* GetRunning();

 protected:
  OpenAreas() = default;
  OpenAreas(const OpenAreas&) = default;
  OpenAreas& operator=(const OpenAreas&) = default;
  // The package that keeps them is deleted as a package.
  ~OpenAreas() = default;
};
