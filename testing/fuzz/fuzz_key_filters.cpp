// Key filters and entry masks between typed bytes and the text panes: a
// mask of any bytes, or one of the number and character filters, on a
// text-edit pane or a text field, is given a value, then typed bytes
// (a lead byte of code page 932 waiting for its trail byte, as windows
// deliver them), the keys that move and delete, selections and clicks, and
// its value is read back. Code page 1252, or 932 with the Japanese tables.
//
// Input: u8 setup, u8 mask length, the mask, u8 value length, the value,
// then one step after another: a byte from 0x20 up is typed; below it
//   0x00-0x0E  a key of kKeys, 0x10-0x1E the same with Shift
//   0x0F s e   the selection (s, e) set directly
//   0x1F o     a click at the text's offset o
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/text/VTextEncoding.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/TextEditModule.h"
#include "panes/VEditField.h"
#include "panes/VEntryMaskFilter.h"
#include "panes/VEventState.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VTextEditPane.h"
#include "panes/VTextField.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/TextEdit.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Time.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/panes/PaneHarness.h"

namespace {

using pane_testing::PaneHarness;

enum Setup : uint8_t {
  kDoubleByte = 0x01,  // code page 932 and the Japanese tables
  kTextField = 0x02,   // a text field, else a text-edit pane
  kFilterShift = 2,    // bits 2-4: a FilterKind
};

enum FilterKind : uint8_t {
  kMask = 0,  // 0 to 2: entry masks, the case that reads most
  kCharRange = 3,
  kSignedInteger = 4,
  kInteger = 5,
  kSignedNumber = 6,
  kNumber = 7,
};

enum Step : uint8_t {
  kShiftStep = 0x10,
  kSelectStep = 0x0F,
  kClickStep = 0x1F,
  kFirstTypedByte = 0x20,
};

constexpr int16_t kKeys[] = {
    kKeyCodeLeftArrow, kKeyCodeRightArrow, kKeyCodeUpArrow,  kKeyCodeDownArrow, kKeyCodeBackspace,
    kKeyCodeForwardDelete, kKeyCodeTab,   kKeyCodeReturn,   kKeyCodeEnter,     kKeyCodeHome,
    kKeyCodeEnd,       kKeyCodePageUp,    kKeyCodePageDown, kKeyCodeEscape,    kKeyCodeF1,
};
static_assert(std::size(kKeys) == kSelectStep);

// The steps of one input: more add nothing the first few hundred do not.
constexpr int32_t kMostSteps = 256;
constexpr int32_t kJapanese = 1041;
constexpr size_t kLongestPath = 255;

/// The pane world, made once for the process: a window, the environment
/// and the test resources, and the Japanese tables for code page 932.
struct World {
  PaneHarness harness;
  VTextEncoding japanese;

  World() {
    const std::string path = SHEETPACK_ENCODING_FIXTURES;
    uint8_t name[kLongestPath + 1] = {};
    name[0] = static_cast<uint8_t>(std::min(path.size(), kLongestPath));
    std::memcpy(name + 1, path.data(), name[0]);
    const int16_t current = tbport::CurResFile();
    const int16_t fixtures = tbport::OpenResFile(name);
    if (fixtures == tbport::kNoResFile) {
      std::fprintf(stderr, "fuzz_key_filters: cannot open %s\n", path.c_str());
      std::exit(EXIT_FAILURE);
    }
    tbport::InstallSwapProc(fixtures, SwapRsrcProc);
    japanese.LoadTables(kJapanese);
    tbport::CloseResFile(fixtures);
    tbport::UseResFile(current);
  }
};

World* gWorld = nullptr;

void EndWorld() {
  delete gWorld;
  gWorld = nullptr;
}

/// The code page and tables of one input, put back after it.
class CodePageScope {
 public:
  explicit CodePageScope(bool doubleByte) : saved_(gTextEncoding), doubleByte_(doubleByte) {
    if (!doubleByte_) return;
    gTextEncoding = &gWorld->japanese;
    w32::hooks::SetDoubleByteCodePage(true);
  }
  ~CodePageScope() {
    if (!doubleByte_) return;
    w32::hooks::SetDoubleByteCodePage(false);
    gTextEncoding = saved_;
  }
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;

 private:
  VTextEncoding* saved_;
  bool doubleByte_;
};

VMacHandleString Bytes(const std::vector<uint8_t>& bytes) {
  VMacHandleString text;
  text.SetFromChars8(bytes.data(), 0, static_cast<int32_t>(bytes.size()), kMacCharset);
  return text;
}

VKeyFilter* NewFilter(uint8_t kind, fuzzing::InputCursor& input) {
  switch (kind) {
    case kCharRange: {
      const auto lowest = static_cast<char16_t>(input.TakeBE16());
      return new VCharRangeFilter(lowest, static_cast<char16_t>(input.TakeBE16()));
    }
    case kSignedInteger:
      return VEditField::NewFilterOfKind(kEditFilterSignedInteger);
    case kInteger:
      return VEditField::NewFilterOfKind(kEditFilterInteger);
    case kSignedNumber:
      return VEditField::NewFilterOfKind(kEditFilterSignedNumber);
    case kNumber:
      return VEditField::NewFilterOfKind(kEditFilterNumber);
    default: {
      VMacHandleString mask = Bytes(input.TakeBytes(input.TakeByte()));
      return new VEntryMaskFilter(mask);
    }
  }
}

/// The text-edit pane or the text field under test, with its filter; the
/// calls the steps need, made as the pane's owner makes them.
class Target {
 public:
  Target(bool field, VKeyFilter* filter) {
    pane_testing::TestWindowPane& window = gWorld->harness.Window();
    if (field) {
      const VRectShape frame(20, 30, 120, 16);
      field_ = new VTextFieldPane(&window, &frame);
      field_->SetKeyFilter(filter, true);
      field_->TakeFocus();
    } else {
      pane_ = new VTextEditPane(&window, true, false, true);
      pane_->MoveTo(20, 20, kRedrawNone);
      pane_->SetSize(120, 40, kRedrawNone);
      pane_->SetKeyFilter(filter);
      pane_->RequestFocus();
    }
  }
  ~Target() {
    delete field_;
    delete pane_;
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  void SetValue(VString& value) {
    if (field_) {
      field_->SetValue(value);
    } else {
      pane_->SetValue(value, true);
    }
  }
  void GetValue(VString& value) {
    if (field_) {
      field_->GetValue(value);
    } else {
      pane_->GetValue(value, false);
    }
  }
  void Key(VKeyStroke& stroke) {
    if (field_) {
      field_->KeyDown(stroke);
    } else {
      pane_->KeyDown(stroke);
    }
  }
  void Select(int32_t start, int32_t end) {
    if (field_) {
      field_->SetSelection(start, end);
    } else {
      pane_->SetSelection(start, end);
    }
  }
  /// A click that the record alone would end with the caret at offset.
  void ClickAt(int32_t offset) {
    VPane& pane = field_ ? static_cast<VPane&>(*field_) : static_cast<VPane&>(*pane_);
    const tbport::ToolboxTextEdit record = field_ ? field_->GetTextRecord() : pane_->GetRecord();
    const ToolboxPoint point = tbport::GetPoint(record, offset);
    int32_t ox = 0;
    int32_t oy = 0;
    pane.GetOrigin(&ox, &oy);
    VEventState event = gWorld->harness.PressAt(pane, point.h - ox, point.v - oy - 2);
    pane.MouseDown(event);
  }

 private:
  VTextFieldPane* field_ = nullptr;
  VTextEditPane* pane_ = nullptr;
};

/// A byte typed as windows deliver it: a key-down event of its own.
void TypeByte(Target& target, VKeyStroke& stroke, uint8_t byte) {
  tbport::ToolboxEventRecord record;
  record.SetWhat(tbport::kKeyDownEvent);
  record.SetMessage(byte);
  record.SetModifiers(0);
  if (stroke.SetFromKeyEvent(record)) target.Key(stroke);
}

void RunSteps(Target& target, fuzzing::InputCursor& input) {
  // One stroke for the input, as a window keeps one for its keys.
  VKeyStroke typed;
  for (int32_t count = 0; count < kMostSteps && input.Remaining() > 0; ++count) {
    const uint8_t step = input.TakeByte();
    if (step >= kFirstTypedByte) {
      TypeByte(target, typed, step);
    } else if (step == kSelectStep) {
      const uint8_t start = input.TakeByte();
      target.Select(start, input.TakeByte());
    } else if (step == kClickStep) {
      target.ClickAt(input.TakeByte());
    } else {
      VKeyStroke key(0, kKeys[step & 0x0F], false, false, (step & kShiftStep) != 0);
      target.Key(key);
    }
  }
}

/// One input, from the setup byte to the value read back.
void Run(const uint8_t* data, size_t size) {
  const bool hadWorld = gTextEditSharedWorld != 0;
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    const CodePageScope codePage((setup & kDoubleByte) != 0);
    // Each input starts from the same clock and an idle mouse.
    w32::hooks::SetTickCount(0);
    gWorld->harness.input.SetState({});

    VKeyFilter* filter = NewFilter((setup >> kFilterShift) & 0x07, input);
    Target target((setup & kTextField) != 0, filter);
    VMacHandleString value = Bytes(input.TakeBytes(input.TakeByte()));
    target.SetValue(value);
    RunSteps(target, input);
    VMacHandleString after;
    target.GetValue(after);
  }
  // The pane made the shared world: it goes with the input. The window's
  // log of messages must not grow over the run.
  if (!hadWorld) TextEditModuleTeardown();
  std::vector<pane_testing::LoggedMessage>().swap(gWorld->harness.Window().messages);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  gWorld = new World();
  // The stand-ins make some tables of their own on first use, and those go
  // at exit before anything registered earlier; the window's port keeps
  // the stacks its first draws grew. The world's first inputs make them,
  // so that the world goes first and no input is charged with them.
  for (const uint8_t setup : {0x00, 0x03, 0x10, 0x12}) {
    const uint8_t warm[] = {setup, 0,    1,    '1',  '2',  0x00, 0x11, 0x0F, 0,    1,    0x1F,
                            1,     0x82, 0xA0, 0x04, 0x05, 0x07, 0x07, 0x07, 0x0B, 0x0C, 0x02,
                            0x03,  0x09, 0x0A, '3',  0x08, 0x06};
    Run(warm, sizeof warm);
  }
  std::atexit(EndWorld);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_key_filters");
  Run(data, size);
  return 0;
}
