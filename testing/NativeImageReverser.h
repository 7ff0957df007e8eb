#pragma once

// Test support: the byte-order twin of a native document image, made by
// walking the documented layout field by field. It shares nothing with the
// document writer, so a field the writer puts in the wrong place or at the
// wrong width makes the twin read wrongly instead of agreeing with it.

#include <cstdint>
#include <string>
#include <vector>

namespace native_image {

/// The image with every short, long, real and UTF-16 unit reversed, bytes
/// and byte arrays as they stand, tags reversed as the longs they are, and
/// the formula token blocks turned as the formula reader turns them. The
/// image's own order comes from its tag, so reversing twice gives the
/// image back. The document starts at the image's first byte; its block
/// end offsets are absolute there and keep their values.
///
/// Answers false, with the place in why, when the image does not follow
/// the layout (a cut image, an unknown content or value kind).
bool Reverse(const std::vector<uint8_t>& image, std::vector<uint8_t>& twin, std::string* why = nullptr);

}  // namespace native_image
