#include "testing/host/TableModel.h"

#include <algorithm>
#include <string>

#include "platform/tbport/Memory.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// Fields of the block the field selectors use.
enum FieldOffset : int32_t {
  kTable = 0,
  kField = 2,
  kKind = 272,
  kReal = 288,
  kDay = 298,
  kMonth = 300,
  kYear = 302,
  kLong = 304,
  kShort = 308,
  kString = 310,
  kLength = 392,
  kDataHandle = 394,
};

constexpr int32_t kStringMax = 80;
constexpr int16_t kWholeHandle = -1;
constexpr int32_t kLongestLength = 32767;

bool KeepsHandle(HostKind kind) {
  return kind == HostKind::kText || kind == HostKind::kFieldPicture || kind == HostKind::kPicture ||
         kind == HostKind::kBlob;
}

// The bytes a length at 392 gives of the handle: -1 all of them, another
// negative length none, never more than the handle holds.
int32_t LengthIn(int16_t length, uint32_t handle) {
  const int32_t size = handle ? tbport::GetHandleSize(handle) : 0;
  if (length == kWholeHandle) return size;
  return std::clamp<int32_t>(length, 0, size);
}

}  // namespace

TableModel::~TableModel() {
  for (auto& [key, field] : fields_)
    if (field.handle) tbport::DisposeHandle(field.handle);
}

void TableModel::AddField(int16_t table, int16_t field, HostKind kind) {
  FieldData& data = fields_[{table, field}];
  TakeHandle(data, 0, 0);
  data = FieldData();
  data.kind = kind;
  data.value.kind = kind;
}

void TableModel::SetField(int16_t table, int16_t field, const HostValue& value) {
  FieldData& data = fields_[{table, field}];
  if (!KeepsHandle(data.kind)) {
    data.value = value;
    data.value.kind = data.kind;
    return;
  }
  const bool text = data.kind == HostKind::kText;
  const size_t count = text ? value.text.size() : value.bytes.size();
  const void* bytes = text ? static_cast<const void*>(value.text.data()) : value.bytes.data();
  TakeHandle(data, count ? NewHandleWith(bytes, count) : 0, static_cast<int32_t>(count));
}

HostValue TableModel::Field(int16_t table, int16_t field) const {
  auto found = fields_.find({table, field});
  if (found == fields_.end()) return HostValue();
  const FieldData& data = found->second;
  if (!KeepsHandle(data.kind)) return data.value;
  HostValue value;
  value.kind = data.kind;
  if (data.handle) {
    const auto* bytes = static_cast<const uint8_t*>(tbport::HLock(data.handle));
    const int32_t count = std::min(data.length, tbport::GetHandleSize(data.handle));
    if (bytes && data.kind == HostKind::kText) value.text.assign(bytes, bytes + count);
    if (bytes && data.kind != HostKind::kText) value.bytes.assign(bytes, bytes + count);
    tbport::HUnlock(data.handle);
  }
  return value;
}

uint32_t TableModel::FieldHandle(int16_t table, int16_t field) const {
  auto found = fields_.find({table, field});
  return found == fields_.end() ? 0 : found->second.handle;
}

void TableModel::TakeHandle(FieldData& field, uint32_t handle, int32_t length) {
  if (field.handle && field.handle != handle) tbport::DisposeHandle(field.handle);
  field.handle = handle;
  field.length = length;
}

TableModel::FieldData* TableModel::Find(BlockView block) {
  auto found = fields_.find({block.I16(kTable), block.I16(kField)});
  if (found == fields_.end()) {
    block.SetI16(kErrorOffset, kHostFailed);
    return nullptr;
  }
  return &found->second;
}

bool TableModel::Answer(int32_t selector, BlockView block) {
  if (selector != kFieldInfo && selector != kReadField && selector != kWriteField) return false;
  FieldData* field = Find(block);
  if (!field) return true;
  switch (selector) {
    case kFieldInfo: block.SetI32(kKind, static_cast<int32_t>(field->kind)); return true;
    case kReadField: Read(block, *field); return true;
    default: Write(block, *field); return true;
  }
}

void TableModel::Read(BlockView block, const FieldData& field) const {
  block.SetI32(kKind, static_cast<int32_t>(field.kind));
  const HostValue& value = field.value;
  switch (field.kind) {
    case HostKind::kString:
    case HostKind::kPascalString: block.SetText(kString, value.text, kStringMax); return;
    case HostKind::kReal:
      WriteReal(block.Bytes() + kReal, value.real);
      return;
    case HostKind::kDate:
      block.SetI16(kDay, value.date.day);
      block.SetI16(kMonth, value.date.month);
      block.SetI16(kYear, value.date.year);
      return;
    case HostKind::kBoolean: block.SetI16(kShort, value.number != 0 ? 1 : 0); return;
    case HostKind::kShort: block.SetI16(kShort, static_cast<int16_t>(value.number)); return;
    case HostKind::kLong:
    case HostKind::kTime: block.SetI32(kLong, value.number); return;
    default:
      if (!KeepsHandle(field.kind)) return;
      block.SetI16(kLength, field.length > kLongestLength ? kWholeHandle
                                                          : static_cast<int16_t>(field.length));
      block.SetU32(kDataHandle, field.handle);
  }
}

void TableModel::Write(BlockView block, FieldData& field) {
  HostValue& value = field.value;
  switch (field.kind) {
    case HostKind::kString:
    case HostKind::kPascalString: {
      std::string text = block.Text(kString);
      if (text.size() > static_cast<size_t>(kStringMax)) text.resize(kStringMax);
      value.text = text;
      return;
    }
    case HostKind::kReal:
      value.real = ReadReal(block.Bytes() + kReal);
      return;
    case HostKind::kDate:
      value.date = {block.I16(kDay), block.I16(kMonth), block.I16(kYear)};
      return;
    case HostKind::kBoolean: value.number = block.U8(kShort) != 0 ? 1 : 0; return;
    case HostKind::kShort: value.number = block.I16(kShort); return;
    case HostKind::kLong:
    case HostKind::kTime: value.number = block.I32(kLong); return;
    default: {
      if (!KeepsHandle(field.kind)) return;
      const uint32_t handle = block.U32(kDataHandle);
      TakeHandle(field, handle, LengthIn(block.I16(kLength), handle));
    }
  }
}

}  // namespace standin
