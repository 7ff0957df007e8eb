#pragma once

struct RoutineCall;

/// The routines that run, read and restrict the window's commands and
/// install host methods for commands and area events; false for other
/// numbers. Failures are thrown.
bool RunCommandRoutine(RoutineCall& call);
