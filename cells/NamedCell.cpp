#include "cells/NamedCell.h"

#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"

NamedCell::NamedCell(int32_t column, int32_t row, VString& name) : column_(column), row_(row) {
  name_.Assign(name);
}

namespace {

// What the string's reader answers for an empty text, which is a name like
// any other here.
constexpr int32_t kEmptyTextRead = -3;

}  // namespace

NamedCell::NamedCell(VStream& stream) {
  column_ = stream.GetLong();
  row_ = stream.GetLong();
  const int32_t answer = name_.ReadFrom(stream, 0);
  // Past a name that could not be taken (a corrupt charset) there is no
  // telling where the next entry starts: the record ends here.
  if (answer != kStreamOK && answer != kEmptyTextRead && stream.GetStatus() == kStreamOK) {
    stream.SetStatus(kStreamEndOfData);
  }
}

int32_t NamedCell::Write(VStream& stream) {
  stream.PutLong(column_);
  stream.PutLong(row_);
  return name_.WriteTo(stream, 0);
}
