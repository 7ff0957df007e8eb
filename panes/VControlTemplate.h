#pragma once

#include <cstdint>
#include <vector>

class VPane;
class VResourceFile;
class VString;

/// Offsets of the head every control template begins with; each field is a
/// 32-bit number the swap procedure has put in host order.
enum VControlTemplateHead : int32_t {
  kTemplateCommandOffset = 0,  // used when the creator passes command 0
  kTemplateXOffset = 4,
  kTemplateYOffset = 8,
  kTemplateWidthOffset = 12,   // 0: the class decides
  kTemplateHeightOffset = 16,  // 0: the class decides
  kTemplateHeadSize = 20,
};

/// A control template read from a resource file: a copy of its data, so the
/// resource may go at once. On disk templates are big-endian; the resource
/// manager's swap procedure turns the numeric fields into host order on
/// load, so those read little-endian here and titles and flag bytes read as
/// bytes. Nothing is read past the data: a field beyond it reads 0 and a
/// text is cut at its end.
///
/// Three outcomes: not read (template id 0 or no file; the control keeps a
/// new pane's geometry), missing (not found, or shorter than its fixed
/// part; the control goes to (0, 0) with its class's default size) and
/// loaded.
class VControlTemplate {
 public:
  /// Loads the template of that type and id. `fixedSize` is the part every
  /// template of the type holds, at least the head.
  VControlTemplate(VResourceFile* file, uint32_t type, int16_t id,
                   int32_t fixedSize = kTemplateHeadSize);

  /// A template was asked for: an id other than 0 and a file.
  bool IsRead() const { return read_; }
  /// Asked for and not there, or shorter than its fixed part.
  bool IsMissing() const { return read_ && !loaded_; }
  bool IsLoaded() const { return loaded_; }
  /// The file it came from; null when not read.
  VResourceFile* GetFile() const { return file_; }
  /// Bytes held; 0 unless loaded.
  int32_t GetSize() const { return static_cast<int32_t>(data_.size()); }

  // The head; 0 unless loaded.
  int32_t GetCommand() const { return ReadI32(kTemplateCommandOffset); }
  int32_t GetX() const { return ReadI32(kTemplateXOffset); }
  int32_t GetY() const { return ReadI32(kTemplateYOffset); }
  int32_t GetWidth() const { return ReadI32(kTemplateWidthOffset); }
  int32_t GetHeight() const { return ReadI32(kTemplateHeightOffset); }
  /// The creator's command when it is not 0, else the template's.
  int32_t CommandFor(int32_t creatorCommand) const;

  // Fields at byte offsets; 0 when the field does not lie wholly inside.
  /// A swapped 16-bit field.
  int16_t ReadI16(int32_t offset) const;
  /// A swapped 32-bit field.
  int32_t ReadI32(int32_t offset) const;
  uint32_t ReadU32(int32_t offset) const;
  /// A byte as stored (flags, counts in titles).
  uint8_t ReadByte(int32_t offset) const;
  /// The count-byte text of a `fieldSize`-byte field at the offset, its
  /// length cut to fieldSize - 1 and to the data, with a text reference
  /// (":list,index" or ":id") resolved through the file. Empty when the
  /// field starts beyond the data.
  void ReadTitle(VString& title, int32_t offset, int32_t fieldSize) const;
  /// Whether the field's length byte is not 0.
  bool HasTitle(int32_t offset) const { return ReadByte(offset) != 0; }

  /// Places the pane by the template: loaded at its (x, y), missing at
  /// (0, 0), each with the size the class decided; not read, untouched.
  void Place(VPane& pane, int32_t width, int32_t height) const;

 private:
  bool Holds(int32_t offset, int32_t size) const;

  VResourceFile* file_ = nullptr;  // not owned
  bool read_ = false;
  bool loaded_ = false;
  std::vector<uint8_t> data_;
};
