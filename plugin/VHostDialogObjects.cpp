// The operations that read and change the objects of a dialog's host form:
// one block and one host call each (two for the fill operations and
// ObjectCall232). Operations that change an object begin the update
// bracket, which the run closes after the handler.

#include <algorithm>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VMetafilePort.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VHostValue.h"
#include "platform/tbport/ToolboxTypes.h"
#include "plugin/VHostDialog.h"
#include "services/VClipboard.h"
#include "services/pictures/VPictureData.h"

namespace {

/// Host selectors of the form object operations.
enum FormObjectSelector : int32_t {
  // These numbers are the first argument of VHostBridge::Call and tell the host how to read the
  // block, so a selector and the fields its method fills must change together. kObjectRectSelector
  // and kFindFormDialogSelector, also used below, are declared outside this enum.
  kEnableObjectSelector = -204,
  kGetObjectValueSelector = -205,
  kGetNumericValueSelector = -207,
  kSetNumericValueSelector = -208,
  kGetRealValueSelector = -209,
  kSetRealValueSelector = -210,
  kGetTextSelector = -211,
  kSetTextSelector = -212,
  kSetPictureSelector = -213,
  kFormCall215Selector = -215,
  kFormCall216Selector = -216,
  kGetRealElementSelector = -217,
  kGetArrayTextSelector = -218,
  kGetLongElementSelector = -219,
  kItemsFromResourceSelector = -223,
  kObjectCall224Selector = -224,
  kObjectCall225Selector = -225,
  kClearArraySelector = -228,
  kSetArrayTextSelector = -229,
  kSetDateValueSelector = -230,
  kObjectCall232Selector = -232,
  kRegisterObjectSelector = -235,
  kGetSelectedFieldSelector = -238,
  kClearLongArraySelector = -239,
  kSetLongElementSelector = -240,
  kObjectCall241Selector = -241,
  kArraySizeSelector = -242,
  kDeleteElementsSelector = -243,
  kObjectCall244Selector = -244,
  kObjectCall245Selector = -245,
  kSetPictureElementSelector = -246,
  kObjectCall247Selector = -247,
  kObjectCall251Selector = -251,
  kLowerBoundSelector = -252,
  kUpperBoundSelector = -253,
  kSetObjectStateSelector = -260,
  kSetSelectedFieldSelector = -263,
  // Sent by SetLongText with a handle in the block and by ClearLongText with the name alone.
  kSetLongTextSelector = -308,
  kGetLongTextSelector = -309,
  kClearRealArraySelector = -327,
  kSetRealElementSelector = -328,
  kObjectCall329Selector = -329,
  kObjectCall330Selector = -330,
  kClearLongTextArraySelector = -331,
  kSetLongTextElementSelector = -332,
  kGetLongTextElementSelector = -333,
  // Sent by ObjectCall337 and also as the second call of ObjectCall232.
  kObjectCall337Selector = -337,
  kSetLongFromValueSelector = -338,
  kGetLongIntoValueSelector = -339,
  kObjectCall340Selector = -340,
  kObjectCall341Selector = -341,
  kSetObjectRectSelector = -393,
  kFormCall394Selector = -394,
  kFormCall395Selector = -395,
  kFormCall396Selector = -396,
  kObjectCall398Selector = -398,
  kObjectCall399Selector = -399,
  kObjectCall406Selector = -406,
  kFormCall409Selector = -409,
  kObjectCall416Selector = -416,
  kObjectCall428Selector = -428,
  kHandleValueSelector = -515,
  kFindArrayTextSelector = -516,
  kObjectCall517Selector = -517,
  kGetObjectPropertySelector = -528,
  kSetObjectPropertySelector = -529,
};

using Field = VHostCallBlock::Field;

/// The short texts some calls take, and the counted bytes SetTextPascal
/// copies.
constexpr int32_t kShortTextMax = VHostCallBlock::kSecondTextMax;
constexpr int32_t kCountedTextMax = VHostCallBlock::kTextMax;
/// The host reads a picture's data followed by three 16-bit zeros.
constexpr int32_t kPictureTrailer = 6;
// The four bytes are the characters themselves: 0x50 'P', 0x49 'I', 0x43 'C', 0x54 'T'. The same
// code serves as the resource type in NewPictureFromResource and as the flavor asked of the
// clipboard.
constexpr uint32_t kPictureType = 0x50494354;  // 'PICT'

// The real crosses as raw bytes, copied through a local array because the block takes it by
// SetBytes. GetReal reverses this with LoadNative, so the two must keep the same byte layout.
void SetReal(VHostCallBlock& block, double value) {
  uint8_t bytes[sizeof(double)];
  StoreNative(bytes, value);
  block.SetBytes(Field::kReal, bytes, sizeof bytes);
}

double GetReal(const VHostCallBlock& block) {
  // Starting from zero bytes gives a defined result, 0.0, should GetBytes leave the array
  // untouched.
  uint8_t bytes[sizeof(double)] = {};
  block.GetBytes(Field::kReal, bytes, sizeof bytes);
  return LoadNative<double>(bytes);
}

// The date at 298 is laid out as a date element of a host array.
constexpr int32_t kDateAt = Field::kDate;

// Day, month and year are three separate 16-bit stores, each at its element offset added to
// kDateAt. The element offsets belong to VHostValue, so a change to the array layout moves these
// fields as well.
void SetDate(VHostCallBlock& block, const VDateRecord& date) {
  block.SetI16(kDateAt + VHostValue::kDateElementDay, date.day);
  block.SetI16(kDateAt + VHostValue::kDateElementMonth, date.month);
  block.SetI16(kDateAt + VHostValue::kDateElementYear, date.year);
}

/// The handle's bytes as Mac characters into out; the handle is then freed.
/// Empty without one.
void TakeTextFromHandle(ToolboxHandle handle, VString& out) {
  // Cleared before the test, so a zero handle gives an empty text and not whatever the caller had
  // in out.
  out.Clear();
  if (handle == 0) return;
  {
    // The inner scope ends the lock before DisposeHandle runs. The characters must be taken inside
    // it, since the data pointer is good only while the handle is locked and alive.
    LockedHostHandle locked(handle);
    out.SetFromChars8(locked.Data(), 0, locked.Size(), kMacCharset);
  }
  // The handle is gone after this, so a caller passes one it owns and does not use it again.
  tbport::DisposeHandle(handle);
}

/// A new porting-layer handle with the 'PICT' resource's data and six zero
/// bytes after it; 0 when there is no such resource or no memory.
ToolboxHandle NewPictureFromResource(VResourceFile* file, int16_t id) {
  if (!file) return 0;
  const auto resource = file->GetResource(kPictureType, id, nullptr);
  if (resource == kNoResHandle) return 0;
  const int32_t size = file->GetDataSize(resource);
  const void* data = file->LockData(resource);
  ToolboxHandle copy = 0;
  // Room for the trailer is reserved here: 100 bytes of resource data give a handle of 106, with
  // the zeros at offsets 100 to 105. When the data could not be locked, copy stays 0 and the
  // function falls through to the common exit.
  if (data && size >= 0) copy = tbport::NewHandle(size + kPictureTrailer);
  if (copy != 0) {
    auto* bytes = static_cast<uint8_t*>(tbport::HLock(copy));
    BlockMove(data, bytes, size);
    std::memset(bytes + size, 0, kPictureTrailer);
    tbport::HUnlock(copy);
  }
  // Runs whether or not the new handle could be made, so a successful LockData is matched by one
  // UnlockData. The caller owns the returned copy and frees it after its host call.
  if (data) file->UnlockData(resource);
  return copy;
}

// The calls whose block holds nothing but the name and the operands below.

/// The object call with nothing but the name; with bracket, B. Answers the
/// block as the host left it.
VHostCallBlock NameOnlyCall(VHostDialog& dialog, int32_t selector, const char* name,
                            bool bracket) {
  // The block is returned by value because the host writes its answer into it; getters read their
  // field straight from the result, and setters that need no operand ignore it.
  VHostCallBlock block;
  dialog.PrepareObjectBlock(block, name);
  // The bracket is opened before the call, so that the change the host makes falls inside it.
  // Callers pass false for plain reads.
  if (bracket) dialog.BeginObjectUpdate();
  VHostBridge::Call(selector, &block);
  return block;
}

/// B: one 32-bit operand at the offset given.
void OneLongCall(VHostDialog& dialog, int32_t selector, const char* name, int32_t offset,
                 int32_t value) {
  // The caller picks the offset, because the host expects the operand in different places: the
  // fifth long for numeric values, the second for states and properties, the fourth for
  // ObjectCall224. Operands are stored after PrepareObjectBlock, so nothing that call writes can
  // replace them.
  VHostCallBlock block;
  dialog.PrepareObjectBlock(block, name);
  block.SetI32(offset, value);
  dialog.BeginObjectUpdate();
  VHostBridge::Call(selector, &block);
}

/// B: two 32-bit operands at the offsets given.
void TwoLongCall(VHostDialog& dialog, int32_t selector, const char* name, int32_t firstOffset,
                 int32_t first, int32_t secondOffset, int32_t second) {
  // The offsets are independent and need not ascend: ObjectCall241 puts its first operand at
  // kHandle and its second at kSecondLong.
  VHostCallBlock block;
  dialog.PrepareObjectBlock(block, name);
  block.SetI32(firstOffset, first);
  block.SetI32(secondOffset, second);
  dialog.BeginObjectUpdate();
  VHostBridge::Call(selector, &block);
}

/// B: byte 8 is 1 for a true flag.
void FlagCall(VHostDialog& dialog, int32_t selector, const char* name, bool flag) {
  VHostCallBlock block;
  dialog.PrepareObjectBlock(block, name);
  // Written out as 1 or 0 so the byte the host sees does not depend on how a bool is stored.
  const uint8_t byte = flag ? 1 : 0;
  block.SetBytes(Field::kFirstFlag, &byte, 1);
  dialog.BeginObjectUpdate();
  VHostBridge::Call(selector, &block);
}

/// B: a short text at 10, at most 80 characters, and byte 8.
void ShortTextCall(VHostDialog& dialog, int32_t selector, const char* name, VString& text,
                   uint8_t flag) {
  VHostCallBlock block;
  dialog.PrepareObjectBlock(block, name);
  // The limit here is kShortTextMax, not the larger-text limit kTextMax that SetText uses,
  // although both start at the same field.
  PutBlockText(block, Field::kText, text, kShortTextMax);
  block.SetBytes(Field::kFirstFlag, &flag, 1);
  dialog.BeginObjectUpdate();
  VHostBridge::Call(selector, &block);
}

}  // namespace

// --- Single values -------------------------------------------------------

void VHostDialog::SetNumericValue(const char* name, int32_t value) {
  // Uses the fifth long, the field GetNumericValue reads back.
  OneLongCall(*this, kSetNumericValueSelector, name, Field::kFifthLong, value);
}

int32_t VHostDialog::GetNumericValue(const char* name) {
  return NameOnlyCall(*this, kGetNumericValueSelector, name, false).GetI32(Field::kFifthLong);
}

// Has its own block because the operand is a real, which the 32-bit helpers cannot carry.
void VHostDialog::SetRealValue(const char* name, double value) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  SetReal(block, value);
  BeginObjectUpdate();
  VHostBridge::Call(kSetRealValueSelector, &block);
}

// The returned block is a temporary that lives until the end of the full expression, long enough
// for GetReal to copy the bytes out.
double VHostDialog::GetRealValue(const char* name) {
  return GetReal(NameOnlyCall(*this, kGetRealValueSelector, name, false));
}

void VHostDialog::SetDateValue(const char* name, VValue& value) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  // Storage lent to GetDate, whose answer is copied into the block at once, so the record need not
  // outlive this method.
  VDateRecord date;
  SetDate(block, value.GetDate(date));
  BeginObjectUpdate();
  VHostBridge::Call(kSetDateValueSelector, &block);
}

// The value is reduced to a 32-bit integer by GetLong before the call. The field is the same as
// for SetNumericValue; the selector is what tells the host the two apart.
void VHostDialog::SetLongFromValue(const char* name, VValue& value) {
  OneLongCall(*this, kSetLongFromValueSelector, name, Field::kFifthLong, value.GetLong());
}

// A read that opens the update bracket all the same, unlike GetNumericValue.
void VHostDialog::GetLongIntoValue(const char* name, VValue& value) {
  value.SetLong(
      NameOnlyCall(*this, kGetLongIntoValueSelector, name, true).GetI32(Field::kFifthLong));
}

// The handles the host puts in the record stay the host's: it frees them
// itself, so the record is converted without releasing anything.
VValue* VHostDialog::GetObjectValue(const char* name) {
  // Zeroed before it is lent, so the conversion below never reads uninitialized bytes if the host
  // fills in only part of it.
  uint8_t record[VHostValue::kSize] = {};
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  {
    // The host gets a token in place of the address, as the block field is 32 bits wide. The token
    // is valid while lent exists, so the call must stay inside this scope; the record itself is
    // declared outside and is still there for the conversion.
    LentAddress lent(standin::TokenKind::kHostValueRecord, record);
    block.SetU32(Field::kHandle, lent.Token());
    VHostBridge::Call(kGetObjectValueSelector, &block);
  }
  return VHostBridge::NewValueFromHost(record, false);
}

// --- Texts and long texts -------------------------------------------------

void VHostDialog::SetText(const char* name, VString& text) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  PutBlockText(block, Field::kText, text, VHostCallBlock::kTextMax);
  BeginObjectUpdate();
  VHostBridge::Call(kSetTextSelector, &block);
}

void VHostDialog::SetTextPascal(const char* name, const uint8_t* text) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  if (text) block.SetBytes(Field::kText, text, text[0] + 1);
  BeginObjectUpdate();
  VHostBridge::Call(kSetTextSelector, &block);
}

// The null pointer makes SetTextPascal skip storing a text, so the set-text call goes out with the
// text field as the prepared block has it.
void VHostDialog::ClearText(const char* name) { SetTextPascal(name, nullptr); }

// The text lies in the block itself, so nothing has to be freed, unlike GetLongText, where it
// comes back in a handle.
void VHostDialog::GetText(const char* name, VString& out) {
  GetBlockText(NameOnlyCall(*this, kGetTextSelector, name, false), Field::kText,
               VHostCallBlock::kTextMax, out);
}

// The host copies the text; the handle is ours to free.
void VHostDialog::SetLongText(const char* name, VString& text) {
  const ToolboxHandle handle = VHostBridge::TextToNewHandle(text);
  // Without a handle neither the bracket nor the host call happens, and the object keeps the long
  // text it had. Sending the block with no handle would be the request ClearLongText makes.
  if (handle == 0) return;
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetU32(Field::kHandle, handle);
  BeginObjectUpdate();
  VHostBridge::Call(kSetLongTextSelector, &block);
  tbport::DisposeHandle(handle);
}

// The same selector as SetLongText, with no handle stored in the block.
void VHostDialog::ClearLongText(const char* name) {
  NameOnlyCall(*this, kSetLongTextSelector, name, true);
}

// The handle the host answers with is freed once its bytes are in out; a zero handle gives an
// empty text.
void VHostDialog::GetLongText(const char* name, VString& out) {
  TakeTextFromHandle(
      NameOnlyCall(*this, kGetLongTextSelector, name, false).GetU32(Field::kHandle), out);
}

void VHostDialog::GetHandleValue(VString& out) {
  VHostCallBlock block;
  // A call without an object name: the form reference goes into the block directly and
  // PrepareObjectBlock is not used. The answer comes back as a handle, which TakeTextFromHandle
  // frees.
  block.SetI32(Field::kFirstLong, formReference_);
  VHostBridge::Call(kHandleValueSelector, &block);
  TakeTextFromHandle(block.GetU32(Field::kHandle), out);
}

// --- Arrays ---------------------------------------------------------------

void VHostDialog::ClearArray(const char* name) { NameOnlyCall(*this, kClearArraySelector, name, true); }

// The index is passed on as given, without a range check here. Callers that fill a whole array
// count from 1.
void VHostDialog::SetArrayText(const char* name, int32_t index, VString& text) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kSecondLong, index);
  PutBlockText(block, Field::kText, text, VHostCallBlock::kTextMax);
  BeginObjectUpdate();
  VHostBridge::Call(kSetArrayTextSelector, &block);
}

void VHostDialog::SetArrayTextPascal(const char* name, int32_t index, const uint8_t* text) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kSecondLong, index);
  // The first byte is the count and the characters start one byte later, so both are handed over
  // separately together with the upper limit. With a null text the call is still made, with the
  // index alone.
  if (text) block.SetPascal(Field::kText, text + 1, text[0], kCountedTextMax);
  BeginObjectUpdate();
  VHostBridge::Call(kSetArrayTextSelector, &block);
}

void VHostDialog::GetArrayText(const char* name, int32_t index, VString& out) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kSecondLong, index);
  VHostBridge::Call(kGetArrayTextSelector, &block);
  GetBlockText(block, Field::kText, VHostCallBlock::kTextMax, out);
}

void VHostDialog::FillArray(const char* name, VString* const* texts, int32_t count) {
  // Clearing first removes old elements, so a shorter list leaves no tail behind. With a count of
  // 0 the clear is the whole effect.
  ClearArray(name);
  // The host index runs from 1 and the C++ array from 0: with a count of 3, texts[0] goes to
  // element 1 and texts[2] to element 3, after one clearing call. Each entry is dereferenced, so
  // none of the first count pointers may be null.
  for (int32_t index = 1; index <= count; ++index) SetArrayText(name, index, *texts[index - 1]);
}

void VHostDialog::ClearLongArray(const char* name) { NameOnlyCall(*this, kClearLongArraySelector, name, true); }

// Index in the second long and value in the third, which is where GetLongArrayElement finds its
// answer.
void VHostDialog::SetLongArrayElement(const char* name, int32_t index, int32_t value) {
  TwoLongCall(*this, kSetLongElementSelector, name, Field::kSecondLong, index, Field::kThirdLong,
              value);
}

int32_t VHostDialog::GetLongArrayElement(const char* name, int32_t index) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kSecondLong, index);
  VHostBridge::Call(kGetLongElementSelector, &block);
  return block.GetI32(Field::kThirdLong);
}

// Same scheme as FillArray: clear, then values[0] into element 1 and so on. Each element is its
// own host call, so the cost grows with count.
void VHostDialog::FillLongArray(const char* name, const int32_t* values, int32_t count) {
  ClearLongArray(name);
  for (int32_t index = 1; index <= count; ++index) {
    SetLongArrayElement(name, index, values[index - 1]);
  }
}

void VHostDialog::ClearRealArray(const char* name) { NameOnlyCall(*this, kClearRealArraySelector, name, true); }

// The index and the real occupy separate fields, so both travel in one block; GetRealArrayElement
// uses the same two.
void VHostDialog::SetRealArrayElement(const char* name, int32_t index, double value) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kSecondLong, index);
  SetReal(block, value);
  BeginObjectUpdate();
  VHostBridge::Call(kSetRealElementSelector, &block);
}

double VHostDialog::GetRealArrayElement(const char* name, int32_t index) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kSecondLong, index);
  VHostBridge::Call(kGetRealElementSelector, &block);
  return GetReal(block);
}

void VHostDialog::FillRealArray(const char* name, const double* values, int32_t count) {
  ClearRealArray(name);
  for (int32_t index = 1; index <= count; ++index) {
    SetRealArrayElement(name, index, values[index - 1]);
  }
}

void VHostDialog::ClearLongTextArray(const char* name) { NameOnlyCall(*this, kClearLongTextArraySelector, name, true); }

void VHostDialog::SetLongTextElement(const char* name, int32_t index, VString& text) {
  const ToolboxHandle handle = VHostBridge::TextToNewHandle(text);
  // On failure this one element is skipped. FillLongTextArray does not learn of it and goes on
  // with the next index.
  if (handle == 0) return;
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kSecondLong, index);
  block.SetU32(Field::kHandle, handle);
  BeginObjectUpdate();
  VHostBridge::Call(kSetLongTextElementSelector, &block);
  // The handle is still ours after the call and would leak for each element of a fill if it were
  // not freed here.
  tbport::DisposeHandle(handle);
}

void VHostDialog::GetLongTextElement(const char* name, int32_t index, VString& out) {
  // Needed here although TakeTextFromHandle also clears, because the return below comes before
  // that call.
  out.Clear();
  // Here the caller supplies the handle, unlike GetLongText: an empty one goes out for the host to
  // fill. The text is then taken from this same handle, not from the field in the block, and the
  // handle is freed with it.
  const ToolboxHandle handle = tbport::NewHandle(0);
  if (handle == 0) return;
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kSecondLong, index);
  block.SetU32(Field::kHandle, handle);
  BeginObjectUpdate();
  VHostBridge::Call(kGetLongTextElementSelector, &block);
  TakeTextFromHandle(handle, out);
}

void VHostDialog::FillLongTextArray(const char* name, VString* const* texts, int32_t count) {
  ClearLongTextArray(name);
  for (int32_t index = 1; index <= count; ++index) {
    SetLongTextElement(name, index, *texts[index - 1]);
  }
}

int32_t VHostDialog::GetArraySize(const char* name) {
  // The size comes back in the second long, the field that holds the index in the element calls.
  return NameOnlyCall(*this, kArraySizeSelector, name, false).GetI32(Field::kSecondLong);
}

int32_t VHostDialog::FindArrayText(const char* name, VString& text, int32_t start) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  PutBlockText(block, Field::kText, text, VHostCallBlock::kTextMax);
  // This field works both ways: it carries the start position in and the host's answer out. The
  // answer is returned unchanged, so a caller must know the host's value for no match.
  block.SetI32(Field::kSecondLong, start);
  VHostBridge::Call(kFindArrayTextSelector, &block);
  return block.GetI32(Field::kSecondLong);
}

void VHostDialog::DeleteArrayElements(const char* name, int32_t index, int32_t count) {
  TwoLongCall(*this, kDeleteElementsSelector, name, Field::kSecondLong, index, Field::kThirdLong,
              count);
}

void VHostDialog::SetItemsFromResource(const char* name, int16_t listId, int32_t index) {
  // The 16-bit list id is widened to 32 bits, because the helper stores longs.
  TwoLongCall(*this, kItemsFromResourceSelector, name, Field::kSecondLong, listId,
              Field::kThirdLong, index);
}

// --- State and geometry ---------------------------------------------------

void VHostDialog::EnableObject(const char* name, bool enable) {
  FlagCall(*this, kEnableObjectSelector, name, enable);
}

void VHostDialog::SetObjectState(const char* name, bool state) {
  // The state travels as a 32-bit 1 or 0, not as the flag byte that EnableObject uses.
  OneLongCall(*this, kSetObjectStateSelector, name, Field::kSecondLong, state ? 1 : 0);
}

void VHostDialog::GetObjectRect(const char* name, VRectShape& out) {
  ToolboxRect rect;
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  {
    // The rectangle is filled through a token valid only inside this scope; rect is declared
    // outside, so its edges can be read after the lending has ended.
    LentAddress lent(standin::TokenKind::kHostRect, &rect);
    block.SetU32(Field::kSecondLong, lent.Token());
    VHostBridge::Call(kObjectRectSelector, &block);
  }
  out.SetOrigin(rect.left, rect.top);
  // The host gives edges while the shape keeps an origin and a size: left 10 and right 110 become
  // a width of 100.
  out.SetSize(rect.right - rect.left, rect.bottom - rect.top);
}

void VHostDialog::SetObjectRect(const char* name, const VRectShape& shape) {
  ToolboxRect rect;
  // Edges are narrowed to 16 bits, so the shape must lie within -32768 to 32767. Right and bottom
  // are summed before narrowing: left 10 with width 100 gives right 110.
  rect.top = static_cast<int16_t>(shape.GetTop());
  rect.left = static_cast<int16_t>(shape.GetLeft());
  rect.bottom = static_cast<int16_t>(shape.GetTop() + shape.GetHeight());
  rect.right = static_cast<int16_t>(shape.GetLeft() + shape.GetWidth());
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  // Declared after rect, so it is destroyed first and the token never outlives the rectangle. It
  // must stay alive across the call below.
  LentAddress lent(standin::TokenKind::kHostRect, &rect);
  block.SetU32(Field::kSecondLong, lent.Token());
  VHostBridge::Call(kSetObjectRectSelector, &block);
}

void VHostDialog::GetSelectedField(const char* name, int16_t* table, int16_t* field,
                                   int32_t* value, bool numbering) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  PutNumbering(block, numbering);
  BeginObjectUpdate();
  VHostBridge::Call(kGetSelectedFieldSelector, &block);
  // Any of the three pointers may be null when the caller does not need that part. The value is
  // read from kHandle, which here holds a plain 32-bit number and nothing to free.
  if (table) *table = block.GetI16(Field::kFirstShort);
  if (field) *field = block.GetI16(Field::kSecondShort);
  if (value) *value = block.GetI32(Field::kHandle);
}

void VHostDialog::SetSelectedField(const char* name, int16_t table, int16_t field, int32_t value,
                                   bool numbering) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  // The operands sit in the fields GetSelectedField reads, so what one returns can be passed to
  // the other with the same numbering.
  block.SetI16(Field::kFirstShort, table);
  block.SetI16(Field::kSecondShort, field);
  block.SetI32(Field::kHandle, value);
  PutNumbering(block, numbering);
  BeginObjectUpdate();
  VHostBridge::Call(kSetSelectedFieldSelector, &block);
}

void VHostDialog::SetObjectBound(const char* name, ObjectBound which, int32_t kind,
                                 VValue* value, bool bracket) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  // The kind is sent in all cases. A value is added only for kRealBound and kDateBound; for
  // another kind, or a null value, the kind is the whole operand.
  block.SetI32(Field::kSecondLong, kind);
  if (value && kind == kRealBound) SetReal(block, value->GetReal());
  if (value && kind == kDateBound) {
    VDateRecord date;
    SetDate(block, value->GetDate(date));
  }
  if (bracket) BeginObjectUpdate();
  // Anything other than kLowerBound is taken as the upper bound.
  VHostBridge::Call(which == kLowerBound ? kLowerBoundSelector : kUpperBoundSelector, &block);
}

// --- Pictures -------------------------------------------------------------

void VHostDialog::SetPictureHandle(const char* name, ToolboxHandle picture, int32_t size) {
  // Size is the length of the picture data, not of the handle. With a size of 100 the caller's own
  // handle is resized to 106 and bytes 100 to 105 become zero. The handle is not freed here; that
  // stays with the caller.
  if (picture != 0 && size >= 0 && tbport::SetHandleSize(picture, size + kPictureTrailer)) {
    auto* bytes = static_cast<uint8_t*>(tbport::HLock(picture));
    if (bytes) std::memset(bytes + size, 0, kPictureTrailer);
    tbport::HUnlock(picture);
  }
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  // A zero handle is sent too, after skipping the trailer step; ClearPicture relies on this.
  block.SetU32(Field::kHandle, picture);
  BeginObjectUpdate();
  VHostBridge::Call(kSetPictureSelector, &block);
}

void VHostDialog::ClearPicture(const char* name) { SetPictureHandle(name, 0, 0); }

// The pictures made for the host below are copies the host copies again:
// each is freed after the call.
void VHostDialog::SetPicture(const char* name, VMetafilePort& port) {
  const ToolboxHandle picture = VHostBridge::MetafilePortToPicture(port);
  // The whole handle is picture data at this point, so its full size is passed and the trailer is
  // added behind it. If no picture could be made, the call goes out with zero and acts like
  // ClearPicture.
  SetPictureHandle(name, picture, picture ? tbport::GetHandleSize(picture) : 0);
  if (picture) tbport::DisposeHandle(picture);
}

void VHostDialog::SetPictureFromValue(const char* name, VPictureData& picture) {
  int32_t length = 0;
  // The data length comes back through the second argument and is used as the picture size, so
  // SetPictureHandle places the zeros directly after the data.
  const ToolboxHandle data = VHostBridge::ValueToSizedHandle(picture, &length, true);
  SetPictureHandle(name, data, length);
  if (data) tbport::DisposeHandle(data);
}

void VHostDialog::SetPictureOfValueObject(const char* name, VValue* value) {
  // The kind check must precede the cast, as static_cast itself verifies nothing. A null value or
  // another kind leaves the object as it was.
  if (!value || value->GetKind() != kPictureKind) return;
  SetPictureFromValue(name, static_cast<VPictureData&>(*value));
}

bool VHostDialog::SetPictureFromClipboard(const char* name) {
  // The clipboard pointer is tested before it is used for HasFlavor. A false result means that no
  // host call was made; true means that the picture was sent, not that the host accepted it.
  if (!gClipboard || !gClipboard->HasFlavor(kPictureType) || !gMemoryManager) return false;
  const VMemoryHandle data = VClipboard::GetData(kPictureType);
  if (data == 0) return false;
  // The size is read before the conversion, while data is still the handle in use. From there on
  // the porting handle takes its place, except when the conversion fails and data has to be freed
  // here.
  const auto size = static_cast<int32_t>(gMemoryManager->GetHandleSize(data));
  const ToolboxHandle picture = gMemoryManager->ToPortingHandle(data, false);
  if (picture == 0) {
    gMemoryManager->DisposeHandle(data);
    return false;
  }
  SetPictureHandle(name, picture, size);
  tbport::DisposeHandle(picture);
  return true;
}

void VHostDialog::SetPictureFromResource(const char* name, VResourceFile* file, int16_t id) {
  const ToolboxHandle picture = NewPictureFromResource(file, id);
  if (picture == 0) return;
  // The handle already ends in the trailer, so it is subtracted: 100 bytes of data make a handle
  // of 106, and 100 is passed on. Passing 106 would grow the handle to 112 and put the zeros after
  // the old ones.
  SetPictureHandle(name, picture, tbport::GetHandleSize(picture) - kPictureTrailer);
  tbport::DisposeHandle(picture);
}

void VHostDialog::SetPictureElement(const char* name, int32_t index, VResourceFile* file,
                                    int16_t id) {
  // The bracket opens before the resource is looked up, and the call is made even when none is
  // found, then with a zero handle. SetPictureFromResource returns without a call in that case.
  BeginObjectUpdate();
  const ToolboxHandle picture = NewPictureFromResource(file, id);
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  // Sent directly and not through SetPictureHandle, because the trailer is already there and the
  // block needs an index too.
  block.SetU32(Field::kHandle, picture);
  block.SetI32(Field::kSecondLong, index);
  VHostBridge::Call(kSetPictureElementSelector, &block);
  if (picture) tbport::DisposeHandle(picture);
}

// --- Calls whose meaning is the host's own --------------------------------

void VHostDialog::ObjectCall244(const char* name) {
  NameOnlyCall(*this, kObjectCall244Selector, name, true);
}

void VHostDialog::ObjectCall245(const char* name) {
  NameOnlyCall(*this, kObjectCall245Selector, name, true);
}

void VHostDialog::ObjectCall416(const char* name) {
  NameOnlyCall(*this, kObjectCall416Selector, name, true);
}

void VHostDialog::ObjectCall341(const char* name) {
  // Before the dialog has reached kOpen the request is dropped silently, with no host call.
  if (state_ < kOpen) return;
  NameOnlyCall(*this, kObjectCall341Selector, name, false);
}

void VHostDialog::ObjectCall232(const char* name, bool flag) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kSecondLong, flag ? 1 : 0);
  BeginObjectUpdate();
  VHostBridge::Call(kObjectCall232Selector, &block);
  // The second call reuses the same block, including anything the host wrote into it during the
  // first. The order of the two calls and the shared block are both part of what the host sees.
  VHostBridge::Call(kObjectCall337Selector, &block);
}

void VHostDialog::ObjectCall337(const char* name, bool flag) {
  OneLongCall(*this, kObjectCall337Selector, name, Field::kSecondLong, flag ? 1 : 0);
}

void VHostDialog::ObjectCall251(const char* name, bool flag) {
  FlagCall(*this, kObjectCall251Selector, name, flag);
}

void VHostDialog::ObjectCall406(const char* name, int32_t a, int32_t b) {
  TwoLongCall(*this, kObjectCall406Selector, name, Field::kSecondLong, a, Field::kThirdLong, b);
}

void VHostDialog::ObjectCall428(const char* name, int32_t a, int32_t b) {
  TwoLongCall(*this, kObjectCall428Selector, name, Field::kSecondLong, a, Field::kThirdLong, b);
}

void VHostDialog::ObjectCall241(const char* name, int32_t a, int32_t b) {
  // The first operand goes to kHandle as a plain number; ObjectCall247 uses the same two fields
  // the other way round.
  TwoLongCall(*this, kObjectCall241Selector, name, Field::kHandle, a, Field::kSecondLong, b);
}

void VHostDialog::ObjectCall247(const char* name, int16_t a, int32_t b) {
  TwoLongCall(*this, kObjectCall247Selector, name, Field::kSecondLong, a, Field::kHandle, b);
}

void VHostDialog::ObjectCall224(const char* name, bool numbering) {
  // The numbering choice is the sole operand here and goes straight into the fourth long.
  OneLongCall(*this, kObjectCall224Selector, name, Field::kFourthLong,
              numbering ? kAlternativeNumbering : 0);
}

void VHostDialog::ObjectCall225(const char* name, int16_t a, int32_t b, bool numbering) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  // A 16-bit operand in its own short field, next to a long; the two-long helper cannot store this
  // mix.
  block.SetI16(Field::kFirstShort, a);
  block.SetI32(Field::kSecondLong, b);
  PutNumbering(block, numbering);
  BeginObjectUpdate();
  VHostBridge::Call(kObjectCall225Selector, &block);
}

void VHostDialog::ObjectCall329(const char* name, VString& text) {
  ShortTextCall(*this, kObjectCall329Selector, name, text, 0);
}

void VHostDialog::ObjectCall330(const char* name, VString& text) {
  ShortTextCall(*this, kObjectCall330Selector, name, text, 0);
}

void VHostDialog::ObjectCall340(const char* name, bool flag, VString& text) {
  // The flag is inverted on its way into the block: true stores 0 and false stores 1.
  ShortTextCall(*this, kObjectCall340Selector, name, text, flag ? 0 : 1);
}

int32_t VHostDialog::ObjectCall517(const char* name) {
  // The bracket is opened although an answer is read back.
  return NameOnlyCall(*this, kObjectCall517Selector, name, true).GetI32(Field::kSecondLong);
}

int32_t VHostDialog::ObjectCall398(const char* name, int32_t a, int32_t b) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI32(Field::kFifthLong, a);
  // The second long carries b in and the result out, so b is no longer in the block after the
  // call.
  block.SetI32(Field::kSecondLong, b);
  VHostBridge::Call(kObjectCall398Selector, &block);
  return block.GetI32(Field::kSecondLong);
}

int32_t VHostDialog::ObjectCall399(const char* name, int32_t a, double real) {
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  // As in ObjectCall398, the second long is operand and answer at once; the real goes in its own
  // field.
  block.SetI32(Field::kSecondLong, a);
  SetReal(block, real);
  VHostBridge::Call(kObjectCall399Selector, &block);
  return block.GetI32(Field::kSecondLong);
}

int32_t VHostDialog::GetObjectProperty(const char* name) {
  // Reads the field SetObjectProperty writes, and opens the bracket even though it only asks for a
  // value.
  return NameOnlyCall(*this, kGetObjectPropertySelector, name, true).GetI32(Field::kSecondLong);
}

void VHostDialog::SetObjectProperty(const char* name, int32_t value) {
  OneLongCall(*this, kSetObjectPropertySelector, name, Field::kSecondLong, value);
}

void VHostDialog::RegisterObject(const char* name, int16_t a, int32_t b, bool c, int16_t d,
                                 bool e, int32_t f, bool numbering) {
  // A name registered again is withdrawn first, so the run's end withdraws
  // it once.
  WithdrawRegisteredName(name);
  VHostCallBlock block;
  PrepareObjectBlock(block, name);
  block.SetI16(Field::kFirstShort, a);
  block.SetI32(Field::kSecondLong, b);
  // Both flags become single bytes of 1 or 0 with addresses, as SetBytes copies from memory.
  const uint8_t first = c ? 1 : 0;
  const uint8_t second = e ? 1 : 0;
  block.SetBytes(Field::kFirstFlag, &first, 1);
  block.SetI16(Field::kSecondShort, d);
  block.SetBytes(Field::kSecondFlag, &second, 1);
  block.SetI32(Field::kThirdLong, f);
  PutNumbering(block, numbering);
  BeginObjectUpdate();
  VHostBridge::Call(kRegisterObjectSelector, &block);
  // Recorded after the host call, and without looking at any result. The withdrawal at the top
  // takes the name off first, so registering twice leaves one entry.
  AddRegisteredName(name);
}

// --- Form-level calls -----------------------------------------------------

void VHostDialog::FormCall409(int32_t a, int32_t b) {
  // Form-level calls name no object: the form reference in the first long replaces
  // PrepareObjectBlock, and no update bracket is begun.
  VHostCallBlock block;
  block.SetI32(Field::kFirstLong, formReference_);
  block.SetI32(Field::kSecondLong, a);
  block.SetI32(Field::kThirdLong, b);
  VHostBridge::Call(kFormCall409Selector, &block);
}

void VHostDialog::FormCall394(bool flag) {
  VHostCallBlock block;
  block.SetI32(Field::kFirstLong, formReference_);
  block.SetI32(Field::kSecondLong, flag ? 1 : 0);
  VHostBridge::Call(kFormCall394Selector, &block);
}

void VHostDialog::FormCall395(bool flag) {
  VHostCallBlock block;
  block.SetI32(Field::kFirstLong, formReference_);
  block.SetI32(Field::kSecondLong, flag ? 1 : 0);
  VHostBridge::Call(kFormCall395Selector, &block);
}

void VHostDialog::FormCall396(int32_t* a, int32_t* b, int32_t* c, int32_t* d) {
  VHostCallBlock block;
  block.SetI32(Field::kFirstLong, formReference_);
  VHostBridge::Call(kFormCall396Selector, &block);
  // The first long takes the form reference in and is then read as the first result. Each output
  // is optional, so a caller passes null for the ones it does not want.
  if (a) *a = block.GetI32(Field::kFirstLong);
  if (b) *b = block.GetI32(Field::kSecondLong);
  if (c) *c = block.GetI32(Field::kThirdLong);
  if (d) *d = block.GetI32(Field::kFourthLong);
}

int32_t VHostDialog::FormCall215() {
  VHostCallBlock block;
  block.SetI32(Field::kFirstLong, formReference_);
  VHostBridge::Call(kFormCall215Selector, &block);
  // The answer is in the second long, the field FormCall216 uses for its operand.
  return block.GetI32(Field::kSecondLong);
}

void VHostDialog::FormCall216(int32_t value) {
  VHostCallBlock block;
  block.SetI32(Field::kFirstLong, formReference_);
  block.SetI32(Field::kSecondLong, value);
  VHostBridge::Call(kFormCall216Selector, &block);
}

// Looks up by form reference alone and returns the second long as the host left it; the names kept
// by RegisterObject are not consulted.
int32_t VHostDialog::GetRegisteredObject() {
  VHostCallBlock block;
  block.SetI32(Field::kFirstLong, formReference_);
  VHostBridge::Call(kFindFormDialogSelector, &block);
  return block.GetI32(Field::kSecondLong);
}
