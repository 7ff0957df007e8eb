#pragma once

// Zero-terminated and count-prefixed texts as plain memory, with no
// character-set conversion. A count-prefixed 8-bit text is a count byte and
// that many bytes. A missing text counts as empty.

#include <cstdint>

/// Bytes before the terminating 0.
int32_t CStringLength(const char* text);
/// Units before the terminating 0.
int32_t UniStringLength(const char16_t* text);
/// At most size - 1 bytes of the text and a 0; nothing when size < 1.
void CopyCString(const char* source, char* destination, int32_t size);
/// The count byte and the characters, at most size bytes in all; the count
/// copied is the number of characters that fit.
void CopyPascalString(const uint8_t* source, uint8_t* destination, int32_t size);
/// At most size - 1 characters and a 0; nothing when size < 1.
void PascalToCString(const uint8_t* source, char* destination, int32_t size);
/// A count byte and at most size - 1 (and at most 255) characters; nothing
/// when size < 1.
void CStringToPascal(const char* source, uint8_t* destination, int32_t size);
