#pragma once

#include <cstdint>

class VValue;

/// Makes the picture value (kind 10) that a stream's tagged form reads
/// itself into: a new value without a picture, of the holder class for the
/// format code that follows the kind; null for a code without a holder.
/// The picture services provide it (services/pictures/NewPictureData.h).
using PictureValueMaker = VValue* (*)(int32_t formatCode);

/// Installs the maker; null removes it.
void SetPictureValueMaker(PictureValueMaker maker);
/// The installed maker; null when there is none.
PictureValueMaker GetPictureValueMaker();
