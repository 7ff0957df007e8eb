/*
 * Keeps two process-wide pointers, the package object and the plug-in's resource file; both are
 * null until their setters run, and neither is deleted here.
 */
#include "host/VPackage.h"

namespace {

VPackage* gPackage = nullptr;
VResourceFile* gPlugInResourceFile = nullptr;

}  // namespace

bool VPackage::SwapResource(uint32_t, uint32_t, int32_t, void*) { return false; }

VPackage* VPackage::GetPackage() { return gPackage; }

void VPackage::SetPackage(VPackage* package) { gPackage = package; }

VResourceFile* VPackage::GetResourceFile() { return gPlugInResourceFile; }

void VPackage::SetResourceFile(VResourceFile* file) { gPlugInResourceFile = file; }
