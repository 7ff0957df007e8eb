// rescomp: compiles the plug-in's resource sources into a Mac-format resource
// file and a header of their symbolic ids.
//
//   rescomp --output <file.rsr> --header <ids.h> [--reference <source>]... <source>...

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tbport/ResourceFileFormat.h"
#include "tools/rescomp/ResourceCompiler.h"

namespace {

// Turns the command line into one compile run: read the sources and references, compile them,
// check the image against the format's limits, encode it, then write the resource file and the id
// header. Each stage runs only if the one before it succeeded, and a failure prints to stderr and
// ends with this exit code. Nothing is written until compiling and the limit check have passed.
constexpr int kExitFailure = 1;

struct Arguments {
  std::string output;
  std::string header;
  std::vector<std::string> sources;
  std::vector<std::string> references;
};

// Returns false when an option is unknown or lacks its value, or when an output, a header or a
// source is missing; references are optional. A repeated --output or --header replaces the earlier
// value, while references and sources add up in the order given.
bool ParseArguments(int argc, char** argv, Arguments* arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // The next argument is taken as the value whatever it looks like. As the last argument, the
    // option has no value, fails this test and is refused by the "--" branch below.
    if ((argument == "--output" || argument == "--header") && i + 1 < argc) {
      (argument == "--output" ? arguments->output : arguments->header) = argv[++i];
    } else if (argument == "--reference" && i + 1 < argc) {
      arguments->references.push_back(argv[++i]);
    } else if (argument.rfind("--", 0) == 0) {
      return false;
    } else {
      arguments->sources.push_back(argument);
    }
  }
  return !arguments->output.empty() && !arguments->header.empty() &&
         !arguments->sources.empty();
}

bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream stream(path, std::ios::binary);
  // Leaves the caller's text untouched when the file cannot be opened.
  if (!stream) return false;
  text->assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const void* bytes, size_t size) {
  // Binary mode keeps newlines as they are, so the header text and the encoded resources both go
  // out byte for byte.
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<bool>(stream);
}

// Stops at the first unreadable file, having already reported it, so the caller only has to exit.
// Each text is kept with its path.
bool ReadSources(const std::vector<std::string>& paths, std::vector<rescomp::SourceText>* sources) {
  for (const std::string& path : paths) {
    rescomp::SourceText source{path, ""};
    if (!ReadFile(path, &source.text)) {
      std::fprintf(stderr, "%s: error: cannot read the file\n", path.c_str());
      return false;
    }
    sources->push_back(std::move(source));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, &arguments)) {
    std::fprintf(stderr,
                 "usage: rescomp --output <file.rsr> --header <ids.h> "
                 "[--reference <source>]... <source>...\n");
    return kExitFailure;
  }
  std::vector<rescomp::SourceText> sources;
  std::vector<rescomp::SourceText> references;
  if (!ReadSources(arguments.sources, &sources) ||
      !ReadSources(arguments.references, &references)) {
    return kExitFailure;
  }

  const rescomp::CompileResult result = rescomp::CompileSources(sources, references);
  if (result.diagnostics.HasErrors()) {
    for (const rescomp::Diagnostic& diagnostic : result.diagnostics.Errors()) {
      std::fprintf(stderr, "%s\n", rescomp::FormatDiagnostic(diagnostic).c_str());
    }
    // Nothing stale may stand in for a file that failed to build.
    std::error_code ignored;
    // The overload with an error code does not throw, so an output that was never there does no
    // harm and the exit code stays that of the failed compile.
    std::filesystem::remove(arguments.output, ignored);
    std::filesystem::remove(arguments.header, ignored);
    return kExitFailure;
  }

  std::string limit;
  // Comes before encoding, so an image beyond the limits never reaches EncodeResourceFile. The
  // message names the output because the limit concerns the whole file, not one source line.
  if (!tbport::format::CheckResourceFileLimits(result.image, &limit)) {
    std::fprintf(stderr, "%s: error: %s\n", arguments.output.c_str(), limit.c_str());
    return kExitFailure;
  }
  const std::vector<uint8_t> file = tbport::format::EncodeResourceFile(result.image);
  const std::string header = rescomp::IdHeaderText(result.ids);
  // The header is written only after the resource file has been written without a reported error.
  if (!WriteFile(arguments.output, file.data(), file.size())) {
    std::fprintf(stderr, "%s: error: cannot write the file\n", arguments.output.c_str());
    return kExitFailure;
  }
  if (!WriteFile(arguments.header, header.data(), header.size())) {
    std::fprintf(stderr, "%s: error: cannot write the file\n", arguments.header.c_str());
    return kExitFailure;
  }
  return 0;
}
