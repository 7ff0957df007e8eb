#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

class StandInHost;

/// The host's text service as the stand-in plays it. Installed, its
/// function token is what 184 answers (through the interface model).
///
/// The plug-in calls it natively with a 6-byte command record {i16
/// command, i32 0} and a 32-bit parameter. The probe (0x5370) is answered
/// 0x4F4B in range mode and left alone in line mode. A line call (0x402)
/// gets the number of a 32-byte porting-layer handle: offset at 0, 0 at 2,
/// size at 4, text handle at 6, edit call-back token at 10, flags at 14
/// and 15, context token at 16, host call-back token at 28. A range call
/// has no command record and the token of a seven-field record: context,
/// call-back, start, text token, size, 0, 0. Every call is recorded, with
/// what the service decoded with its own code.
///
/// During each line or range call the service runs the edits a test
/// scripted, calling the plug-in's edit call-back natively with the
/// address of a record {i16 operation, i32 start at 2, i32 end at 6, text
/// token at 10, i32 length at 14, context token at 18}.
class TextServiceModel {
 public:
  static constexpr int16_t kProbe = 0x5370;
  static constexpr int16_t kRangeAnswer = 0x4F4B;
  static constexpr int16_t kCheckLine = 0x402;
  static constexpr int16_t kEndLines = 0x41E;

  /// An edit the service makes through the plug-in's call-back.
  struct Edit {
    int16_t operation = 0;
    int32_t start = 0;
    int32_t end = 0;
    std::string text;  // Mac characters, lent for the call
  };

  /// One call of the service.
  struct Call {
    bool hasCommand = false;
    int16_t command = 0;
    uint32_t parameter = 0;
    std::vector<uint8_t> line;   // a line call's 32 bytes as they arrived
    std::vector<uint8_t> range;  // a range call's 28 bytes
    std::string text;            // the line's or the range's text
    int16_t resourceFile = 0;    // the current resource file during the call
    std::vector<int32_t> answers;  // the edit call-back's answers
  };

  explicit TextServiceModel(StandInHost& host) : host_(host) {}
  ~TextServiceModel();
  TextServiceModel(const TextServiceModel&) = delete;
  TextServiceModel& operator=(const TextServiceModel&) = delete;

  /// Makes the service 184 answers; range mode or line mode.
  void Install(bool rangeMode);
  /// 184 answers none again.
  void Remove();
  /// The edits the next line or range call makes, in order.
  void ScriptEdits(std::vector<Edit> edits) { edits_ = std::move(edits); }
  /// During line calls the service makes this resource file current (0:
  /// leaves it), as a service that opens files of its own may.
  void SwitchResourceFile(int16_t file) { switchTo_ = file; }
  const std::vector<Call>& Calls() const { return calls_; }

  /// The entry the plug-in calls.
  static void Entry(uint8_t* command, uint32_t parameter);

 private:
  void Receive(uint8_t* command, uint32_t parameter);
  /// Runs the scripted edits through the call-back with the context.
  void RunEdits(Call& call, uint32_t callBack, uint32_t context);

  StandInHost& host_;
  uint32_t token_ = 0;
  bool rangeMode_ = false;
  std::vector<Edit> edits_;
  int16_t switchTo_ = 0;
  std::vector<Call> calls_;
};

}  // namespace standin
