/*
 * Keeps no data of its own, so reading takes only the version and writing only the header.
 */
#include "cells/EmptyContent.h"

#include "foundation/streams/VStream.h"

EmptyContent::EmptyContent(SharedAttributes* holder) { SetAttributes(holder); }

EmptyContent::EmptyContent(VStream& stream) { ReadVersion(stream); }

void EmptyContent::WriteContent(VStream& stream) { WriteHeader(stream, kEmptyTag); }
