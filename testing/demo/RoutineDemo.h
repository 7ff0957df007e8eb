#pragma once

// The demo's routine session: the plug-in started through its entry point
// on a stand-in host of its own, the document the window session saved
// opened in a Talo document window made by code, and the host language's
// routines called on that window through the entry point
// (StandInHost::CallRoutine) only: references made, a second block filled
// beside the goods and read back, a cell named and found by its name, a
// failure handed to the error method, and the last error read back.

#include <string>
#include <vector>

namespace sheet_demo {

/// Runs the session on the Talo document at the path (a Windows path the
/// plug-in opens); one line per step, as the demo prints them. Throws
/// ScriptFailure when a step answers otherwise than the demo computed, the
/// host's checks after a call find a fault, or the host shows an alert.
std::vector<std::string> RunRoutineSession(const std::string& documentPath);

}  // namespace sheet_demo
