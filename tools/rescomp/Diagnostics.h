#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct SourceLocation {
  std::string file;
  int32_t line = 0;
};

struct Diagnostic {
  SourceLocation location;
  std::string message;
};

/// Collects the errors of one run, so that a build reports all of them at
/// once rather than one per attempt.
class Diagnostics {
 public:
  void Error(const SourceLocation& location, std::string message) {
    errors_.push_back({location, std::move(message)});
  }
  bool HasErrors() const { return !errors_.empty(); }
  const std::vector<Diagnostic>& Errors() const { return errors_; }

 private:
  std::vector<Diagnostic> errors_;
};

/// "file:line", the form editors and build logs link to.
inline std::string FormatLocation(const SourceLocation& location) {
  return location.file + ":" + std::to_string(location.line);
}

/// "file:line: error: message".
inline std::string FormatDiagnostic(const Diagnostic& diagnostic) {
  return FormatLocation(diagnostic.location) + ": error: " + diagnostic.message;
}

}  // namespace rescomp
