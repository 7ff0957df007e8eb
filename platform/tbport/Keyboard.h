#pragma once

#include <cstdint>

// The keyboard of the porting layer: key translation, the conversion of
// typed bytes to Windows characters, and the classification of the bytes of
// double-byte text. The stand-in knows one layout, the US one, and follows
// the Win32 stand-in's ANSI code page (1252, or 932 under its double-byte
// switch).
namespace tbport {

/// The modifier bits KeyTranslate reads from its key word (bits 8-15 of
/// it); the key code sits in bits 0-6.
enum KeyTranslateBits : uint16_t {
  kKeyTranslateCodeMask = 0x007F,
  kKeyTranslateShift = 0x0200,
};

/// The character of a key: letters give capitals with the shift bit and
/// small letters without, digit keys their digit; 0 for a key outside the
/// letter and digit keys. The keyboard number does not change the stand-in's
/// one layout.
uint8_t KeyTranslate(int16_t keyboard, uint16_t keyAndModifiers);

/// Typed bytes as Windows characters: copies min(count, room) bytes and
/// answers how many. Both code pages the stand-in plays deliver their own
/// bytes, so the conversion is the identity.
int32_t KeyInputToWindows(const uint8_t* input, int32_t count, uint8_t* output, int32_t room);

/// What a byte of text is in the ANSI code page.
enum CharacterByteKind : int16_t {
  kFirstByte = -1,  // lead byte of a double-byte character
  kSingleByte = 0,
  kLastByte = 1,  // trail byte of a double-byte character
};

/// The kind of the byte at offset, found by scanning the text from its
/// start: a lead byte takes the byte after it as its trail. Always
/// kSingleByte under code page 1252. A negative offset or no text answers
/// kSingleByte.
int16_t CharacterByteType(const uint8_t* text, int32_t offset);

/// Controls of the stand-in, for tests.
namespace hooks {

/// The key code that types a letter (either case) or digit on the
/// stand-in's layout, as tests need it to build key events; -1 for any
/// other character.
int32_t KeyOfCharacter(uint8_t character);

}  // namespace hooks
}  // namespace tbport
