#include "cells/DisplayFormatter.h"

#include "cells/CellAttributes.h"
#include "foundation/strings/VString.h"

int16_t DisplayFormatter::FormatValue(const CellAttributes&, SheetArea&, VValue&, VString& out) {
  out.Clear();
  return kPositive;
}

int16_t DisplayFormatter::FormatNumber(const CellAttributes&, SheetArea&, double, VString& out) {
  out.Clear();
  return kPositive;
}

int16_t DisplayFormatter::FormatInteger(const CellAttributes&, SheetArea&, int32_t, VString& out) {
  out.Clear();
  return kPositive;
}

int16_t DisplayFormatter::FormatText(const CellAttributes&, SheetArea&, VString&, VString& out) {
  out.Clear();
  return kPositive;
}

int16_t DisplayFormatter::FormatCharacters(const CellAttributes&, SheetArea&, const char16_t*,
                                           int32_t, VString& out) {
  out.Clear();
  return kPositive;
}

int16_t DisplayFormatter::FormatBoolean(const CellAttributes&, SheetArea&, bool, VString& out) {
  out.Clear();
  return kPositive;
}

int16_t DisplayFormatter::FormatTime(const CellAttributes&, SheetArea&, int32_t, VString& out) {
  out.Clear();
  return kPositive;
}

int16_t DisplayFormatter::FormatDate(const CellAttributes&, SheetArea&, VValue&, VString& out) {
  out.Clear();
  return kPositive;
}

int16_t DisplayFormatter::FormatTimestamp(const CellAttributes&, SheetArea&, int64_t,
                                          VString& out) {
  out.Clear();
  return kPositive;
}

void DisplayFormatter::ClearFormats(CellAttributes&) {}
