/*
 * Plays the host for a plug-in under test: it takes each call as a selector and a raw parameter
 * block, writes its answer into that same block and logs the block before and after. CallBack
 * finds the current host through gCurrentHost and hands the block to Receive, which logs it and
 * lets AnswerCall pick the answer: a forced failure first, then a test's override, then the host's
 * own selectors, then the models in turn. The formatting routines, whose tokens go out through
 * selector 401, find the host through the same pointer, so a host must exist before either path is
 * used.
 */
#include "testing/host/StandInHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "platform/core/TokenRegistry.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Windows.h"

namespace standin {

namespace {

// The free functions below have no other way to reach a host. The constructor sets it, and the
// destructor clears it only while it still names the host being destroyed.
StandInHost* gCurrentHost = nullptr;

// What a failed call leaves in the fields the host did not mean to write.
constexpr uint8_t kJunk = 0xA5;

// The formatting table: six 32-bit entries.
constexpr int32_t kEntrySize = 4;

// Texts exchanged with the formatting routines: a count byte and at most
// 255 characters.
constexpr int32_t kRoutineTextMax = 255;

// Fields of the date record handed to the date routine.
constexpr int32_t kDateDay = 0;
// Byte offsets, not indexes: each field is a 16-bit number, so the day takes bytes 0 and 1, the
// month 2 and 3, the year 4 and 5.
constexpr int32_t kDateMonth = 2;
constexpr int32_t kDateYear = 4;

// Selector -115 answers only a request for a path.
constexpr uint32_t kPathRequest = 0x50415448;  // 'PATH'

// Selector -505 writes the name at 10.
constexpr int32_t kNameMax = 255;

constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;

// The length comes from the count byte, so zero bytes inside the text are kept and a count of 0
// gives an empty string.
std::string PascalToString(const uint8_t* text) {
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Cuts at 255 characters because the count must fit one byte; uncut, 300 characters would be
// stored with a count of 44. The target needs room for the count byte plus the text, up to 256
// bytes.
void StringToPascal(const std::string& from, uint8_t* text) {
  const size_t count = std::min<size_t>(from.size(), kRoutineTextMax);
  text[0] = static_cast<uint8_t>(count);
  std::copy_n(from.begin(), count, text + 1);
}

// Reads exactly two digits from 0 to 59.
bool ReadSexagesimal(const std::string& text, size_t at, int64_t* value) {
  if (at + 2 > text.size()) return false;
  // The casts matter: isdigit is undefined for negative values, which characters above 127 become
  // where char is signed.
  if (!isdigit(static_cast<unsigned char>(text[at])) ||
      !isdigit(static_cast<unsigned char>(text[at + 1])))
    return false;
  *value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  // The value has been written even when it is 60 or more, so callers must not use it after a
  // false result.
  return *value < 60;
}

// "H:MM:SS" or "H:MM", any number of hours as long as the total fits.
bool ParseClock(const std::string& text, int32_t* seconds) {
  size_t at = 0;
  int64_t hours = 0;
  while (at < text.size() && isdigit(static_cast<unsigned char>(text[at]))) {
    hours = hours * 10 + (text[at] - '0');
    // Checked at each digit so that a long run of digits cannot overflow the 64-bit sum; it also
    // keeps the multiplication by 3600 below in range.
    if (hours > std::numeric_limits<int32_t>::max()) return false;
    ++at;
  }
  // Refuses ":30", which has no hours, and "12", which has no colon.
  if (at == 0 || at >= text.size() || text[at] != ':') return false;
  int64_t minutes = 0;
  int64_t secs = 0;
  if (!ReadSexagesimal(text, at + 1, &minutes)) return false;
  // Steps over the colon and two digits. The text may end here, which leaves the seconds at 0.
  at += 3;
  if (at < text.size()) {
    if (text[at] != ':' || !ReadSexagesimal(text, at + 1, &secs)) return false;
    at += 3;
  }
  // Anything left over, as in "1:02:03x", makes the whole text invalid.
  if (at != text.size()) return false;
  // "1:02:03" gives 3600 + 120 + 3 = 3723.
  const int64_t total = hours * kSecondsPerHour + minutes * kSecondsPerMinute + secs;
  // The largest time accepted is "596523:14:07", which is 2147483647 seconds. The result is
  // written only after this check, so a refused text leaves the caller's value alone.
  if (total > std::numeric_limits<int32_t>::max()) return false;
  *seconds = static_cast<int32_t>(total);
  return true;
}

std::string FormatSuffix(int32_t format) {
  return format == 0 ? std::string() : " [" + std::to_string(format) + "]";
}

std::string DefaultDateText(int16_t day, int16_t month, int16_t year, int32_t format) {
  char text[32];
  // Only the year is padded, so 5, 3 and 99 give "5/3/0099". Three 16-bit numbers of at most six
  // characters each, with their slashes, fit the 32 bytes.
  std::snprintf(text, sizeof text, "%d/%d/%04d", day, month, year);
  return text + FormatSuffix(format);
}

std::string TwoDigits(int64_t value) {
  std::string text = value < 10 ? "0" : "";
  text += std::to_string(value);
  return text;
}

std::string DefaultTimeText(int32_t seconds, int32_t format) {
  // Widened before negating, because the lowest 32-bit number has no positive counterpart in 32
  // bits. The sign is written once, in front: -3723 gives "-1:02:03".
  const int64_t magnitude = seconds < 0 ? -static_cast<int64_t>(seconds) : seconds;
  std::string text = seconds < 0 ? "-" : "";
  text += std::to_string(magnitude / kSecondsPerHour);
  text += ':';
  text += TwoDigits(magnitude / kSecondsPerMinute % 60);
  text += ':';
  text += TwoDigits(magnitude % 60);
  text += FormatSuffix(format);
  return text;
}

StandInHost* RoutineHost(const char* routine) {
  StandInHost* host = StandInHost::Current();
  if (!host) ADD_FAILURE() << "the host's " << routine << " routine was called with no host";
  return host;
}

// The routines whose tokens the host puts into the formatting table.

void TableMarkRoutine() {}

// The text is emptied first, so the caller gets an empty text rather than stale bytes when there
// is no host.
void DateRoutineOfHost(const uint8_t* date, uint8_t* text, int16_t format) {
  text[0] = 0;
  StandInHost* host = RoutineHost("date");
  if (!host) return;
  StringToPascal(host->DateText(ReadShort(date + kDateDay), ReadShort(date + kDateMonth),
                                ReadShort(date + kDateYear), format),
                 text);
}

void TimeRoutineOfHost(int32_t seconds, uint8_t* text, int16_t format) {
  text[0] = 0;
  StandInHost* host = RoutineHost("time");
  if (!host) return;
  StringToPascal(host->TimeText(seconds, format), text);
}

// Here the text is both input and output, so it is not emptied first; with no host it stays as it
// came. PascalToString copies it before the result is written over it.
void NumberRoutineOfHost(uint8_t* text, const uint8_t* format) {
  StandInHost* host = RoutineHost("number format");
  if (!host) return;
  StringToPascal(host->NumberText(PascalToString(text), PascalToString(format)), text);
}

void TextRoutineOfHost(uint8_t* text, const uint8_t* format) {
  StandInHost* host = RoutineHost("text format");
  if (!host) return;
  StringToPascal(host->FormattedText(PascalToString(text), PascalToString(format)), text);
}

// IssueRoutine accepts any signature and casts it to void*, so a mismatch with the calling forms
// in the header would otherwise go unnoticed until a call.
static_assert(std::is_same_v<decltype(&DateRoutineOfHost), DateRoutine>);
static_assert(std::is_same_v<decltype(&TimeRoutineOfHost), TimeRoutine>);
static_assert(std::is_same_v<decltype(&NumberRoutineOfHost), TextRoutine>);

// The cast drops the routine's type; the token kind is what still tells the calling forms apart.
// The number and text routines share one kind because they share one form.
template <typename Routine>
uint32_t IssueRoutine(TokenKind kind, Routine routine) {
  return Tokens().Issue(kind, reinterpret_cast<void*>(routine));
}

}  // namespace

BlockFields DecodeFields(const uint8_t* block) {
  // The const is cast away only to build the view; nothing here writes through it.
  const BlockView view(const_cast<uint8_t*>(block));
  BlockFields fields;
  fields.at0 = view.I16(0);
  fields.at2 = view.I16(2);
  fields.at4 = view.I32(4);
  fields.at8 = view.U8(8);
  fields.at9 = view.U8(9);
  fields.text10 = view.Text(kTextOffset);
  fields.at266 = view.U32(266);
  fields.error270 = view.I16(kErrorOffset);
  fields.at272 = view.I32(kFirstLongOffset);
  fields.at276 = view.I32(kSecondLongOffset);
  fields.at280 = view.I32(280);
  fields.at284 = view.I32(284);
  fields.at304 = view.I32(kFifthLongOffset);
  fields.at308 = view.I16(308);
  fields.text310 = view.Text(kSecondTextOffset);
  return fields;
}

std::string DumpBlock(int32_t selector, const uint8_t* block) {
  const BlockFields f = DecodeFields(block);
  std::string dump = "selector " + std::to_string(selector) + ": error270=" +
                     std::to_string(f.error270) + " at272=" + std::to_string(f.at272) +
                     " at276=" + std::to_string(f.at276) + " at280=" + std::to_string(f.at280) +
                     " at284=" + std::to_string(f.at284) + " at304=" + std::to_string(f.at304) +
                     " text10=\"" + f.text10 + "\" text310=\"" + f.text310 + "\"\n";
  constexpr int32_t kRow = 16;
  for (int32_t row = 0; row < kBlockSize; row += kRow) {
    const int32_t end = std::min(row + kRow, kBlockSize);
    // Skipped rows leave gaps, so each printed row starts with its own offset to keep positions
    // readable.
    if (std::all_of(block + row, block + end, [](uint8_t b) { return b == 0; })) continue;
    char line[8];
    std::snprintf(line, sizeof line, "%4d:", row);
    dump += line;
    for (int32_t i = row; i < end; ++i) {
      std::snprintf(line, sizeof line, " %02X", block[i]);
      dump += line;
    }
    dump += "\n";
  }
  return dump;
}

StandInHost::StandInHost() {
  // This does not stop construction: the new host still becomes current, and the earlier one is
  // not restored when the new one goes.
  if (gCurrentHost) ADD_FAILURE() << "a second stand-in host was made while one is current";
  gCurrentHost = this;
  // Entry 3 gets no token and keeps its initial 0, which the destructor skips when it releases the
  // others.
  entryTokens_[kPresentEntry] = IssueRoutine(TokenKind::kHostRoutine, &TableMarkRoutine);
  entryTokens_[kDateEntry] = IssueRoutine(TokenKind::kHostDateRoutine, &DateRoutineOfHost);
  entryTokens_[kTimeEntry] = IssueRoutine(TokenKind::kHostTimeRoutine, &TimeRoutineOfHost);
  entryTokens_[kNumberEntry] = IssueRoutine(TokenKind::kHostTextRoutine, &NumberRoutineOfHost);
  entryTokens_[kTextEntry] = IssueRoutine(TokenKind::kHostTextRoutine, &TextRoutineOfHost);
  callBackToken_ = Tokens().Issue(TokenKind::kHostCallBack, reinterpret_cast<void*>(&CallBack));
  MakeFolder();
  MakeMainWindow();
}

StandInHost::~StandInHost() {
  // The processes may still call the host while they end.
  processes_.EndAll();
  ClosePlugInFile();
  if (mainWindowRecord_.window != 0) {
    // The record is withdrawn before the window is destroyed, so the porting layer is not left
    // naming a dead window.
    tbport::SetMainWindowRecord(nullptr);
    w32::DestroyWindow(mainWindowRecord_.window);
  }
  if (hostFile_ != tbport::kNoResFile) tbport::CloseResFile(hostFile_);
  for (uint32_t token : entryTokens_)
    if (token != 0) Tokens().Release(token);
  Tokens().Release(callBackToken_);
  std::error_code ignored;
  if (!folder_.empty()) {
    w32::hooks::SetDriveRoot('C', "");
    std::filesystem::remove_all(folder_, ignored);
  }
  if (gCurrentHost == this) gCurrentHost = nullptr;
}

StandInHost* StandInHost::Current() { return gCurrentHost; }

// An empty call is returned after the failure because ADD_FAILURE lets the test go on. The
// reference points into the log, so a later call or ClearCalls can invalidate it.
const HostCall& StandInHost::LastCall() const {
  static const HostCall kNoCall;
  if (calls_.empty()) {
    ADD_FAILURE() << "the stand-in host has had no call";
    return kNoCall;
  }
  return calls_.back();
}

void StandInHost::Override(int32_t selector, Answer answer) {
  if (answer)
    overrides_[selector] = std::move(answer);
  else
    overrides_.erase(selector);
}

void StandInHost::FailSelector(int32_t selector, int16_t error) {
  if (error != 0)
    failures_[selector] = error;
  else
    failures_.erase(selector);
}

void StandInHost::SetYearPivot(int32_t pivot, int32_t century) {
  pivot_ = pivot;
  century_ = century;
}

// An entry out of range gives 0, the same as the unused entry.
uint32_t StandInHost::EntryToken(int32_t entry) const {
  if (entry < 0 || entry >= kEntryCount) return 0;
  return entryTokens_[static_cast<size_t>(entry)];
}

void StandInHost::Receive(int32_t selector, uint8_t* block) {
  // Logged before answering, so that calls made from inside an answer come
  // after the call that caused them.
  const size_t index = calls_.size();
  HostCall call;
  call.selector = selector;
  call.fields = DecodeFields(block);
  std::copy_n(block, kBlockSize, call.arrived.begin());
  calls_.push_back(std::move(call));

  AnswerCall(selector, block);
  // Found again by index, since calls made while answering can grow the vector and move its
  // elements. An answer must therefore not clear the log.
  std::copy_n(block, kBlockSize, calls_[index].answered.begin());
}

void StandInHost::AnswerCall(int32_t selector, uint8_t* block) {
  BlockView view(block);
  if (auto failure = failures_.find(selector); failure != failures_.end()) {
    // The error goes in after the fill, which would overwrite it. The call's inputs become junk
    // too; a plug-in that ignores the error reads 0xA5A5A5A5 from a 32-bit field.
    std::fill_n(block, kBlockSize, kJunk);
    view.SetI16(kErrorOffset, failure->second);
    return;
  }
  if (auto answer = overrides_.find(selector); answer != overrides_.end()) {
    // The host does not touch the error field around an override: it keeps the caller's value
    // unless the override sets it.
    answer->second(view);
    return;
  }
  switch (selector) {
    case kTextToTimeSelector:
      TextToTime(view);
      return;
    case kTimeToTextSelector:
      TimeToText(view);
      return;
    case kCenturySelector:
      view.SetI32(kFirstLongOffset, pivot_);
      view.SetI32(kSecondLongOffset, century_);
      return;
    case kLookIndexSelector:
      view.SetI32(kFirstLongOffset, lookIndex_);
      return;
    case kFormattingTableSelector:
      FillFormattingTable(selector, block);
      return;
    case kPreferencesFolderSelector:
      WritePreferencesFolder(selector, block);
      return;
    case kAlertSelector:
      RecordAlert(selector, block);
      return;
    case kNameByNumberSelector:
      NameByNumber(view);
      return;
    case kHostStartSelector:
      AnswerHostStart(view);
      return;
    case kModuleSelector:
      AnswerModule(selector, block);
      return;
    case kExtraFileSelector:
      AnswerExtraFile(view);
      return;
    case kBeforePrintDialogSelector:
      return;
    default:
      // The first model to return true ends the search, so if two take the same selector the
      // earlier one wins.
      if (resources_.Answer(selector, view)) return;
      if (variables_.Answer(selector, view)) return;
      if (tables_.Answer(selector, view)) return;
      if (methods_.Answer(selector, view)) return;
      if (pictures_.Answer(selector, view)) return;
      if (watches_.Answer(selector, view)) return;
      if (language_.Answer(selector, view)) return;
      if (interface_.Answer(selector, view)) return;
      if (processes_.Answer(selector, view)) return;
      // --- form objects ---
      if (forms_.Answer(selector, view)) return;
      // --- form runs ---
      if (formRuns_.Answer(selector, view)) return;
      if (requests_.Answer(selector, view)) return;  // --- Host requests ---
      Unexpected(selector, block, "a selector the stand-in host does not answer");
  }
}

// The call fails with -1 whether or not the host is strict; strictness only adds the test failure.
// The dump is made first, so it does not show that -1.
void StandInHost::Unexpected(int32_t selector, uint8_t* block, const std::string& why) {
  if (strict_) ADD_FAILURE() << why << "\n" << DumpBlock(selector, block);
  BlockView(block).SetI16(kErrorOffset, kHostFailed);
}

void StandInHost::TextToTime(BlockView block) {
  std::string text = block.Text(kSecondTextOffset);
  // A longer text is cut rather than refused, and only its first 82 characters are then parsed.
  if (text.size() > static_cast<size_t>(kTimeTextMax)) text.resize(kTimeTextMax);
  int32_t seconds = 0;
  if (!ParseClock(text, &seconds)) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  block.SetI32(kFifthLongOffset, seconds);
}

// With the default formatter, a text reads back through TextToTime only for format 0 and seconds
// of 0 or more: ParseClock takes neither a minus sign nor a suffix.
void StandInHost::TimeToText(BlockView block) {
  const std::string text =
      TimeText(block.I32(kFifthLongOffset), block.I32(kSecondLongOffset));
  block.SetText(kSecondTextOffset, text, kTimeTextMax);
}

void StandInHost::FillFormattingTable(int32_t selector, uint8_t* block) {
  const uint32_t cookie = BlockView(block).U32(kFirstLongOffset);
  auto* table =
      static_cast<uint8_t*>(Tokens().Resolve(cookie, TokenKind::kHostFormattingTable));
  if (!table) {
    Unexpected(selector, block, "the word at 272 is not a live formatting-table token");
    return;
  }
  // Comes after the token check, so a stale token is reported even with the table switched off.
  // The call then succeeds as far as the host is concerned, with the table unchanged.
  if (!formattingTable_) return;
  // Writes all six words, 24 bytes, including the 0 of entry 3; the number routine's token, entry
  // 4, lands at byte 16.
  for (int32_t entry = 0; entry < kEntryCount; ++entry)
    WriteWord(table + entry * kEntrySize, entryTokens_[static_cast<size_t>(entry)]);
}

void StandInHost::WritePreferencesFolder(int32_t selector, uint8_t* block) {
  const BlockView view(block);
  if (view.U32(kSecondLongOffset) != kPathRequest) {
    Unexpected(selector, block, "the word at 276 is not 'PATH'");
    return;
  }
  auto* buffer = static_cast<uint8_t*>(
      Tokens().Resolve(view.U32(kThirdLongOffset), TokenKind::kHostPathBuffer));
  const int32_t size = view.I32(kFourthLongOffset);
  // A size below 1 must stop here: there is no room for the final zero, and size - 1 could turn
  // into a huge unsigned count.
  if (!buffer || size < 1) {
    Unexpected(selector, block, "no live path buffer token at 280 or no room at 284");
    return;
  }
  // One byte is kept for the final zero. The default path has 21 characters, so a size of 22 holds
  // it whole, while a size of 10 yields "C:\Norvo\" with no error reported.
  const size_t count = std::min(preferencesFolder_.size(), static_cast<size_t>(size - 1));
  std::copy_n(preferencesFolder_.begin(), count, buffer);
  buffer[count] = 0;
}

void StandInHost::RecordAlert(int32_t selector, uint8_t* block) {
  const auto* text = static_cast<const uint8_t*>(
      Tokens().Resolve(BlockView(block).U32(kFirstLongOffset), TokenKind::kHostAlertText));
  if (!text) {
    Unexpected(selector, block, "the word at 272 is not a live alert text token");
    return;
  }
  // Stored as a copy, so the log does not depend on the plug-in's buffer afterwards.
  alerts_.push_back(PascalToString(text));
}

void StandInHost::NameByNumber(BlockView block) {
  auto name = names_.find(block.I32(kFirstLongOffset));
  // An unknown number is an ordinary answer, not an unexpected call: the plug-in gets the error,
  // but even a strict host does not fail the test.
  if (name == names_.end()) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  block.SetText(kTextOffset, name->second, kNameMax);
}

std::string StandInHost::DateText(int16_t day, int16_t month, int16_t year,
                                  int32_t format) const {
  return dateFormatter_ ? dateFormatter_(day, month, year, format)
                        : DefaultDateText(day, month, year, format);
}

std::string StandInHost::TimeText(int32_t seconds, int32_t format) const {
  return timeFormatter_ ? timeFormatter_(seconds, format) : DefaultTimeText(seconds, format);
}

// The default keeps both inputs visible: "12" with the format "#0" gives "12[#0]". FormattedText
// uses braces, so a result shows which of the two routines made it.
std::string StandInHost::NumberText(const std::string& text, const std::string& format) const {
  return numberFormatter_ ? numberFormatter_(text, format) : text + "[" + format + "]";
}

std::string StandInHost::FormattedText(const std::string& text,
                                       const std::string& format) const {
  return textFormatter_ ? textFormatter_(text, format) : text + "{" + format + "}";
}

void CallBack(int32_t selector, VHostCallBlock* block) {
  auto* bytes = reinterpret_cast<uint8_t*>(block);
  // Without a block there is nowhere to put an error, so only the test is told.
  if (!bytes) {
    ADD_FAILURE() << "selector " << selector << " was called without a block";
    return;
  }
  StandInHost* host = StandInHost::Current();
  if (!host) {
    ADD_FAILURE() << "the call-back was called with no stand-in host\n"
                  << DumpBlock(selector, bytes);
    // The plug-in may carry on after the test failure, so it is also given an error to see.
    BlockView(bytes).SetI16(kErrorOffset, kHostFailed);
    return;
  }
  host->Receive(selector, bytes);
}

}  // namespace standin
