/*
 * Runs an outside converter to its end or its deadline and hands back its exit status with all it
 * printed. The argument builders only put together command lines, program name first, and Run
 * takes such a list as it is. Run starts the child in its own process group, polls it, kills the
 * group on timeout, and reads the log back through ReadFile once the child has been waited for.
 * ReadFile and WriteFile move whole files as raw bytes, with no line-end translation.
 */
#include "testing/PeerPrograms.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace peer_programs {
namespace {

// A child that ends just after a poll is noticed up to 20 ms late, and a timeout can overrun by as
// much.
constexpr std::chrono::milliseconds kPollInterval{20};
// Follows the shell's convention: a child ended by SIGKILL (9) is given status 137.
constexpr int32_t kSignalBase = 128;

// A folder can carry the execute bit too, so the regular-file test is needed. stat follows
// symbolic links, so a link to a program counts as one.
bool IsExecutable(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

/// A file URL for LibreOffice: the path with the bytes a URL cannot hold
/// escaped.
std::string FileUrl(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // The bytes are taken unsigned: a negative char would index before kHex and is not a valid
  // argument for isalnum. A space (0x20) becomes %20, and each byte of a UTF-8 letter is escaped
  // by itself.
  for (const unsigned char c : std::filesystem::absolute(path).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
      url.push_back(static_cast<char>(c));
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 0xF]);
    }
  }
  return url;
}

}  // namespace

std::optional<std::filesystem::path> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry, as in "/bin::/usr/bin", stands for the current folder by convention; here it
    // is passed over.
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (IsExecutable(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string RunResult::Report() const {
  std::string report;
  // This test comes first because a run that never started still has its default status of -1,
  // which would read as an exit status.
  if (!started) {
    report = "it could not be started";
  } else if (timedOut) {
    report = "it did not end in time and was stopped";
  } else {
    report = "exit status " + std::to_string(status);
  }
  return report + "; its output:\n" + (output.empty() ? std::string("(none)") : output);
}

RunResult Run(const std::vector<std::string>& arguments, const std::filesystem::path& logFile,
              std::chrono::seconds timeout) {
  RunResult result;
  // argv needs writable char pointers. They point into copies, so copies must not change or go
  // away before the spawn. The list must hold at least the program's name.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads its input gets an end of file at once and cannot wait on a terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order they were added, so output already goes to the log here. Sharing
  // one open file keeps the two streams from overwriting each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // A group of its own, so that a stop reaches what it started too
  // (soffice runs its office as a child).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's own pid, which is what lets the stop below
  // address it as -child.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (spawned != 0) {
    result.output = std::string("posix_spawnp: ") + std::strerror(spawned);
    return result;
  }
  result.started = true;

  // The steady clock keeps a change of the system time from moving the deadline.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    // 0 means the child is still running. An interrupted call is treated the same way and falls
    // through to the deadline test.
    if (done < 0 && errno != EINTR) {
      result.output = std::string("waitpid: ") + std::strerror(errno);
      result.started = false;
      return result;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timedOut = true;
      ::kill(-child, SIGKILL);
      // The wait blocks now, since the killed child must still be reaped, and it is repeated if a
      // signal interrupts it.
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.status = kSignalBase + WTERMSIG(status);
  }
  // Read after a timeout as well, so the report shows what was written before the stop. A log that
  // cannot be read counts as no output.
  result.output = ReadFile(logFile).value_or("");
  return result;
}

std::vector<std::string> GnumericSylkToXml(const std::filesystem::path& in,
                                           const std::filesystem::path& out) {
  // Without the import type a file it does not take for SYLK is read as
  // text, and the call still succeeds.
  return {kGnumeric, "--import-type=Gnumeric_sylk:sylk", "-T", "Gnumeric_XmlIO:sax:0",
          in.string(), out.string()};
}

std::vector<std::string> GnumericTabTextToXml(const std::filesystem::path& in,
                                              const std::filesystem::path& out) {
  // Plain text does not name its encoding, so it is given here.
  return {kGnumeric,   "--import-type=Gnumeric_stf:stf_csvtab", "--import-encoding=CP1252",
          "-T",        "Gnumeric_XmlIO:sax:0",                  in.string(),
          out.string()};
}

std::vector<std::string> GnumericSylkToSylk(const std::filesystem::path& in,
                                            const std::filesystem::path& out) {
  return {kGnumeric,   "--import-type=Gnumeric_sylk:sylk", "-T", "Gnumeric_sylk:sylk",
          in.string(), out.string()};
}

std::vector<std::string> GnumericHtmlToXml(const std::filesystem::path& in,
                                           const std::filesystem::path& out) {
  return {kGnumeric, "--import-type=Gnumeric_html:html", "-T", "Gnumeric_XmlIO:sax:0",
          in.string(), out.string()};
}

std::vector<std::string> GnumericToSylk(const std::filesystem::path& in,
                                        const std::filesystem::path& out) {
  // No import type is given, so ssconvert works out the input's format by itself.
  return {kGnumeric, "-T", "Gnumeric_sylk:sylk", in.string(), out.string()};
}

std::vector<std::string> LibreOfficeToFlatOds(const std::string& importFilter,
                                              const std::vector<std::filesystem::path>& in,
                                              const std::filesystem::path& outFolder,
                                              const std::filesystem::path& profileFolder) {
  // A profile of its own: two offices on one profile stop each other.
  std::vector<std::string> arguments = {kLibreOffice,
                                        "-env:UserInstallation=" + FileUrl(profileFolder),
                                        "--headless",
                                        "--infilter=" + importFilter,
                                        "--convert-to",
                                        "fods",
                                        "--outdir",
                                        outFolder.string()};
  // The files follow the options, and one call converts them all.
  for (const std::filesystem::path& file : in) arguments.push_back(file.string());
  return arguments;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // Inserting an empty file sets the fail state of bytes, but str() still gives an empty string,
  // so an empty file differs from an unreadable one.
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // If the open failed, the write does nothing and the stream's fail state gives false.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace peer_programs
