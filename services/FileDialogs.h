#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"

class VFileItem;
class VFolderItem;
class VResourceFile;
class VString;
class VTextArray;

/// One entry of a file dialog's type list: a name and the file types (of
/// the environment's file-type map) it stands for.
class VFileTypeFilter : public VStreamable {
 public:
  VFileTypeFilter() = default;
  /// The name as a length-prefixed Mac string. A type other than 0 is added
  /// with AddType; the main type becomes the type either way.
  VFileTypeFilter(const uint8_t* name, uint32_t type, uint32_t companion);
  VFileTypeFilter(VString& name, uint32_t type, uint32_t companion);
  /// The name as a zero-terminated string in the Windows character set.
  VFileTypeFilter(const char* name, uint32_t type, uint32_t companion);
  VFileTypeFilter(const VFileTypeFilter&) = delete;
  VFileTypeFilter& operator=(const VFileTypeFilter&) = delete;
  ~VFileTypeFilter() override = default;

  /// Keeps the type (with its companion code) only when the map lists it;
  /// a main type of 0 becomes the type in any case.
  void AddType(uint32_t type, uint32_t companion);

  VString& GetName() { return name_; }
  uint32_t GetMainType() const { return mainType_; }
  void SetMainType(uint32_t type) { mainType_ = type; }
  VLongArray& GetTypes() { return types_; }
  VLongArray& GetCompanions() { return companions_; }
  /// The first type, 0 without one.
  uint32_t FirstType();

 private:
  VUniStr63 name_;
  uint32_t mainType_ = 0;
  VLongArray types_;
  VLongArray companions_;
};

/// What an open or save dialog shows: a title, the type list and the entry
/// chosen by default (from 1; after a dialog, the one the user chose).
class VFileDialogSpec : public VStreamable {
 public:
  /// The option flags, as the resources number them.
  static constexpr int32_t kOptionCount = 9;
  static constexpr int32_t kAnyTypeOption = 4;

  VFileDialogSpec() = default;
  VFileDialogSpec(const VFileDialogSpec&) = delete;
  VFileDialogSpec& operator=(const VFileDialogSpec&) = delete;
  /// Deletes the filters and the optional texts.
  ~VFileDialogSpec() override;

  /// The description owns the filter from now on.
  void AddFilter(VFileTypeFilter* filter);
  int32_t CountFilters() const { return static_cast<int32_t>(filters_.size()); }
  /// The filter at the index (from 1), or null.
  VFileTypeFilter* GetFilter(int32_t index);
  /// The types (companion codes) of the filter at the index; null when there
  /// is no such filter or it has no types.
  VLongArray* GetFilterTypes(int32_t index);
  VLongArray* GetFilterCompanions(int32_t index);
  int16_t GetDefaultFilter() const { return defaultFilter_; }
  void SetDefaultFilter(int16_t index) { defaultFilter_ = index; }
  /// Makes the default the filter that suits the type best: the default
  /// itself when it lists the type; else the first filter whose only type
  /// it is, then the first with companion codes whose first type it is,
  /// then the first listing it; else 0.
  void SelectFilterForType(uint32_t type);
  /// Of the filter at the default index; 0 when there is none.
  uint32_t GetChosenMainType();
  uint32_t GetChosenType();
  uint32_t GetChosenCompanion();
  int16_t GetExtraButtonPressed() const { return extraButtonPressed_; }
  void SetExtraButtonPressed(int16_t value) { extraButtonPressed_ = value; }
  /// Replaces both texts (at most 80 characters each); an empty text leaves
  /// its field empty.
  void SetOptionalTexts(VString& caption, VString& second);
  /// 1 the extra button's caption, 2 the second text: copied into out when
  /// it exists (out unchanged otherwise).
  bool GetOptionalText(int32_t which, VString& out);
  void GetTitle(VString& out);
  void SetTitle(VString& title);
  void GetValues(int16_t& first, int16_t& second) const;
  void SetValues(int16_t first, int16_t second);
  void AddAcceptedType(uint32_t type);
  /// True with the any-type option or for an accepted type.
  bool AcceptsType(uint32_t type);
  bool HasAcceptedTypes();
  /// Option 1 to 9; false for another number.
  bool GetOption(int32_t option) const;

 protected:
  /// Reads the 42-byte head of an 'FGET' or 'FPUT' resource; answers the
  /// filter count (0 for a negative one) or -1 when the head does not fit.
  int32_t ReadHead(VResourceFile& file, const uint8_t* data, int32_t size,
                   const int32_t (&optionOfBit)[8]);
  /// A count-byte text of a 32-byte field, resolved by the file.
  static void ReadText(VResourceFile& file, const uint8_t* field, VString& out);

  uint8_t options_[kOptionCount] = {};

 private:
  int16_t firstValue_ = -1;
  int16_t secondValue_ = -1;
  VUniStr255 title_;
  std::vector<VFileTypeFilter*> filters_;
  int16_t defaultFilter_ = 1;
  int16_t extraButtonPressed_ = 0;
  VUniStr80* caption_ = nullptr;
  VUniStr80* secondText_ = nullptr;
  VLongArray acceptedTypes_;
};

/// An open dialog's description. Types the map did not know are added to it
/// while the description lives.
class VOpenDialogSpec : public VFileDialogSpec {
 public:
  /// From the 'FGET' resource of the id; empty when it is missing.
  VOpenDialogSpec(VResourceFile& file, int16_t id);
  /// One filter per name, of the code at the same index read by the kind
  /// (0 alias codes, 1 extension codes, 2 types).
  VOpenDialogSpec(VLongArray& codes, VTextArray& names, int32_t codeKind);
  /// Takes the added types out of the map again.
  ~VOpenDialogSpec() override;

 private:
  void ReadEntries(VResourceFile& file, const uint8_t* data, int32_t size, int32_t count);
  VLongArray temporaryTypes_;
};

/// A save dialog's description.
class VSaveDialogSpec : public VFileDialogSpec {
 public:
  /// From the 'FPUT' resource of the id; empty when it is missing.
  VSaveDialogSpec(VResourceFile& file, int16_t id);
  VSaveDialogSpec(VLongArray& codes, VTextArray& names, int32_t codeKind, uint32_t companion);
  ~VSaveDialogSpec() override;

 private:
  void ReadEntries(VResourceFile& file, const uint8_t* data, int32_t size, int32_t count);
  VLongArray temporaryTypes_;
};

/// The filter texts the dialogs hand the system, in the Windows character
/// set: per filter the name, " (", the pattern, ")", a zero byte, the
/// pattern and a zero byte; then a final zero byte. Empty without filters.
/// The save dialog's pattern is of the first type only.
std::string BuildSaveFilterText(VFileDialogSpec& spec);
/// The open dialog's pattern lists every type, joined by ";".
std::string BuildOpenFilterText(VFileDialogSpec& spec);

/// The file-dialog module's start-up hook; nothing to prepare.
void InitFileDialogs();

/// The save dialog for the description, proposing the item's name when
/// given: a new item (the caller's) for the name chosen, or null. The
/// description's default filter becomes the user's choice.
VFileItem* ShowSaveFileDialog(VFileItem* proposed, VFileDialogSpec& spec);
/// The open dialog: a new item for the file chosen, or null.
VFileItem* ShowOpenFileDialog(VFileDialogSpec& spec);
/// The folder browser: a new item for the folder chosen, or null. The
/// environment keeps the browser's item-id list.
VFolderItem* ChooseFolder(VString& title);
