#pragma once

class VValue;

/// Reduces a value to the kinds a cell keeps, taking it over: none gives a
/// new null value; null, boolean, real, time, date and text stay as they
/// are; the integer kinds (16-, 32- and 64-bit) become a new real of their
/// value. Any other kind is deleted: with strict a lumoRuntimeError 19 is
/// thrown, otherwise a new null value is answered.
VValue* CoerceToCellValue(VValue* value, bool strict);
