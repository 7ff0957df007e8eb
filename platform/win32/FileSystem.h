#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/GlobalMemory.h"

// Files and folders of the Win32 kernel, as the system uses them, over
// folders of the machine that tests hand out: each drive letter stands for a
// host folder, "\" (or "/") separates names, and a name matches an existing
// one without regard to the case of ASCII letters (an exact match wins; a new
// name is used as written). "." is skipped and ".." goes up, never above the
// drive's folder. A relative path is taken from the current folder, which
// the stand-in keeps itself (C:\ until set; the process's own never
// changes). A path on a drive no test mapped, a UNC path, a "D:name" path
// and a name holding one of < > : " | ? * or a control character name
// nothing. Path bytes are taken as they are; a UTF-16 path is converted to
// the Windows character set first.
//
// Named streams ("file:stream") exist only on drives a test gives them; a
// stream is a side file named "file:stream" beside its file. Elsewhere the
// colon is a bad name (ERROR_INVALID_NAME), as on a volume without streams.
//
// Security: the stand-in keeps the access list last set on each file or
// folder, so that tests can read it; it never changes what the machine
// allows.
namespace w32 {

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_INVALID_ACL = 1336;
constexpr DWORD ERROR_INVALID_SID = 1337;
constexpr DWORD ERROR_INVALID_SECURITY_DESCR = 1338;
constexpr DWORD ERROR_ALLOTTED_SPACE_EXCEEDED = 1344;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD ACL_REVISION = 2;
/// What SetFileSecurityA sets: the access list.
constexpr DWORD DACL_SECURITY_INFORMATION = 0x4;

/// The authority of a security identifier, most significant byte first.
struct SID_IDENTIFIER_AUTHORITY {
  uint8_t Value[6];
};
constexpr SID_IDENTIFIER_AUTHORITY SECURITY_WORLD_SID_AUTHORITY{{0, 0, 0, 0, 0, 1}};
/// With the world authority: every user.
constexpr DWORD SECURITY_WORLD_RID = 0;

/// A security identifier: an authority and up to eight sub-authorities.
struct SID {
  SID_IDENTIFIER_AUTHORITY authority{};
  uint8_t subAuthorityCount = 0;
  std::array<DWORD, 8> subAuthority{};
};
using PSID = SID*;

/// One entry of an access list: the access allowed to a trustee.
struct AccessAllowedEntry {
  SID trustee;
  DWORD mask = 0;
};

/// An access list in the caller's storage; InitializeAcl makes it empty. It
/// holds at most kMaxEntries entries.
struct ACL {
  static constexpr uint32_t kMaxEntries = 4;
  DWORD revision = 0;  // 0 until initialised
  uint32_t count = 0;
  std::array<AccessAllowedEntry, kMaxEntries> entries{};
};

struct SECURITY_DESCRIPTOR {
  DWORD revision = 0;  // 0 until initialised
  BOOL daclPresent = 0;
  const ACL* dacl = nullptr;  // the caller's; null with daclPresent: no list
  BOOL daclDefaulted = 0;
};

struct SECURITY_ATTRIBUTES {
  DWORD nLength = 0;
  SECURITY_DESCRIPTOR* lpSecurityDescriptor = nullptr;
  BOOL bInheritHandle = 0;
};

/// The attribute bits of a file or folder: FILE_ATTRIBUTE_DIRECTORY, or
/// FILE_ATTRIBUTE_READONLY for a file whose owner may not write it, with
/// the bits SetFileAttributesA set; FILE_ATTRIBUTE_NORMAL when none.
/// INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND when it is missing,
/// ERROR_PATH_NOT_FOUND when its folder is or the path names nothing,
/// ERROR_INVALID_NAME for a bad name.
DWORD GetFileAttributesA(const char* path);
/// The same for a UTF-16 path ("\\?\" accepted); ERROR_INVALID_NAME for a
/// character the Windows character set lacks.
DWORD GetFileAttributesW(const char16_t* path);
/// Keeps the read-only and hidden bits of an existing file or folder in the
/// stand-in's table (the machine's permissions stay as they are); other bits
/// are ignored.
BOOL SetFileAttributesA(const char* path, DWORD attributes);

/// The current folder ("M:\Docs", "C:\"): its length when it fits buffer with
/// its zero, else the size it needs.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
/// An existing folder becomes the current one; ERROR_FILE_NOT_FOUND when it
/// is missing, ERROR_DIRECTORY for a file.
BOOL SetCurrentDirectoryA(const char* path);
/// Looks for the file in the folder (the current folder when null) alone,
/// or at the file name itself when that is a full path; the extension is
/// added when the name has none. Answers the full path's length, written as
/// GetCurrentDirectoryA writes, with filePart at its name; 0 with
/// ERROR_FILE_NOT_FOUND when there is no such file or folder.
DWORD SearchPathA(const char* folder, const char* fileName, const char* extension, DWORD size,
                  char* buffer, char** filePart);
/// Makes a folder in an existing one; with security attributes whose
/// descriptor has an access list, that list is kept as set on it.
/// ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND or ERROR_ACCESS_DENIED on
/// failure.
BOOL CreateDirectoryA(const char* path, const SECURITY_ATTRIBUTES* security);

/// A new identifier the caller frees with FreeSid; count is 1 to 8.
BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, uint8_t count, DWORD sub0,
                              DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                              DWORD sub6, DWORD sub7, PSID* sid);
/// Null when freed.
void* FreeSid(PSID sid);
/// An empty list in storage of length bytes (at least sizeof(ACL)).
BOOL InitializeAcl(ACL* acl, DWORD length, DWORD revision);
/// Appends an entry with a copy of the identifier, so the identifier may be
/// freed afterwards.
BOOL AddAccessAllowedAce(ACL* acl, DWORD revision, DWORD mask, PSID sid);
BOOL InitializeSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, DWORD revision);
/// The descriptor keeps the caller's list, which must outlive its use.
BOOL SetSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor, BOOL present, const ACL* dacl,
                               BOOL defaulted);
/// Sets the parts of the descriptor that info names on an existing file or
/// folder; only DACL_SECURITY_INFORMATION is kept.
BOOL SetFileSecurityA(const char* path, DWORD info, const SECURITY_DESCRIPTOR* descriptor);

// The security calls as advapi32 exports them (platform/win32/Modules.h).
using AllocateAndInitializeSidProc = decltype(&AllocateAndInitializeSid);
using FreeSidProc = decltype(&FreeSid);
using InitializeAclProc = decltype(&InitializeAcl);
using AddAccessAllowedAceProc = decltype(&AddAccessAllowedAce);
using InitializeSecurityDescriptorProc = decltype(&InitializeSecurityDescriptor);
using SetSecurityDescriptorDaclProc = decltype(&SetSecurityDescriptorDacl);
using SetFileSecurityAProc = decltype(&SetFileSecurityA);

// The porting layer's bridge to these files (not calls of the kernel).

/// True for a path of the drive form: a letter, ":" and a separator, or
/// that after the "\\?\" prefix.
bool IsDrivePath(std::string_view path);
/// The host path a drive path names, as the calls above resolve it; none
/// when it names nothing.
std::optional<std::filesystem::path> HostPathOf(std::string_view path);

/// Controls of the stand-in, for tests.
namespace hooks {

/// A name of a Windows path, in the ANSI code page, as the host folder's
/// name: UTF-8, as the host's own programs read it.
std::string HostName(std::string_view windowsName);
/// A host folder's name in the ANSI code page; a character the code page
/// lacks becomes "?", and bytes that are no UTF-8 stand for themselves.
std::string WindowsName(std::string_view hostName);

/// Drive letter (either case) to host folder; an empty folder unmaps it.
void SetDriveRoot(char drive, std::string hostFolder);

/// An access entry as SetFileSecurityA kept it.
struct AccessGrant {
  bool everyone = false;  // the world identifier
  DWORD mask = 0;
};
/// The access last set on a file or folder.
struct FileAccess {
  bool daclPresent = false;
  bool nullDacl = false;  // present but without a list: everything allowed
  std::vector<AccessGrant> grants;
};
/// None when nothing was set on the path's file (or the path names nothing).
std::optional<FileAccess> AccessOf(const char* path);
/// SetFileSecurityA fails with the error from now on; 0 lets it work again.
void FailFileSecurity(DWORD error);
/// Whether the drive's files have named streams (none until set).
void SetNamedStreams(char drive, bool on);
/// Unmaps every drive, forgets what was set, clears the failures, closes
/// every file handle and search and makes C:\ current again.
void ResetFileSystem();

}  // namespace hooks
}  // namespace w32
