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

/// "file:line: error: message", the form editors and build logs link to.
inline std::string FormatDiagnostic(const Diagnostic& diagnostic) {
  return diagnostic.location.file + ":" + std::to_string(diagnostic.location.line) +
         ": error: " + diagnostic.message;
}

}  // namespace rescomp
