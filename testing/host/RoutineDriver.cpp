/*
 * Plays the host for one routine call and checks how the routine treats what it is lent. Arguments
 * are encoded into storage of exactly their kind's size, the routine gets a block of pointers to
 * it and a result cell, and afterwards the results are decoded and the handles freed. The steps
 * depend on each other and run as Encode, PrepareResult, Deliver, Finish. Departures from the
 * calling rules are gathered as faults in the result, and a strict host also turns them into test
 * failures.
 */
#include "testing/host/RoutineDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "platform/core/TokenRegistry.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/BlockView.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kShortSize = 2;
constexpr size_t kWordSize = 4;
constexpr size_t kRealSize = 8;

// A count byte and up to 255 characters.
constexpr size_t kTextSize = 256;
constexpr size_t kLongestText = 255;

// Host text: the i16 length, then the handle.
constexpr size_t kHostTextSize = 6;
constexpr int32_t kHostTextHandle = 2;
// The largest length that the record's signed 16-bit field can hold.
constexpr size_t kLongestHostText = 32767;

// The date: day, month and year as i16.
constexpr size_t kDateSize = 6;
constexpr int32_t kDateMonth = 2;
constexpr int32_t kDateYear = 4;

// The routine's number alone decides how its result is read; one that is in none of these lists
// has no result.
constexpr int32_t kLongResults[] = {3,  11, 13, 15, 30, 46,  49,  79,
                                    85, 89, 93, 94, 95, 100, 109, 112};
constexpr int32_t kTextResults[] = {31, 53, 54, 58, 90};
constexpr int32_t kHandleResults[] = {72, 81};
constexpr int32_t kRealRoutine = 74;
constexpr int32_t kHostTextRoutine = 52;
constexpr int32_t kDateRoutine = 76;

// Kinds of tokens that are lent for one call: none may outlast a routine.
constexpr TokenKind kCallScopedKinds[] = {
    TokenKind::kHostAlertText,     TokenKind::kHostPathBuffer,    TokenKind::kAreaEventRecord,
    TokenKind::kAreaRect,          TokenKind::kAreaName,          TokenKind::kAreaSlot,
    TokenKind::kAreaOpeningRecord, TokenKind::kHostValueRecord,   TokenKind::kHostText,
    TokenKind::kHostRect,          TokenKind::kHostRegion,        TokenKind::kHostEventRecord,
    TokenKind::kHostDataBuffer,    TokenKind::kHostServiceRecord, TokenKind::kTextServiceContext,
    TokenKind::kTextServiceRange,  TokenKind::kTextServiceText,   TokenKind::kRoutineResult,
};
using KindCounts = std::array<size_t, std::size(kCallScopedKinds)>;

// Counts are compared before and after a call, so tokens that were already live do not count
// against the routine.
KindCounts CallScopedCounts() {
  KindCounts counts{};
  for (size_t i = 0; i < counts.size(); ++i) counts[i] = Tokens().LiveCount(kCallScopedKinds[i]);
  return counts;
}

template <size_t N>
bool Lists(const int32_t (&routines)[N], int32_t routine) {
  return std::find(std::begin(routines), std::end(routines), routine) != std::end(routines);
}

size_t StorageSize(RoutineParameterKind kind) {
  switch (kind) {
    case RoutineParameterKind::kInteger: return kShortSize;
    case RoutineParameterKind::kArea:
    case RoutineParameterKind::kLong:
    case RoutineParameterKind::kHandle: return kWordSize;
    case RoutineParameterKind::kReal: return kRealSize;
    case RoutineParameterKind::kText: return kTextSize;
    case RoutineParameterKind::kHostText: return kHostTextSize;
    case RoutineParameterKind::kDate: return kDateSize;
    // An array is passed as its record; the elements stay in handles named by it.
    case RoutineParameterKind::kArray: return kArrayRecordSize;
  }
  return 0;
}

// Zero means that the result travels in the cell itself. Any other size calls for a buffer, which
// the cell names by a token.
size_t BufferSize(RoutineResultKind kind) {
  switch (kind) {
    case RoutineResultKind::kReal: return kRealSize;
    case RoutineResultKind::kText: return kTextSize;
    case RoutineResultKind::kHostText: return kHostTextSize;
    case RoutineResultKind::kDate: return kDateSize;
    default: return 0;
  }
}

// Looks at the kind byte alone, so that a record the routine may have overwritten can be tested
// before it is decoded or released.
bool IsArrayRecord(const uint8_t* record) {
  HostValue value;
  value.kind = static_cast<HostKind>(record[kRecordKind]);
  return value.IsArray();
}

void WriteText(uint8_t* at, const std::string& text) {
  // Longer text is cut to 255 characters, the most that the count byte can express; with the count
  // that fills the 256 bytes of storage.
  const size_t count = std::min(text.size(), kLongestText);
  at[0] = static_cast<uint8_t>(count);
  std::copy_n(text.begin(), count, at + 1);
}

std::string ReadText(const uint8_t* at) {
  return std::string(reinterpret_cast<const char*>(at + 1), at[0]);
}

void WriteDate(uint8_t* at, const HostDate& date) {
  WriteShort(at, date.day);
  WriteShort(at + kDateMonth, date.month);
  WriteShort(at + kDateYear, date.year);
}

HostDate ReadDate(const uint8_t* at) {
  return {ReadShort(at), ReadShort(at + kDateMonth), ReadShort(at + kDateYear)};
}

// Host text in a handle the host makes, or none; the handle's number. The
// record gives the characters' count unless it claims another length.
uint32_t WriteHostText(uint8_t* at, const std::string& text, bool noHandle = false,
                       std::optional<int16_t> claimedLength = std::nullopt) {
  // The cut keeps the count inside the signed 16-bit length. A claimed length changes only the
  // record and not the handle's size, so the two can be made to disagree.
  const size_t count = std::min(text.size(), kLongestHostText);
  const uint32_t handle = noHandle ? 0 : NewHandleWith(text.data(), count);
  WriteShort(at, claimedLength.value_or(static_cast<int16_t>(count)));
  WriteWord(at + kHostTextHandle, handle);
  return handle;
}

// Frees a handle the host holds; false when it was not live.
bool FreeHandle(uint32_t handle) { return handle != 0 && w32::GlobalFree(handle) == 0; }

/// The host's storage of one argument, exactly as large as its kind.
struct Storage {
  RoutineArg arg;
  // The routine is given this vector's address, so it must not be resized once the call is
  // encoded.
  Bytes bytes;
  // The bytes as they were delivered, to show whether the routine wrote to a parameter that is not
  // in/out.
  Bytes sent;
  uint32_t handle = 0;  // the handle the host made for it
};

/// One call from the host's side: it owns every byte and handle the call
/// lends, and collects what the checks find.
class RoutineCall {
 public:
  RoutineCall(StandInHost& host, int32_t routine) : host_(host) {
    result_.routine = routine;
    result_.kind = ResultKindOf(routine);
    tokensBefore_ = CallScopedCounts();
    // The host's logs run on over many calls; their present lengths mark where this call's entries
    // begin.
    alertsBefore_ = host.Alerts().size();
    methodsBefore_ = host.Methods().Calls().size();
  }
  RoutineCall(const RoutineCall&) = delete;
  RoutineCall& operator=(const RoutineCall&) = delete;

  void Encode(const std::vector<RoutineArg>& args);
  void PrepareResult(const std::optional<RoutineArg>& before);
  void Deliver(const RoutineDriver::Delivery& delivery);
  RoutineResult Finish();

 private:
  void Fault(const std::string& what) { result_.faults.push_back(what); }
  RoutineArg Decode(const Storage& storage, size_t index);
  void DecodeResult();
  std::string ReadHostText(const uint8_t* at, const std::string& what);
  void Release(Storage& storage, size_t index);
  void ReleaseLent(uint32_t made, uint32_t now, const std::string& what);

  StandInHost& host_;
  RoutineResult result_;
  std::vector<Storage> storage_;
  // Slots beyond the arguments given stay null.
  std::array<void*, kRoutineParameterSlots> block_{};
  int32_t cell_ = 0;
  Bytes buffer_;
  // Zero while the result needs no buffer.
  uint32_t bufferToken_ = 0;
  uint32_t bufferHandle_ = 0;  // the host text result's handle before the call
  KindCounts tokensBefore_{};
  size_t alertsBefore_ = 0;
  size_t methodsBefore_ = 0;
};

void RoutineCall::Encode(const std::vector<RoutineArg>& args) {
  // The surplus arguments are dropped and the call goes ahead with the rest, so the fault appears
  // beside whatever else the call shows.
  if (args.size() > static_cast<size_t>(kRoutineParameterSlots))
    Fault("the block holds " + std::to_string(kRoutineParameterSlots) + " parameters, not " +
          std::to_string(args.size()));
  // Sized once, before any address is taken: growing the vector later could leave block_ pointing
  // at storage that has moved.
  storage_.resize(std::min(args.size(), static_cast<size_t>(kRoutineParameterSlots)));
  for (size_t i = 0; i < storage_.size(); ++i) {
    Storage& s = storage_[i];
    s.arg = args[i];
    s.bytes.assign(StorageSize(s.arg.kind), 0);
    uint8_t* at = s.bytes.data();
    switch (s.arg.kind) {
      case RoutineParameterKind::kArea:
      case RoutineParameterKind::kLong: WriteWord(at, static_cast<uint32_t>(s.arg.number)); break;
      case RoutineParameterKind::kInteger:
        WriteShort(at, static_cast<int16_t>(s.arg.number));
        break;
      case RoutineParameterKind::kReal: WriteReal(at, s.arg.real); break;
      case RoutineParameterKind::kText: WriteText(at, s.arg.text); break;
      case RoutineParameterKind::kHostText:
        s.handle = WriteHostText(at, s.arg.text, s.arg.noHandle, s.arg.claimedLength);
        break;
      case RoutineParameterKind::kDate: WriteDate(at, s.arg.date); break;
      case RoutineParameterKind::kHandle:
        // Empty bytes still make a handle. Only noHandle sends 0, and s.handle then stays 0, which
        // tells the release that nothing was lent.
        if (!s.arg.noHandle) s.handle = NewHandleWith(s.arg.bytes.data(), s.arg.bytes.size());
        WriteWord(at, s.handle);
        break;
      case RoutineParameterKind::kArray:
        // Anything but an array leaves the record all zeros, and the call is still made.
        if (s.arg.array.IsArray())
          EncodeRecord(s.arg.array, at);
        else
          Fault("parameter " + std::to_string(i + 1) + " is no array");
        break;
    }
    // Taken after the encoding, so handles and lengths are part of the comparison.
    s.sent = s.bytes;
    block_[i] = s.bytes.data();
  }
}

void RoutineCall::PrepareResult(const std::optional<RoutineArg>& before) {
  const size_t size = BufferSize(result_.kind);
  if (size == 0) {
    // Results without a buffer start from the number given, or from 0, so a test can tell whether
    // the routine wrote the cell at all.
    cell_ = before ? before->number : 0;
    return;
  }
  buffer_.assign(size, 0);
  switch (result_.kind) {
    case RoutineResultKind::kReal:
      if (before) WriteReal(buffer_.data(), before->real);
      break;
    case RoutineResultKind::kText:
      if (before) WriteText(buffer_.data(), before->text);
      break;
    case RoutineResultKind::kHostText:
      // A handle is made even when no earlier value is given; the routine then finds an empty text
      // that it may keep or replace.
      bufferHandle_ = WriteHostText(buffer_.data(), before ? before->text : std::string());
      break;
    case RoutineResultKind::kDate:
      if (before) WriteDate(buffer_.data(), before->date);
      break;
    default: break;
  }
  // Issued once the buffer has its final size, since the token stands for the buffer's address.
  // The 32-bit cell carries the token in place of a pointer.
  bufferToken_ = Tokens().Issue(TokenKind::kRoutineResult, buffer_.data());
  cell_ = static_cast<int32_t>(bufferToken_);
}

void RoutineCall::Deliver(const RoutineDriver::Delivery& delivery) {
  // Keeps the pointers for the comparison after the call. Only a changed pointer shows here;
  // changed contents are looked for in Finish.
  const auto sent = block_;
  // A delivery that has been set takes the place of the host's own way of sending.
  if (delivery)
    delivery(result_.routine, block_.data(), &cell_);
  else
    host_.SendWithCell(result_.routine, block_.data(), &cell_);
  if (block_ != sent) Fault("the parameter block came back changed");
}

RoutineResult RoutineCall::Finish() {
  result_.cell = cell_;
  if (bufferToken_ != 0) {
    // The routine should write through the token into the buffer and leave the cell alone; a
    // changed cell suggests that the result was put in the wrong place.
    if (static_cast<uint32_t>(cell_) != bufferToken_)
      Fault("the result cell holds " + std::to_string(cell_) + ", not the buffer's token " +
            std::to_string(bufferToken_));
    // Ends the token before the counts are compared below, where it would otherwise look like a
    // leak. The buffer belongs to this object and can still be decoded.
    if (!Tokens().Release(bufferToken_)) Fault("the routine released the result buffer's token");
  }
  for (size_t i = 0; i < storage_.size(); ++i) {
    Storage& s = storage_[i];
    // Only in/out parameters are added, so out[0] is the first of those and not necessarily
    // parameter 1. For the others the stored bytes are compared; what a handle holds is not.
    if (s.arg.inOut)
      result_.out.push_back(Decode(s, i));
    else if (s.bytes != s.sent)
      Fault("the routine wrote parameter " + std::to_string(i + 1) + ", which is not in/out");
  }
  DecodeResult();
  // Freed only after everything has been decoded, because decoding reads the contents of the
  // handles.
  for (size_t i = 0; i < storage_.size(); ++i) Release(storage_[i], i);

  if (CallScopedCounts() != tokensBefore_) Fault("a token lent for the call is still live");

  const auto& alerts = host_.Alerts();
  // Copies just the entries added since the constructor ran, which relies on the log not having
  // shrunk.
  result_.alerts.assign(alerts.begin() + static_cast<std::ptrdiff_t>(alertsBefore_), alerts.end());
  const auto& methods = host_.Methods().Calls();
  result_.methods.assign(methods.begin() + static_cast<std::ptrdiff_t>(methodsBefore_),
                         methods.end());
  if (host_.IsStrict())
    for (const std::string& fault : result_.faults)
      ADD_FAILURE() << "routine " << result_.routine << ": " << fault;
  // Moves the member out, so Finish can be called only once for each call.
  return std::move(result_);
}

RoutineArg RoutineCall::Decode(const Storage& storage, size_t index) {
  RoutineArg out;
  out.kind = storage.arg.kind;
  out.inOut = true;
  const uint8_t* at = storage.bytes.data();
  switch (out.kind) {
    case RoutineParameterKind::kArea:
    case RoutineParameterKind::kLong: out.number = static_cast<int32_t>(ReadWord(at)); break;
    case RoutineParameterKind::kInteger: out.number = ReadShort(at); break;
    case RoutineParameterKind::kReal: out.real = ReadReal(at); break;
    case RoutineParameterKind::kText: out.text = ReadText(at); break;
    case RoutineParameterKind::kHostText:
      out.text = ReadHostText(at, "parameter " + std::to_string(index + 1));
      break;
    case RoutineParameterKind::kDate: out.date = ReadDate(at); break;
    case RoutineParameterKind::kHandle: {
      const uint32_t handle = ReadWord(at);
      // Keeps a zero handle apart from a live handle with no bytes; both give an empty byte list.
      out.noHandle = handle == 0;
      out.bytes = HandleBytes(handle);
      break;
    }
    case RoutineParameterKind::kArray:
      // The routine may have overwritten the record, so the kind is tested before the codec is
      // asked to read it.
      if (IsArrayRecord(at))
        out.array = DecodeRecord(at);
      else
        Fault("parameter " + std::to_string(index + 1) + " holds no array after the call");
      break;
  }
  return out;
}

void RoutineCall::DecodeResult() {
  // Null for results without a buffer; the cases for those read the cell and do not touch it.
  const uint8_t* at = buffer_.data();
  switch (result_.kind) {
    case RoutineResultKind::kNone: return;
    case RoutineResultKind::kLong: result_.number = cell_; return;
    case RoutineResultKind::kHandle:
      result_.handle = static_cast<uint32_t>(cell_);
      // Zero is accepted as an answer without a handle, with nothing to read or free.
      if (result_.handle == 0) return;
      // The bytes are copied out before the free below. The host takes over a returned handle, and
      // a free that does not succeed shows that the handle was not live.
      result_.bytes = HandleBytes(result_.handle);
      if (!FreeHandle(result_.handle))
        Fault("the result cell names handle " + std::to_string(result_.handle) +
              ", which is not live");
      return;
    case RoutineResultKind::kReal: result_.real = ReadReal(at); return;
    case RoutineResultKind::kText: result_.text = ReadText(at); return;
    case RoutineResultKind::kHostText:
      result_.text = ReadHostText(at, "the result");
      // The routine may have kept the buffer's handle or put in another one, so it is settled in
      // the same way as a lent parameter's.
      ReleaseLent(bufferHandle_, ReadWord(at + kHostTextHandle), "the result");
      return;
    case RoutineResultKind::kDate: result_.date = ReadDate(at); return;
  }
}

std::string RoutineCall::ReadHostText(const uint8_t* at, const std::string& what) {
  const int16_t length = ReadShort(at);
  const Bytes bytes = HandleBytes(ReadWord(at + kHostTextHandle));
  if (length < 0) {
    Fault(what + ": host text of length " + std::to_string(length));
    return {};
  }
  size_t count = static_cast<size_t>(length);
  // A length of 10 in a handle of 4 bytes is a fault and yields the 4 bytes that exist. A length
  // shorter than the handle is accepted and cuts the text.
  if (count > bytes.size()) {
    Fault(what + ": host text of length " + std::to_string(length) + " in a handle of " +
          std::to_string(bytes.size()) + " bytes");
    count = bytes.size();
  }
  return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

void RoutineCall::Release(Storage& storage, size_t index) {
  const std::string what = "parameter " + std::to_string(index + 1);
  uint8_t* at = storage.bytes.data();
  switch (storage.arg.kind) {
    case RoutineParameterKind::kHostText:
      // The handle is read from the record as it stands now, next to the one the host made, which
      // tells a kept handle from a replaced one.
      ReleaseLent(storage.handle, ReadWord(at + kHostTextHandle), what);
      return;
    case RoutineParameterKind::kHandle: ReleaseLent(storage.handle, ReadWord(at), what); return;
    case RoutineParameterKind::kArray:
      // Releases what the record names after the call. A record that no longer holds an array is
      // left alone.
      if (IsArrayRecord(at)) ReleaseRecord(at);
      return;
    default: return;
  }
}

// A handle the routine keeps must still be live; one it replaced it must
// have freed, once.
void RoutineCall::ReleaseLent(uint32_t made, uint32_t now, const std::string& what) {
  if (now == made) {
    // Unchanged, so the host still owns it and frees it here; a failing free means that the
    // routine freed it and left its number behind. Two zeros mean that no handle was ever
    // involved.
    if (made != 0 && !FreeHandle(made))
      Fault(what + " names handle " + std::to_string(made) + ", which the routine freed");
    return;
  }
  // The free is the test: if it succeeds, the routine had not freed the old handle. Say handle 5
  // was lent and 9 came back: freeing 5 must fail and freeing 9 must succeed. When none was lent,
  // made is 0 and this stays silent.
  if (FreeHandle(made))
    Fault(what + ": the routine replaced handle " + std::to_string(made) + " without freeing it");
  if (now != 0 && !FreeHandle(now))
    Fault(what + " names handle " + std::to_string(now) + ", which is not live");
}

}  // namespace

RoutineResultKind ResultKindOf(int32_t routine) {
  if (Lists(kLongResults, routine)) return RoutineResultKind::kLong;
  if (Lists(kTextResults, routine)) return RoutineResultKind::kText;
  if (Lists(kHandleResults, routine)) return RoutineResultKind::kHandle;
  if (routine == kRealRoutine) return RoutineResultKind::kReal;
  if (routine == kHostTextRoutine) return RoutineResultKind::kHostText;
  if (routine == kDateRoutine) return RoutineResultKind::kDate;
  // With no known result the cell is kept as it came back but is not decoded.
  return RoutineResultKind::kNone;
}

// --- Arguments -----------------------------------------------------------------------

RoutineArg RoutineArg::Area(uint32_t token) {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kArea;
  // The cast keeps the token's bits, and Encode casts them back when it writes the word.
  arg.number = static_cast<int32_t>(token);
  return arg;
}

RoutineArg RoutineArg::Integer(int16_t value) {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kInteger;
  arg.number = value;
  return arg;
}

RoutineArg RoutineArg::Long(int32_t value) {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kLong;
  arg.number = value;
  return arg;
}

RoutineArg RoutineArg::Real(double value) {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kReal;
  arg.real = value;
  return arg;
}

RoutineArg RoutineArg::Text(std::string text) {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kText;
  arg.text = std::move(text);
  return arg;
}

RoutineArg RoutineArg::HostText(std::string text) {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kHostText;
  arg.text = std::move(text);
  return arg;
}

RoutineArg RoutineArg::HostTextClaiming(int16_t length, std::optional<std::string> characters) {
  // No characters means a record with a zero handle; an empty string still gets a handle. The
  // length is taken as it is, so it may be negative or larger than the text.
  RoutineArg arg = HostText(characters.value_or(std::string()));
  arg.claimedLength = length;
  arg.noHandle = !characters.has_value();
  return arg;
}

RoutineArg RoutineArg::Date(int16_t day, int16_t month, int16_t year) {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kDate;
  arg.date = {day, month, year};
  return arg;
}

RoutineArg RoutineArg::Handle(std::vector<uint8_t> bytes) {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kHandle;
  arg.bytes = std::move(bytes);
  return arg;
}

RoutineArg RoutineArg::NoHandle() {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kHandle;
  arg.noHandle = true;
  return arg;
}

RoutineArg RoutineArg::Array(HostValue array) {
  RoutineArg arg;
  arg.kind = RoutineParameterKind::kArray;
  // Any value is accepted here; whether it is an array is checked when the call is encoded.
  arg.array = std::move(array);
  return arg;
}

RoutineArg RoutineArg::Out() const {
  // Marks a copy, so the same argument can also be passed as input only.
  RoutineArg arg = *this;
  arg.inOut = true;
  return arg;
}

// --- Calls -----------------------------------------------------------------------------

RoutineResult RoutineDriver::Call(int32_t routine, const std::vector<RoutineArg>& args,
                                  const std::optional<RoutineArg>& before) {
  // Each call gets a fresh object, which must live until Finish returns: it owns the storage that
  // the routine's pointers lead to.
  RoutineCall call(host_, routine);
  call.Encode(args);
  call.PrepareResult(before);
  call.Deliver(delivery_);
  return call.Finish();
}

}  // namespace standin
