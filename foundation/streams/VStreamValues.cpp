// The tagged value form of VStream: a 32-bit kind, then the value's data.

#include "foundation/streams/PictureValueMaker.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"

namespace {

constexpr int32_t kKindWidth = 4;

// The format code follows the kind; a code without a holder gives null,
// its data left unread. Without a maker no code has a holder.
VValue* NewPictureValue(VStream& stream) {
  const int32_t formatCode = stream.GetLong();
  const PictureValueMaker maker = GetPictureValueMaker();
  return maker ? maker(formatCode) : nullptr;
}

// A new empty value for the data that follows the kind, or null. Strings and
// pictures read a code of their own first.
VValue* NewValueForStream(VStream& stream, int32_t kind) {
  switch (kind) {
    case kNullKind: return new VNull();
    case kBooleanKind: return new VBoolean();
    case kShortKind: return new VShort();
    case kLongKind: return new VLong();
    case kRealKind: return new VReal();
    case kTimeKind: return new VTime();
    case kDateKind: return new VDate();
    case kLongLongKind: return new VLongLong();
    // Null for a storage kind outside 1 to 6.
    case kTextKind: return NewStringOfStorageKind(stream.GetLong());
    case kPictureKind: return NewPictureValue(stream);
    // The kinds 4, 9, 11 and the arrays have no stream form here.
    default: return nullptr;
  }
}

}  // namespace

VValue* VStream::GetValue() {
  if (!Passes(Gate::kNotPositive) || Aborted(kKindWidth)) return nullptr;
  const int32_t kind = GetLong();
  if (GetStatus() > kStreamOK) return nullptr;
  VValue* value = NewValueForStream(*this, kind);
  if (value == nullptr) return value;
  // A value with no memory for its data skips it and keeps the stream going;
  // the status is all the caller sees, so it must tell of the loss. A text
  // answers 100 as well for one longer than its room, which it skips with
  // the stream in step: that is no loss, so a text tells its own.
  bool lost = false;
  if (kind == kTextKind) {
    static_cast<VString*>(value)->ReadFromTellingLoss(*this, &lost);
  } else {
    lost = value->ReadFrom(*this, 0) == kStreamOutOfMemory;
  }
  if (lost && GetStatus() == kStreamOK) SetStatus(kStreamOutOfMemory);
  return value;
}

int32_t VStream::PutValue(VValue& value, bool withKind) {
  if (!Passes(Gate::kZero)) return GetStatus();
  // A value without a stream form writes nothing, not even its kind: answering
  // the status (0) would let the writer carry on and leave a reader to take
  // the next record's bytes for a kind.
  const int32_t answer = value.WriteTo(*this, withKind ? kValueStreamTag : 0);
  if (answer != 0) return answer;
  return GetStatus();
}

void VStream::operator>>(VValue*& value) {
  VValue* read = GetValue();
  // Only a failure with nothing made leaves the target alone; a kind that
  // makes no value stores null, and a made value always passes to the caller.
  if (read == nullptr && GetStatus() > kStreamOK) return;
  value = read;
}
