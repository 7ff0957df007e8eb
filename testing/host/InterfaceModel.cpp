/*
 * Plays the host's side of calls about windows, questions, help tips, shapes, paths and documents.
 * Answer picks a handler by selector, which reads its arguments at fixed offsets in the block and
 * writes any reply back into the same block. Tests prepare the answers beforehand: queued ones are
 * used up in order, while flags, window state and documents stay until changed. Many calls are
 * also recorded for a test to inspect. Texts, rectangles and buffers arrive as tokens that must
 * resolve to the expected kind; a call that fails this way puts kHostFailed at kErrorOffset.
 */
#include "testing/host/InterfaceModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/core/TokenRegistry.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// Fields of the block this model reads and writes.
enum InterfaceOffset : int32_t {
  kFlag = 8,
  kName = 10,
  // One word with three names: the selector decides whether 266 is a window, a shape code or data.
  kWindow = 266,
  kShapeCode = 266,
  kData = 266,
  kFirst = 272,
  kSecond = 276,
  kThird = 280,
  kFourth = 284,
  kFifth = 304,
  kTipText = 310,
};

// The most a single count byte can state.
constexpr int32_t kCountedTextMax = 255;
constexpr int32_t kTipTextMax = 80;
constexpr int32_t kPathMax = 255;
// The first letter is the highest byte: 'W' is 0x57.
constexpr uint32_t kWhereTag = 0x57484552;  // 'WHER'
constexpr uint32_t kRectCode = 0x4D524543;  // 'MREC'
constexpr uint32_t kRegionCode = 0x4852474E;  // 'HRGN'

// A rectangle record: four 16-bit edges.
constexpr int32_t kRectEdges = 4;
// The edges come in the order top, left, bottom, right, so they lie at 0, 2, 4 and 6.
constexpr int32_t kEdgeSize = 2;

// The count byte is unsigned and zeros inside the text are kept. The pointer must not be null, so
// callers return early when LentText gives none.
std::string CountedText(const uint8_t* text) {
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

InterfaceModel::InterfaceModel(StandInHost& host) : host_(host) {
  // Keyed by the selector that asks for the path, which lets AnswerPath look it up directly.
  paths_[kHostPath] = "C:\\Norvo\\Data\\Base.nrv";
  paths_[kTemplatePath] = "C:\\Norvo\\";
  paths_[kStructurePath] = "C:\\Norvo\\Structure\\Base.nrs";
  // The token refers to the storage of shapeRecord_, which must stay in place until the destructor
  // releases the token.
  shapeToken_ = Tokens().Issue(TokenKind::kHostShapeRecord, shapeRecord_.data());
}

// Runs before the members are destroyed, so the token is gone before the storage it refers to.
InterfaceModel::~InterfaceModel() { Tokens().Release(shapeToken_); }

// Used first in, first out, one for each request whose text tokens all resolve. A refusal takes
// its turn as well, and its text is ignored.
void InterfaceModel::QueueRequest(bool accepted, std::string answer) {
  requestAnswers_.push_back(RequestAnswer{accepted, std::move(answer)});
}

void InterfaceModel::SetWindowFlag(uint32_t window, bool flag) {
  if (flag)
    flagged_.insert(window);
  else
    flagged_.erase(window);
}

// kWindowState gives out this same pair on each call, without looking at a window.
void InterfaceModel::SetWindowState(uint8_t byte, int16_t number) {
  stateByte_ = byte;
  stateNumber_ = number;
}

// Replaces a document that already has the name. StoreDocument ends here too, so what a plug-in
// stores can be fetched again.
void InterfaceModel::AddDocument(const std::string& name, Document document) {
  documents_[name] = std::move(document);
}

// Null for an unknown name. The result points into documents_, so adding a document under the same
// name changes what it shows.
const InterfaceModel::Document* InterfaceModel::FindDocument(const std::string& name) const {
  auto found = documents_.find(name);
  return found == documents_.end() ? nullptr : &found->second;
}

// True means the selector is handled here, even if the call failed; the block's error word tells
// that. False leaves the block untouched.
bool InterfaceModel::Answer(int32_t selector, BlockView block) {
  switch (selector) {
    case kConfirm: Confirm(selector, block); return true;
    case kRequest: AnswerRequest(selector, block); return true;
    case kHelpTip: ShowHelpTip(selector, block); return true;
    case kEditMenu:
      editMenus_.push_back(
          EditMenu{block.I32(kFirst), block.Text(kName), block.Text(kTipText)});
      return true;
    case kWindowTitle:
      windowTitles_.push_back(
          WindowTitle{block.Text(kName), block.U32(kWindow), block.I32(kFifth)});
      return true;
    // A nonzero byte at 8 adds the window and zero removes it; repeating either changes nothing.
    case kSetFocusable:
      if (block.U8(kFlag) != 0)
        focusable_.insert(block.U32(kWindow));
      else
        focusable_.erase(block.U32(kWindow));
      return true;
    case kFocusable: block.Bytes()[kFlag] = IsFocusable(block.U32(kWindow)) ? 1 : 0; return true;
    case kAnnounceWindow: announced_.push_back(block.U32(kWindow)); return true;
    case kWindowFlag: block.Bytes()[kFlag] = flagged_.count(block.U32(kWindow)) ? 1 : 0; return true;
    case kWindowState:
      // Writes one byte at 272 and two at 276; the bytes between keep what the caller had there.
      block.Bytes()[kFirst] = stateByte_;
      block.SetI16(kSecond, stateNumber_);
      return true;
    case kWindowCode: windowCodes_.push_back(block.I32(kFirst)); return true;
    case kMode: block.SetI32(kFirst, mode_); return true;
    case kWindowClass: windowClasses_.push_back(block.I16(kFirst)); return true;
    case kShapeRecord: GetShape(selector, block); return true;
    case kObjectValue: objectValues_.emplace_back(block.U32(kFirst), block.U32(kWindow)); return true;
    case kHostPath:
    case kTemplatePath:
    case kStructurePath: AnswerPath(selector, block); return true;
    // An unknown name is a plain 0 here, whereas kFetchDocument answers it with an error.
    case kHasDocument: block.SetI32(kFirst, FindDocument(block.Text(kName)) ? 1 : 0); return true;
    case kFetchDocument: FetchDocument(block); return true;
    case kStoreDocument: StoreDocument(selector, block); return true;
    case kTextService: block.SetU32(kData, textService_); return true;
    default: return false;
  }
}

// On a dead token this reports the test failure and sets the error word itself, so a caller that
// gets null only has to return.
const uint8_t* InterfaceModel::LentText(int32_t selector, BlockView block, int32_t offset) {
  const auto* text =
      static_cast<const uint8_t*>(Tokens().Resolve(block.U32(offset), TokenKind::kHostText));
  if (!text) {
    ADD_FAILURE() << "the word at " << offset << " is not a live text token\n"
                  << DumpBlock(selector, block.Bytes());
    block.SetI16(kErrorOffset, kHostFailed);
  }
  return text;
}

// An empty queue fails the test only under a strict host, but the plug-in gets kHostFailed either
// way.
void InterfaceModel::Missing(int32_t selector, BlockView block, const char* what) {
  if (host_.IsStrict())
    ADD_FAILURE() << "no " << what << " was queued\n" << DumpBlock(selector, block.Bytes());
  block.SetI16(kErrorOffset, kHostFailed);
}

void InterfaceModel::Confirm(int32_t selector, BlockView block) {
  const uint8_t* text = LentText(selector, block, kFirst);
  if (!text) return;
  // Recorded before the queue is looked at, so the question can be inspected even if no answer was
  // ready.
  confirmations_.push_back(CountedText(text));
  if (confirmAnswers_.empty()) {
    Missing(selector, block, "answer to a question");
    return;
  }
  block.SetI32(kSecond, confirmAnswers_.front() ? 1 : 0);
  confirmAnswers_.pop_front();
}

void InterfaceModel::AnswerRequest(int32_t selector, BlockView block) {
  // All four tokens must resolve before anything is recorded or taken from the queue, so a dead
  // one uses up no answer.
  const uint8_t* message = LentText(selector, block, kFirst);
  if (!message) return;
  // This text is the buffer for the reply, hence the cast; the other three are only read.
  auto* answer = const_cast<uint8_t*>(LentText(selector, block, kSecond));
  if (!answer) return;
  const uint8_t* defaultText = LentText(selector, block, kThird);
  if (!defaultText) return;
  const uint8_t* secondText = LentText(selector, block, kFourth);
  if (!secondText) return;
  // Copies the texts before the reply is written, so the record stays right even if the answer
  // buffer also holds the default text.
  requests_.push_back(
      Request{CountedText(message), CountedText(defaultText), CountedText(secondText)});
  if (requestAnswers_.empty()) {
    Missing(selector, block, "answer to a request");
    return;
  }
  // A copy, because pop_front destroys the element.
  const RequestAnswer next = requestAnswers_.front();
  requestAnswers_.pop_front();
  block.Bytes()[kFlag] = next.accepted ? 1 : 0;
  // A refusal leaves the answer buffer as it was.
  if (!next.accepted) return;
  // The buffer holds 256 bytes: a count and at most 255 characters.
  const size_t count = std::min<size_t>(next.text.size(), kCountedTextMax);
  // With 300 queued characters the count is 255 and the last one kept goes to answer[255]. No
  // terminating zero is written.
  answer[0] = static_cast<uint8_t>(count);
  std::memcpy(answer + 1, next.text.data(), count);
}

void InterfaceModel::ShowHelpTip(int32_t selector, BlockView block) {
  const auto* rect =
      static_cast<const uint8_t*>(Tokens().Resolve(block.U32(kFirst), TokenKind::kHostRect));
  if (!rect) {
    ADD_FAILURE() << "the word at 272 is not a live rectangle token\n"
                  << DumpBlock(selector, block.Bytes());
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  HelpTip tip;
  tip.text = block.Text(kTipText);
  // An overlong tip fails the test but is still recorded, and the plug-in gets no error.
  if (tip.text.size() > static_cast<size_t>(kTipTextMax))
    ADD_FAILURE() << "a help tip of " << tip.text.size() << " characters";
  tip.top = ReadShort(rect);
  tip.left = ReadShort(rect + kEdgeSize);
  tip.bottom = ReadShort(rect + 2 * kEdgeSize);
  tip.right = ReadShort(rect + 3 * kEdgeSize);
  // The position is recorded whether or not the tag is there. A word other than 'WHER' or 0 fails
  // the test, and the tip is then kept with where false.
  tip.where = block.U32(kSecond) == kWhereTag;
  if (!tip.where && block.U32(kSecond) != 0)
    ADD_FAILURE() << "the word at 276 is neither 'WHER' nor 0\n" << DumpBlock(selector, block.Bytes());
  tip.h = block.I32(kThird);
  tip.v = block.I32(kFourth);
  helpTips_.push_back(std::move(tip));
}

void InterfaceModel::GetShape(int32_t selector, BlockView block) {
  ShapeCall call;
  call.code = block.U32(kShapeCode);
  // Any code but 'MREC' is looked up as a region at first; the check below turns away codes that
  // are neither.
  const TokenKind kind = call.code == kRectCode ? TokenKind::kHostRect : TokenKind::kHostRegion;
  const auto* shape = static_cast<const uint8_t*>(Tokens().Resolve(block.U32(kFirst), kind));
  if ((call.code != kRectCode && call.code != kRegionCode) || !shape) {
    ADD_FAILURE() << "180 without a shape code and a live shape token of its kind\n"
                  << DumpBlock(selector, block.Bytes());
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  // A region has no four edges to read, so call.rect stays as it was initialized.
  if (call.code == kRectCode)
    for (int32_t edge = 0; edge < kRectEdges; ++edge)
      call.rect[static_cast<size_t>(edge)] = ReadShort(shape + edge * kEdgeSize);
  call.first = block.I32(kSecond);
  call.second = block.I32(kFifth);
  call.h = block.I32(kThird);
  call.v = block.I32(kFourth);
  shapeCalls_.push_back(call);
  // The reply overwrites the shape token at 272, so that word has to be read before this. An
  // unavailable record is answered with 0 and no error.
  block.SetU32(kFirst, shapeRecordAvailable_ ? shapeToken_ : 0);
}

void InterfaceModel::AnswerPath(int32_t selector, BlockView block) {
  block.SetText(kName, paths_[selector], kPathMax);
}

void InterfaceModel::FetchDocument(BlockView block) {
  // An unknown name sets the error word without failing the test, and the word at 266 keeps its
  // value.
  const Document* document = FindDocument(block.Text(kName));
  if (!document) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  // The plug-in takes the handle over and frees it.
  const uint32_t handle = NewHandleWith(document->bytes.data(), document->bytes.size());
  if (!handle) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  block.SetU32(kData, handle);
}

void InterfaceModel::StoreDocument(int32_t selector, BlockView block) {
  const int32_t size = block.I32(kSecond);
  const auto* data =
      static_cast<const uint8_t*>(Tokens().Resolve(block.U32(kData), TokenKind::kHostDataBuffer));
  // Size 0 passes without a live token and stores an empty document; a negative size, or data
  // behind a dead token, is refused.
  if (size < 0 || (size > 0 && !data)) {
    ADD_FAILURE() << "-101 without a live data token at 266 for its size at 276\n"
                  << DumpBlock(selector, block.Bytes());
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  Document document;
  // Copies the bytes, so the document does not depend on the buffer after the call.
  if (size > 0) document.bytes.assign(data, data + size);
  document.type = block.U32(kThird);
  document.creator = block.U32(kFourth);
  // Comes after the checks, so a refused call leaves an earlier document of that name alone.
  AddDocument(block.Text(kName), std::move(document));
}

}  // namespace standin
