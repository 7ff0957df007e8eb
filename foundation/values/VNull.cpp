/*
 * Every answer here is a constant or the stream's own status, so nothing passed in can give the
 * null value state.
 */
#include "foundation/values/VNull.h"

#include "foundation/streams/VStream.h"

int32_t VNull::ReadFrom(VStream&, int32_t) { return 0; }

int32_t VNull::WriteTo(VStream& stream, int32_t tag) {
  if (tag == kValueStreamTag) stream.PutLong(kNullKind);
  return stream.GetStatus();
}

VValue* VNull::Clone() { return new VNull(); }

void VNull::SetNull(bool, int32_t) {}

int32_t VNull::Compare(VValue&, bool, int32_t) { return kNotComparable; }
