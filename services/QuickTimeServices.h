#pragma once

#include <cstdint>

class VString;

// QuickTime is optional: the framework starts it when it is there and keeps
// its version; without it every QuickTime service answers with no result.

/// Versions above this are QuickTime 3 or later.
constexpr int32_t kQuickTime3Floor = 0x02FFFFFF;
/// Versions above this are QuickTime 4 or later.
constexpr int32_t kQuickTime4Floor = 0x03FFFFFF;

/// The module start-up hook, run last among them: starts QuickTime and keeps
/// its version. On Windows XP the command-line switch "-s" keeps QuickTime
/// off. The porting layer is told when there is none.
void QuickTimeInit();
/// The module tear-down hook, run first among them: deletes the progress
/// texts and leaves QuickTime when it was started.
void QuickTimeTeardown();
/// The version QuickTime reported at start-up; 0 when it is absent or was
/// not started.
int32_t QuickTimeVersion();

/// The text of progress message 1 to 4 in QuickTime's progress dialog: each
/// keeps a copy of the string in place of the one set before.
void SetProgressText1(VString& text);
void SetProgressText2(VString& text);
void SetProgressText3(VString& text);
void SetProgressText4(VString& text);
