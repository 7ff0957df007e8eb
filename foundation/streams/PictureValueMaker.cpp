/*
 * Keeps one process-wide function pointer, null until a maker is installed.
 */
#include "foundation/streams/PictureValueMaker.h"

namespace {

PictureValueMaker gMaker = nullptr;

}  // namespace

void SetPictureValueMaker(PictureValueMaker maker) { gMaker = maker; }

PictureValueMaker GetPictureValueMaker() { return gMaker; }
