/*
 * Wraps host services, each as one or two calls: a method fills a VHostCallBlock, passes it with a
 * selector to Call and reads the answer from the same block. Buffers that the host has to reach
 * are not sent as addresses but lent as tokens through LentAddress, which must live until Call
 * returns. A failed block becomes the method's own failure form: false, 0, an empty text or an
 * untouched output. Names and messages go out in the Mac character set, while paths come back in
 * the Windows set.
 */
#include <algorithm>
#include <cstring>

#include "foundation/geometry/VPoint.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostCallBlock.h"
#include "host/VPanePlace.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/CodePage.h"
#include "services/VEnvironment.h"

namespace {

// Room for a count byte and the longest counted text.
constexpr int32_t kCountedTextSize = 256;
// The largest number that the count byte can say.
constexpr int32_t kCountedTextMax = 255;

// Selector -250: the host's yes.
constexpr int32_t kConfirmedAnswer = 1;
// Selector 535: the mode asked for, and the one that answers true.
constexpr int32_t kAskMode = -1;
constexpr int32_t kMode2 = 2;
// Selector -305: the tag that says the tip points somewhere.
constexpr uint32_t kWhereTag = 0x57484552;  // 'WHER'

constexpr uint8_t kBackslash = 0x5C;
constexpr uint8_t kDot = 0x2E;

/// The text as a count byte and at most 255 Mac characters in buffer (256
/// bytes). Copied without a count first: the counted copy of a converted
/// text stops one character short of the 255 the host takes.
void ToCountedText(VString& text, uint8_t* buffer) {
  // The characters go in from the second byte and their number into the first: "Hi" gives 2, 'H',
  // 'i'. Nothing is written after the text.
  buffer[0] = static_cast<uint8_t>(text.GetChars8(buffer + 1, kCountedTextMax, kMacCharset));
}

// Serves the calls that send the name as it is. FetchDocument builds its own counted name instead,
// because it may have to append to it.
void PutName(VHostCallBlock& block, VString& name) {
  PutBlockText(block, VHostCallBlock::kText, name, VHostCallBlock::kTextMax);
}

// A pane without a port gives 0, which leaves the block's window field zero.
uint32_t WindowOf(VPanePlace& pane) { return static_cast<uint32_t>(pane.GetMacPort()); }

/// A call with the pane's window at 266 and nothing else.
void CallForWindow(int32_t selector, VPanePlace& pane, VHostCallBlock& block) {
  // The block belongs to the caller, so that a flag can be set in it before the call and an answer
  // read from it afterwards.
  block.SetU32(VHostCallBlock::kHandle, WindowOf(pane));
  VHostBridge::Call(selector, &block);
}

// Failure is tested first, so that a byte left at 8 by a failed call is not taken for a yes. Any
// other value than zero counts as yes.
bool FlagAnswer(const VHostCallBlock& block) {
  return !block.Failed() && block.Bytes()[VHostCallBlock::kFirstFlag] != 0;
}

/// A path the host writes at 10, in the Windows set; cleared on failure.
void GetPath(int32_t selector, VString& out) {
  VHostCallBlock block;
  VHostBridge::Call(selector, &block);
  // Cleared before the failure test, so that a failed call does not leave the caller's old text in
  // place.
  out.Clear();
  if (block.Failed()) return;
  uint8_t path[VHostCallBlock::kTextMax] = {};
  const int32_t count = block.GetPascal(VHostCallBlock::kText, path, VHostCallBlock::kTextMax);
  out.SetFromChars8(path, 0, count, kWindowsCharset);
}

/// The count of bytes up to and with the last backslash, stepping over
/// double-byte characters whole so that a trail byte of 0x5C is not taken
/// for one. A lead byte in the last place stands alone.
int32_t FolderLength(const uint8_t* path, int32_t count) {
  int32_t length = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (w32::IsDBCSLeadByte(path[i]) && i + 1 < count) {
      ++i;
      continue;
    }
    if (path[i] == kBackslash) length = i + 1;
  }
  return length;
}

/// One -100 call by the counted name: the host's handle, 0 when it has
/// none.
ToolboxHandle FetchByName(const uint8_t* name) {
  VHostCallBlock block;
  block.SetPascal(VHostCallBlock::kText, name + 1, name[0], VHostCallBlock::kTextMax);
  // Zeroed before the call, so that a host that finds nothing and writes nothing reads as no
  // handle. A handle that does come back is the caller's to free.
  block.SetU32(VHostCallBlock::kHandle, 0);
  VHostBridge::Call(kFetchDocumentSelector, &block);
  if (block.Failed()) return 0;
  return block.GetU32(VHostCallBlock::kHandle);
}

/// Appends "." and the extension's characters, up to its first zero byte,
/// to the counted name; false when the extension has none.
bool AppendExtension(uint8_t* name, uint32_t extension) {
  // Room for the dot and the four characters that a 32-bit code can hold.
  uint8_t chars[5] = {kDot};
  int32_t count = 1;
  // Takes the code from its highest byte down. 0x54585400 gives 'T', 'X', 'T' and stops at the
  // zero, so ".TXT" is appended.
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<uint8_t>(extension >> shift);
    if (c == 0) break;
    chars[count++] = c;
  }
  if (count == 1) return false;
  // Keeps the count within its byte and the copy within the buffer: a name of 253 characters has
  // room for 2 of the 4 in ".TXT" and ends at 255.
  const int32_t room = std::min(count, kCountedTextMax - name[0]);
  std::memcpy(name + 1 + name[0], chars, static_cast<size_t>(room));
  name[0] = static_cast<uint8_t>(name[0] + room);
  return true;
}

/// Copies the host's handle into the caller's, resized to fit; the host's
/// handle is freed whatever happens.
bool CopyHostHandle(ToolboxHandle host, VMemoryHandle data) {
  bool copied = false;
  const int32_t size = tbport::GetHandleSize(host);
  // Resized before it is locked, because a locked handle cannot be resized. When the resize fails
  // nothing has been copied yet.
  if (gMemoryManager && gMemoryManager->SetHandleSize(data, static_cast<uint32_t>(size))) {
    // There is nothing to lock or copy for an empty document, and the resize to 0 has already done
    // the work.
    if (size == 0) {
      copied = true;
    } else {
      void* to = gMemoryManager->LockHandle(data);
      // The host's handle is locked only once the caller's is, and below each is unlocked only if
      // its lock gave an address.
      const void* from = to ? tbport::HLock(host) : nullptr;
      if (from) {
        std::memcpy(to, from, static_cast<size_t>(size));
        copied = true;
      }
      if (from) tbport::HUnlock(host);
      if (to) gMemoryManager->UnlockHandle(data);
    }
  }
  // Outside all the branches and after the unlocking, so each way through the function reaches it.
  tbport::DisposeHandle(host);
  return copied;
}

}  // namespace

bool VHostBridge::Confirm(VString& text) {
  uint8_t mac[kCountedTextSize] = {};
  ToCountedText(text, mac);
  VHostCallBlock block;
  // Declared after the buffer, so it is destroyed first and the token ends before the memory it
  // stands for.
  LentAddress lent(standin::TokenKind::kHostText, mac);
  block.SetU32(VHostCallBlock::kFirstLong, lent.Token());
  Call(kConfirmSelector, &block);
  return !block.Failed() && block.GetI32(VHostCallBlock::kSecondLong) == kConfirmedAnswer;
}

// Shows nothing without a file, or when the text comes out empty, as it does for an empty or a
// missing list item.
void VHostBridge::AlertResourceString(VResourceFile* file, int16_t listId, int16_t index) {
  if (!file) return;
  VUniStr255 text;
  text.LoadFromStringList(*file, listId, index, nullptr);
  if (text.GetLength() == 0) return;
  ShowAlert(text);
}

// The same silence as for an alert, with no as the answer: the user is not asked an empty
// question.
bool VHostBridge::ConfirmResourceString(VResourceFile* file, int16_t listId, int16_t index) {
  if (!file) return false;
  VUniStr255 text;
  text.LoadFromStringList(*file, listId, index, nullptr);
  if (text.GetLength() == 0) return false;
  return Confirm(text);
}

bool VHostBridge::Request(VString& message, VValue& answer, VString* defaultText,
                          VString* secondText) {
  // All four start zeroed, so a default or second text that was not given is still lent as a valid
  // text of length 0, and an answer the host does not write reads as empty.
  uint8_t messageText[kCountedTextSize] = {};
  uint8_t answerText[kCountedTextSize] = {};
  uint8_t defaultChars[kCountedTextSize] = {};
  uint8_t secondChars[kCountedTextSize] = {};
  ToCountedText(message, messageText);
  if (defaultText) ToCountedText(*defaultText, defaultChars);
  if (secondText) ToCountedText(*secondText, secondChars);

  VHostCallBlock block;
  {
    LentAddress lentMessage(standin::TokenKind::kHostText, messageText);
    LentAddress lentAnswer(standin::TokenKind::kHostText, answerText);
    LentAddress lentDefault(standin::TokenKind::kHostText, defaultChars);
    LentAddress lentSecond(standin::TokenKind::kHostText, secondChars);
    block.Bytes()[VHostCallBlock::kFirstFlag] = 0;
    block.SetU32(VHostCallBlock::kFirstLong, lentMessage.Token());
    block.SetU32(VHostCallBlock::kSecondLong, lentAnswer.Token());
    block.SetU32(VHostCallBlock::kThirdLong, lentDefault.Token());
    block.SetU32(VHostCallBlock::kFourthLong, lentSecond.Token());
    Call(kRequestSelector, &block);
  }
  // Returns before the value is touched, so a cancelled or failed request leaves the caller's
  // answer as it was.
  if (!FlagAnswer(block)) return false;
  // The count byte can say no more than the buffer holds.
  VUniStr255 text;
  text.SetFromChars8(answerText + 1, 0, answerText[0], kMacCharset);
  // The value reads the text in its own kind: "42" makes a long value 42.
  answer.SetFromString(text);
  return true;
}

void VHostBridge::ShowHelpTip(VString& text, VPanePlace& pane, const VPoint* offset) {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  pane.GetOrigin(&x, &y);
  pane.GetSize(&width, &height);
  ToolboxRect bounds;
  // The rectangle takes 16-bit edges, top before left. A pane at x 15, y 27, 100 wide and 50 high
  // gives top 27, left 15, bottom 77, right 115.
  bounds.top = static_cast<int16_t>(y);
  bounds.left = static_cast<int16_t>(x);
  bounds.bottom = static_cast<int16_t>(y + height);
  bounds.right = static_cast<int16_t>(x + width);

  VHostCallBlock block;
  PutBlockText(block, VHostCallBlock::kSecondText, text, VHostCallBlock::kSecondTextMax);
  LentAddress lent(standin::TokenKind::kHostRect, &bounds);
  block.SetU32(VHostCallBlock::kFirstLong, lent.Token());
  // The offset counts from the pane's origin: (3, 4) on a pane at (15, 27) sends 18 and 31.
  // Without one the tag is 0 and the two coordinates are not set.
  if (offset) {
    int32_t dx = 0;
    int32_t dy = 0;
    offset->Get(&dx, &dy);
    block.SetU32(VHostCallBlock::kSecondLong, kWhereTag);
    block.SetI32(VHostCallBlock::kThirdLong, x + dx);
    block.SetI32(VHostCallBlock::kFourthLong, y + dy);
  } else {
    block.SetU32(VHostCallBlock::kSecondLong, 0);
  }
  Call(kShowHelpTipSelector, &block);
}

void VHostBridge::Service307(int32_t flags, VString& first, VString& second) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, flags);
  PutBlockText(block, VHostCallBlock::kText, first, VHostCallBlock::kTextMax);
  PutBlockText(block, VHostCallBlock::kSecondText, second, VHostCallBlock::kSecondTextMax);
  Call(kService307Selector, &block);
}

// The flag goes in at 8 before the shared call adds the window and sends the block.
void VHostBridge::Service418(VPanePlace& pane, bool flag) {
  VHostCallBlock block;
  block.Bytes()[VHostCallBlock::kFirstFlag] = flag ? 1 : 0;
  CallForWindow(kService418Selector, pane, block);
}

bool VHostBridge::Service419(VPanePlace& pane) {
  VHostCallBlock block;
  CallForWindow(kService419Selector, pane, block);
  return FlagAnswer(block);
}

void VHostBridge::Service421(VPanePlace& pane) {
  VHostCallBlock block;
  CallForWindow(kService421Selector, pane, block);
}

bool VHostBridge::Service422(VPanePlace& pane) {
  VHostCallBlock block;
  CallForWindow(kService422Selector, pane, block);
  return FlagAnswer(block);
}

// Both outputs are written in either case, as zeros when the call failed. The byte is read from
// 272 alone and the number as 16 bits from 276.
void VHostBridge::Service178(uint8_t* byte, int16_t* number) {
  VHostCallBlock block;
  Call(kService178Selector, &block);
  const bool failed = block.Failed();
  *byte = failed ? 0 : block.Bytes()[VHostCallBlock::kFirstLong];
  *number = failed ? 0 : block.GetI16(VHostCallBlock::kSecondLong);
}

void VHostBridge::Service179(int32_t code) {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, code);
  Call(kService179Selector, &block);
}

// Question and answer share the field at 272. A host that leaves it alone leaves -1 there, which
// does not equal 2 and so gives false.
bool VHostBridge::Service535() {
  VHostCallBlock block;
  block.SetI32(VHostCallBlock::kFirstLong, kAskMode);
  Call(kService535Selector, &block);
  return !block.Failed() && block.GetI32(VHostCallBlock::kFirstLong) == kMode2;
}

void VHostBridge::Service357(int16_t code) {
  VHostCallBlock block;
  block.SetI16(VHostCallBlock::kFirstLong, code);
  Call(kService357Selector, &block);
}

// The shape code decides which kind of token the shape is lent as, and any other code returns
// before a call is made. The caller's record needs room for kShapeRecordSize bytes and is written
// only on success.
bool VHostBridge::GetShapeRecord(uint32_t shapeCode, void* shape, int32_t first,
                                 int32_t second, int32_t h, int32_t v, uint8_t* record) {
  standin::TokenKind kind;
  if (shapeCode == kRectShapeCode) {
    kind = standin::TokenKind::kHostRect;
  } else if (shapeCode == kRegionShapeCode) {
    kind = standin::TokenKind::kHostRegion;
  } else {
    return false;
  }
  VHostCallBlock block;
  {
    LentAddress lent(kind, shape);
    block.SetU32(VHostCallBlock::kHandle, shapeCode);
    block.SetU32(VHostCallBlock::kFirstLong, lent.Token());
    block.SetI32(VHostCallBlock::kSecondLong, first);
    block.SetI32(VHostCallBlock::kFifthLong, second);
    block.SetI32(VHostCallBlock::kThirdLong, h);
    block.SetI32(VHostCallBlock::kFourthLong, v);
    Call(kGetShapeRecordSelector, &block);
  }
  if (block.Failed()) return false;
  // The answer comes back at 272, over the shape's token, as a token for the host's own record.
  // That memory is the host's, so the bytes are copied out.
  const auto* hostRecord = static_cast<const uint8_t*>(standin::Tokens().Resolve(
      block.GetU32(VHostCallBlock::kFirstLong), standin::TokenKind::kHostShapeRecord));
  if (!hostRecord) return false;
  std::memcpy(record, hostRecord, kShapeRecordSize);
  return true;
}

void VHostBridge::Service524(uint32_t object, uint32_t value) {
  VHostCallBlock block;
  block.SetU32(VHostCallBlock::kFirstLong, object);
  block.SetU32(VHostCallBlock::kHandle, value);
  Call(kService524Selector, &block);
}

void VHostBridge::GetHostPath(VString& out) { GetPath(kGetHostPathSelector, out); }

void VHostBridge::GetHostPath427(VString& out) { GetPath(kGetHostPath427Selector, out); }

void VHostBridge::GetHostPath335(VString& out) { GetPath(kGetHostPath335Selector, out); }

// Does not go through GetPath, since the folder has to be cut from the raw bytes: double-byte
// characters can be stepped over there, before the conversion. Without a bridge, flag D counts as
// off.
void VHostBridge::GetHostFolder(VString& out) {
  const bool flagD = gHostBridge && gHostBridge->GetFlag(kFlagD);
  VHostCallBlock block;
  Call(flagD ? kGetHostPath335Selector : kGetHostPathSelector, &block);
  out.Clear();
  if (block.Failed()) return;
  uint8_t path[VHostCallBlock::kTextMax] = {};
  const int32_t count = block.GetPascal(VHostCallBlock::kText, path, VHostCallBlock::kTextMax);
  out.SetFromChars8(path, 0, FolderLength(path, count), kWindowsCharset);
}

bool VHostBridge::HasDocument(VString& name) {
  VHostCallBlock block;
  PutName(block, name);
  Call(kHasDocumentSelector, &block);
  return !block.Failed() && block.GetI32(VHostCallBlock::kFirstLong) != 0;
}

bool VHostBridge::StoreDocument(VMemoryHandle data, VString& name, uint32_t type,
                                uint32_t creator) {
  if (!gMemoryManager) return false;
  const uint32_t size = gMemoryManager->GetHandleSize(data);
  // An empty handle stays unlocked and lends nothing: token 0.
  void* bytes = gMemoryManager->LockHandle(data);
  VHostCallBlock block;
  {
    // This scope ends before the handle is unlocked, so the token is gone before the data may
    // move.
    LentAddress lent(standin::TokenKind::kHostDataBuffer, bytes);
    PutName(block, name);
    block.SetU32(VHostCallBlock::kHandle, lent.Token());
    // Without locked bytes the length sent is 0 as well, so the host is not told of data it has no
    // token for.
    block.SetU32(VHostCallBlock::kSecondLong, bytes ? size : 0);
    block.SetU32(VHostCallBlock::kThirdLong, gEnvironment ? gEnvironment->AliasOfType(type) : 0);
    block.SetU32(VHostCallBlock::kFourthLong, creator);
    Call(kStoreDocumentSelector, &block);
  }
  if (bytes) gMemoryManager->UnlockHandle(data);
  return !block.Failed();
}

bool VHostBridge::FetchDocument(VMemoryHandle data, VString& name, uint32_t type) {
  uint8_t counted[kCountedTextSize] = {};
  ToCountedText(name, counted);
  ToolboxHandle host = FetchByName(counted);
  // A miss under the plain name leads to one more try with the type's extension: "Report", then
  // "Report.TXT". A type without an extension ends the search here, since the same name would be
  // asked for again.
  if (!host) {
    const uint32_t extension = gEnvironment ? gEnvironment->ExtensionOfType(type) : 0;
    if (!AppendExtension(counted, extension)) return false;
    host = FetchByName(counted);
  }
  if (!host) return false;
  // Hands over the host's handle too: CopyHostHandle frees it whether or not the copy succeeds.
  return CopyHostHandle(host, data);
}

uint32_t VHostBridge::GetTextServiceEntry() {
  VHostCallBlock block;
  // Zeroed first, so that a host that writes nothing reads as having no entry.
  block.SetU32(VHostCallBlock::kHandle, 0);
  Call(kGetTextServiceEntrySelector, &block);
  return block.Failed() ? 0 : block.GetU32(VHostCallBlock::kHandle);
}
