#pragma once

#include <cstdint>

/// Reverses in place the bytes of every multi-byte number in a resource of one
/// of the plug-in's own types, following the type's layout; texts and byte
/// data stay as they are. direction (low byte only): 0 = native data about to
/// be stored, anything else = stored data being read. Bytes outside
/// [data, data + size) are never read or written; a negative size counts as 0.
/// Answers true for a known type; any other type goes to the installed
/// swapper (VResourceSwapper.h) with the same arguments (false without one).
// The host finds it by this name in the plug-in's library.
extern "C" __attribute__((visibility("default"))) bool SwapRsrcProc(uint32_t direction,
                                                                    uint32_t type, int32_t size,
                                                                    void* data);
