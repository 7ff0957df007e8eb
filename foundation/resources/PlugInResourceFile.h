#pragma once

class VResourceFile;

// The plug-in's own resource file: the source of its templates, menus,
// icons, palettes and STR# lists. The host bridge sets it at start-up and
// forgets it at shut-down; every floor reads it here (VPackage's accessors
// answer the same file).

/// The plug-in's resource file (not owned), or null until the bridge sets it.
VResourceFile* GetPlugInResourceFile();
/// Sets the plug-in's resource file (not owned); null forgets it.
void SetPlugInResourceFile(VResourceFile* file);
