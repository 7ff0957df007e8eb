#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/GlobalMemory.h"

// What the path calls (FileSystem.cpp) and the handle calls (Files.cpp) share.
namespace w32::detail {

struct ResolvedPath {
  std::optional<std::filesystem::path> host;
  DWORD error = 0;
  /// The path named a stream of a file: host is the stream's side file.
  bool stream = false;
  /// The path in its absolute, normalised form (drive, "\", names).
  std::string windows;
};

/// Resolves an absolute or relative path; error says why when host is none.
ResolvedPath ResolvePath(std::string_view path);
/// The host path, or none with the thread's error set (ERROR_INVALID_PARAMETER
/// for null).
std::optional<std::filesystem::path> ResolveOrFail(const char* path, bool* stream = nullptr);

/// The attributes of an existing file or folder: directory, read-only (the
/// stand-in's table or the owner-write bit clear), hidden, else normal.
DWORD AttributesOf(const std::filesystem::path& host);
/// Moves (to a non-empty path) or forgets what the stand-in keeps of a path.
void MoveKept(const std::filesystem::path& from, const std::filesystem::path& to);

/// Whether a file handle is open on a file anywhere inside the folder.
bool AnyFileOpenInside(const std::filesystem::path& folder);
/// Logs one call of the file stand-in.
void LogFileCall(const char* function, std::string path, uint32_t bytes = 0);
/// Closes every handle and clears the handle calls' controls.
void ResetFiles();

}  // namespace w32::detail
