/*
 * Carries a formula cell through its life in an area: reading and writing its record, registering
 * what it reads with the dependency index, following inserted and deleted bands, and answering its
 * value or text. A block from a stream is checked once by IsRunnableBlock and then held in an
 * image that cells may share. ReferencesOf lists the references of that image for registration and
 * for the deleted flags. Change notices drop the cached result, and the next question for a value
 * calls Evaluate again. The result sits in a union, so cachedForm_ has to be consulted before any
 * of its members is read.
 */
#include <algorithm>
#include <limits>
#include <memory>
#include <typeinfo>
#include <utility>

#include "cells/CellArea.h"
#include "cells/CellAttributes.h"
#include "cells/CompiledFormula.h"
#include "cells/DependencyIndex.h"
#include "cells/DisplayFormatter.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaFunctionList.h"
#include "formula/FormulaTables.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VGridArea.h"

namespace {

// A record whose block the evaluator could not run safely.
constexpr int32_t kUnknownTokenError = 13;
// What a value without a stream form answers PutValue.
constexpr int32_t kNoStreamForm = -2;
constexpr int16_t kInvalidate = 1;

// Versions of the 'FORM' record that changed what it holds.
constexpr int16_t kVersionWithBlockAlways = 2;    // from 2 the block and the result always come
constexpr int16_t kVersionWithVolatileCount = 3;  // from 3 the volatile count

// The shortest block is =PI's: T = 3, P = 2; the longest both arrays full.
constexpr int32_t kShortestBlockBytes = 14;
// Two bytes for each word and 4 bytes besides: the shortest block above is (3 + 2) * 2 + 4 = 14.
constexpr int32_t kLongestBlockBytes = (kMaxTokenWords + kMaxProgramWords) * 2 + 4;

/// Whether the little-endian block is one the evaluator can run: its size
/// agrees with T and P, the token walk meets only known codes and ends on
/// the 0 word at T - 1, and the program refers only to tokens the walk
/// found and jumps only to the start of its own elements.
bool IsRunnableBlock(const CompiledFormula& formula) {
  // The validity of the image comes first, since the counts and words read below are taken from
  // it.
  if (!formula.IsValid()) return false;
  const int32_t tokenCount = formula.TokenWordCount();
  const int32_t programCount = formula.ProgramWordCount();
  if (tokenCount < 1 || tokenCount > kMaxTokenWords) return false;
  if (programCount < 1 || programCount > kMaxProgramWords) return false;
  const uint16_t kind = formula.TokenWord(0);
  if (kind != kTokenFormulaKindEquals && kind != kTokenFormulaKindHostPrefix) return false;

  // One block of marks: where tokens start, then where elements start.
  std::vector<uint8_t> starts(static_cast<size_t>(tokenCount + programCount), 0);
  uint8_t* tokenStart = starts.data();
  uint8_t* elementStart = tokenStart + tokenCount;
  // Word 0 is the formula kind checked above, so the tokens start at 1.
  int32_t position = 1;
  while (position < tokenCount && formula.TokenWord(position) != kTokenEnd) {
    const int32_t words = formula.TokenWords(position);
    // A length of 0 would keep the walk on the same word for ever, and a negative one would lead
    // it back.
    if (words <= 0) return false;
    tokenStart[position] = 1;
    position += words;
  }
  // A token reaching past the end leaves position beyond this word, and an early end word leaves
  // it short. For =PI with T = 3 the walk goes from 1 to 2, which is T - 1.
  if (position != tokenCount - 1) return false;

  // First the elements (a word, or a jump or an IF with its distance),
  // then where the distances lead.
  std::vector<std::pair<int32_t, int32_t>> jumps;  // distance word, distance
  for (int32_t index = 0; index < programCount; ++index) {
    elementStart[index] = 1;
    const int16_t word = formula.ProgramWord(index);
    bool withDistance = false;
    if (word == kProgramEnd) {
      // An end word is accepted only as the last word of the program.
      if (index != programCount - 1) return false;
    } else if (word == kProgramJump) {
      withDistance = true;
    } else if (word >= 0) {
      // A word from 0 up is the position of a token, so it must be a place where the walk found
      // one starting, not the inside of a longer token.
      if (word >= tokenCount || !tokenStart[word]) return false;
      withDistance = formula.TokenWord(word) == kTokenFirstFunction;  // IF
    }
    if (!withDistance) continue;
    if (index + 1 >= programCount) return false;
    // The distance word is stepped over and stays unmarked, so no jump can lead onto it.
    ++index;
    jumps.emplace_back(index, formula.ProgramWord(index));
  }
  for (const auto& [at, distance] : jumps) {
    // The distance counts from the distance word itself: at word 4 a distance of 3 leads to word
    // 7. This waits until the loop above is done, because the target of a forward jump is not
    // marked before.
    const int32_t target = at + distance;
    if (target < 0 || target >= programCount) return false;
    if (!elementStart[target]) return false;
  }
  return true;
}

// Kind 0 counts as deleted too. The comparison relies on kColumnDeletedAbsolute being the lowest
// of the deleted kinds; the row test below relies on the same for its own.
bool IsColumnDeleted(uint8_t kind) { return kind == 0 || kind >= kColumnDeletedAbsolute; }
bool IsRowDeleted(uint8_t kind) { return kind == 0 || kind >= kRowDeletedAbsolute; }

/// The relative kinds, which the rewriting follows.
bool IsRelativeColumn(uint8_t kind) { return kind == kColumnRelative || kind == kColumnBracket; }
bool IsRelativeRow(uint8_t kind) { return kind == kRowRelative || kind == kRowBracket; }

// Meant for the two relative kinds only: whatever is not kColumnRelative becomes the bracket form.
// RewriteReferences filters the kinds before it calls this.
uint8_t DeletedColumnKind(uint8_t kind) {
  return kind == kColumnRelative ? kColumnDeletedRelative : kColumnDeletedBracket;
}
uint8_t DeletedRowKind(uint8_t kind) {
  return kind == kRowRelative ? kRowDeletedRelative : kRowDeletedBracket;
}

// Offsets are worked out in 64 bits and stored in 32; this is asked before a value is narrowed.
bool FitsOffset(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

/// One reference token of a block: its code, the area name of another
/// area's (empty otherwise) and the positions of its records.
struct ReferenceToken {
  uint16_t code = 0;
  std::u16string areaName;
  // Word position of the first record. It is 0 for kTokenAreaNamedCell, which has no record; 0 can
  // stand for none because word 0 of a block holds the formula kind.
  int32_t first = 0;
  int32_t second = 0;  // 0 for a single cell
};

/// Every reference token of the block, in token order; 1033's name of the
/// cell is not a record.
std::vector<ReferenceToken> ReferenceTokens(const CompiledFormula& formula) {
  // Walks the tokens as IsRunnableBlock does, but ends quietly at a token without a usable length
  // and answers what was found so far.
  std::vector<ReferenceToken> found;
  const int32_t tokenCount = formula.TokenWordCount();
  int32_t position = 1;
  while (position < tokenCount) {
    const uint16_t code = formula.TokenWord(position);
    if (code == kTokenEnd) break;
    const int32_t words = formula.TokenWords(position);
    if (words <= 0) break;
    ReferenceToken token;
    token.code = code;
    // What belongs to a token starts at the word after its code.
    int32_t records = position + 1;
    switch (code) {
      case kTokenCellReference:
        token.first = records;
        break;
      case kTokenRangeReference:
        token.first = records;
        token.second = records + FormulaRef::kWords;
        break;
      case kTokenAreaNamedCell:
        token.areaName = formula.String(records);
        break;
      case kTokenAreaCellReference:
      case kTokenAreaRangeReference:
        token.areaName = formula.String(records);
        // The area name takes one word more than its length, and the records follow it. With a
        // name of 4 units at word 6 the first record is at 11.
        records += 1 + formula.StringLength(records);
        token.first = records;
        if (code == kTokenAreaRangeReference) token.second = records + FormulaRef::kWords;
        break;
      default:
        // Not a reference: code 0 keeps the token out of the list, while the walk still moves over
        // its words.
        token.code = 0;
        break;
    }
    if (token.code != 0) found.push_back(std::move(token));
    position += words;
  }
  return found;
}

/// The reference tokens of a block with their records read, kept with the
/// image: the cells that share it register by the same list.
struct ImageReferences final : FormulaImageDerived {
  struct Entry {
    ReferenceToken token;
    FormulaRef first;
    FormulaRef second;
  };
  std::vector<Entry> entries;
};

const std::vector<ImageReferences::Entry>& ReferencesOf(FormulaImage& image) {
  // The cast holds only as long as nothing but an ImageReferences is set as the references of an
  // image.
  if (auto* known = static_cast<ImageReferences*>(image.References())) return known->entries;
  auto references = std::make_unique<ImageReferences>();
  const CompiledFormula formula(image.Bytes());
  for (ReferenceToken& token : ReferenceTokens(formula)) {
    // Position 0 means there is no such record, and the entry then holds an empty FormulaRef.
    // Readers test the position in the token before they use the record.
    const FormulaRef first = token.first ? formula.Ref(token.first) : FormulaRef{};
    const FormulaRef second = token.second ? formula.Ref(token.second) : FormulaRef{};
    references->entries.push_back({std::move(token), first, second});
  }
  // Bound before the pointer is moved: the move hands over ownership but leaves the list where it
  // is. The answer lives only as long as the image keeps it.
  const auto& entries = references->entries;
  image.SetReferences(std::move(references));
  return entries;
}

VUniHandleString AreaNameOf(const ReferenceToken& token) {
  VUniHandleString name;
  name.SetFromUniChars(token.areaName.data(), 0, static_cast<int32_t>(token.areaName.size()));
  return name;
}

}  // namespace

// --- Stream form -------------------------------------------------------------

FormulaContent::FormulaContent(int32_t column, int32_t row, VStream& stream,
                               FormulaImageRef* lastBlock) {
  // The version comes first because it decides which of the later fields the record has; they must
  // be read in exactly this order.
  const int16_t version = stream.GetShort();
  if (version > kFormulaVersion) throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  unresolvedCount_ = stream.GetLong();
  if (version >= kVersionWithVolatileCount) volatileCount_ = stream.GetLong();
  formulaError_ = stream.GetLong();
  // Before version 2 a record holds either the result or the block, never both: with the error set
  // the result comes, with error 0 the block.
  if (version >= kVersionWithBlockAlways || formulaError_ != 0) {
    VValue* result = stream.GetValue();
    // A null value in the record stands for no result. It is turned into a null pointer so that
    // HasCachedResult answers false.
    if (result && result->GetKind() == kNullKind) {
      delete result;
      result = nullptr;
    }
    cachedResult_ = result;
  }
  bool damaged = false;
  if (version >= kVersionWithBlockAlways || formulaError_ == 0) {
    const int32_t length = stream.GetLong();
    // Compared in 64 bits with what the stream still has, so that a damaged length is refused
    // before memory is taken for it.
    const int64_t left = int64_t{stream.GetLength()} - stream.GetPosition();
    // Length 0 is accepted and means there is no block; any other length must be even and within
    // the two limits.
    const bool refused = length % 2 != 0 || length < 0 || (length != 0 && length < kShortestBlockBytes) ||
                         length > kLongestBlockBytes || length > left;
    if (refused) {
      damaged = true;
      // Moves past a refused block that is really there, so that the stream stands behind the
      // record. A length the stream cannot hold is not followed.
      if (length > 0 && length <= left) stream.Skip(length);
    } else if (length > 0) {
      damaged = !ReadBlock(stream, length, lastBlock);
    }
  }
  if (damaged) {
    // The cell shows the error with what text it has; nothing of the block
    // is ever run.
    image_.Reset();
    formulaError_ = kUnknownTokenError;
    // In error the cached result has to be a text, since GetText and GetEntryText hand it out as
    // the formula. A result of another kind is replaced by an empty text.
    if (!cachedResult_ || cachedResult_->GetKind() != kTextKind) SetCachedResult(new VUniHandleString());
    return;
  }
  if (formulaError_ == 0 || cachedResult_) return;
  // The error is set but no text came with it: the text is written back from the block in A1
  // syntax, for the cell the record belongs to.
  if (HasCompiled()) {
    static const FormulaFunctionList kNoNames;
    auto* text = new VUniHandleString();
    WriteFormulaText(*text, column, row, 0, 0, false,
                     gLumoFunctionList ? *gLumoFunctionList : kNoNames);
    SetCachedResult(text);
    return;
  }
  // An error with neither text nor block leaves nothing to show, so the content becomes an empty
  // formula without error.
  formulaError_ = 0;
  unresolvedCount_ = 0;
  volatileCount_ = 0;
}

bool FormulaContent::ReadBlock(VStream& stream, int32_t length, FormulaImageRef* lastBlock) {
  // A block like the last one is read beside it first: when the bytes
  // agree nothing is made.
  constexpr int32_t kBesideBytes = 256;
  uint8_t beside[kBesideBytes];
  const std::vector<uint8_t>* known = lastBlock && *lastBlock ? &lastBlock->Bytes() : nullptr;
  // Reading beside pays only when the sizes agree and the block fits the stack buffer. Otherwise
  // the bytes go straight into the vector of formula, which is left empty in the other case.
  const bool compare =
      known && known->size() == static_cast<size_t>(length) && length <= kBesideBytes;
  CompiledFormula formula(std::vector<uint8_t>(compare ? 0 : static_cast<size_t>(length)));
  uint8_t* into = compare ? beside : formula.Image().data();
  int32_t read = length;
  stream.ReadBytes(into, &read);
  if (read != length) return false;
  // Swapped before the comparison, because the block read before is held in its swapped form.
  if (stream.NeedsSwap() &&
      !SwapFormulaImage(into, static_cast<size_t>(length), FormulaImageOrder::kFromForeign)) {
    return false;
  }
  if (compare) {
    if (std::equal(beside, beside + length, known->begin())) {
      // No check is needed here: in this method a block becomes the last one only after
      // IsRunnableBlock accepted it.
      image_ = *lastBlock;
      ComputeDeletedFlags();
      return true;
    }
    formula.Image().assign(beside, beside + length);
  }
  // Has to come before ComputeDeletedFlags, which walks the tokens and reads their records.
  if (!IsRunnableBlock(formula)) return false;
  image_ = FormulaImageRef(std::move(formula.Image()));
  ComputeDeletedFlags();
  if (lastBlock) *lastBlock = image_;
  return true;
}

// The value made for an inline result dies when use returns, so use must neither keep nor answer
// the pointer it is given; callers clone it or write it out. Use sees null only in the form
// kCachedValue. Its answer must have the same type in every case, as the return type is deduced.
template <typename Use>
auto FormulaContent::WithCachedValue(Use use) const {
  switch (cachedForm_) {
    case kCachedReal: {
      VReal value(cachedReal_);
      return use(static_cast<VValue*>(&value));
    }
    case kCachedBoolean: {
      VBoolean value(cachedBoolean_);
      return use(static_cast<VValue*>(&value));
    }
    case kCachedShort: {
      VShort value(cachedShort_);
      return use(static_cast<VValue*>(&value));
    }
    case kCachedValue:
      break;
  }
  return use(cachedResult_);
}

void FormulaContent::WriteContent(VStream& stream) {
  stream << kFormulaTag;
  stream << kFormulaVersion;
  stream << unresolvedCount_;
  stream << volatileCount_;
  stream << formulaError_;
  // A compact result goes out as the value it stands for, none made.
  const int32_t written = WithCachedValue(
      [&stream](VValue* value) { return value ? stream.PutValue(*value, true) : kNoStreamForm; });
  // One answer covers both cases: no result at all, and a value PutValue has no stream form for.
  // Either way a null value is written, because the reader expects a value at this place.
  if (written == kNoStreamForm) {
    VNull none;
    stream.PutValue(none, true);
  }
  const std::vector<uint8_t>& block = image_.Bytes();
  // The length is written even when it is 0, since a reader of this version always reads it.
  stream << static_cast<int32_t>(block.size());
  if (block.empty()) return;
  if (!stream.NeedsSwap()) {
    stream.PutBytes(block.data(), static_cast<int32_t>(block.size()));
    return;
  }
  // Swapped in a copy: other cells may share the image, and this cell goes on using it.
  std::vector<uint8_t> swapped = block;
  SwapFormulaImage(swapped.data(), swapped.size(), FormulaImageOrder::kToForeign);
  stream.PutBytes(swapped.data(), static_cast<int32_t>(swapped.size()));
}

// --- Registration --------------------------------------------------------------

void FormulaContent::Attached(VGridArea& grid, int32_t column, int32_t row) {
  CellArea* area = grid.AsCellArea();
  if (!area) return;
  // Done even when the registration below is skipped, because sharing does not depend on the
  // references.
  ShareImage(*area);
  // A formula with a deleted reference registers nothing, not even its volatile key. RestoreBand
  // registers it once the last deleted reference is back.
  if (deletedColumn_ || deletedRow_) return;
  RegisterReferences(*area, column, row);
}

void FormulaContent::Detached(VGridArea& grid, int32_t column, int32_t row) {
  CellArea* area = grid.AsCellArea();
  if (!area) return;
  area->GetDependencyIndex().RemoveDependent(column, row);
}

void FormulaContent::RegisterReferences(CellArea& area, int32_t column, int32_t row) {
  DependencyIndex& index = area.GetDependencyIndex();
  // Comes before the test for a block: a text that failed to compile has no block but may have
  // left a volatile count.
  if (volatileCount_ != 0) index.AddVolatile(column, row);
  if (!HasCompiled()) return;
  for (const ImageReferences::Entry& entry : ReferencesOf(*image_.Get())) {
    const ReferenceToken& token = entry.token;
    if (token.code == kTokenAreaNamedCell) {
      VUniHandleString name = AreaNameOf(token);
      // Only the name of the other area is registered, as this token has no record with a
      // position.
      index.AddAreaKey(column, row, name);
      continue;
    }
    const FormulaRef& first = entry.first;
    const FormulaRef& second = entry.second;
    // The deleted flags cover the own area only, so a reference into another area can still be a
    // deleted one here. A range is skipped as soon as one of its ends is deleted.
    if (first.IsDeleted() || (token.second && second.IsDeleted())) continue;
    switch (token.code) {
      case kTokenCellReference:
        index.AddCellReference(column, row, first);
        break;
      case kTokenRangeReference:
        index.AddRangeReference(column, row, first, second);
        break;
      case kTokenAreaCellReference: {
        VUniHandleString name = AreaNameOf(token);
        index.AddCellReference(column, row, name, first);
        break;
      }
      case kTokenAreaRangeReference: {
        VUniHandleString name = AreaNameOf(token);
        index.AddRangeReference(column, row, name, first, second);
        break;
      }
      default:
        break;
    }
  }
}

// Starts from 0 each time, so it can also clear a flag, which RestoreBand needs. References into
// other areas do not count.
void FormulaContent::ComputeDeletedFlags() {
  deletedColumn_ = 0;
  deletedRow_ = 0;
  if (!HasCompiled()) return;
  for (const ImageReferences::Entry& entry : ReferencesOf(*image_.Get())) {
    const ReferenceToken& token = entry.token;
    if (token.code != kTokenCellReference && token.code != kTokenRangeReference) continue;
    for (const auto& [at, ref] :
         {std::pair{token.first, entry.first}, std::pair{token.second, entry.second}}) {
      // A single cell has no second record; the empty FormulaRef in its place must not be judged.
      if (at == 0) continue;
      if (IsColumnDeleted(ref.columnKind)) deletedColumn_ = 1;
      if (IsRowDeleted(ref.rowKind)) deletedRow_ = 1;
    }
  }
}

// Tells the index of the cell's new position and of its rewritten references in one step each.
// Both blocks must have the same layout, because the positions found in the new one are used to
// read the old one; RewriteReferences keeps to that by changing records in place.
void FormulaContent::MoveRegistrations(CellArea& area, const FormulaImageRef& before,
                                       int32_t oldColumn, int32_t oldRow, int32_t column,
                                       int32_t row) {
  DependencyIndex& index = area.GetDependencyIndex();
  // Moved before the flags are looked at: the volatile key follows the cell even when its
  // references are not registered.
  if (volatileCount_ != 0) index.MoveVolatile(oldColumn, oldRow, column, row);
  // With a deleted reference there are no reference registrations to move; BandChanged removes
  // them when the reference is lost.
  if (deletedColumn_ || deletedRow_ || !HasCompiled()) return;
  const CompiledFormula old(before.Bytes());
  const CompiledFormula now(image_.Bytes());
  for (const ReferenceToken& token : ReferenceTokens(now)) {
    VUniHandleString name = AreaNameOf(token);
    if (token.code == kTokenAreaNamedCell) {
      index.MoveAreaKey(oldColumn, oldRow, column, row, name);
      continue;
    }
    // Reached only by tokens with a first record, since the named cell has left the loop above.
    const FormulaRef oldFirst = old.Ref(token.first);
    const FormulaRef newFirst = now.Ref(token.first);
    const FormulaRef oldSecond = token.second ? old.Ref(token.second) : FormulaRef{};
    const FormulaRef newSecond = token.second ? now.Ref(token.second) : FormulaRef{};
    switch (token.code) {
      case kTokenCellReference:
        index.MoveCellReference(oldColumn, oldRow, column, row, oldFirst, newFirst);
        break;
      case kTokenRangeReference:
        index.MoveRangeReference(oldColumn, oldRow, column, row, oldFirst, oldSecond, newFirst,
                                 newSecond);
        break;
      case kTokenAreaCellReference:
        index.MoveCellReference(oldColumn, oldRow, column, row, name, oldFirst, newFirst);
        break;
      case kTokenAreaRangeReference:
        index.MoveRangeReference(oldColumn, oldRow, column, row, name, oldFirst, oldSecond,
                                 newFirst, newSecond);
        break;
      default:
        break;
    }
  }
}

// --- Rewriting -------------------------------------------------------------------

namespace {

/// Which axis a band change is on, and whether it inserted.
struct BandChange {
  bool columns;
  bool inserted;
  int32_t first;
  // Inclusive, so a band from 4 to 5 counts 2.
  int32_t last;
};

/// Rewrites the relative references of the own area for the band change;
/// old is the cell's position before it on the changed axis. removed tells
/// whether a reference became a deleted one.
void RewriteReferences(std::vector<uint8_t>& image, const BandChange& change, int64_t old,
                              bool& removed) {
  // The bytes are moved into formula and back at the end; image is empty in between and must not
  // be read there.
  CompiledFormula formula(std::move(image));
  const int64_t count = int64_t{change.last} - change.first + 1;
  for (const ReferenceToken& token : ReferenceTokens(formula)) {
    if (token.code != kTokenCellReference && token.code != kTokenRangeReference) continue;
    for (int32_t at : {token.first, token.second}) {
      if (at == 0) continue;
      FormulaRef ref = formula.Ref(at);
      uint8_t& kind = change.columns ? ref.columnKind : ref.rowKind;
      int32_t& offset = change.columns ? ref.column : ref.row;
      // Absolute and already deleted references are left as they are.
      if (change.columns ? !IsRelativeColumn(kind) : !IsRelativeRow(kind)) continue;
      const int64_t target = old + offset;
      // The offset stays when the cell and its target lie on the same side of the change, as both
      // move together or not at all.
      int64_t moved = offset;
      bool deleted = false;
      if (change.inserted) {
        // Only the target moves away. A cell at 2 with offset 4 means 6; inserting 4 to 5 puts the
        // target at 8, so the offset becomes 6.
        if (old < change.first && target >= change.first) moved = offset + count;
        // Only the cell moves away. A cell at 6 with offset -4 means 2; after the same insertion
        // it stands at 8, so the offset becomes -6.
        if (old >= change.first && target < change.first) moved = offset - count;
      } else if (target >= change.first && target <= change.last) {
        deleted = true;
      } else {
        // The deleted band lay between the two, which draw together. A cell at 2 with offset 6
        // means 8; deleting 4 to 5 puts the target at 6, so the offset becomes 4.
        if (old < change.first && target > change.last) moved = offset - count;
        if (old > change.last && target < change.first) moved = offset + count;
      }
      // An offset beyond 32 bits names no cell any more.
      if (!FitsOffset(moved)) deleted = true;
      if (deleted) {
        // Only the kind changes. The offset keeps its old value, and RestoreBand works out from it
        // which cell was meant.
        kind = change.columns ? DeletedColumnKind(kind) : DeletedRowKind(kind);
        removed = true;
      } else {
        offset = static_cast<int32_t>(moved);
      }
      formula.SetRef(at, ref);
    }
  }
  image = std::move(formula.Image());
}

/// The cell's position before the change, on the changed axis.
int64_t OldPosition(const BandChange& change, int32_t position) {
  const int64_t count = int64_t{change.last} - change.first + 1;
  // After an insertion of 4 to 5 a cell now at 8 was at 6, while one at 3 has not moved.
  if (change.inserted) return position < change.first ? position : position - count;
  // The test is the same as position >= first. After a deletion of 4 to 5 a cell now at 4 was at
  // 6, since 4 + 2 > 5, while one at 3 stays at 3.
  return position + count > change.last ? position + count : position;
}

}  // namespace

// Common path of the four band notices. The order matters: the old image is kept, the references
// are rewritten, lost registrations are removed and the flags set, and only then are the remaining
// registrations moved.
void FormulaContent::BandChanged(CellArea& area, int32_t column, int32_t row, int32_t first,
                                 int32_t last, bool columns, bool inserted) {
  const BandChange change{columns, inserted, first, last};
  const int64_t old = OldPosition(change, columns ? column : row);
  if (!FitsOffset(old)) return;
  const int32_t oldColumn = columns ? static_cast<int32_t>(old) : column;
  const int32_t oldRow = columns ? row : static_cast<int32_t>(old);
  // Holds the former block for MoveRegistrations. Because the image is now shared with this
  // reference, Mutable gives the cell a block of its own and the old bytes stay.
  const FormulaImageRef before = image_;
  bool removed = false;
  if (HasCompiled()) {
    RewriteReferences(image_.Mutable(), change, old, removed);
    // Cells that shared a block before are often rewritten alike, so the new block is offered for
    // sharing again.
    ShareImage(area);
  }
  if (removed) {
    // The index still knows the formula by its old position, so the registrations are removed
    // under that one.
    area.GetDependencyIndex().RemoveDependent(oldColumn, oldRow);
    if (columns) {
      deletedColumn_ = 1;
    } else {
      deletedRow_ = 1;
    }
  }
  // After a lost reference the flag set above leaves only the volatile key to be moved.
  MoveRegistrations(area, before, oldColumn, oldRow, column, row);
}

void FormulaContent::ColumnsInserted(CellArea& area, int32_t column, int32_t row, int32_t first,
                                     int32_t last) {
  BandChanged(area, column, row, first, last, true, true);
}

void FormulaContent::RowsInserted(CellArea& area, int32_t column, int32_t row, int32_t first,
                                  int32_t last) {
  BandChanged(area, column, row, first, last, false, true);
}

void FormulaContent::ColumnsDeleted(CellArea& area, int32_t column, int32_t row, int32_t first,
                                    int32_t last) {
  BandChanged(area, column, row, first, last, true, false);
}

void FormulaContent::RowsDeleted(CellArea& area, int32_t column, int32_t row, int32_t first,
                                 int32_t last) {
  BandChanged(area, column, row, first, last, false, false);
}

void FormulaContent::RestoreDeletedColumns(CellArea& area, int32_t column, int32_t row,
                                           int32_t first, int32_t last) {
  RestoreBand(area, column, row, first, last, true);
}

void FormulaContent::RestoreDeletedRows(CellArea& area, int32_t column, int32_t row,
                                        int32_t first, int32_t last) {
  RestoreBand(area, column, row, first, last, false);
}

// Undoes the deletion marks RewriteReferences made, for targets inside the band that came back.
// Unlike BandChanged it works from the cell's present position.
void FormulaContent::RestoreBand(CellArea& area, int32_t column, int32_t row, int32_t first,
                                 int32_t last, bool columns) {
  if (!HasCompiled()) return;
  std::vector<uint8_t>& block = image_.Mutable();
  // The bytes are held by formula until they are moved back through block; image_ must not be used
  // between the two.
  CompiledFormula formula(std::move(block));
  for (const ReferenceToken& token : ReferenceTokens(formula)) {
    if (token.code != kTokenCellReference && token.code != kTokenRangeReference) continue;
    for (int32_t at : {token.first, token.second}) {
      if (at == 0) continue;
      FormulaRef ref = formula.Ref(at);
      // With the cell at column 2 and a kept offset of 3 the target is 5, so a band from 4 to 6
      // brings the reference back.
      const int64_t target = columns ? int64_t{column} + ref.column : int64_t{row} + ref.row;
      if (target < first || target > last) continue;
      // Only the changed axis is restored: a reference that lost both its column and its row needs
      // both to return.
      if (columns && (ref.columnKind == kColumnDeletedRelative || ref.columnKind == kColumnDeletedBracket)) {
        ref.columnKind = ref.columnKind == kColumnDeletedRelative ? kColumnRelative : kColumnBracket;
      } else if (!columns && (ref.rowKind == kRowDeletedRelative || ref.rowKind == kRowDeletedBracket)) {
        ref.rowKind = ref.rowKind == kRowDeletedRelative ? kRowRelative : kRowBracket;
      } else {
        continue;
      }
      formula.SetRef(at, ref);
    }
  }
  block = std::move(formula.Image());
  ShareImage(area);
  // From the references: another deletion may still be pending.
  ComputeDeletedFlags();
  if (deletedColumn_ || deletedRow_) return;
  // RegisterReferences only adds, so whatever the index still holds for the cell is removed first.
  area.GetDependencyIndex().RemoveDependent(column, row);
  RegisterReferences(area, column, row);
}

// --- Change notices ---------------------------------------------------------------

void FormulaContent::DependencyNotice(CellArea& area, int32_t column, int32_t row, int64_t stamp) {
  // Each notice is handled once per stamp. The stamp is stored before the dependents are told, so
  // a notice that comes back round a circle of formulas ends here instead of running on for ever.
  if (stamp == changeStamp_) return;
  changeStamp_ = stamp;
  // With the formula error set the cached result is the only copy of the typed text, so it must
  // stay.
  if (HasCachedResult() && formulaError_ == 0) SetCachedResult(nullptr);
  area.GetGrid().InvalidateCell(column, row, false, kInvalidate);
  area.NotifyCellChanged(column, row, stamp);
}

void FormulaContent::SetCachedResult(VValue* value) {
  // An inline result leaves its own bytes where the pointer would be. They are cleared first,
  // otherwise the lines below would compare and delete a pointer that never was one.
  if (cachedForm_ != kCachedValue) {
    cachedForm_ = kCachedValue;
    cachedResult_ = nullptr;
  }
  // Given the value it already holds, it must not delete it.
  if (value == cachedResult_) return;
  delete cachedResult_;
  cachedResult_ = value;
}

void FormulaContent::SetCachedReal(double value) {
  // The former value is deleted first, because the next line overwrites the bytes that hold its
  // pointer.
  SetCachedResult(nullptr);
  cachedReal_ = value;
  cachedForm_ = kCachedReal;
}

// Keeps the common results without a value on the heap. The value must not be the one already
// cached: the inline branches delete the cached one and then, at the end, value itself.
void FormulaContent::KeepResult(VValue* value) {
  // A value marked null is kept whole, since the inline forms have no room for the mark.
  if (!value || value->IsNull()) {
    SetCachedResult(value);
    return;
  }
  switch (value->GetKind()) {
    case kRealKind:
      SetCachedReal(value->GetReal());
      break;
    case kBooleanKind:
    case kShortKind: {
      // Only the plain values: their byte or word is all they hold.
      auto* boolean = typeid(*value) == typeid(VBoolean) ? static_cast<VBoolean*>(value) : nullptr;
      auto* number = typeid(*value) == typeid(VShort) ? static_cast<VShort*>(value) : nullptr;
      // A value of a derived class may hold more than its byte or word, so it is kept as it is.
      if (!boolean && !number) {
        SetCachedResult(value);
        return;
      }
      // Has to come before the union is written, as in SetCachedReal.
      SetCachedResult(nullptr);
      if (boolean) {
        cachedBoolean_ = *boolean->GetData();
        cachedForm_ = kCachedBoolean;
      } else {
        cachedShort_ = *number->GetData();
        cachedForm_ = kCachedShort;
      }
      break;
    }
    default:
      SetCachedResult(value);
      return;
  }
  // Reached only when the content was copied inline; the other branches have handed the value over
  // and returned.
  delete value;
}

// Although const, this changes how the result is kept: an inline real, boolean or short is
// replaced by a value on the heap, and GetCachedReal answers false from then on. Code that only
// needs the kind or the number therefore looks at cachedForm_ first.
VValue* FormulaContent::GetCachedResult() const {
  if (cachedForm_ == kCachedValue) return cachedResult_;
  // From here on the value made is the result handed out.
  VValue* made = WithCachedValue([](VValue* value) { return value->Clone(); });
  cachedResult_ = made;
  cachedForm_ = kCachedValue;
  return cachedResult_;
}

// --- Values and texts ---------------------------------------------------------------

int16_t FormulaContent::GetDisplayText(VString& out, CellArea& area, int32_t column, int32_t row,
                                       const CellAttributes& attributes) {
  out.Clear();
  if (formulaError_ != 0) {
    FormatError(area, formulaError_, out);
    return CellAttributes::kSignPlus;
  }
  if (!HasCachedResult()) {
    // The formula is being evaluated further up the call stack; evaluating it again here would not
    // end.
    if (recursionDepth_ != 0) return CellAttributes::kSignZero;
    const int16_t code = Evaluate(area, column, row);
    if (code != 0) {
      FormatError(area, code, out);
      return CellAttributes::kSignPlus;
    }
    // Evaluation may answer 0 and still leave no result; the text then stays empty.
    if (!HasCachedResult()) return CellAttributes::kSignZero;
  }
  if (cachedForm_ == kCachedReal) {
    // Shown without giving the cell a value of its own to keep.
    VReal real(cachedReal_);
    return DisplayFormatter::FormatValue(attributes, area, real, out);
  }
  // Booleans and shorts do get a value of their own here, which is reused until the result goes.
  return DisplayFormatter::FormatValue(attributes, area, *GetCachedResult(), out);
}

void FormulaContent::Draw(CellArea& area, int32_t column, int32_t row, VGraphicsPort& port,
                          const CellAttributes& attributes, bool, bool, int32_t left, int32_t top,
                          int32_t width, int32_t height, bool zoomed) {
  VRectShape rect(left, top, width, height);
  if (area.ShowsFormulas()) {
    VUniHandleString text;
    // Shows the text without evaluating the formula, and so without a runtime error.
    GetText(text, area, column, row);
    area.DrawCellValue(port, text, attributes, column, row, rect, false, zoomed);
    return;
  }
  int32_t code = formulaError_;
  if (code == 0 && !HasCachedResult()) {
    // Nothing is drawn while the formula is being evaluated.
    if (recursionDepth_ != 0) return;
    code = Evaluate(area, column, row);
  }
  if (code == 0) {
    if (VValue* cached = GetCachedResult()) {
      area.DrawCellValue(port, *cached, attributes, column, row, rect, false, zoomed);
    }
    return;
  }
  VUniHandleString text;
  FormatError(area, code, text);
  // The error text is no number, date or picture of the cell's.
  CellAttributes plain = attributes;
  plain.numericFormat = CellAttributes::kUnsetWord;
  plain.stringFormat = CellAttributes::kUnsetWord;
  plain.booleanFormat = CellAttributes::kUnsetWord;
  plain.dateTimeFormat = CellAttributes::kUnsetWord;
  plain.pictureFormat = CellAttributes::kUnsetWord;
  area.DrawCellValue(port, text, plain, column, row, rect, false, zoomed);
}

VValueKind FormulaContent::GetValueKind(CellArea& area, int32_t column, int32_t row) {
  if (formulaError_ != 0) return kNullKind;
  // The error code is not looked at here: the kind comes from whatever result the evaluation
  // leaves, and none gives kNullKind.
  if (!HasCachedResult()) Evaluate(area, column, row);
  switch (cachedForm_) {
    case kCachedReal:
      return kRealKind;
    case kCachedBoolean:
      return kBooleanKind;
    case kCachedShort:
      return kShortKind;
    case kCachedValue:
      break;
  }
  return cachedResult_ ? cachedResult_->GetKind() : kNullKind;
}

VValue* FormulaContent::NewValue(CellArea& area, int32_t column, int32_t row) {
  if (formulaError_ != 0) return nullptr;
  if (!HasCachedResult()) Evaluate(area, column, row);
  // The caller gets a copy of its own and the cached result stays, inline if it was. Null means a
  // formula error or no result.
  return WithCachedValue([](VValue* value) { return value ? value->Clone() : nullptr; });
}

bool FormulaContent::GetNumber(double& out, CellArea& area, int32_t column, int32_t row) {
  if (formulaError_ != 0) return false;
  if (!HasCachedResult()) Evaluate(area, column, row);
  if (GetCachedReal(out)) return true;
  // Booleans and shorts are not turned into numbers. The test also guards the next line, which may
  // read the pointer only in this form.
  if (cachedForm_ != kCachedValue) return false;
  if (!cachedResult_ || cachedResult_->GetKind() != kRealKind) return false;
  out = cachedResult_->GetReal();
  return true;
}

bool FormulaContent::GetText(VString& out, CellArea& area, int32_t column, int32_t row) {
  if (formulaError_ != 0) {
    out.Clear();
    if (VValue* cached = GetCachedResult()) out.AssignFrom(*cached);
    // True in both branches, as a formula has a text even in error.
    return true;
  }
  WriteAreaFormulaText(out, area, column, row, false);
  return true;
}

VValue* FormulaContent::TakeResult() {
  if (formulaError_ != 0) return nullptr;
  // Called for its effect: an inline result becomes a value first, so that the union really holds
  // a pointer to hand out.
  GetCachedResult();
  // Leaving null behind passes ownership to the caller; the destructor then has nothing to delete.
  return std::exchange(cachedResult_, nullptr);
}

void FormulaContent::GetEntryText(VString& out, int32_t maximum, int32_t column, int32_t row,
                                  const FormulaFunctionList& list) {
  out.Clear();
  if (formulaError_ != 0) {
    if (VValue* cached = GetCachedResult()) out.AssignFrom(*cached);
  } else {
    WriteFormulaText(out, column, row, 0, 0, false, list);
  }
  // A negative maximum means no limit.
  if (maximum >= 0 && out.GetLength() > maximum) out.SetLength(maximum);
}

void FormulaContent::GetExchangeText(VString& out, CellArea& area, int32_t column, int32_t row) {
  if (formulaError_ != 0) {
    out.Clear();
    if (VValue* cached = GetCachedResult()) out.AssignFrom(*cached);
    return;
  }
  WriteAreaFormulaText(out, area, column, row, true);
}

void FormulaContent::WriteAreaFormulaText(VString& out, CellArea& area, int32_t column,
                                          int32_t row, bool exchange) {
  int32_t firstLinked = 0;
  int32_t lastLinked = 0;
  int32_t rowCount = 0;
  // The last row counts the first one in: from row 3 with 4 rows it is 3 + 4 - 1 = 6. The sum is
  // made in 64 bits, and an empty table at row 0 gives 0 instead of -1.
  if (area.GetTableRows(firstLinked, rowCount)) {
    lastLinked =
        static_cast<int32_t>(std::max<int64_t>(0, int64_t{firstLinked} + rowCount - 1));
  }
  WriteFormulaText(out, column, row, firstLinked, lastLinked, exchange, FunctionListFor(area));
}

const FormulaFunctionList& FormulaContent::FunctionListFor(CellArea& area) {
  // Stands in while the wanted list is not installed. It is static because the caller gets a
  // reference to it.
  static const FormulaFunctionList kNoNames;
  const FormulaFunctionList* list = area.IsTaloArea() ? gTaloFunctionList : gLumoFunctionList;
  return list ? *list : kNoNames;
}
