/*
 * Keeps one file-local pointer; the setter overwrites it and the getter returns it as is.
 */
#include "foundation/resources/PlugInResourceFile.h"

namespace {

VResourceFile* gPlugInResourceFile = nullptr;

}  // namespace

VResourceFile* GetPlugInResourceFile() { return gPlugInResourceFile; }

void SetPlugInResourceFile(VResourceFile* file) { gPlugInResourceFile = file; }
