// The 'XPRI' print record inside documents: read by the stream constructors
// of the portable record and of the Windows record (on the A4 printer) in
// either byte order, written back, and the stream's next long read, where
// the record left it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "platform/win32/Printers.h"
#include "services/VPrintRecord.h"
#include "services/VWinPrintRecord.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

template <typename Record>
void ReadAndWriteBack(const std::vector<uint8_t>& bytes, int16_t order) {
  VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  in.SetByteOrders(order, kLittleEndian);
  {
    Record record(&in);
    VMemoryHandle written = 0;
    VHandleStream out(&written);
    out.OpenForWriting();
    out.SetByteOrders(kLittleEndian, order);
    record.Write(&out, 0);
    out.CloseWriting(true);
    gMemoryManager->DisposeHandle(written);
  }
  in.GetLong();
  in.CloseReading();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  w32::hooks::AddPrinter(w32::hooks::A4Printer());
  w32::hooks::SetDefaultPrinter("A4 Printer");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_print_record");
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const std::vector<uint8_t> bytes = input.TakeRest();
  const int16_t order = (setup & 1) ? kLittleEndian : kBigEndian;
  ReadAndWriteBack<VPrintRecord>(bytes, order);
  ReadAndWriteBack<VWinPrintRecord>(bytes, order);
  return 0;
}
