#pragma once

#include <cstdint>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GlobalMemory.h"

// The registry of advapi32, as the system uses it: keys below the predefined
// roots, each with a list of named values, kept in this process. Key and
// value names are matched without regard to case. An opened key is a 32-bit
// number of the platform's handle table.
namespace w32 {

using HKEY = uint32_t;
using LONG = int32_t;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;

constexpr DWORD REG_SZ = 1;

/// Opens the key below key, making it and the keys on its way when missing.
/// subKey separates names with backslashes.
LONG RegCreateKeyA(HKEY key, const char* subKey, HKEY* result);
/// Sets the named value (null or empty: the key's default value), in the
/// place of a value of that name or after the others.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type,
                    const uint8_t* data, DWORD size);
/// ERROR_FILE_NOT_FOUND when there is no such value.
LONG RegDeleteValueA(HKEY key, const char* valueName);
/// The value at the index (from 0, in the order values were added):
/// valueNameLength holds the buffer's size in bytes and comes back as the
/// name's length without the 0. type, data and dataLength may be null.
/// ERROR_NO_MORE_ITEMS past the last value; ERROR_MORE_DATA when a buffer is
/// too small (dataLength then tells the size needed).
LONG RegEnumValueA(HKEY key, DWORD index, char* valueName, DWORD* valueNameLength, DWORD* reserved,
                   DWORD* type, uint8_t* data, DWORD* dataLength);
LONG RegCloseKey(HKEY key);

/// Controls of the stand-in, for tests.
namespace hooks {

/// While set, whatever would change the registry fails with
/// ERROR_ACCESS_DENIED, as under HKEY_LOCAL_MACHINE without the right to
/// write: setting and deleting values and making keys. Existing keys open.
void DenyRegistryWrites(bool deny);
/// An empty registry that may be written; keys open until now are closed.
void ResetRegistry();

}  // namespace hooks
}  // namespace w32
