#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VTextEditPane;

/// The host's text service: it examines the text of a text-edit pane and
/// selects and replaces words in it through the edit call-back. It is
/// called natively with the address of a command record and a 32-bit
/// parameter. Two conventions: range mode hands it the selected text at
/// once; line mode offers the text line by line in a 32-byte handle.
///
/// Addresses in the records travel as tokens: the context {bridge, pane}
/// for the time of a check, the edit call-back (permanent), the texts and
/// the range record for one call; the host's call-back as the start-up
/// record named it.
class VTextServiceBridge : public VStreamable {
 public:
  /// The service: (command record or null, handle number or token).
  using ServiceEntry = void (*)(uint8_t* command, uint32_t parameter);
  /// The edit call-back: the address of its record; answers 0.
  using EditCallBack = int32_t (*)(uint8_t* record);

  /// Command codes of the command record's i16.
  enum Command : int16_t {
    kProbeCommand = 0x5370,
    kRangeModeAnswer = 0x4F4B,
    kCheckLineCommand = 0x402,
    kEndLinesCommand = 0x41E,
  };
  /// The command record: the command, then a 32-bit 0.
  enum CommandField : int32_t { kCommandCode = 0, kCommandZero = 2, kCommandSize = 6 };
  /// The line parameter (a porting-layer handle).
  enum LineField : int32_t {
    kLineOffset = 0,
    kLineZero = 2,
    kLineSize = 4,
    kLineText = 6,
    kLineCallBack = 10,
    kLineOffered = 14,  // 1 until the service returns from the line
    kLineMark = 15,
    kLineContext = 16,
    kLineHostCallBack = 28,
    kLineParameterSize = 32,
  };
  /// The range parameter: seven 32-bit fields.
  enum RangeField : int32_t {
    kRangeContext = 0,
    kRangeCallBack = 4,
    kRangeStart = 8,
    kRangeText = 12,
    kRangeSize = 16,
    kRangeRecordSize = 28,
  };
  /// The edit call-back's record.
  enum EditField : int32_t {
    kEditOperation = 0,
    kEditStart = 2,
    kEditEnd = 6,
    kEditText = 10,
    kEditLength = 14,
    kEditContext = 18,
    kEditRecordSize = 22,
  };
  enum EditOperation : int16_t { kSelectOperation = 0, kReplaceOperation = 1 };
  /// What Check answers without a service.
  static constexpr int32_t kNoService = 700;

  /// Asks the host for the service (184) and probes it.
  VTextServiceBridge();
  ~VTextServiceBridge() override = default;
  VTextServiceBridge(const VTextServiceBridge&) = delete;
  VTextServiceBridge& operator=(const VTextServiceBridge&) = delete;

  bool IsAvailable() const { return entry_ != nullptr; }
  bool IsRangeMode() const { return rangeMode_; }
  /// Hands the characters from start to end to the service; 700 without
  /// one, else 0.
  int32_t Check(VTextEditPane& pane, int32_t start, int32_t end);
  void CallService(int16_t command, uint32_t parameter);
  /// CallService with the current resource file put back afterwards.
  void CallServiceInResourceFile(int16_t command, uint32_t parameter);

  /// Operation 0 selects start to end; 1 selects them and sets the pane's
  /// value from the text; others do nothing. Always 0.
  static int32_t EditCallback(uint8_t* record);
  /// The edit call-back's permanent token, registered on first need (the
  /// library registers it when it loads).
  static uint32_t GetCallBackToken();

 private:
  void CheckRange(VTextEditPane& pane, int32_t start, int32_t end, uint32_t context);
  void CheckLines(VTextEditPane& pane, int32_t start, int32_t end, uint32_t context);

  ServiceEntry entry_ = nullptr;
  bool rangeMode_ = false;
};
