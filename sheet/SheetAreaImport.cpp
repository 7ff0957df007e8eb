#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/arrays/VValueArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/values/VValue.h"
#include "host/VFieldListRequest.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "sheet/SheetArea.h"

namespace {

// The exchange texts; the item tells that a field's values cannot be
// imported.
constexpr int16_t kExchangeTexts = 12269;
constexpr int16_t kFieldNotImported = 18;

}  // namespace

void SheetArea::ImportSelectedRecords(int16_t table, const std::vector<int16_t>& fields,
                                      const std::vector<int16_t>& fieldTables) {
  const int32_t recordCount = VHostBridge::CountSelectedRecords(table);
  if (recordCount <= 0) return;
  const size_t fieldCount = std::min(fields.size(), fieldTables.size());
  VFieldListRequest request(table);
  for (size_t i = 0; i < fieldCount; ++i) request.AddField(fieldTables[i], fields[i]);
  const VMemoryHandle results = request.Send(1, recordCount);

  int32_t column = CurrentColumn();
  int32_t row = CurrentRow();
  // Without a current cell the columns fill from the sheet's corner.
  if (column < 1 || row < 1) {
    column = 1;
    row = 1;
  }
  for (int32_t i = 1; results != 0 && i <= request.GetCount(); ++i) {
    // A whole record: the kind the host gives may be one whose payload
    // reaches past an array's twelve bytes.
    uint8_t record[VHostValue::kSize] = {};
    int16_t kind = 0;
    VFieldListRequest::GetResult(results, i, &kind, record);
    // The results keep their handles; FreeResults frees them once.
    std::unique_ptr<VValue> value(VHostBridge::NewValueFromHost(record, false));
    auto* array = dynamic_cast<VValueArray*>(value.get());
    if (array == nullptr) {
      VHostBridge::AlertResourceString(GetPlugInResourceFile(), kExchangeTexts,
                                       kFieldNotImported);
      continue;
    }
    const int64_t target = int64_t{column} + i - 1;
    if (target > ColumnCount()) continue;
    FillRange(static_cast<int32_t>(target), row, *array, false, false, true);
  }
  VFieldListRequest::FreeResults(results);
  SetModified();
}
