#pragma once

#include <cstdint>
#include <vector>

class VResourceFile;

// Counted lists and texts read from a resource are only as good as its
// data: a damaged or hand-edited resource may claim more entries than it
// holds, a negative count, or a text longer than its field. Every reader of
// a counted resource takes its numbers through these, so that nothing is
// read past the data.

/// The number of entries to read: `count`, at most the whole entries of
/// `entrySize` bytes that a resource of `dataSize` bytes holds from
/// `listOffset`. A negative count, a list that starts beyond the data and
/// an entry size below 1 all give 0.
int32_t ClampEntryCount(int32_t count, int32_t dataSize, int32_t listOffset, int32_t entrySize);

/// The length byte of a text kept in a field of `fieldSize` bytes (the
/// length byte and the characters), cut to the characters the field holds.
uint8_t ClampLengthByte(uint8_t length, int32_t fieldSize);

/// A copy of the data of the resource of that type and id, the resource
/// released again; false, the vector emptied, when there is no file or no
/// such resource.
bool CopyResourceData(VResourceFile* file, uint32_t type, int16_t id, std::vector<uint8_t>* data);
