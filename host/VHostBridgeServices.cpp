// The host's services that nothing in the plug-in calls yet: each wrapper
// makes its one call.

#include <algorithm>
#include <cstring>

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VPanePlace.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "services/VFileItem.h"

namespace {

// What a number result is when the call failed.
constexpr int32_t kFailedNumber = -1;

// -90: the flag value that puts 1 at 276.
constexpr int32_t kService90FlagSet = 1;

// -106: the error the wrapper gives itself when it cannot make the handle.
constexpr int16_t kNoHandleError = 100;

// -112: each entry of the host's list is a count byte and 31 characters.
constexpr int32_t kListEntrySize = 32;
// The text of an index outside the list, as the host's own lists spell it.
constexpr char kUnknownEntry[] = "Unknow";

// -137: what the host copies from, and what it is asked to fill.
constexpr int32_t kService137CopySize = 36;
// Goes to the host at 276 through AskHostPath.
constexpr uint32_t kService137PathRequest = 0x4D4D4D4D;  // 'MMMM'
// The size of the path buffer, which the host is told at 284.
constexpr int32_t kService137BufferSize = 512;

// -142 and -152 put this at 272.
constexpr int32_t kService142Argument = -1;

// -150 puts this at 280.
constexpr int32_t kService150Argument = 5;

// -151's second form: the bytes at 310 taken as they stand (the count byte's
// place and the 80 characters after it).
constexpr int32_t kService151RawSize = VHostCallBlock::kSecondTextMax + 1;

// Replaces whatever out held; the text is read as Mac characters up to its closing zero.
void SetText(VString& out, const char* text) {
  out.Clear();
  out.SetFromChars8(reinterpret_cast<const uint8_t*>(text), 0,
                    static_cast<int32_t>(std::strlen(text)), kMacCharset);
}

// A new handle with a copy of the bytes; 0 when none can be had.
ToolboxHandle NewHandleWith(const void* data, int32_t length) {
  // A negative length is treated as 0 and asks for an empty handle.
  const ToolboxHandle handle = tbport::NewHandle(std::max(length, 0));
  if (handle == 0) return 0;
  void* bytes = tbport::HLock(handle);
  // An empty handle gives no address, so nothing is copied into it. With null data the handle
  // keeps its size but its bytes are not set here.
  if (bytes != nullptr && data != nullptr) std::memcpy(bytes, data, static_cast<size_t>(length));
  tbport::HUnlock(handle);
  return handle;
}

// Reads a number result, or -1 after a failure. A host that answers -1 itself looks the same to
// the caller.
int32_t NumberAt(const VHostCallBlock& block, int32_t offset) {
  return block.Failed() ? kFailedNumber : block.GetI32(offset);
}

// The two bytes are passed as given, without being reduced to 0 or 1.
void CallWithTableAndBytes(int32_t selector, int16_t table, uint8_t first, uint8_t second) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.Bytes()[VHostCallBlock::kFirstFlag] = first;
  block.Bytes()[VHostCallBlock::kSecondFlag] = second;
  VHostBridge::Call(selector, &block);
}

void CallWithNothing(int32_t selector) {
  VHostCallBlock block;
  VHostBridge::Call(selector, &block);
}

// The caller picks the offset because some selectors take their number at 266, the field that
// others use for a handle.
void CallWithLong(int32_t selector, int32_t offset, int32_t value) {
  VHostCallBlock block;
  block.SetI32(offset, value);
  VHostBridge::Call(selector, &block);
}

// The answer at offset of a call that passes nothing.
int32_t NumberOfCall(int32_t selector, int32_t offset) {
  VHostCallBlock block;
  VHostBridge::Call(selector, &block);
  return NumberAt(block, offset);
}

// Text beyond max characters is cut, and the host's answer is not looked at.
void CallWithText(int32_t selector, VString& text, int32_t max) {
  VHostCallBlock block;
  PutBlockText(block, VHostCallBlock::kText, text, max);
  VHostBridge::Call(selector, &block);
}

// Serves -142 and -152, which differ in nothing but the selector.
void CallWithTextAtFirstLong(int32_t selector, VString& text) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, kService142Argument);
  block.SetI16(VHostCallBlock::kError, 0);
  PutBlockText(block, VHostCallBlock::kText, text, VHostCallBlock::kTextMax);
  VHostBridge::Call(selector, &block);
}

// The marker at 272 is the whole request: two callers with one selector differ by it alone.
void CallWithMarker(int32_t selector, uint32_t marker) {
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kFirstLong, marker);
  VHostBridge::Call(selector, &block);
}

// -150 and -151: a at 272, b at 276 and a copy of the data in a handle at
// 266, which goes after the call. False (nothing called) when the handle
// cannot be made.
bool CallWithData(int32_t selector, VHostCallBlock& block, int32_t a, int16_t b,
                  const void* data, int32_t length) {
  // Made before the block is touched, so a failure here returns with no request begun.
  const ToolboxHandle handle = NewHandleWith(data, length);
  if (handle == 0) return false;
  block.SetI32(VHostCallBlock::kFirstLong, a);
  // b takes two bytes of the field at 276; the other two stay as the caller's block had them.
  block.SetI16(VHostCallBlock::kSecondLong, b);
  block.SetU32(VHostCallBlock::kHandle, handle);
  VHostBridge::Call(selector, &block);
  // The block still holds this number afterwards, but it names nothing any more. Callers must take
  // their results from other fields.
  tbport::DisposeHandle(handle);
  return true;
}

// -151 in either form.
bool CallService151(VHostCallBlock& block, int32_t a, int16_t b, const void* data,
                    int32_t length) {
  // The error field is zeroed before the host sees the block.
  block.SetI16(VHostCallBlock::kError, 0);
  return CallWithData(kService151Selector, block, a, b, data, length);
}

}  // namespace

void VHostBridge::Service1(int16_t table) { CallWithTable(kService1Selector, table); }

// Service3 and Service4 send the same table and pair of bytes under two selectors.
void VHostBridge::Service3(int16_t table, uint8_t first, uint8_t second) {
  CallWithTableAndBytes(kService3Selector, table, first, second);
}

void VHostBridge::Service4(int16_t table, uint8_t first, uint8_t second) {
  CallWithTableAndBytes(kService4Selector, table, first, second);
}

void VHostBridge::Service43(int16_t table) { CallWithTable(kService43Selector, table); }

void VHostBridge::Service44(int16_t table) { CallWithTable(kService44Selector, table); }

int32_t VHostBridge::Service80() {
  return NumberOfCall(kService80Selector, VHostCallBlock::kFirstLong);
}

// The first of three ways to make the same call: a pane's port at 266, a flag at 276, or a bare
// number at 266. All read their answer at 272, with -1 for a failed call.
int32_t VHostBridge::Service90(const VPanePlace& pane) {
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, pane.GetMacPort());
  Call(kService90Selector, &block);
  return NumberAt(block, VHostCallBlock::kFirstLong);
}

int32_t VHostBridge::Service90Flag(int32_t flag) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kHandle, 0);
  // Nothing but 1 counts as set: a flag of 2 sends the same cleared block as 0.
  if (flag == kService90FlagSet) block.SetI32(VHostCallBlock::kSecondLong, 1);
  Call(kService90Selector, &block);
  return NumberAt(block, VHostCallBlock::kFirstLong);
}

// The value goes out unchanged at 266, where the pane form puts a port.
int32_t VHostBridge::Service90Value(int32_t value) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kHandle, value);
  Call(kService90Selector, &block);
  return NumberAt(block, VHostCallBlock::kFirstLong);
}

// Lends the host the caller's record for one call, along with a handle holding a copy of the data.
// Who frees that handle is decided by what the record's first byte holds afterwards.
int16_t VHostBridge::Service106(uint8_t* record, const void* data, int32_t length) {
  const ToolboxHandle handle = NewHandleWith(data, length);
  // Returns 100 with no call made and the record untouched.
  if (handle == 0) return kNoHandleError;
  VHostCallBlock block;
  {
    // The token must outlast the call and is released at the end of this scope. The record itself
    // is the caller's memory, so it can still be read after that.
    LentAddress lent(standin::TokenKind::kHostServiceRecord, record);
    block.SetU32(VHostCallBlock::kHandle, handle);
    block.SetU32(VHostCallBlock::kFirstLong, lent.Token());
    block.SetI16(VHostCallBlock::kError, 0);
    Call(kService106Selector, &block);
  }
  // A negative first byte says the host took the data.
  const bool taken = record != nullptr && static_cast<int8_t>(record[0]) < 0;
  // A first byte of 80 hexadecimal reads as -128, so the handle is the host's and must not be
  // freed here; 7F reads as 127 and the handle is freed. With no record there is no sign of
  // taking, so it is freed as well.
  if (!taken) tbport::DisposeHandle(handle);
  return block.GetI16(VHostCallBlock::kError);
}

void VHostBridge::Service107() { CallWithNothing(kService107Selector); }
void VHostBridge::Service108() { CallWithNothing(kService108Selector); }
void VHostBridge::Service147() { CallWithNothing(kService147Selector); }
void VHostBridge::Service148() { CallWithNothing(kService148Selector); }

// The index counts from 1. A failed call leaves out empty, whereas an index outside the host's
// count gives the fixed text, so a caller can tell the two apart.
void VHostBridge::GetListEntry112(int32_t index, VString& out) {
  VHostCallBlock block;
  Call(kGetListEntry112Selector, &block);
  out.Clear();
  if (block.Failed()) return;
  const int32_t count = block.GetI32(VHostCallBlock::kFirstLong);
  if (index < 1 || index > count) {
    SetText(out, kUnknownEntry);
    return;
  }
  // The list is the host's: read where it lies, never past its end.
  LockedHostHandle list(block.GetU32(VHostCallBlock::kHandle));
  // Index 1 is at byte 0 and index 3 at 2 * 32 = 64. The product is made in 64 bits because a
  // large index times 32 would not fit in 32.
  const int64_t at = int64_t{index - 1} * kListEntrySize;
  // The host's count is not trusted to match the handle's size. A missing or empty handle has size
  // 0 and ends here too, with out left empty.
  if (at >= list.Size()) return;
  const uint8_t* entry = list.Data() + at;
  // The last entry may be cut short: a list of 70 bytes leaves 6 from byte 64 on, so at most 5
  // characters are read there.
  const int32_t room = static_cast<int32_t>(std::min<int64_t>(list.Size() - at, kListEntrySize));
  // The count byte itself uses one place, so a whole entry yields at most 31 characters whatever
  // its count says. Room is at least 1 here, which keeps the length from going negative.
  const int32_t length = std::min<int32_t>(entry[0], room - 1);
  out.SetFromChars8(entry + 1, 0, length, kMacCharset);
}

// Copies 36 bytes, so the destination must have room for that many. It stays unchanged if the call
// fails or the host's token does not resolve.
void VHostBridge::Service137(uint8_t* destination) {
  VHostCallBlock block;
  Call(kService137Selector, &block);
  if (block.Failed() || destination == nullptr) return;
  // The address comes from the host this time: it put a token at 266, which is resolved for
  // reading here.
  const auto* source = static_cast<const uint8_t*>(standin::Tokens().Resolve(
      block.GetU32(VHostCallBlock::kHandle), standin::TokenKind::kHostDataBuffer));
  if (source != nullptr) std::memcpy(destination, source, kService137CopySize);
}

// The same selector read in another way: the answer is the text in the block, and out is emptied
// even when the call fails.
void VHostBridge::Service137(VString& out) {
  VHostCallBlock block;
  Call(kService137Selector, &block);
  out.Clear();
  if (block.Failed()) return;
  GetBlockText(block, VHostCallBlock::kText, VHostCallBlock::kTextMax, out);
}

// Here the bridge lends the buffer and the host writes a path into it. The caller owns the new
// file item.
VFileItem* VHostBridge::Service137() {
  char path[kService137BufferSize] = {};
  VHostCallBlock block;
  AskHostPath(kService137Selector, block, standin::TokenKind::kHostDataBuffer,
              kService137PathRequest, path, kService137BufferSize);
  // A 0 at 272 counts as no path, even though the call itself succeeded.
  if (block.Failed() || block.GetI32(VHostCallBlock::kFirstLong) == 0) return nullptr;
  return new VFileItem(path, 0, 0);
}

void VHostBridge::Service142(VString& text) { CallWithTextAtFirstLong(kService142Selector, text); }

void VHostBridge::Service152(VString& text) { CallWithTextAtFirstLong(kService152Selector, text); }

// A failed call and an answer of 0 both give false.
bool VHostBridge::Service149() {
  VHostCallBlock block;
  Call(kService149Selector, &block);
  return !block.Failed() && block.GetI32(VHostCallBlock::kFirstLong) != 0;
}

// The field at 280 is used in both directions: it carries the fixed argument to the host and the
// result back. CallWithData leaves it alone, so setting it first is enough.
int32_t VHostBridge::Service150(int32_t a, int16_t b, const void* data, int32_t length) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kThirdLong, kService150Argument);
  // No handle gives the same -1 as a failed call, although the host was never asked.
  if (!CallWithData(kService150Selector, block, a, b, data, length)) return kFailedNumber;
  return NumberAt(block, VHostCallBlock::kThirdLong);
}

void VHostBridge::Service151(int32_t a, int16_t b, const void* data, int32_t length,
                             VString& out) {
  VHostCallBlock block;
  // Puts an empty text at 310, where the answer is read from later.
  block.SetPascal(VHostCallBlock::kSecondText, nullptr, 0, VHostCallBlock::kSecondTextMax);
  const bool called = CallService151(block, a, b, data, length);
  // Emptied before the checks, so out never keeps its old text, not even when no handle could be
  // made.
  out.Clear();
  if (!called || block.Failed()) return;
  GetBlockText(block, VHostCallBlock::kSecondText, VHostCallBlock::kSecondTextMax, out);
}

// Takes the bytes from 310 as characters up to the first zero, with no count byte. The other form
// reads the same place as counted text, so the one to call depends on how the host answers.
void VHostBridge::Service151Raw(int32_t a, int16_t b, const void* data, int32_t length,
                                VString& out) {
  VHostCallBlock block;
  // This form clears the length and text handle fields instead of putting an empty text at 310.
  block.SetI16(VHostCallBlock::kHandleLength, 0);
  block.SetU32(VHostCallBlock::kTextHandle, 0);
  const bool called = CallService151(block, a, b, data, length);
  out.Clear();
  if (!called || block.Failed()) return;
  uint8_t chars[kService151RawSize] = {};
  block.GetBytes(VHostCallBlock::kSecondText, chars, kService151RawSize);
  // Without a zero the search stops at the end of the array and all 81 bytes are text. Bytes of a,
  // b, 0 give a length of 2.
  const auto* end = std::find(chars, chars + kService151RawSize, 0);
  out.SetFromChars8(chars, 0, static_cast<int32_t>(end - chars), kMacCharset);
}

void VHostBridge::Service181(int32_t value) {
  CallWithLong(kService181Selector, VHostCallBlock::kHandle, value);
}

void VHostBridge::Service183(int32_t value) {
  CallWithLong(kService183Selector, VHostCallBlock::kHandle, value);
}

// The value goes in at 272 and the answer comes back at 276, which is zeroed beforehand.
int32_t VHostBridge::Service255(int32_t value) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, value);
  block.SetI32(VHostCallBlock::kSecondLong, 0);
  Call(kService255Selector, &block);
  return NumberAt(block, VHostCallBlock::kSecondLong);
}

// The text travels in a handle of its own, not in the block, and the handle is freed as soon as
// the call returns. If it cannot be made, the host is not called.
void VHostBridge::Service264(VString& text) {
  const ToolboxHandle handle = TextToNewHandle(text);
  if (handle == 0) return;
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kHandle, handle);
  Call(kService264Selector, &block);
  tbport::DisposeHandle(handle);
}

// Sends a table, a field and a handle and gets back one number. Service345 uses the same block
// fields the other way round: the number goes in and the three come out. The handle is not freed
// here.
int32_t VHostBridge::Service344(int16_t table, int16_t field, ToolboxHandle handle,
                                int32_t flag) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, table);
  block.SetI16(VHostCallBlock::kSecondShort, field);
  block.SetU32(VHostCallBlock::kHandle, handle);
  block.SetI32(VHostCallBlock::kFourthLong, flag);
  Call(kService344Selector, &block);
  return NumberAt(block, VHostCallBlock::kFifthLong);
}

// The three pointers are written without a check, so none may be null. After a failure all three
// hold 0, never a part of what the host may have left in the block. A returned handle is passed on
// as it came.
void VHostBridge::Service345(int32_t value, int16_t* table, int16_t* field, ToolboxHandle* handle,
                             int32_t flag) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFifthLong, value);
  block.SetI32(VHostCallBlock::kFourthLong, flag);
  Call(kService345Selector, &block);
  const bool failed = block.Failed();
  *table = failed ? 0 : block.GetI16(VHostCallBlock::kFirstShort);
  *field = failed ? 0 : block.GetI16(VHostCallBlock::kSecondShort);
  *handle = failed ? 0 : block.GetU32(VHostCallBlock::kHandle);
}

void VHostBridge::Service354(int16_t number, VString& text, bool on) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, number);
  // The text goes to the ordinary text field but is held to the shorter limit of the second one,
  // 80 characters. Service355 and Service356 use the same limit.
  PutBlockText(block, VHostCallBlock::kText, text, VHostCallBlock::kSecondTextMax);
  block.Bytes()[VHostCallBlock::kSecondFlag] = on ? 1 : 0;
  Call(kService354Selector, &block);
}

void VHostBridge::Service355(VString& text) {
  CallWithText(kService355Selector, text, VHostCallBlock::kSecondTextMax);
}

void VHostBridge::Service356(VString& text) {
  CallWithText(kService356Selector, text, VHostCallBlock::kSecondTextMax);
}

// The answer is the low-address 16 bits at 272, read as a short, with -1 for failure.
int16_t VHostBridge::Service400() {
  VHostCallBlock block;
  Call(kService400Selector, &block);
  return block.Failed() ? static_cast<int16_t>(kFailedNumber)
                        : block.GetI16(VHostCallBlock::kFirstLong);
}

// a goes to 266 as a plain number and b to 284; the result comes back at 272, which is not set
// before the call.
int32_t VHostBridge::Service402(int32_t a, int32_t b, VString& text) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kHandle, a);
  block.SetI32(VHostCallBlock::kFourthLong, b);
  PutBlockText(block, VHostCallBlock::kText, text, VHostCallBlock::kTextMax);
  Call(kService402Selector, &block);
  return NumberAt(block, VHostCallBlock::kFirstLong);
}

// The caller owns the returned value. It is made only after the call has succeeded, so a failure
// gives null and leaves nothing to free.
VValue* VHostBridge::Service403() {
  VHostCallBlock block;
  Call(kService403Selector, &block);
  if (block.Failed()) return nullptr;
  auto* text = new VUniStr255();
  GetBlockText(block, VHostCallBlock::kText, VHostCallBlock::kTextMax, *text);
  return text;
}

// The answer is one flag byte: any value but 0 means true, and a failed call means false.
bool VHostBridge::Service412(int16_t a, int16_t b) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, a);
  block.SetI16(VHostCallBlock::kSecondShort, b);
  Call(kService412Selector, &block);
  return !block.Failed() && block.Bytes()[VHostCallBlock::kFirstFlag] != 0;
}

// Sends the same two shorts as Service412 but reads nothing back, so a failure goes unreported to
// the caller.
void VHostBridge::Service413(int16_t a, int16_t b) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, a);
  block.SetI16(VHostCallBlock::kSecondShort, b);
  Call(kService413Selector, &block);
}

// The answer is taken from 284, whereas Service432 makes the same kind of empty call and reads
// 272.
int32_t VHostBridge::Service426() {
  return NumberOfCall(kService426Selector, VHostCallBlock::kFourthLong);
}

int32_t VHostBridge::Service432() {
  return NumberOfCall(kService432Selector, VHostCallBlock::kFirstLong);
}

// Two selectors with two markers each make four requests. The second forms are separate methods,
// so callers need not know the marker values.
void VHostBridge::Service443() { CallWithMarker(kService443Selector, kFirstServiceMarker); }
void VHostBridge::Service443Second() { CallWithMarker(kService443Selector, kSecondServiceMarker); }
void VHostBridge::Service444() { CallWithMarker(kService444Selector, kFirstServiceMarker); }
void VHostBridge::Service444Second() { CallWithMarker(kService444Selector, kSecondServiceMarker); }

// The answer comes back at 266, the field that elsewhere carries a handle; here it is a number,
// and -1 means failure.
int32_t VHostBridge::Service551(int32_t a, int32_t flag) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, a);
  block.SetI32(VHostCallBlock::kSecondLong, flag);
  Call(kService551Selector, &block);
  return NumberAt(block, VHostCallBlock::kHandle);
}

// b fills just two bytes of the field at 272, and the rest of the block stays cleared.
void VHostBridge::Service165(int32_t a, int16_t b) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kHandle, a);
  block.SetI16(VHostCallBlock::kFirstLong, b);
  Call(kService165Selector, &block);
}

int32_t VHostBridge::Service525(int32_t value) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, value);
  // 266 carries nothing in but brings the answer out.
  block.SetI32(VHostCallBlock::kHandle, 0);
  Call(kService525Selector, &block);
  return NumberAt(block, VHostCallBlock::kHandle);
}

void VHostBridge::Service534(VString& text, int32_t a, int32_t b, int32_t c, int32_t d,
                             int16_t e) {
  // An empty text makes no call at all, so the five numbers are dropped with it.
  if (text.GetLength() == 0) return;
  VHostCallBlock block;
  // The text is written straight into the block's bytes from 392 on, not into either of the
  // counted text fields.
  TextToHostText(text, block.Bytes() + VHostCallBlock::kHandleLength);
  block.SetI32(VHostCallBlock::kFirstLong, a);
  block.SetI32(VHostCallBlock::kSecondLong, b);
  block.SetI32(VHostCallBlock::kThirdLong, c);
  block.SetI32(VHostCallBlock::kFourthLong, d);
  block.SetI16(VHostCallBlock::kShortValue, e);
  Call(kService534Selector, &block);
}
