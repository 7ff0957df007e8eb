/*
 * Keeps the host's settings, writes its resource file when first needed, and calls the plug-in's
 * entry point. Resources collect in hostFileResources_ until HostFileReference encodes, writes and
 * opens them, so they must be added before that. Start, Stop and Send pass the address of the same
 * slot_, through which the entry point keeps its state from call to call. OpenPlugInFile notes the
 * current resource file and ClosePlugInFile makes it current again. Problems are reported with
 * ADD_FAILURE, which fails the test but lets it run on, so the methods return a plain failure
 * value or simply stop.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/core/TokenRegistry.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Windows.h"
#include "testing/host/StandInHost.h"

// The host's side of the plug-in's life: what it says of itself at start-up,
// its own resource file, and the calls of the entry point.
namespace standin {

namespace {

// -56 answers the host's own texts at 10 and 310.
constexpr int32_t kFirstTextMax = 255;
// A longer text is cut: 90 characters set by a test are answered as 80.
constexpr int32_t kSecondTextMax = 80;

// -433 and -334 read their flag at 8; -433 the module at 266.
constexpr int32_t kFlagOffset = 8;
// The -56 answer uses this same word for the first host flags.
constexpr int32_t kModuleOffset = 266;
// Only this exact value asks -334 for the file; other flag values leave the block as it came.
constexpr uint8_t kOpen = 1;

constexpr uint32_t kVersionType = 0x78564552;  // 'xVER'
constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'

// STR# 3 of the host's file: the system variables, each name before ":".
constexpr int16_t kSystemVariableList = 3;
// The empty entries hold places: "Document:text" has to stay fourth, as a list's texts are told
// apart by position alone.
const char* const kSystemVariableNames[] = {"OK:boolean", "", "", "Document:text"};
// STR# 73 and 148: the names of the date and time formats, by number.
constexpr int16_t kDateFormatList = 73;
const char* const kDateFormatNames[] = {"Short", "Long", "Abbreviated", "Internal"};
constexpr int16_t kTimeFormatList = 148;
const char* const kTimeFormatNames[] = {"HH:MM:SS", "HH:MM", "Hours and minutes",
                                        "Seconds"};

// Where the host's own resource file lies under its folder.
constexpr const char* kHostFileName = "Norvo.rsr";

// Copies in the machine's own byte order, and works at an address that is not aligned.
void WriteShortAt(uint8_t* at, int16_t value) { std::memcpy(at, &value, sizeof value); }

// Highest byte first, as the file stores numbers: 0x06730001 becomes 06 73 00 01.
std::vector<uint8_t> BigEndian(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// The text may have 255 characters at most: the count is one byte, and a length of 256 would be
// stored as 0.
std::vector<uint8_t> Pascal(const std::string& text) {
  std::vector<uint8_t> bytes(text.size() + 1);
  bytes[0] = static_cast<uint8_t>(text.size());
  std::memcpy(bytes.data() + 1, text.data(), text.size());
  return bytes;
}

// A string list as stored: a big-endian count, then counted texts.
template <size_t N>
std::vector<uint8_t> StringList(const char* const (&items)[N]) {
  // Four items give 00 04; the first system variable then follows as 0A and the ten characters of
  // "OK:boolean". An empty item is a single 00.
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(N >> 8), static_cast<uint8_t>(N & 0xFF)};
  for (const char* item : items) {
    const std::vector<uint8_t> text = Pascal(item);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  return bytes;
}

}  // namespace

void StandInHost::SetHostFlags(uint32_t at266, uint32_t at272) {
  hostFlags266_ = at266;
  hostFlags272_ = at272;
}

void StandInHost::SetHostTexts(std::string first, std::string second) {
  firstHostText_ = std::move(first);
  secondHostText_ = std::move(second);
}

void StandInHost::AddHostFileResource(uint32_t type, int16_t id, std::string name,
                                      std::vector<uint8_t> data) {
  // The file is encoded once, on opening, so a resource added later would not be in it.
  if (hostFile_ != tbport::kNoResFile)
    ADD_FAILURE() << "the host's file is already open: add its resources before start-up";
  tbport::format::ResourceRecord record;
  record.type = type;
  record.id = id;
  if (!name.empty()) record.name = std::move(name);
  record.data = std::move(data);
  hostFileResources_.push_back(std::move(record));
}

void StandInHost::SetPlugInVersionLimit(int16_t id, uint32_t version) {
  AddHostFileResource(kVersionType, id, "", BigEndian(version));
}

// The first successful call builds and opens the file, and later calls return the same reference.
// Availability is tested first, so a host set to have no file answers kNoResFile even if one is
// open. A failed write or open leaves hostFile_ at kNoResFile, and the next call tries again.
int16_t StandInHost::HostFileReference() {
  if (!hostFileAvailable_) return tbport::kNoResFile;
  if (hostFile_ != tbport::kNoResFile) return hostFile_;
  tbport::format::ResourceFileImage image;
  // Works on a copy, so the defaults appended below do not mix with the resources a test gave.
  image.resources = hostFileResources_;
  // The default string lists, unless a test gave its own.
  const std::pair<int16_t, std::vector<uint8_t>> defaults[] = {
      {kSystemVariableList, StringList(kSystemVariableNames)},
      {kDateFormatList, StringList(kDateFormatNames)},
      {kTimeFormatList, StringList(kTimeFormatNames)},
  };
  // Each list is replaced on its own: a test that adds STR# 73 gets its own date formats and still
  // the default lists 3 and 148.
  for (const auto& [id, data] : defaults) {
    // The id by an init-capture: clang 14 cannot capture a structured binding.
    const bool own =
        std::any_of(image.resources.begin(), image.resources.end(), [listId = id](auto& r) {
          // Type and id must both match; a version resource that happens to have id 73 does not
          // displace the date list.
          return r.type == kStringListType && r.id == listId;
        });
    if (own) continue;
    tbport::format::ResourceRecord names;
    names.type = kStringListType;
    names.id = id;
    names.data = data;
    image.resources.push_back(std::move(names));
  }
  const std::vector<uint8_t> bytes = tbport::format::EncodeResourceFile(image);
  const std::filesystem::path path = folder_ / kHostFileName;
  // A full disk cuts the file short; opening what was written would then
  // fail, or lose resources, far from the cause.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A small file may sit in the stream's buffer until it is closed, so a write error can show up
  // only here. The state is therefore tested after closing.
  out.close();
  if (!out) {
    // Saved at once, because removing the file may change errno before the message is built.
    const int error = errno;
    std::error_code ignored;
    // The error_code form does not throw when the removal fails, so the write error is still the
    // one reported.
    std::filesystem::remove(path, ignored);
    ADD_FAILURE() << "the host cannot write its own resource file " << path << ": "
                  << std::strerror(error);
    return tbport::kNoResFile;
  }
  // Opening makes a file current; the host's own file must not be.
  const int16_t current = tbport::CurResFile();
  const std::vector<uint8_t> name = Pascal(path.string());
  hostFile_ = tbport::OpenResFile(name.data());
  if (current != tbport::kNoResFile) tbport::UseResFile(current);
  // Tested only after the earlier file is current again, so a failed open leaves by the same
  // restored state.
  if (hostFile_ == tbport::kNoResFile) {
    ADD_FAILURE() << "the host cannot open its own resource file " << path;
    return tbport::kNoResFile;
  }
  // swap_ is set only if the plug-in's file was opened first. In the other order OpenPlugInFile
  // installs it on this file, so both orders end alike.
  if (swap_) tbport::InstallSwapProc(hostFile_, swap_);
  return hostFile_;
}

void StandInHost::MakeFolder() {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal. The unique name keeps hosts in separate processes out of each other's files.
  char pattern[] = "/tmp/standin-host-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) {
    ADD_FAILURE() << "the host cannot make its folder: " << std::strerror(errno);
    return;
  }
  // made points into the local pattern, so the path is copied into the member before returning.
  folder_ = made;
  std::filesystem::create_directories(folder_ / "Norvo" / "Preferences");
  // The preferences folder the host answers, C:\Norvo\Preferences\, is here.
  w32::hooks::SetDriveRoot('C', folder_.string());
}

void StandInHost::MakeMainWindow() {
  constexpr uint32_t kApplicationInstance = 0x400000;
  const w32::HWND window = w32::CreateWindowExA(0, "NorvoMain", "Norvo", w32::WS_OVERLAPPEDWINDOW,
                                                0, 0, 1024, 740, 0, 0, 0, nullptr);
  if (window == 0) {
    ADD_FAILURE() << "the host cannot make its main window";
    return;
  }
  mainWindowRecord_ = {kApplicationInstance, window};
  // Hands over the address of a member, so the record has to stay in place for as long as it is
  // registered.
  tbport::SetMainWindowRecord(&mainWindowRecord_);
}

void StandInHost::OpenPlugInFile(const std::string& path, tbport::SwapProc swap) {
  swap_ = swap;
  // Noted before opening, since opening changes which file is current.
  previousFile_ = tbport::CurResFile();
  const std::vector<uint8_t> name = Pascal(path);
  plugInFile_ = tbport::OpenResFile(name.data());
  if (plugInFile_ == tbport::kNoResFile) {
    ADD_FAILURE() << "the host cannot open the plug-in's resource file " << path;
    return;
  }
  if (swap_) tbport::InstallSwapProc(plugInFile_, swap_);
  // Covers a host file opened before the swap routine was known.
  if (hostFile_ != tbport::kNoResFile && swap_) tbport::InstallSwapProc(hostFile_, swap_);
  tbport::UseResFile(plugInFile_);
}

void StandInHost::ClosePlugInFile() {
  // Makes a second close, or a close after a failed open, do nothing.
  if (plugInFile_ == tbport::kNoResFile) return;
  tbport::CloseResFile(plugInFile_);
  plugInFile_ = tbport::kNoResFile;
  if (previousFile_ != tbport::kNoResFile) tbport::UseResFile(previousFile_);
}

uint8_t* StandInHost::StartupRecord() {
  // Clears what the entry point wrote during an earlier start. The record is a member, so its
  // answers can still be read after the call.
  startupRecord_.fill(0);
  WriteShortAt(startupRecord_.data() + kStartupLevelOffset, interfaceLevel_);
  // The plug-in gets a token for the callback, not its address.
  WriteWord(startupRecord_.data() + kStartupCallBackOffset, callBackToken_);
  return startupRecord_.data();
}

bool StandInHost::Start(int32_t selector) {
  if (!entry_) {
    ADD_FAILURE() << "the host has no entry point to start";
    return false;
  }
  entry_(selector, StartupRecord(), &slot_, &result_);
  // Success is judged by the slot, not by the result: an entry point that leaves it null has not
  // started.
  return slot_ != nullptr;
}

void StandInHost::Stop(int32_t selector) {
  if (!entry_) {
    ADD_FAILURE() << "the host has no entry point to stop";
    return;
  }
  // Stopping passes no record, but it does pass the slot, so that the entry point can clear it.
  entry_(selector, nullptr, &slot_, &result_);
}

int32_t StandInHost::Send(int32_t selector, void* parameters) {
  // result_ is not reset first: if the entry point writes no result, or there is none, the value
  // of the previous call is returned.
  SendWithCell(selector, parameters, &result_);
  return result_;
}

// Lets the caller choose where the result goes; result_ is then untouched unless its own address
// is given.
void StandInHost::SendWithCell(int32_t selector, void* parameters, int32_t* cell) {
  if (!entry_) {
    ADD_FAILURE() << "the host has no entry point to call";
    return;
  }
  entry_(selector, parameters, &slot_, cell);
}

void StandInHost::AnswerHostStart(BlockView block) {
  block.SetU32(kModuleOffset, hostFlags266_);
  block.SetU32(kFirstLongOffset, hostFlags272_);
  block.SetU32(kSecondLongOffset, hostVersion_);
  // The field runs from 10 to 265: one count byte and 255 characters, ending just before the flags
  // at 266.
  block.SetText(kTextOffset, firstHostText_, kFirstTextMax);
  block.SetText(kSecondTextOffset, secondHostText_, kSecondTextMax);
  // Opens the host's file if this is its first use. The 16-bit reference is widened with its sign,
  // so no file reads as -1 in all 32 bits.
  block.SetI32(kFifthLongOffset, HostFileReference());
}

void StandInHost::AnswerModule(int32_t selector, uint8_t* block) {
  const BlockView view(block);
  const uint32_t module = view.U32(kModuleOffset);
  // The token must be live at the time of the call; a released one is reported and no announcement
  // is recorded.
  if (!Tokens().Resolve(module, TokenKind::kModuleInstance)) {
    Unexpected(selector, block, "the word at 266 is not a live module token");
    return;
  }
  announcements_.push_back({view.U8(kFlagOffset), module});
}

void StandInHost::AnswerExtraFile(BlockView block) {
  if (block.U8(kFlagOffset) == kOpen) block.SetI32(kFirstLongOffset, extraFile_);
}

}  // namespace standin
