/*
 * Keeps a reference to a value in the host, either as a table and field number or as a handle of
 * expression tokens, along with the formats for showing it. ReadFrom and WriteTo carry it through
 * a stream, Refresh derives the title, and Evaluate fetches the value and passes it through
 * Format. Where both kinds of source are present, the field numbers win. The object owns its token
 * handle: Empty and the destructor dispose of it, and ReleaseTokens gives it up to the host.
 */
#include "host/VHostFieldRef.h"

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"

namespace {

// Tags of records written in the other byte order, as they read here.
constexpr uint32_t kSwappedTag = 0x4A424F35;       // 'JBO5'
constexpr uint32_t kSwappedOlderTag = 0x4A424F34;  // 'JBO4'

// The older record's one format value: 101 to 198 name a date format,
// 201 to 298 a time format, each counted from its base.
constexpr int16_t kOlderDateBase = 100;
constexpr int16_t kOlderDateEnd = 199;
constexpr int16_t kOlderTimeBase = 200;
constexpr int16_t kOlderTimeEnd = 299;

// The host file's lists of format names.
constexpr int16_t kDateFormatNames = 73;
constexpr int16_t kTimeFormatNames = 148;

// A boolean format gives the text for true before this, for false after.
constexpr char16_t kBooleanFormatSeparator = u';';

// Numbers count from 1, so the zeros that Empty leaves mean that no field is named.
bool IsFieldNumbers(int16_t table, int16_t field) { return table >= 1 && field >= 1; }

bool IsFormattedNumber(int32_t kind) {
  return kind == kShortKind || kind == kLongKind || kind == kWideIntegerKind ||
         kind == kRealKind;
}

// Turns the stream to the other data byte order, keeping the host code.
void TurnDataOrder(VStream& stream) {
  int16_t data = 0;
  stream.GetByteOrders(&data, nullptr);
  stream.SetByteOrders(data == kLittleEndian ? kByteOrderBig : kByteOrderNative, kByteOrderKeep);
}

void GetFormatName(VString& out, int16_t list, int32_t format) {
  // Cleared before the checks, so format 0 or a missing host file answers an empty name and not
  // the caller's old text.
  out.Clear();
  if (format == 0 || !gHostBridge || !gHostBridge->GetHostFileResources()) return;
  gHostBridge->GetHostFileResources()->GetIndexedString(out, list, static_cast<int16_t>(format));
}

}  // namespace

VHostFieldRef::VHostFieldRef(VString& expression) {
  title_.Assign(expression);
  const ToolboxHandle text = VHostBridge::TextToNewHandle(expression);
  if (text) {
    VHostCallBlock block;
    block.SetU32(VHostCallBlock::kHandle, text);
    VHostBridge::Call(kTokenizeSelector, &block);
    if (!block.Failed()) tokens_ = block.GetU32(VHostCallBlock::kFirstLong);
    // The text handle was only lent to the call and is freed whether or not the host made tokens
    // from it; the tokens are kept.
    tbport::DisposeHandle(text);
  }
  Refresh();
}

VHostFieldRef::VHostFieldRef(int16_t table, int16_t field, bool mapped) {
  // The numbers are kept unmapped, because Refresh puts them through MapFieldNumbers each time.
  if (mapped) VHostBridge::MapFieldNumbersBack(&table, &field);
  table_ = table;
  field_ = field;
  Refresh();
}

// Takes over the handle: the destructor disposes of it, so the caller must not.
VHostFieldRef::VHostFieldRef(ToolboxHandle tokens, bool swap) : tokens_(tokens) {
  if (tokens_ && swap) SwapTokens();
  Refresh();
}

VHostFieldRef::VHostFieldRef(const uint8_t* data, int32_t length) {
  if (!data || length <= 0) return;
  VMemoryStream stream(data, length);
  if (stream.OpenForReading() != kStreamOK) return;
  ReadFrom(stream, 0);
  stream.CloseReading();
}

VHostFieldRef::VHostFieldRef(VStream& stream) { ReadFrom(stream, 0); }

VHostFieldRef::~VHostFieldRef() {
  if (tokens_) tbport::DisposeHandle(tokens_);
}

void VHostFieldRef::Empty() {
  table_ = 0;
  field_ = 0;
  dateFormat_ = 0;
  timeFormat_ = 0;
  title_.Clear();
  format_.Clear();
  if (tokens_) tbport::DisposeHandle(tokens_);
  // Zeroed after disposal, or the destructor would free the same handle again.
  tokens_ = 0;
}

// --- The record -------------------------------------------------------------

int32_t VHostFieldRef::ReadFrom(VStream& stream, int32_t) {
  Empty();
  uint32_t tag = stream.GetULong();
  const bool swapped = tag == kSwappedTag || tag == kSwappedOlderTag;
  if (swapped) {
    // The tag has already been read in the wrong order, so it is turned by hand, 0x4A424F35
    // becoming 0x354F424A; turning the stream takes care of the numbers that follow.
    SwapBytes32(&tag);
    TurnDataOrder(stream);
  }
  // An unknown tag leaves the reference empty, yet the answer is only the stream's status and may
  // still be kStreamOK.
  if (tag != kTag && tag != kOlderTag) return stream.GetStatus();

  table_ = stream.GetShort();
  field_ = stream.GetShort();
  if (tag == kOlderTag) {
    // One number carries either format: 105 gives date format 5 and 203 gives time format 3. A
    // value outside both ranges leaves the two at the 0 set by Empty.
    const int16_t formats = stream.GetShort();
    if (formats > kOlderDateBase && formats < kOlderDateEnd)
      dateFormat_ = static_cast<uint8_t>(formats - kOlderDateBase);
    if (formats > kOlderTimeBase && formats < kOlderTimeEnd)
      timeFormat_ = static_cast<uint8_t>(formats - kOlderTimeBase);
  } else {
    dateFormat_ = stream.GetByte();
    timeFormat_ = stream.GetByte();
  }
  // The text's own answer says only how it took the text; the stream's
  // status says whether reading can go on.
  format_.ReadFrom(stream, 0);
  if (!ReadTokens(stream)) return kStreamEndOfData;
  // ReadTokens takes the tokens as raw bytes, which the stream's byte order does not touch, so the
  // host has to turn them before Refresh asks for their text.
  if (swapped && tokens_) SwapTokens();
  Refresh();
  return stream.GetStatus();
}

// Answers false only for a length that cannot be true. No tokens, a stream already in error and a
// lack of memory all answer true, and the stream's status tells them apart.
bool VHostFieldRef::ReadTokens(VStream& stream) {
  const int32_t length = stream.GetLong();
  if (stream.GetStatus() != kStreamOK || length == 0) return true;
  // A corrupt length must not make the handle it names: the tokens can only
  // be as long as what is left of the stream.
  const int64_t left = int64_t{stream.GetLength()} - stream.GetPosition();
  if (length < 0 || length > left) {
    stream.SetStatus(kStreamEndOfData);
    return false;
  }
  const ToolboxHandle tokens = tbport::NewHandle(length);
  if (!tokens) {
    stream.SetStatus(kStreamOutOfMemory);
    return true;
  }
  int32_t read = length;
  // The handle stays locked while its address is in use, since an unlocked block may be moved.
  stream.ReadBytes(tbport::HLock(tokens), &read);
  tbport::HUnlock(tokens);
  tokens_ = tokens;
  return true;
}

int32_t VHostFieldRef::WriteTo(VStream& stream, int32_t) {
  // The order of the fields must match ReadFrom. Only the current tag is written, so an older
  // record that is read and saved changes to the newer layout with two format bytes.
  stream.PutLong(static_cast<int32_t>(kTag));
  stream.PutShort(table_);
  stream.PutShort(field_);
  stream.PutByte(dateFormat_);
  stream.PutByte(timeFormat_);
  format_.WriteTo(stream, 0);
  const int32_t length = tokens_ ? tbport::GetHandleSize(tokens_) : 0;
  // Written even without tokens: ReadTokens expects a length and takes 0 to mean none.
  stream.PutLong(length);
  if (length > 0) {
    stream.PutBytes(tbport::HLock(tokens_), length);
    tbport::HUnlock(tokens_);
  }
  return stream.GetStatus();
}

VMemoryHandle VHostFieldRef::SaveToNewHandle() {
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  if (!handle) return 0;
  if (stream.OpenForWriting() == kStreamOK) WriteTo(stream, 0);
  // The answer on closing decides: unless it is kStreamOK the handle is disposed of here and the
  // caller gets 0. Otherwise the handle belongs to the caller.
  if (stream.CloseWriting(true) != kStreamOK) {
    gMemoryManager->DisposeHandle(handle);
    return 0;
  }
  return handle;
}

// --- Tokens -----------------------------------------------------------------

void VHostFieldRef::SwapTokens() {
  VHostCallBlock block;
  // Nothing is read back from the block afterwards, so tokens_ stays the same handle.
  block.SetU32(VHostCallBlock::kHandle, tokens_);
  VHostBridge::Call(kSwapTokensSelector, &block);
}

void VHostFieldRef::ReleaseTokens() {
  if (!tokens_) return;
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, tokens_);
  block.SetU32(VHostCallBlock::kFirstLong, 0);
  VHostBridge::Call(kReleaseTokensSelector, &block);
  // The host has them now: freeing them again would free its memory.
  tokens_ = 0;
}

// --- Title ------------------------------------------------------------------

void VHostFieldRef::Refresh() {
  title_.Clear();
  if (IsFieldNumbers(table_, field_)) {
    // Mapping writes through its pointers, so it gets copies; the stored numbers must stay as
    // WriteTo and Evaluate use them.
    int16_t table = table_;
    int16_t field = field_;
    // With field numbers present the tokens are not tried, so a failed mapping leaves the title
    // empty.
    if (!VHostBridge::MapFieldNumbers(&table, &field)) return;
    VHostBridge::GetFieldDisplayName(title_, table, field, true);
    return;
  }
  if (!tokens_) return;
  VHostCallBlock block;
  // The two fields trade places compared with the call that makes tokens: here the tokens go in as
  // the first long and the text comes back as the handle.
  block.SetU32(VHostCallBlock::kFirstLong, tokens_);
  VHostBridge::Call(kTokensToTextSelector, &block);
  if (block.Failed()) return;
  const ToolboxHandle text = block.GetU32(VHostCallBlock::kHandle);
  if (!text) return;
  {
    // The inner scope makes chars go away before its handle is disposed of below.
    LockedHostHandle chars(text);
    if (chars.Data()) title_.SetFromChars8(chars.Data(), 0, chars.Size(), kMacCharset);
  }
  tbport::DisposeHandle(text);
}

// --- Values -----------------------------------------------------------------

VValue* VHostFieldRef::Evaluate() {
  // Stays null when there is neither a field nor tokens, or when the host gives no value. A result
  // belongs to the caller and may be a text instead of the kind the host delivered.
  VValue* value = nullptr;
  if (IsFieldNumbers(table_, field_))
    value = VHostBridge::NewValueFromField(table_, field_, false);
  else if (tokens_)
    value = EvaluateTokens();
  if (!value) return nullptr;
  return Format(value);
}

VValue* VHostFieldRef::EvaluateTokens() {
  VHostValue record;
  // The block's field has 32 bits, so the record's address travels as a token. Both lent and
  // record live until the function returns, past the two calls that use the block.
  LentAddress lent(standin::TokenKind::kHostValueRecord, record.Bytes());
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, tokens_);
  block.SetU32(VHostCallBlock::kFirstLong, lent.Token());
  VHostBridge::Call(kEvaluateTokensSelector, &block);
  if (block.Failed()) return nullptr;
  VValue* value = VHostBridge::NewValueFromHost(record.Bytes(), false);
  // Must come after the value has been built from the record, and uses the same block, which still
  // names what was evaluated.
  VHostBridge::Call(kReleaseEvaluatedSelector, &block);
  return value;
}

VValue* VHostFieldRef::Format(VValue* value) {
  // Takes over value: it is either handed back or deleted once a text has replaced it.
  if (!value->IsData()) return value;
  const int32_t kind = value->GetKind();
  VString* text = nullptr;
  if (kind == kBooleanKind) {
    const bool flag = value->GetBoolean();
    if (format_.GetLength() == 0) {
      text = new VUniStr15();
      value->GetText(*text, nullptr);
    } else {
      text = new VUniStr255();
      text->Assign(format_);
      // With "Yes;No" the separator is at 4: true keeps the first 3 characters, "Yes", and false
      // deletes the first 4, leaving "No". Without a separator the whole format stands for true,
      // and false gives an empty text.
      const int32_t separator = format_.FindChar(kBooleanFormatSeparator, 1, false);
      if (separator == 0) {
        if (!flag) text->Clear();
      } else if (flag) {
        text->Keep(1, separator - 1);
      } else {
        text->Delete(1, separator);
      }
    }
  } else if (kind == kTimeKind) {
    text = new VUniStr80();
    text->SetFromTimeValue(*value, timeFormat_);
  } else if (kind == kDateKind) {
    text = new VUniStr80();
    text->SetFromDateValue(*value, dateFormat_);
  } else if (kind == kTextKind) {
    if (format_.GetLength() > 0)
      if (auto* string = dynamic_cast<VString*>(value)) string->ApplyTextFormat(format_);
    // A text is formatted in place, so the same object goes back.
    return value;
  } else if (IsFormattedNumber(kind) && format_.GetLength() > 0) {
    text = new VUniStr80();
    // The number is first written out plainly, and the format is then applied to that text.
    value->GetText(*text, nullptr);
    text->ApplyNumberFormat(format_);
  }
  if (!text) return value;
  // Deleted only now, because the branches above fill the text from it.
  delete value;
  return text;
}

// --- Accessors --------------------------------------------------------------

void VHostFieldRef::GetFieldNumbers(int16_t* table, int16_t* field) const {
  // Either pointer may be null when the caller wants just one number.
  if (table) *table = table_;
  if (field) *field = field_;
}

void VHostFieldRef::GetTitle(VString& out) { out.Assign(title_); }

void VHostFieldRef::GetFormat(VString& out) { out.Assign(format_); }

void VHostFieldRef::SetFormat(VString& format) { format_.Assign(format); }

void VHostFieldRef::GetDateFormatName(VString& out) {
  GetFormatName(out, kDateFormatNames, dateFormat_);
}

void VHostFieldRef::GetTimeFormatName(VString& out) {
  GetFormatName(out, kTimeFormatNames, timeFormat_);
}
