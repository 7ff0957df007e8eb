#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/win32/GlobalMemory.h"

// Modules of the Win32 kernel and the resources they carry, as the system
// uses them. A module, a resource locator and a loaded resource are 32-bit
// numbers of the platform's handle table.
//
// A module is either built in, known by name (msimg32, kernel32 or advapi32,
// with or without ".dll", in any case), or a module file of the stand-in's own
// format, known by its host path. Loading the same module again answers the
// same handle and counts one more reference; FreeLibrary undoes one.
// kernel32, part of every process, is never unloaded.
//
// Module file format, every number little-endian:
//   0  4  "SPMD"
//   4  2  version: 1
//   6  2  resource count n
//   8     n records: the type key, the name key, a 32-bit data size and the
//         data. A key is a tag byte, then for tag 0 a 16-bit integer id, for
//         tag 1 a length byte (1 to 255) and that many characters.
// Nothing follows the last record, and no (type, name) pair occurs twice.
namespace w32 {

using HMODULE = uint32_t;
using HINSTANCE = HMODULE;
using HRSRC = uint32_t;
using LONG_PTR = intptr_t;
/// An exported function; cast to its own type before calling.
using FARPROC = void (*)();

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_RESOURCE_ENUM_USER_STOP = 15106;

/// A resource name or type: an integer id below 65536 or a text in the
/// Windows character set. A text of "#" and decimal digits stands for that
/// integer, and texts match without regard to the case of ASCII letters.
using ResourceKey = std::variant<uint16_t, std::string>;

/// Answers FALSE to stop the enumeration.
using ENUMRESTYPEPROCA = BOOL (*)(HMODULE module, const ResourceKey& type, LONG_PTR param);
using ENUMRESNAMEPROCA = BOOL (*)(HMODULE module, const ResourceKey& type, const ResourceKey& name,
                                  LONG_PTR param);

/// 0 with ERROR_MOD_NOT_FOUND when there is no such module, with
/// ERROR_BAD_EXE_FORMAT for a file that is not a well-formed module file.
HMODULE LoadLibraryA(const char* name);
/// Undoes one LoadLibraryA; the last one unloads the module, and its
/// locators, loaded resources and data go with it.
BOOL FreeLibrary(HMODULE module);
/// The module already loaded under the name, without counting a reference;
/// kernel32 is always there. 0 with ERROR_MOD_NOT_FOUND otherwise.
HMODULE GetModuleHandleA(const char* name);
/// The named export of a loaded module, matched with case; null with
/// ERROR_PROC_NOT_FOUND when it has none. msimg32 exports TransparentBlt
/// (a TransparentBltProc of platform/win32/Msimg32.h), kernel32
/// VerifyVersionInfoA (platform/win32/Version.h) and GetFileAttributesExW
/// (platform/win32/Files.h) unless a test removed them, advapi32 the
/// security calls of platform/win32/FileSystem.h.
FARPROC GetProcAddress(HMODULE module, const char* name);
/// 0 with ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND
/// when absent. The same resource always answers the same locator.
HRSRC FindResourceA(HMODULE module, const ResourceKey& name, const ResourceKey& type);
/// The data's size in bytes; 0 for an unknown locator.
DWORD SizeofResource(HMODULE module, HRSRC resource);
/// The handle of the resource's data; 0 for an unknown locator. Loaded
/// resources need no freeing.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
/// The address of the data, valid while the module is loaded; null for an
/// unknown handle and for data of size 0. The bytes are the module's own:
/// callers read them only.
void* LockResource(HGLOBAL data);
/// Calls back for each type of the module: names in the order of their
/// upper-case text, then integer ids from the lowest. FALSE with
/// ERROR_RESOURCE_DATA_NOT_FOUND for a module without resources, with
/// ERROR_RESOURCE_ENUM_USER_STOP when the callback stopped it.
BOOL EnumResourceTypesA(HMODULE module, ENUMRESTYPEPROCA callback, LONG_PTR param);
/// Calls back for each name of the type, in the order of EnumResourceTypesA.
/// FALSE with ERROR_RESOURCE_TYPE_NOT_FOUND when the module has no such type.
BOOL EnumResourceNamesA(HMODULE module, const ResourceKey& type, ENUMRESNAMEPROCA callback,
                        LONG_PTR param);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Modules loaded and not yet freed; kernel32, never unloaded, is not
/// counted.
size_t LoadedModuleCount();
/// Whether LoadLibraryA finds msimg32 (it does unless a test says not);
/// a module loaded before stays loaded.
void SetMsimg32Present(bool present);
/// The same for advapi32.
void SetAdvapi32Present(bool present);

}  // namespace hooks
}  // namespace w32
