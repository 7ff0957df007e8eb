#pragma once

// The graphics module's tear-down reaches the grow box through this.

/// Deletes the grow-box icon kept for the module's run; the next grow box
/// looks it up again.
void ReleaseGrowBoxIcon();
