#pragma once

#include <cstdint>

#include "cells/CellAttributes.h"
#include "cells/CellRectList.h"

class SheetArea;
class VDate;
class VGraphicsPort;
class VStream;
class VString;
class VTime;
class VValue;

/// How an area is printed: margins, the ranges to print, the title rows and
/// columns repeated on every page, five print flags, the attributes of the
/// page header and footer and the six texts of the header and footer with
/// their "#" macros.
///
/// Stream form (version 1), in the stream's byte order: short 1; the
/// margins left, top, right, bottom (shorts); the bytes page border,
/// headings, grid, centred, compact; the longs first title row, last title
/// row, first title column, last title column; the print ranges
/// (CellRectList); the attributes with their version; then the six parts
/// header left to footer right, each a tagged value or a long 0. A new one
/// is 125 bytes.
class PageSetup {
 public:
  /// The six parts, in stream order.
  enum Part : int32_t {
    kHeaderLeft,
    kHeaderCenter,
    kHeaderRight,
    kFooterLeft,
    kFooterCenter,
    kFooterRight,
    kPartCount
  };
  enum : int16_t { kStreamVersion = 1 };
  static constexpr int32_t kNewStreamSize = 125;
  /// The page count printing passes when it counted no pages.
  static constexpr int32_t kUncountedPages = 9999;

  /// Margins 16, page border and grid on, the rest off or empty.
  PageSetup();
  ~PageSetup();
  PageSetup(const PageSetup&) = delete;
  PageSetup& operator=(const PageSetup&) = delete;

  /// Clones of the other's parts (none stays none), its margins, titles,
  /// flags, attributes and ranges.
  void CopyFrom(const PageSetup& other);

  /// Presentation of the header and footer; all unset in a new one.
  CellAttributes& GetAttributes() { return attributes_; }
  const CellAttributes& GetAttributes() const { return attributes_; }
  void SetAttributes(const CellAttributes& attributes) { attributes_ = attributes; }
  /// The ranges printed, in order; empty prints the used extent.
  CellRectList& GetPrintRanges() { return printRanges_; }
  const CellRectList& GetPrintRanges() const { return printRanges_; }

  // --- The six parts ---
  /// Empties text, then copies the part into it: false when the part is
  /// missing or null.
  bool GetPart(Part part, VString& text) const;
  /// Stores a clone of the value when its text is not empty; an empty one
  /// (or null) leaves the part missing.
  void SetPart(Part part, const VValue* value);
  /// The part as stored; null when missing.
  const VValue* PartValue(Part part) const { return parts_[part]; }
  bool HeaderLeft(VString& text) const { return GetPart(kHeaderLeft, text); }
  bool HeaderCenter(VString& text) const { return GetPart(kHeaderCenter, text); }
  bool HeaderRight(VString& text) const { return GetPart(kHeaderRight, text); }
  bool FooterLeft(VString& text) const { return GetPart(kFooterLeft, text); }
  bool FooterCenter(VString& text) const { return GetPart(kFooterCenter, text); }
  bool FooterRight(VString& text) const { return GetPart(kFooterRight, text); }
  void SetHeaderLeft(const VValue* value) { SetPart(kHeaderLeft, value); }
  void SetHeaderCenter(const VValue* value) { SetPart(kHeaderCenter, value); }
  void SetHeaderRight(const VValue* value) { SetPart(kHeaderRight, value); }
  void SetFooterLeft(const VValue* value) { SetPart(kFooterLeft, value); }
  void SetFooterCenter(const VValue* value) { SetPart(kFooterCenter, value); }
  void SetFooterRight(const VValue* value) { SetPart(kFooterRight, value); }

  /// 0 when the header's three parts are all empty; else the port's line
  /// height in the attributes' font, resolved against the area's defaults.
  /// The port's state is kept.
  int32_t HeaderHeight(SheetArea& area, VGraphicsPort& port) const;
  int32_t FooterHeight(SheetArea& area, VGraphicsPort& port) const;
  /// A part holds "#P" (case counts).
  bool NeedsPageCount() const;

  /// The part with its macros expanded into text; false (text empty) when
  /// the part is missing. The name is the document's, the count the job's
  /// (kUncountedPages when none was made).
  bool PartText(Part part, VString& text, VString& documentName, int32_t page, int32_t pageCount,
                VDate& date, VTime& time) const;
  /// "#P" count, "#p" page, "#D", "#d", "#c" the date in the host's date
  /// formats 3, 2, 7, "#H", "#h" the time in its time formats 1, 2, "#F"
  /// the name; any other "#x" stays. After a replacement the search goes
  /// on from the last character inserted.
  static void ExpandMacros(VString& text, VString& part, VString& documentName, int32_t page,
                           int32_t pageCount, VDate& date, VTime& time);
  bool HeaderLeftText(VString& text, VString& documentName, int32_t page, int32_t pageCount,
                      VDate& date, VTime& time) const {
    return PartText(kHeaderLeft, text, documentName, page, pageCount, date, time);
  }
  bool HeaderCenterText(VString& text, VString& documentName, int32_t page, int32_t pageCount,
                        VDate& date, VTime& time) const {
    return PartText(kHeaderCenter, text, documentName, page, pageCount, date, time);
  }
  bool HeaderRightText(VString& text, VString& documentName, int32_t page, int32_t pageCount,
                       VDate& date, VTime& time) const {
    return PartText(kHeaderRight, text, documentName, page, pageCount, date, time);
  }
  bool FooterLeftText(VString& text, VString& documentName, int32_t page, int32_t pageCount,
                      VDate& date, VTime& time) const {
    return PartText(kFooterLeft, text, documentName, page, pageCount, date, time);
  }
  bool FooterCenterText(VString& text, VString& documentName, int32_t page, int32_t pageCount,
                        VDate& date, VTime& time) const {
    return PartText(kFooterCenter, text, documentName, page, pageCount, date, time);
  }
  bool FooterRightText(VString& text, VString& documentName, int32_t page, int32_t pageCount,
                       VDate& date, VTime& time) const {
    return PartText(kFooterRight, text, documentName, page, pageCount, date, time);
  }

  // --- Margins, titles and flags ---
  /// In screen pixels; the setters keep them within 0..32767.
  int16_t LeftMargin() const { return margins_[0]; }
  int16_t TopMargin() const { return margins_[1]; }
  int16_t RightMargin() const { return margins_[2]; }
  int16_t BottomMargin() const { return margins_[3]; }
  void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  /// 0 in the first of a pair: none.
  int32_t FirstTitleColumn() const { return firstTitleColumn_; }
  int32_t LastTitleColumn() const { return lastTitleColumn_; }
  int32_t FirstTitleRow() const { return firstTitleRow_; }
  int32_t LastTitleRow() const { return lastTitleRow_; }
  void SetTitleColumns(int32_t first, int32_t last);
  void SetTitleRows(int32_t first, int32_t last);
  bool PrintsHeadings() const { return headings_ != 0; }
  bool IsCentered() const { return centered_ != 0; }
  bool IsCompact() const { return compact_ != 0; }
  bool PrintsPageBorder() const { return pageBorder_ != 0; }
  bool PrintsGrid() const { return grid_ != 0; }
  void SetPrintsHeadings(bool on) { headings_ = on ? 1 : 0; }
  void SetCentered(bool on) { centered_ = on ? 1 : 0; }
  void SetCompact(bool on) { compact_ = on ? 1 : 0; }
  void SetPrintsPageBorder(bool on) { pageBorder_ = on ? 1 : 0; }
  void SetPrintsGrid(bool on) { grid_ = on ? 1 : 0; }

  // --- Stream form ---
  void Write(VStream& stream) const;
  /// Version 2 or newer (of the page setup or its range list) throws
  /// LumoLanguageErrorKind 24, the record then partly read. A part that is
  /// neither a text nor null becomes its text.
  void Read(VStream& stream);

 private:
  void DeleteParts();
  /// The port's line height in the resolved attributes' font.
  int32_t LineHeight(SheetArea& area, VGraphicsPort& port) const;
  /// A part as read: null for none, a text kept, any other kind its text.
  static VValue* TakePart(VValue* value);

  CellAttributes attributes_;
  CellRectList printRanges_;
  VValue* parts_[kPartCount] = {};  // owned; null when missing
  int16_t margins_[4] = {16, 16, 16, 16};
  int32_t firstTitleColumn_ = 0;
  int32_t lastTitleColumn_ = 0;
  int32_t firstTitleRow_ = 0;
  int32_t lastTitleRow_ = 0;
  uint8_t headings_ = 0;
  uint8_t centered_ = 0;
  uint8_t compact_ = 0;
  uint8_t pageBorder_ = 1;
  uint8_t grid_ = 1;
};
