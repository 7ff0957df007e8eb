/*
 * Keeps one pointer to settings the caller owns, and hands out constant defaults for as long as it
 * is null.
 */
#include "formula/FormulaSettings.h"

namespace {

FormulaSettings* gInstalled = nullptr;
const FormulaSettings kDefaults;

}  // namespace

FormulaSettings* FormulaSettings::GetInstalled() { return gInstalled; }

void FormulaSettings::Install(FormulaSettings* settings) { gInstalled = settings; }

const FormulaSettings& FormulaSettings::Current() { return gInstalled ? *gInstalled : kDefaults; }
