#include "foundation/memory/VStreamable.h"

#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"

namespace {

// The object's own answer wins; when it had nothing to say, the close tells
// whether the stream itself went wrong.
int32_t Combine(int32_t transfer, int32_t close) { return transfer != kStreamOK ? transfer : close; }

}  // namespace

int32_t VStreamable::LoadFromHandle(VMemoryHandle handle, int32_t tag) {
  // The stream would make an empty handle of its own that nobody gets back.
  if (handle == 0) return kStreamCannotLock;
  VHandleStream stream(&handle);
  const int32_t opened = stream.OpenForReading();
  if (opened != kStreamOK) return opened;
  const int32_t read = ReadFrom(stream, tag);
  return Combine(read, stream.CloseReading());
}

int32_t VStreamable::SaveToHandle(VMemoryHandle* handle, int32_t tag) {
  VHandleStream stream(handle);
  const int32_t opened = stream.OpenForWriting();
  if (opened != kStreamOK) return opened;
  const int32_t written = WriteTo(stream, tag);
  return Combine(written, stream.CloseWriting(true));
}

int32_t VStreamable::LoadFromBuffer(const void* data, int32_t length, int32_t tag) {
  VMemoryStream stream(data, length);
  const int32_t opened = stream.OpenForReading();
  if (opened != kStreamOK) return opened;
  const int32_t read = ReadFrom(stream, tag);
  return Combine(read, stream.CloseReading());
}
