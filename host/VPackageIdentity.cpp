/*
 * Holds one registered pointer; a later registration replaces the earlier one without deleting it.
 */
#include "host/VPackageIdentity.h"

namespace {

VPackageIdentity* gPackageIdentity = nullptr;

}  // namespace

VPackageIdentity* GetPackageIdentity() { return gPackageIdentity; }

void SetPackageIdentity(VPackageIdentity* package) { gPackageIdentity = package; }
