#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Metafiles.h"

// The picture role of the porting layer: a picture recorded on a port. A
// recorded picture is a PICT version 2 as the layer keeps PICTs: the 10-byte
// head (size, then the frame's top, left, bottom and right) in host order,
// the opcodes big-endian.
//
// The stand-in's own rules, where the layer's description is silent:
// - A recording holds the version (0x0011 0x02FF), the version 2 header
//   (0x0C00: version -1, the frame as fixed-point left, top, right and
//   bottom, a reserved long), what was drawn, and the end (0x00FF).
// - Only enhanced metafiles are recorded. A metafile's bytes go into long
//   comments (0x00A1) of kind kMetafileCommentKind, at most
//   kMetafileChunkSize bytes each, in order; a chunk of odd length is
//   followed by one pad byte, since opcodes are word-aligned. The rectangle
//   it was drawn in is not kept: the metafile plays in its own frame.
//   PictToEnhMetaFile gives the metafile back from the comments.
// - One metafile per picture: the first drawn into a recording is kept,
//   later ones are not recorded.
// - While a port records, what the layer draws on it goes into the
//   recording alone (its pen is hidden).
// - The head's size word holds the low 16 bits of the picture's size, as a
//   version 2 picture's may.
namespace tbport {

/// The kind of the long comments that carry a metafile ('EM').
constexpr int16_t kMetafileCommentKind = 0x454D;
/// The most metafile bytes one comment carries.
constexpr int32_t kMetafileChunkSize = 32000;

/// Starts recording a picture of the frame on the current port. Answers
/// the picture's handle, the caller's from now on, which ClosePicture fills;
/// 0 when no port is current, the port records already, or no handle can be
/// had.
ToolboxHandle OpenPicture(const ToolboxRect& frame);
/// Whether the port is recording a picture (its picture handle is set).
bool IsPortRecording(ToolboxPort port);
/// Draws the metafile into the rectangle of the current port: into its
/// recording while it records, else onto its device context.
void DrawEnhMetaFile(w32::HENHMETAFILE metafile, const ToolboxRect& rect);
/// Ends the current port's recording and puts the picture into its handle,
/// which it answers. 0 when the port was not recording, or when the handle
/// cannot take the picture (the handle is left as it was, still the
/// caller's).
ToolboxHandle ClosePicture();

/// Sets the current port's recording aside: the port draws onto its device
/// context and records nothing, and cannot start another recording, until
/// ResumePictureRecording. False when the port was not recording.
bool SuspendPictureRecording();
/// Puts back the recording the current port had set aside; nothing when
/// it had none.
void ResumePictureRecording();

/// Controls of the stand-in, for tests.
namespace hooks {

/// Forgets every recording; the handles stay their owners'.
void ResetPictures();

}  // namespace hooks
}  // namespace tbport
