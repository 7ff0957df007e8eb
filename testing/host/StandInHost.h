#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Windows.h"

#include "testing/host/AreaDriver.h"
#include "testing/host/BlockView.h"
#include "testing/host/FormObjectModel.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/HostResourceModel.h"
#include "testing/host/InterfaceModel.h"
#include "testing/host/LanguageModel.h"
#include "testing/host/MethodModel.h"
#include "testing/host/PictureService.h"
#include "testing/host/ProcessModel.h"
#include "testing/host/RequestModel.h"
#include "testing/host/RoutineDriver.h"
#include "testing/host/TableModel.h"
#include "testing/host/TextServiceModel.h"
#include "testing/host/VariableModel.h"
#include "testing/host/WatchModel.h"

// The plug-in's parameter block; the host only ever reads its bytes.
class VHostCallBlock;

namespace standin {

/// Offsets of the block fields the stand-in reads and writes.
enum BlockOffset : int32_t {
  kTextOffset = 10,
  kErrorOffset = 270,
  kFirstLongOffset = 272,
  kSecondLongOffset = 276,
  kThirdLongOffset = 280,
  kFourthLongOffset = 284,
  kFifthLongOffset = 304,
  kSecondTextOffset = 310,
};

/// The selectors the stand-in answers by itself.
enum AnsweredSelector : int32_t {
  kTimeToTextSelector = 47,
  kTextToTimeSelector = 61,
  kFormattingTableSelector = 401,
  kCenturySelector = 531,
  kLookIndexSelector = -164,
  kPreferencesFolderSelector = -115,
  kAlertSelector = -249,
  kNameByNumberSelector = -505,
  kModuleSelector = -433,
  kHostStartSelector = -56,
  kExtraFileSelector = -334,
  // Made before the print dialog, with 43200 at 272; answered with nothing
  // (the log keeps the block).
  kBeforePrintDialogSelector = 554,
};

/// The plug-in's entry point as the host calls it: the selector, the
/// parameters, the slot the host keeps for the plug-in and the result cell.
using EntryPoint = void (*)(int32_t selector, void* parameters, void** instanceSlot,
                            int32_t* result);

/// One announcement of the plug-in's module (-433).
struct ModuleAnnouncement {
  uint8_t up = 0;       // 1 coming up, 0 going down
  uint32_t module = 0;  // the module's token at 266
};

/// The host's start-up record: the interface level at 0, the call-back's
/// token at 12, the plug-in's answer at 16.
constexpr int32_t kStartupRecordSize = 20;
constexpr int32_t kStartupLevelOffset = 0;
constexpr int32_t kStartupCallBackOffset = 12;
constexpr int32_t kStartupAnswerOffset = 16;

/// What the stand-in puts in the error field of a call it does not carry out.
constexpr int16_t kHostFailed = -1;

/// The longest time text selectors 61 and 47 carry.
constexpr int32_t kTimeTextMax = 82;

/// The fields of a block as the host found them on arrival, named by offset.
/// Texts are 8-bit Mac characters, as long as their count byte says (cut
/// only at the block's end).
struct BlockFields {
  int16_t at0 = 0;
  int16_t at2 = 0;
  int32_t at4 = 0;
  uint8_t at8 = 0;
  uint8_t at9 = 0;
  std::string text10;
  uint32_t at266 = 0;
  int16_t error270 = 0;
  int32_t at272 = 0;
  int32_t at276 = 0;
  int32_t at280 = 0;
  int32_t at284 = 0;
  int32_t at304 = 0;
  int16_t at308 = 0;
  std::string text310;
};

BlockFields DecodeFields(const uint8_t* block);

/// A readable picture of a block: its decoded fields and every 16-byte row
/// that holds a non-zero byte.
std::string DumpBlock(int32_t selector, const uint8_t* block);

/// One call of the call-back as the host saw it.
struct HostCall {
  int32_t selector = 0;
  BlockFields fields;
  std::array<uint8_t, kBlockSize> arrived{};
  std::array<uint8_t, kBlockSize> answered{};
};

/// Calling forms of the host's formatting routines (selector 401). Texts are
/// a count byte and at most 255 Mac characters; the date record is day,
/// month and year as 16-bit numbers.
using DateRoutine = void (*)(const uint8_t* date, uint8_t* text, int16_t format);
using TimeRoutine = void (*)(int32_t seconds, uint8_t* text, int16_t format);
using TextRoutine = void (*)(uint8_t* text, const uint8_t* format);

/// Norvo as the tests play it. Making one makes it the process's current
/// host, to which the call-back routes. It is strict: a selector it does not
/// answer, a stale formatting-table token or a routine called with no host
/// fails the running test with a dump of the block.
///
/// Its own answers: 61 reads "H:MM:SS" or "H:MM" (Mac text at 310) into
/// seconds at 304; 47 writes the time formatter's text of the seconds at 304
/// in the format at 276 to 310; 531 gives the pivot at 272 and the century
/// at 276 (30 and 19 unless set); -164 gives the look index at 272 (2
/// unless set); -115 ('PATH' at 276) writes the preferences folder as a
/// zero-terminated path into the buffer whose token is at 280 and whose
/// size is at 284; -249 records the counted text whose token is at 272;
/// -505 writes the name numbered at 272 to 10 and fails for a number it
/// has no name for; 401 fills the plug-in's formatting table, named by the token
/// at 272, with tokens of its routines (entry 3 left 0).
/// Default formatters: dates "D/M/YYYY", times "H:MM:SS" (a format other
/// than 0 adds " [n]"), numbers append "[format]" and texts "{format}".
class StandInHost {
 public:
  /// Writes the host's answer into the block.
  using Answer = std::function<void(BlockView block)>;
  using DateFormatter =
      std::function<std::string(int16_t day, int16_t month, int16_t year, int32_t format)>;
  using TimeFormatter = std::function<std::string(int32_t seconds, int32_t format)>;
  using TextFormatter =
      std::function<std::string(const std::string& text, const std::string& format)>;

  /// Entries of the formatting table.
  enum FormatterEntry : int32_t {
    kPresentEntry = 0,
    kDateEntry = 1,
    kTimeEntry = 2,
    kUnusedEntry = 3,
    kNumberEntry = 4,
    kTextEntry = 5,
    kEntryCount = 6,
  };

  StandInHost();
  ~StandInHost();
  StandInHost(const StandInHost&) = delete;
  StandInHost& operator=(const StandInHost&) = delete;

  /// The host the call-back routes to, or null.
  static StandInHost* Current();

  /// Off: an unanswered selector only fails the call (error -1).
  void SetStrict(bool strict) { strict_ = strict; }
  bool IsStrict() const { return strict_; }

  const std::vector<HostCall>& Calls() const { return calls_; }
  /// The latest call; fails the test when there was none.
  const HostCall& LastCall() const;
  void ClearCalls() { calls_.clear(); }

  /// Answers the selector with this instead of the host's own answer; an
  /// empty answer removes the override.
  void Override(int32_t selector, Answer answer);
  /// Makes every call of the selector fail with the error (0: answer
  /// again). The other fields are then left as junk, as a failed call
  /// leaves them undefined.
  void FailSelector(int32_t selector, int16_t error);

  void SetYearPivot(int32_t pivot, int32_t century);
  /// The appearance index selector -164 answers; any number, so that tests
  /// can send one outside 0 to 4.
  void SetLookIndex(int32_t index) { lookIndex_ = index; }
  /// Off: selector 401 leaves the plug-in's table as it is.
  void SetFormattingTable(bool available) { formattingTable_ = available; }
  // An empty formatter restores the default.
  void SetDateFormatter(DateFormatter formatter) { dateFormatter_ = std::move(formatter); }
  void SetTimeFormatter(TimeFormatter formatter) { timeFormatter_ = std::move(formatter); }
  void SetNumberFormatter(TextFormatter formatter) { numberFormatter_ = std::move(formatter); }
  void SetTextFormatter(TextFormatter formatter) { textFormatter_ = std::move(formatter); }

  /// The path -115 answers, in the Windows set; C:\Norvo\Preferences\ unless set.
  void SetPreferencesFolder(std::string path) { preferencesFolder_ = std::move(path); }
  /// The texts of the alerts shown so far (-249), oldest first, in the Mac
  /// set.
  const std::vector<std::string>& Alerts() const { return alerts_; }
  void ClearAlerts() { alerts_.clear(); }
  /// The name -505 answers for the number (Mac set); no names unless set.
  void SetNameByNumber(int32_t number, std::string name) { names_[number] = std::move(name); }

  /// The host-kept resource file, which answers its family of selectors.
  HostResourceModel& Resources() { return resources_; }
  /// The plug-in areas of the host's forms.
  AreaDriver& Areas() { return areas_; }
  /// Process and interprocess variables.
  VariableModel& Variables() { return variables_; }
  /// Tables and their fields.
  TableModel& Tables() { return tables_; }
  /// Methods of the host's language.
  MethodModel& Methods() { return methods_; }
  /// The host's picture conversion.
  PictureService& Pictures() { return pictures_; }
  /// Watches of variables, fields and selections.
  WatchModel& Watches() { return watches_; }
  /// Expressions, their tokens and the language's names.
  LanguageModel& Language() { return language_; }
  /// The user interface, windows, folders and documents.
  InterfaceModel& Interface() { return interface_; }
  /// Processes, the baton and the simulated ticks.
  ProcessModel& Processes() { return processes_; }
  // --- form objects ---
  /// The host's forms, their open instances and their objects.
  FormObjectModel& Forms() { return forms_; }
  // --- form runs ---
  /// Form references, open forms and the runs of the plug-in's dialogs.
  FormRunModel& FormRuns() { return formRuns_; }
  // --- Host requests ---
  /// Field lists, sorts and reports (504, 13, 518, 519 to 530).
  RequestModel& Requests() { return requests_; }
  // --- Host text service ---
  /// The text service 184 names once a test installs it.
  TextServiceModel& TextService() { return textService_; }
  /// The language's routines, called through the entry point.
  RoutineDriver& Routines() { return routines_; }
  /// Calls the routine with its arguments in declared order (see
  /// RoutineDriver::Call).
  RoutineResult CallRoutine(int32_t number, const std::vector<RoutineArg>& args,
                            const std::optional<RoutineArg>& before = std::nullopt) {
    return routines_.Call(number, args, before);
  }

  // --- Start-up, as -56 tells it ------------------------------------------

  /// The word -56 answers at 276; 0x673 unless set.
  void SetHostVersion(uint32_t version) { hostVersion_ = version; }
  /// The words -56 answers at 266 and 272 (the host's flags); 0 unless set.
  void SetHostFlags(uint32_t at266, uint32_t at272);
  /// The texts -56 answers at 10 and 310 (Mac set); "Norvo" and "" unless set.
  void SetHostTexts(std::string first, std::string second);
  /// A resource of the host's own file (its data as stored, big-endian),
  /// written when the file is first needed. The file has the system
  /// variables' names as STR# 3 ("OK:boolean", "", "", "Document:text"),
  /// the date format names as STR# 73 ("Short", "Long", "Abbreviated",
  /// "Internal") and the time format names as STR# 148 ("HH:MM:SS",
  /// "HH:MM", "Hours and minutes", "Seconds"), unless a test adds its own.
  void AddHostFileResource(uint32_t type, int16_t id, std::string name,
                           std::vector<uint8_t> data);
  /// The plug-in-version resource of the host's file: "xVER" with the
  /// package's id, its first long as given.
  void SetPlugInVersionLimit(int16_t id, uint32_t version);
  /// Off: -56 answers no host file (reference -1).
  void SetHostFileAvailable(bool available) { hostFileAvailable_ = available; }
  /// The reference -56 answers at 304 (opened on first use); -1 without one.
  int16_t HostFileReference();
  /// What -334 answers when asked to open the extra file (0: none).
  void SetExtraFileReference(int16_t reference) { extraFile_ = reference; }
  /// The folder under which the host keeps its files, mapped as drive C:.
  const std::filesystem::path& Folder() const { return folder_; }
  /// The host's main window, which the porting layer's main-window record
  /// names while the host lives.
  uint32_t MainWindow() const { return mainWindowRecord_.window; }

  // --- Driving the plug-in ------------------------------------------------

  /// The plug-in's resource file, opened and made current, with the
  /// plug-in's swap procedure installed on it and on the host's file.
  void OpenPlugInFile(const std::string& path, tbport::SwapProc swap);
  /// Closes what OpenPlugInFile opened and makes the previous file current.
  void ClosePlugInFile();
  int16_t PlugInFileReference() const { return plugInFile_; }

  void SetEntryPoint(EntryPoint entry) { entry_ = entry; }
  /// The interface level of the start-up record; 0x600 unless set.
  void SetInterfaceLevel(int16_t level) { interfaceLevel_ = level; }
  /// A new start-up record naming the host's call-back.
  uint8_t* StartupRecord();
  /// The record as the plug-in left it after the latest start.
  const uint8_t* LastStartupRecord() const { return startupRecord_.data(); }
  /// Calls the entry point with the start-up record; true when the plug-in
  /// took the host (the slot is no longer empty).
  bool Start(int32_t selector = -1);
  /// Calls the entry point with a stop selector.
  void Stop(int32_t selector = -2);
  /// Calls the entry point with any selector and parameters; the result
  /// cell's value afterwards.
  int32_t Send(int32_t selector, void* parameters);
  /// Calls the entry point with a result cell of the caller's.
  void SendWithCell(int32_t selector, void* parameters, int32_t* cell);
  void*& Slot() { return slot_; }
  const std::vector<ModuleAnnouncement>& Announcements() const { return announcements_; }

  /// The token the host puts in an entry of the formatting table (0: none).
  /// Tokens live as long as the host.
  uint32_t EntryToken(int32_t entry) const;

  // Used by the call-back and the routines.
  void Receive(int32_t selector, uint8_t* block);
  std::string DateText(int16_t day, int16_t month, int16_t year, int32_t format) const;
  std::string TimeText(int32_t seconds, int32_t format) const;
  std::string NumberText(const std::string& text, const std::string& format) const;
  std::string FormattedText(const std::string& text, const std::string& format) const;

 private:
  void AnswerCall(int32_t selector, uint8_t* block);
  void Unexpected(int32_t selector, uint8_t* block, const std::string& why);
  void TextToTime(BlockView block);
  void TimeToText(BlockView block);
  void FillFormattingTable(int32_t selector, uint8_t* block);
  void WritePreferencesFolder(int32_t selector, uint8_t* block);
  void RecordAlert(int32_t selector, uint8_t* block);
  void NameByNumber(BlockView block);
  void AnswerHostStart(BlockView block);
  void AnswerModule(int32_t selector, uint8_t* block);
  void AnswerExtraFile(BlockView block);
  void MakeFolder();
  void MakeMainWindow();

  bool strict_ = true;
  std::vector<HostCall> calls_;
  std::map<int32_t, Answer> overrides_;
  std::map<int32_t, int16_t> failures_;
  int32_t pivot_ = 30;
  int32_t century_ = 19;
  int32_t lookIndex_ = 2;
  bool formattingTable_ = true;
  DateFormatter dateFormatter_;
  TimeFormatter timeFormatter_;
  TextFormatter numberFormatter_;
  TextFormatter textFormatter_;
  std::array<uint32_t, kEntryCount> entryTokens_{};
  std::string preferencesFolder_ = "C:\\Norvo\\Preferences\\";
  std::vector<std::string> alerts_;
  std::map<int32_t, std::string> names_;
  HostResourceModel resources_;
  AreaDriver areas_{*this};
  VariableModel variables_{*this};
  TableModel tables_{*this};
  MethodModel methods_{*this};
  PictureService pictures_{*this};
  WatchModel watches_{*this};
  LanguageModel language_{*this};
  InterfaceModel interface_{*this};
  // --- form objects ---
  FormObjectModel forms_{*this};
  // --- form runs ---
  FormRunModel formRuns_{*this};
  // --- Host requests ---
  RequestModel requests_{*this};
  // --- Host text service ---
  TextServiceModel textService_{*this};
  RoutineDriver routines_{*this};

  uint32_t hostVersion_ = 0x673;
  uint32_t hostFlags266_ = 0;
  uint32_t hostFlags272_ = 0;
  std::string firstHostText_ = "Norvo";
  std::string secondHostText_;
  std::vector<tbport::format::ResourceRecord> hostFileResources_;
  bool hostFileAvailable_ = true;
  int16_t hostFile_ = tbport::kNoResFile;
  int16_t extraFile_ = 0;
  std::filesystem::path folder_;
  tbport::MainWindowRecord mainWindowRecord_{};
  int16_t plugInFile_ = tbport::kNoResFile;
  int16_t previousFile_ = tbport::kNoResFile;
  tbport::SwapProc swap_ = nullptr;
  EntryPoint entry_ = nullptr;
  int16_t interfaceLevel_ = 0x600;
  std::array<uint8_t, kStartupRecordSize> startupRecord_{};
  uint32_t callBackToken_ = 0;
  void* slot_ = nullptr;
  int32_t result_ = 0;
  std::vector<ModuleAnnouncement> announcements_;
  // Last, so that its processes end before the models they call go.
  ProcessModel processes_{*this};
};

/// The call-back handed to the plug-in: routes every call to the current
/// host.
void CallBack(int32_t selector, VHostCallBlock* block);

}  // namespace standin
