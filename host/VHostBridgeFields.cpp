#include "host/VHostBridge.h"

#include <algorithm>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VBlobValue.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostBridgeValuesPrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VHostValue.h"
#include "services/pictures/VPictureData.h"

namespace {

double GetReal(const VHostCallBlock& block) {
  double value = 0.0;
  block.GetBytes(VHostCallBlock::kReal, &value, sizeof value);
  return value;
}

// The date at 298 is laid out as a date element of a host array.
constexpr int32_t kDateAt = VHostCallBlock::kDate;

VDateRecord GetDate(const VHostCallBlock& block) {
  return {block.GetI16(kDateAt + VHostValue::kDateElementDay),
          block.GetI16(kDateAt + VHostValue::kDateElementMonth),
          block.GetI16(kDateAt + VHostValue::kDateElementYear)};
}

void PutDate(VHostCallBlock& block, VValue& value) {
  VDateRecord date;
  value.GetDate(date, -1);
  block.SetI16(kDateAt + VHostValue::kDateElementDay, date.day);
  block.SetI16(kDateAt + VHostValue::kDateElementMonth, date.month);
  block.SetI16(kDateAt + VHostValue::kDateElementYear, date.year);
}

// How many bytes of the data handle the length at 392 gives: -1 the whole
// handle, any other negative length none, never past the handle's end.
int32_t FieldDataLength(const VHostCallBlock& block, int32_t handleSize) {
  const int16_t length = block.GetI16(VHostCallBlock::kHandleLength);
  if (length == kWholeHandle) return handleSize;
  return std::clamp<int32_t>(length, 0, handleSize);
}

ToolboxHandle FieldDataHandle(const VHostCallBlock& block) {
  return block.GetU32(VHostCallBlock::kTextHandle);
}

VValue* NewTextFromField(const VHostCallBlock& block) {
  auto* text = new VUniHandleString();
  LockedHostHandle data(FieldDataHandle(block));
  const int32_t count = FieldDataLength(block, data.Size());
  if (count > 0) text->SetFromChars8(data.Data(), 0, count, kMacCharset);
  return text;
}

VValue* NewPictureFromField(const VHostCallBlock& block) {
  const ToolboxHandle handle = FieldDataHandle(block);
  const int16_t length = block.GetI16(VHostCallBlock::kHandleLength);
  if (!handle || (length <= 0 && length != kWholeHandle)) return nullptr;
  return NewPictureFromHostHandle(handle);
}

VValue* NewBlobFromField(const VHostCallBlock& block) {
  LockedHostHandle data(FieldDataHandle(block));
  return new VBlobValue(data.Data(), FieldDataLength(block, data.Size()));
}

// A picture field takes a picture value's data with 6 zero bytes after it,
// and any data value as no picture. The handle is the host's once it takes
// the value.
void PutPicture(VHostCallBlock& block, VValue& value) {
  auto* picture = dynamic_cast<VPictureData*>(&value);
  const ToolboxHandle handle = picture ? VHostBridge::ValueToHandleWithTrailer(*picture, true) : 0;
  const int32_t size = handle ? tbport::GetHandleSize(handle) : 0;
  PutFieldDataLength(block, size);
  block.SetU32(VHostCallBlock::kTextHandle, handle);
}

// The value in the block by the field's kind; false for a value or a kind
// the field cannot take.
bool PutFieldValue(VHostCallBlock& block, VValue& value, int32_t kind) {
  // A picture is no data value, yet it is what a picture field takes. Any
  // other value that is no data (a null) is refused: it must not erase the
  // host's picture.
  const bool pictureIntoPicture =
      kind == kHostFieldPictureKind && dynamic_cast<VPictureData*>(&value) != nullptr;
  if (!value.IsData() && !pictureIntoPicture) return false;
  switch (kind) {
    case kHostFieldPictureKind: PutPicture(block, value); return true;
    case kHostStringKind: {
      VUniHandleString text;
      value.GetText(text, nullptr, -1);
      uint8_t mac[VHostCallBlock::kSecondTextMax];
      const int32_t count = text.GetChars8(mac, VHostCallBlock::kSecondTextMax, kMacCharset);
      block.SetPascal(VHostCallBlock::kSecondText, mac, count, VHostCallBlock::kSecondTextMax);
      return true;
    }
    case kHostTextKind: {
      // 392 and 394 form a text slot: the count of the characters in the
      // handle, then the handle.
      VUniHandleString text;
      value.GetText(text, nullptr, -1);
      VHostBridge::TextToHostText(text, block.Bytes() + VHostCallBlock::kHandleLength);
      return true;
    }
    case kHostRealKind: {
      const double real = value.GetReal(-1);
      block.SetBytes(VHostCallBlock::kReal, &real, sizeof real);
      return true;
    }
    case kHostDateKind: PutDate(block, value); return true;
    case kHostBooleanKind:
      block.SetI16(VHostCallBlock::kShortValue, value.GetBoolean(-1) ? 1 : 0);
      return true;
    case kHostShortKind: block.SetI16(VHostCallBlock::kShortValue, value.GetShort(-1)); return true;
    case kHostLongKind: block.SetI32(VHostCallBlock::kFifthLong, value.GetLong(-1)); return true;
    case kHostTimeKind: block.SetI32(VHostCallBlock::kFifthLong, value.GetTime(-1)); return true;
    default: return false;
  }
}

}  // namespace

int32_t VHostBridge::GetFieldKind(int16_t table, int16_t field, bool numbering) {
  VHostCallBlock block;
  PutField(block, table, field, numbering);
  block.SetI32(VHostCallBlock::kFirstLong, 0);
  Call(kFieldInfoSelector, &block);
  if (block.Failed()) return -1;
  return block.GetI16(VHostCallBlock::kFirstLong);
}

VValue* VHostBridge::NewValueFromField(int16_t table, int16_t field, bool numbering) {
  VHostCallBlock block;
  PutField(block, table, field, numbering);
  block.SetI32(VHostCallBlock::kFirstLong, 0);
  Call(kReadFieldSelector, &block);
  if (block.Failed()) return nullptr;
  // The field's data handle stays the host's: everything is copied.
  switch (block.GetI16(VHostCallBlock::kFirstLong)) {
    case kHostStringKind:
    case kHostPascalStringKind: {
      uint8_t mac[VHostCallBlock::kSecondTextMax];
      const int32_t count =
          block.GetPascal(VHostCallBlock::kSecondText, mac, VHostCallBlock::kSecondTextMax);
      auto* text = new VUniStr255();
      text->SetFromChars8(mac, 0, count, kMacCharset);
      return text;
    }
    case kHostRealKind: return new VReal(GetReal(block));
    case kHostTextKind: return NewTextFromField(block);
    case kHostFieldPictureKind: return NewPictureFromField(block);
    case kHostDateKind: return new VDate(GetDate(block));
    case kHostBooleanKind: return new VBoolean(block.Bytes()[VHostCallBlock::kShortValue]);
    case kHostShortKind: return new VShort(block.GetI16(VHostCallBlock::kShortValue));
    case kHostLongKind: return new VLong(block.GetI32(VHostCallBlock::kFifthLong));
    case kHostTimeKind: return new VTime(block.GetI32(VHostCallBlock::kFifthLong));
    case kHostBlobKind: return NewBlobFromField(block);
    default: return nullptr;
  }
}

bool VHostBridge::WriteField(VValue& value, int16_t table, int16_t field, bool numbering) {
  const int32_t kind = GetFieldKind(table, field, numbering);
  VHostCallBlock block;
  if (!PutFieldValue(block, value, kind)) return false;
  PutField(block, table, field, numbering);
  const ToolboxHandle data = FieldDataHandle(block);
  Call(kWriteFieldSelector, &block);
  if (!block.Failed()) return true;
  // The host takes the data handle only with the value.
  if (data) tbport::DisposeHandle(data);
  return false;
}
