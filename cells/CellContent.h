#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"
#include "grid/VGridItem.h"

class CellArea;
class CellAttributes;
class SharedAttributes;
class VGraphicsPort;
class VStream;
class VString;

/// What a non-empty cell of a spreadsheet area holds: nothing but
/// attributes, a constant, a reference to a host variable or field, or a
/// formula. A content draws and formats itself, says how much room its
/// text needs, hands out its value and writes itself to a stream. It holds
/// one reference on the cell's shared attributes.
class CellContent : public VGridItem {
 public:
  /// The four-character tags of the stream forms.
  enum Tag : uint32_t {
    kEmptyTag = 0x454D5054,     // 'EMPT'
    kConstantTag = 0x5656414C,  // 'VVAL'
    kNoValueTag = 0x4E4F4E45,   // 'NONE'
    kVariableTag = 0x56415234,  // 'VAR4'
    kFieldTag = 0x46494C44,     // 'FILD'
  };
  /// The version the stream forms are written with; readers take 0 and 1.
  static constexpr int16_t kStreamVersion = 1;

  CellContent() = default;
  /// Copies the attribute holder only (one more reference); no views, and
  /// the draw stamp starts at 0.
  CellContent(const CellContent& other);
  CellContent& operator=(const CellContent&) = delete;
  ~CellContent() override;

  /// No attribute holder, no views, and either empty or replaced.
  bool IsDisposable() override;

  virtual CellContent* Clone() = 0;
  CellContent* AsContent() override { return this; }
  /// The room the display text needs across the cell, by rotation.
  virtual int32_t WidthNeeded(CellArea& area, VGraphicsPort& port, const CellAttributes& attributes,
                              int32_t column, int32_t row);
  /// The room the display text needs down the cell, by rotation.
  virtual int32_t HeightNeeded(CellArea& area, VGraphicsPort& port,
                               const CellAttributes& attributes, int32_t column, int32_t row);
  /// showReferences draws a reference's name instead of its value.
  virtual void Draw(CellArea& area, int32_t column, int32_t row, VGraphicsPort& port,
                    const CellAttributes& attributes, bool evenRow, bool showReferences,
                    int32_t left, int32_t top, int32_t width, int32_t height, bool zoomed);
  /// The text the cell shows; answers the sign class (-1, 0, 1).
  virtual int16_t GetDisplayText(VString& out, CellArea& area, int32_t column, int32_t row,
                                 const CellAttributes& attributes);
  /// The tag, then the body.
  virtual void WriteContent(VStream& stream);
  virtual bool IsEmpty() { return false; }
  virtual bool IsFormula() { return false; }
  virtual bool IsVariable() { return false; }
  virtual bool IsField() { return false; }
  virtual bool IsConstant() { return false; }
  virtual bool IsReference() { return false; }
  virtual bool IsReadOnly() { return false; }
  /// Whether the content takes what is entered into its cell itself (a
  /// bound control does); none does here.
  virtual bool AcceptsEntry() { return false; }
  /// Takes an entered value over; answers whether it was taken. Here it is
  /// dropped.
  virtual bool EnterValue(VValue* value);
  virtual VValueKind GetValueKind(CellArea& area, int32_t column, int32_t row);
  /// A new value owned by the caller, or null.
  virtual VValue* NewValue(CellArea& area, int32_t column, int32_t row);
  virtual bool GetNumber(double& out, CellArea& area, int32_t column, int32_t row);
  virtual bool GetText(VString& out, CellArea& area, int32_t column, int32_t row);
  /// Fills a host value record (260 bytes) from the value.
  virtual void StoreInHostValue(uint8_t* record);
  virtual void DependencyNotice(CellArea& area, int32_t column, int32_t row, int64_t stamp);
  // (column, row) is the cell's position after the change; first..last the
  // band that was deleted or inserted.
  virtual void ColumnsDeleted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last);
  virtual void RowsDeleted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last);
  virtual void ColumnsInserted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last);
  virtual void RowsInserted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last);
  /// Writes the value (null: a null value) back to the host.
  virtual bool SetValue(VValue* value);
  /// A new string owned by the caller naming what the content refers to,
  /// or null.
  virtual VString* NewReferenceText(bool mapNumbers);

  int32_t GetDrawStamp() const { return drawStamp_; }
  void SetDrawStamp(int32_t stamp) { drawStamp_ = stamp; }
  SharedAttributes* GetAttributes() const { return attributes_; }
  /// Takes a reference on the new holder before dropping the old one, so
  /// setting the same holder again is safe.
  void SetAttributes(SharedAttributes* holder);
  /// Set on a content that a new one is taking the place of, so that the
  /// grid may drop it even when it is not empty.
  bool IsReplaced() const { return replaced_ != 0; }
  void SetReplaced(bool replaced) { replaced_ = replaced ? 1 : 0; }

 protected:
  /// Reads the 16-bit version of a body; throws LumoLanguageErrorKind 24
  /// for 2 or more.
  static void ReadVersion(VStream& stream);
  /// The tag as a 32-bit number in the stream's order, then the version.
  static void WriteHeader(VStream& stream, uint32_t tag);

 private:
  SharedAttributes* attributes_ = nullptr;
  // Last, so that a content's own small fields can fill the space after it.
  int32_t drawStamp_ = 0;
  uint8_t replaced_ = 0;
};
