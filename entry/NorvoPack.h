#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Modules.h"

/// The library's one entry point: the host starts (-1, -200) and stops (-2,
/// -220) the plug-in through it, and sends every notice, routine call and
/// area event. The instance slot is the host's; the result cell is 32-bit.
extern "C" __attribute__((visibility("default"))) void NorvoPack(int32_t selector,
                                                                 void* parameters,
                                                                 void** instanceSlot,
                                                                 int32_t* result);

/// The load hook: keeps the module instance for every reason; true.
bool DllMain(w32::HINSTANCE module, uint32_t reason, void* reserved);

/// Registers the library's module instance (once per process) and runs the
/// load hook with it. The shared library runs it when it is loaded; tests
/// that link the library's code directly run it themselves.
void LoadPlugInModule();

/// The module instance the load hook kept; 0 before it ran.
w32::HINSTANCE GetModuleInstance();

/// Announces the module, then builds the process-wide singletons and runs
/// the module start-up hooks; parameters is the host's start-up record.
/// False when a step ran out of memory: it stops there, the refusal
/// announces the module down and TeardownGlobals takes down what was built.
bool InitGlobals(uint8_t* parameters);
/// Whether the block heap the next start-ups make hands every request to
/// the run-time allocator (the build's default) or carves chunks of global
/// memory, whose allocations the memory stand-in can fail.
void SetStartupHeapPassThrough(bool passThrough);

/// Runs the module tear-down hooks, destroys the singletons and, when the
/// module was announced, announces its end (again after a refusal, which
/// announced it once); nothing without a block heap.
void TeardownGlobals();

/// The steps the latest InitGlobals and the TeardownGlobals after it took,
/// oldest first, so that their order can be checked. Each start-up begins
/// it afresh; ClearLifeCycleTrace clears it.
const std::vector<std::string>& GetLifeCycleTrace();
void ClearLifeCycleTrace();
