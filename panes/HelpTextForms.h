#pragma once

#include <cstdint>

#include "platform/tbport/TextEdit.h"

// Help texts: resources of their own types whose data is little-endian
// throughout and swapped by nobody. The first 32-bit value picks the form:
// 65535 or less holds no text, a high half of 1 is the packed form, anything
// else the tagged stream.
//
// Stream form ("HECO"):
//   @0 i32 tag 0x4845434F   @4 i32 version 128   @8 i32 S
//   @12 S bytes: a style scrap (TextEditStyleImages.h), little-endian
//   @12+S i32 T   @16+S T bytes of text
//   then i32 unused, i32 unused, i32 selection start, i32 selection end
//   A run whose spare byte is not 0 takes the spare byte as its face.
//
// Packed form:
//   @0 i32 form word (high half 1)   @4 i32 T   @8 T bytes of text, padded
//   to even (T')   @8+T' i32 S   @12+T' S bytes: a style-record image,
//   padded to even (S')   @12+T'+S' i32 U   @16+T'+S' U bytes: a style-table
//   image (both TextEditStyleImages.h)
//
// Nothing in the data is trusted: every length, count and offset must lie
// inside the data and fit a pane (at most kHelpTextMaxBytes of text), and
// the packed images must describe the text they come with. Whatever fails,
// the record is left as it was.

/// The most text a help text may bring: a pane's limit.
constexpr int32_t kHelpTextMaxBytes = 32000;

/// The forms the first value of a help text names.
enum HelpTextForm : int32_t {
  kHelpTextNoText = 0,
  kHelpTextStream = 1,
  kHelpTextPacked = 2,
};

/// Markers of the stream form.
enum HelpTextStreamMark : uint32_t {
  kHelpTextStreamTag = 0x4845434F,  // HECO
  kHelpTextStreamVersion = 128,
};

/// True for the named help-text types and for any type whose first two
/// characters are "HE".
bool IsHelpTextType(uint32_t type);

/// The form of a help text's data.
HelpTextForm HelpTextFormOf(const uint8_t* data, int32_t size);

/// Inserts the stream form's text with its styles at the record's selection
/// and selects what the data names; true when text was inserted.
bool LoadHelpTextStream(tbport::ToolboxTextEdit record, const uint8_t* data, int32_t size);

/// Makes the packed form's text the record's text and, for a styled record,
/// its style images the record's, the record's own handle references kept;
/// true when loaded.
bool LoadHelpTextPacked(tbport::ToolboxTextEdit record, const uint8_t* data, int32_t size);

/// Loads the data in the form it names; true when text was loaded.
bool LoadHelpText(tbport::ToolboxTextEdit record, const uint8_t* data, int32_t size);
