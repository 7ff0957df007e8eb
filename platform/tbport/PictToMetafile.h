#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Metafiles.h"

// The porting layer's conversion of a PICT version 2 picture into an
// enhanced metafile. The picture's 10-byte head (size, then the frame's top,
// left, bottom and right) is in host order, as the layer keeps pictures; the
// opcodes that follow are big-endian, as PICT has them.
//
// Opcodes drawn: the pixel maps (BitsRect 0x0090, PackBitsRect 0x0098 at 1,
// 2, 4 and 8 bits with their colour tables; DirectBitsRect 0x009A at 16 and
// 32 bits, unpacked or packed by component), each copied from its source
// rectangle onto its destination rectangle. Opcodes passed over: NOP,
// version, the version 2 header, the clip region (its box clips the pixel
// maps), the hilite defaults, short and long comments, and the end. Any other
// opcode, or data that ends early, makes the conversion fail.
//
// A picture the layer recorded from an enhanced metafile (Pictures.h)
// carries it in long comments of kind kMetafileCommentKind: the comments'
// data, concatenated in order, is the metafile, and it is the conversion's
// result (what other opcodes draw is not kept). When the data is not a
// whole metafile the conversion fails.
//
// The metafile's frame is the picture's frame, at the screen's resolution
// (one picture unit, one screen pixel), moved to (0, 0).
namespace tbport {

/// The metafile of the picture in `size` bytes; null when it cannot be read.
w32::HENHMETAFILE PictToEnhMetaFile(const uint8_t* picture, size_t size);
/// The same for a picture in a porting-layer handle, which stays the
/// caller's.
w32::HENHMETAFILE PictHandleToEnhMetaFile(ToolboxHandle picture);

}  // namespace tbport
