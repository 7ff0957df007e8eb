/*
 * Decides whether a cell satisfies a search, by its text in one class and by its formatting in the
 * other. The text criteria keep their own copy of the search text and three option bytes. A
 * whole-cell search of formulas needs PrepareForSearch before Matches, because it may change the
 * text that Matches compares. The format criteria keep the wanted attributes and a byte per flag,
 * and a cell fails at the first flagged field that differs.
 */
#include "sheet/FindCriteria.h"

#include "foundation/strings/VString.h"

namespace {

constexpr char16_t kFormulaMark = u'=';
// Compare and Find without case.
constexpr int32_t kCaseBlind = 0;

}  // namespace

FindCriteria::FindCriteria(VString& text, const uint8_t (&options)[kOptionCount])
    : enabled_(options[kEnabled]),
      inFormulas_(options[kInFormulas]),
      partOfCell_(options[kPartOfCell]) {
  text_.Assign(text);
}

bool FindCriteria::IsActive() {
  return enabled_ != 0 && text_.GetLength() > 0;
}

bool FindCriteria::Matches(VString& cellText) {
  // Positions count from 1, so 0 means the text does not occur.
  if (PartOfCell()) return cellText.Find(text_, 1, false) > 0;
  // The search text goes second: its wildcard is the one that counts.
  return cellText.Compare(text_, kCaseBlind) == 0;
}

void FindCriteria::PrepareForSearch() {
  if (!InFormulas() || PartOfCell()) return;
  // A mark already there stays single, so a second call changes nothing. An empty text gets the
  // mark too and from then on counts as text in IsActive.
  if (text_.GetLength() > 0 && text_.GetCharAt(1) == kFormulaMark) return;
  VUniStr4 mark;
  mark.AppendUniChar(kFormulaMark);
  // A full text gives up its last character for the mark.
  text_.Insert(mark, 1);
}

FormatCriteria::FormatCriteria(const CellAttributes& attributes,
                               const uint8_t (&flags)[kFlagCount])
    : wanted_(attributes) {
  for (int32_t i = 0; i < kFlagCount; ++i) flags_[i] = flags[i];
}

// The kEnabled flag plays no part here, so callers ask IsActive first.
bool FormatCriteria::Matches(const CellAttributes& attributes, bool evenRow) const {
  if (On(kFont) && attributes.font != wanted_.font) return false;
  if (On(kSize) && attributes.size != wanted_.size) return false;
  if (On(kFace) && attributes.face != wanted_.face) return false;
  if (evenRow) {
    if (On(kEvenText) && attributes.textEven != wanted_.textEven) return false;
    if (On(kEvenBackground) && attributes.backgroundEven != wanted_.backgroundEven) return false;
  } else {
    if (On(kOddText) && attributes.textOdd != wanted_.textOdd) return false;
    if (On(kOddBackground) && attributes.backgroundOdd != wanted_.backgroundOdd) return false;
  }
  if (On(kNumericFormat) && attributes.numericFormat != wanted_.numericFormat) return false;
  if (On(kTextFormat) && attributes.stringFormat != wanted_.stringFormat) return false;
  if (On(kDateTimeFormat) && attributes.dateTimeFormat != wanted_.dateTimeFormat) return false;
  if (On(kBooleanFormat) && attributes.booleanFormat != wanted_.booleanFormat) return false;
  if (On(kPictureFormat) && attributes.pictureFormat != wanted_.pictureFormat) return false;
  return true;
}
