#pragma once

#include <cstdint>

/// The HTML form of one character as a count byte and that many bytes of
/// the Windows character set: the named entity of HTML 4.01 where there is
/// one, "<br>" for a carriage return, the character itself from 32 to 127,
/// a numeric character reference otherwise. The code is a whole character
/// (a surrogate pair already joined); a surrogate half alone stands for
/// U+FFFD. The answer lives in one buffer that the next call overwrites.
const uint8_t* HtmlEncodeChar(uint32_t code);
