/*
 * Keeps a single pointer to the installed names and answers with pointers into that object, which
 * is not owned here, so a result must not be used after the object is gone.
 */
#include "cells/HostLanguageNames.h"

namespace {

HostLanguageNames* gInstalled = nullptr;

}  // namespace

HostLanguageNames* HostLanguageNames::GetInstalled() { return gInstalled; }

void HostLanguageNames::Install(HostLanguageNames* names) { gInstalled = names; }

VString* HostLanguageNames::InterprocessPrefix() {
  return gInstalled ? &gInstalled->interprocessPrefix : nullptr;
}

VString* HostLanguageNames::FormulaPrefix() {
  return gInstalled ? &gInstalled->formulaPrefix : nullptr;
}

VString* HostLanguageNames::FieldOpening() {
  return gInstalled ? &gInstalled->fieldOpening : nullptr;
}

VString* HostLanguageNames::FieldClosing() {
  return gInstalled ? &gInstalled->fieldClosing : nullptr;
}
