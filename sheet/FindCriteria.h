#pragma once

#include <cstdint>

#include "cells/CellAttributes.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"

class VString;

/// The text a search of the cells looks for, made by the find dialogs and
/// the find routines for one search.
class FindCriteria : public VStreamable {
 public:
  /// The bytes of the options record, in this order.
  enum Option : int32_t {
    kEnabled = 0,
    kInFormulas = 1,  // the formula text of formula cells, not every cell's value
    kPartOfCell = 2,  // anywhere in the cell's text, not the whole of it
    kOptionCount = 3,
  };

  /// The text is cut to 255 characters.
  FindCriteria(VString& text, const uint8_t (&options)[kOptionCount]);

  /// Enabled, with a text to look for.
  bool IsActive();
  /// Whole cell: the texts compare equal without case (a wildcard at the
  /// end of the search text stands for any continuation); part of cell:
  /// the search text occurs in the cell's text, without case.
  bool Matches(VString& cellText);

  bool InFormulas() const { return inFormulas_ != 0; }
  bool PartOfCell() const { return partOfCell_ != 0; }
  VString& GetText() { return text_; }
  /// A formula's text starts with "=": a whole-cell search of the formulas
  /// gets one in front of its own text when it has none.
  void PrepareForSearch();

 private:
  VUniStr255 text_;
  uint8_t enabled_;
  uint8_t inFormulas_;
  uint8_t partOfCell_;
};

/// The formatting a search of the cells looks for: the wanted attributes
/// and which of their fields count.
class FormatCriteria : public VStreamable {
 public:
  /// The bytes of the flags record, in this order.
  enum Flag : int32_t {
    kEnabled = 0,
    kFont = 1,
    kSize = 2,
    kFace = 3,
    kEvenText = 4,
    kEvenBackground = 5,
    kOddText = 6,
    kOddBackground = 7,
    kNumericFormat = 8,
    kTextFormat = 9,
    kDateTimeFormat = 10,
    kBooleanFormat = 11,
    kPictureFormat = 12,
    kFlagCount = 13,
  };

  FormatCriteria(const CellAttributes& attributes, const uint8_t (&flags)[kFlagCount]);

  /// Enabled, whatever the other flags: with none of them it matches every
  /// cell.
  bool IsActive() const { return flags_[kEnabled] != 0; }
  /// Every flagged field of the attributes equals the wanted one; the
  /// colours compared are those of the row's parity, under that parity's
  /// flags.
  bool Matches(const CellAttributes& attributes, bool evenRow) const;

 private:
  bool On(Flag flag) const { return flags_[flag] != 0; }

  CellAttributes wanted_;
  uint8_t flags_[kFlagCount];
};
