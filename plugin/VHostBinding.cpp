/*
 * Finds the host table field that belongs to a plug-in area and judges whether a run of bytes is a
 * stored document of the binding. Binding clears the earlier result, turns away hopeless cases
 * before the host is asked, then searches the field names and lets the derived class's kind hooks
 * decide. The document check is independent of it and rests on the tag and version hooks alone.
 */
#include "plugin/VHostBinding.h"

#include <algorithm>
#include <cstdint>

#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VHandleString.h"
#include "host/HostFieldKinds.h"
#include "host/VHostBridge.h"

namespace {

// The framework's plain comparison: case-blind, wildcards as the host has them.
constexpr int32_t kPlainComparison = 0;
// A stored document starts with its tag and version.
constexpr int32_t kStoredHead = 8;

}  // namespace

void VHostBinding::BindToHostField(int16_t newTable, VString& areaName, bool interprocess) {
  table = newTable;
  field = 0;
  accepted = 0;
  if (table <= 0 || interprocess) return;
  if (!AcceptsFieldKind3() && !AcceptsFieldKind30()) return;

  VUniHandleString wanted;
  wanted.Append(areaName);
  wanted.AppendCString8("_", 1);
  // Field numbers are 16-bit; a host answering more fields names none past them.
  int32_t number = std::min<int32_t>(VHostBridge::CountFields(table, false), INT16_MAX);
  VUniHandleString name;
  for (; number > 0; --number) {
    VHostBridge::GetFieldName(name, table, static_cast<int16_t>(number), false);
    if (name.Compare(wanted, kPlainComparison) == 0) break;
  }
  if (number <= 0) return;
  // Set before the kind is judged, so a field of the right name but the wrong kind leaves field
  // above 0 with accepted at 0.
  field = static_cast<int16_t>(number);
  const int32_t kind = VHostBridge::GetFieldKind(table, field, false);
  const bool acceptable = (kind == host_field_kind::kPicture && AcceptsFieldKind3()) ||
                          (kind == host_field_kind::kBlob && AcceptsFieldKind30());
  accepted = acceptable ? 1 : 0;
}

bool VHostBinding::IsStoredDocument(const uint8_t* data, int32_t length) {
  if (data == nullptr || length < kStoredHead) return false;
  const uint32_t tag = LoadNative<uint32_t>(data);
  const uint32_t version = LoadNative<uint32_t>(data + sizeof(uint32_t));
  const uint32_t wantedTag = GetDataTag();
  const uint32_t highest = GetDataVersion();
  if (tag == wantedTag && version <= highest) return true;
  // Covers data written in the other byte order: version bytes 00 00 00 02 read as 0x02000000 on a
  // little-endian machine and swap back to 2. Tag and version must match in the same order; a mix
  // is refused.
  uint32_t reversedTag = tag;
  uint32_t reversedVersion = version;
  SwapBytes32(&reversedTag);
  SwapBytes32(&reversedVersion);
  return reversedTag == wantedTag && reversedVersion <= highest;
}
