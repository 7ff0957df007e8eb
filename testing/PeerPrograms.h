#pragma once

// The other spreadsheet programs the exchange checks run, as black boxes:
// Gnumeric's ssconvert and LibreOffice's soffice, found on PATH, each run
// in a process group of its own with its output in a folder, and stopped
// by that group's id when it overstays.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace peer_programs {

/// The program's path on PATH, or none.
std::optional<std::filesystem::path> FindOnPath(const std::string& name);

struct RunResult {
  bool started = false;
  bool timedOut = false;
  /// The exit status, or 128 + the signal that ended it.
  int32_t status = -1;
  /// What it wrote to its standard output and error, together.
  std::string output;
  bool Succeeded() const { return started && !timedOut && status == 0; }
  /// "exit status n" (or why it did not run) and the output, for a failure.
  std::string Report() const;
};

/// Runs the program (arguments[0], looked up on PATH) with its standard
/// output and error in logFile.
RunResult Run(const std::vector<std::string>& arguments, const std::filesystem::path& logFile,
              std::chrono::seconds timeout);

/// The program and how long a call may take.
constexpr const char* kGnumeric = "ssconvert";
constexpr const char* kLibreOffice = "soffice";
constexpr std::chrono::seconds kGnumericTimeout{60};
constexpr std::chrono::seconds kLibreOfficeTimeout{240};

/// ssconvert's arguments: the file read as SYLK into the uncompressed XML
/// workbook; tab-separated Windows-1252 text into the same; SYLK back to
/// SYLK; a workbook of its own into SYLK.
std::vector<std::string> GnumericSylkToXml(const std::filesystem::path& in,
                                           const std::filesystem::path& out);
std::vector<std::string> GnumericTabTextToXml(const std::filesystem::path& in,
                                              const std::filesystem::path& out);
std::vector<std::string> GnumericSylkToSylk(const std::filesystem::path& in,
                                            const std::filesystem::path& out);
/// An HTML page into the XML workbook.
std::vector<std::string> GnumericHtmlToXml(const std::filesystem::path& in,
                                           const std::filesystem::path& out);
std::vector<std::string> GnumericToSylk(const std::filesystem::path& in,
                                        const std::filesystem::path& out);

/// soffice's arguments: every file read with the import filter and written
/// as flat ODS into outFolder (same base names, ".fods"), with the
/// profile in profileFolder. The filter holds for the whole call, so files
/// of different kinds take a call each.
std::vector<std::string> LibreOfficeToFlatOds(const std::string& importFilter,
                                              const std::vector<std::filesystem::path>& in,
                                              const std::filesystem::path& outFolder,
                                              const std::filesystem::path& profileFolder);
/// LibreOffice's import filters for SYLK and for tab-separated
/// Windows-1252 text.
constexpr const char* kLibreOfficeSylk = "SYLK";
constexpr const char* kLibreOfficeTabText = "Text - txt - csv (StarCalc):9,34,1252";
/// LibreOffice's import filter for an HTML page read into a spreadsheet.
constexpr const char* kLibreOfficeHtml = "HTML (StarCalc)";

/// The file's bytes; none when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
bool WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace peer_programs
