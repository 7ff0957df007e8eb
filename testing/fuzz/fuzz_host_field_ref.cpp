// The stored form of a reference to a host field or expression ('5OBJ',
// the older '4OBJ', either byte order), read by VHostFieldRef::ReadFrom over
// the stand-in host: the tokens go to the host to be turned and named. What
// was read is evaluated, formatted, named by its format numbers and written
// back, and the copy written is read again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "host/VHostFieldRef.h"
#include "testing/HostSession.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/host/StandInHost.h"

namespace {

// A field the record can name, so that titles and values come from the host.
constexpr int16_t kTable = 3;
constexpr int16_t kField = 7;

// The first byte of the input: how the record is read.
enum Setup : uint8_t {
  kBigEndianStream = 0x01,  // the stream starts big-endian
  kOverExisting = 0x02,     // read into a reference that already holds tokens
  kEvaluate = 0x04,         // ask the host for the value and format it
};

/// The stand-in host with its bridge, made once for the process: the host
/// answers what it does not know with an error instead of failing a test.
standin::StandInHost& Host() {
  static standin::StandInHost* host = [] {
    static standin::StandInHost made;
    made.SetStrict(false);
    made.Tables().AddTable(kTable, "Orders");
    made.Tables().AddField(kTable, kField, standin::HostKind::kReal, "Total");
    static HostSession session(made);
    // The host file's lists of format names stay loaded once read: read
    // them here, so that no input is charged with them.
    VHostFieldRef warm(kTable, kField, false);
    warm.SetDateFormat(1);
    warm.SetTimeFormat(1);
    VUniStr255 name;
    warm.GetDateFormatName(name);
    warm.GetTimeFormatName(name);
    made.ClearCalls();
    return &made;
  }();
  return *host;
}

void Use(VHostFieldRef& reference, bool evaluate) {
  VUniStr255 text;
  reference.GetTitle(text);
  reference.GetFormat(text);
  reference.GetDateFormatName(text);
  reference.GetTimeFormatName(text);
  if (evaluate) std::unique_ptr<VValue> value(reference.Evaluate());

  // Written back and read again: the writer sees whatever the reader let
  // through.
  const VMemoryHandle saved = reference.SaveToNewHandle();
  if (saved == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(gMemoryManager->LockHandle(saved));
  VHostFieldRef again(bytes, static_cast<int32_t>(gMemoryManager->GetHandleSize(saved)));
  gMemoryManager->UnlockHandle(saved);
  gMemoryManager->DisposeHandle(saved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  Host();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_host_field_ref");
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    const std::vector<uint8_t> record = input.TakeRest();

    VMemoryStream stream(record.data(), static_cast<int32_t>(record.size()));
    if (stream.OpenForReading() == kStreamOK) {
      if (setup & kBigEndianStream) stream.SetByteOrders(kByteOrderBig, kByteOrderKeep);
      std::unique_ptr<VHostFieldRef> reference;
      if (setup & kOverExisting) {
        VUniStr255 expression;
        expression.SetFromWinCString("1+2");
        reference = std::make_unique<VHostFieldRef>(expression);
        reference->ReadFrom(stream, 0);
      } else {
        reference = std::make_unique<VHostFieldRef>(stream);
      }
      stream.CloseReading();
      Use(*reference, (setup & kEvaluate) != 0);
    }
  }
  // The host keeps a log of every call: it must not grow over the run.
  Host().ClearCalls();
  return 0;
}
