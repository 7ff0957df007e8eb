#pragma once

// The values' GetText takes its format as a value: a text, or any value
// standing for the text it renders.

class VString;
class VValue;

/// Reformats the text by the format's text through ApplyNumberFormat;
/// nothing without a format.
void ApplyNumberFormatValue(VString& text, VValue* format);
/// As ApplyNumberFormatValue, through ApplyTextFormat.
void ApplyTextFormatValue(VString& text, VValue* format);
