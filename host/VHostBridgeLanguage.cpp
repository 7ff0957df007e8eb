// Expressions of the host's language and the names of its elements.

#include <algorithm>
#include <memory>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VNull.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VHostFieldRef.h"
#include "host/VHostValue.h"
#include "platform/tbport/Memory.h"

namespace {

// The host fills a record it is given with this kind; one it leaves alone
// still says so.
constexpr uint8_t kUnfilledRecordKind = 255;

// Names travel at 10 and 310, cut to 80 characters.
constexpr int32_t kNameMax = 80;

// The host's wildcard: any run of characters.
constexpr uint8_t kWildcardChar = 64;  // "@"

// What -60 answers for texts it finds equal, and for a first text after the
// second.
constexpr int32_t kHostEqual = 0;
constexpr int32_t kHostAfter = 1;
// The comparison's answers from the first text's side.
constexpr int32_t kOrderBefore = -1;
constexpr int32_t kOrderEqual = 0;
constexpr int32_t kOrderAfter = 1;

// What EvaluateBracedExpression answers when it has nothing to evaluate.
constexpr int32_t kNoBracedValue = -1;
constexpr char16_t kOpenBrace = u'{';
constexpr char16_t kCloseBrace = u'}';

// Converts the name to the host's 8-bit character set in a buffer of kNameMax bytes and stores it
// as a length-prefixed string at kText. Both steps are given the same limit.
void PutName(VHostCallBlock& block, VString& name) {
  uint8_t mac[kNameMax];
  const int32_t count = name.GetChars8(mac, kNameMax, kMacCharset);
  block.SetPascal(VHostCallBlock::kText, mac, count, kNameMax);
}

// A failed call gives 0, so a caller cannot tell it from a host answer of 0.
int16_t NumberFromName(int32_t selector, VString& name) {
  VHostCallBlock block;
  PutName(block, name);
  VHostBridge::Call(selector, &block);
  return block.Failed() ? int16_t{0} : block.GetI16(VHostCallBlock::kFirstLong);
}

// The number is narrowed to 16 bits before the call, so 65537 would reach the host as 1.
void NameFromNumber(int32_t selector, VString& out, int32_t number) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kShortValue, static_cast<int16_t>(number));
  // A zero length byte makes the field an empty string, so a host that succeeds without writing a
  // name yields an empty one.
  block.Bytes()[VHostCallBlock::kSecondText] = 0;
  VHostBridge::Call(selector, &block);
  // Cleared before the failure check, so a failed call leaves an empty name and not the caller's
  // old text.
  out.Clear();
  if (block.Failed()) return;
  uint8_t mac[kNameMax];
  const int32_t count = block.GetPascal(VHostCallBlock::kSecondText, mac, kNameMax);
  out.SetFromChars8(mac, 0, count, kMacCharset);
}

}  // namespace

// Two host calls work on one handle: the first checks the expression, the second turns it into
// tokens. The text handle is disposed of here on both outcomes, while the token handle goes to the
// caller. 0 means no handle, a rejected expression or a failed call.
ToolboxHandle VHostBridge::CheckAndTokenize(VString& text, int16_t a) {
  const ToolboxHandle handle = TextToNewHandle(text);
  if (!handle) return 0;
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstShort, a);
  block.SetU32(VHostCallBlock::kHandle, handle);
  Call(kCheckExpressionSelector, &block);
  ToolboxHandle tokens = 0;
  if (!block.Failed() && block.GetI32(VHostCallBlock::kFirstLong) != 0) {
    {
      // After a passed check the caller's text is replaced by what the handle now holds, even if
      // tokenizing then fails. The braces end the lock before the next host call.
      LockedHostHandle chars(handle);
      text.SetFromChars8(chars.Data(), 0, chars.Size(), kMacCharset);
    }
    // The block is reused, so the handle and the short are not set again. kFirstLong carries the
    // check's answer until this call puts the token handle there.
    Call(kTokenizeSelector, &block);
    if (!block.Failed()) tokens = block.GetU32(VHostCallBlock::kFirstLong);
  }
  tbport::DisposeHandle(handle);
  return tokens;
}

// Returns nullptr when there is no handle or the call fails. A call that succeeds without a
// convertible record gives a VNull instead, so callers can tell the two apart.
VValue* VHostBridge::EvaluateText(VString& text) {
  const ToolboxHandle handle = TextToNewHandle(text);
  if (!handle) return nullptr;
  VHostValue record;
  record.SetKind(kUnfilledRecordKind);
  VValue* value = nullptr;
  {
    // The record is declared outside this block and so outlives the token lent for its address.
    LentAddress lent(standin::TokenKind::kHostValueRecord, record.Bytes());
    VHostCallBlock block;
    block.SetU32(VHostCallBlock::kHandle, handle);
    block.SetU32(VHostCallBlock::kFirstLong, lent.Token());
    Call(kEvaluateTextSelector, &block);
    if (!block.Failed()) {
      value = NewValueFromHost(record.Bytes(), false);
      if (!value) value = new VNull();
      // Released only after the value has been built from the record's bytes.
      ReleaseHostValue(record.Bytes());
    }
  }
  tbport::DisposeHandle(handle);
  return value;
}

int16_t VHostBridge::NumberFromName506(VString& name) {
  return NumberFromName(kNumberFromName506Selector, name);
}

int16_t VHostBridge::NumberFromName508(VString& name) {
  return NumberFromName(kNumberFromName508Selector, name);
}

void VHostBridge::NameFromNumber507(VString& out, int32_t number) {
  NameFromNumber(kNameFromNumber507Selector, out, number);
}

void VHostBridge::NameFromNumber509(VString& out, int32_t number) {
  NameFromNumber(kNameFromNumber509Selector, out, number);
}

uint8_t VHostBridge::GetWildcardChar() { return kWildcardChar; }

int32_t VHostBridge::CompareWithWildcard(const uint8_t* a, int32_t lengthA, const uint8_t* b,
                                         int32_t lengthB) {
  // A first text with the wildcard in it is passed second, and the answer is turned round at the
  // end. The null and length tests come first because the search reads from the pointer.
  const bool swap =
      a && lengthA > 0 && std::find(a, a + lengthA, GetWildcardChar()) != a + lengthA;
  if (swap) {
    std::swap(a, b);
    std::swap(lengthA, lengthB);
  }
  VHostCallBlock block;
  // The host only reads the texts.
  LentAddress first(standin::TokenKind::kHostText, const_cast<uint8_t*>(a));
  LentAddress second(standin::TokenKind::kHostText, const_cast<uint8_t*>(b));
  block.SetU32(VHostCallBlock::kFirstLong, first.Token());
  block.SetU32(VHostCallBlock::kSecondLong, second.Token());
  block.SetI32(VHostCallBlock::kThirdLong, lengthA);
  block.SetI32(VHostCallBlock::kFourthLong, lengthB);
  Call(kCompareWithWildcardSelector, &block);
  // A host that cannot compare finds the texts unequal.
  if (block.Failed()) return kOrderBefore;
  const int32_t answer = block.GetI32(VHostCallBlock::kFirstLong);
  // An answer other than 0 or 1 counts as before. With swapped texts, a host answer of 1 becomes
  // -1 for the caller.
  const int32_t order =
      answer == kHostEqual ? kOrderEqual : (answer == kHostAfter ? kOrderAfter : kOrderBefore);
  return swap ? -order : order;
}

// Positions count from 1, and 0 means not found. In "a{bc}d" open is 2 and close is 5, so Keep(3,
// 2) leaves "bc" and the cut, Delete(2, 4), leaves "ad".
int32_t VHostBridge::EvaluateBracedExpression(VString& text, bool cut) {
  const int32_t open = text.FindChar(kOpenBrace, 1, false);
  const int32_t close = text.FindChar(kCloseBrace, 1, false);
  // Only the first brace of each sort is looked at, so "}a{b}" is turned down despite its later
  // pair, and text stays uncut.
  if (open == 0 || close == 0 || close < open) return kNoBracedValue;

  int32_t result = kNoBracedValue;
  {
    VUniHandleString expression;
    expression.Assign(text);
    // Trims the separate string, so open and close still fit text when the cut comes.
    expression.Keep(open + 1, close - open - 1);
    VHostFieldRef reference(expression);
    std::unique_ptr<VValue> value(reference.Evaluate());
    if (value) result = value->GetLong();
  }
  // The cut happens even when the evaluation gave no value. The result is then -1, the same as for
  // an expression whose value is -1.
  if (cut) text.Delete(open, close - open + 1);
  return result;
}
