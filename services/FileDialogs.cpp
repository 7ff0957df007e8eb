#include "services/FileDialogs.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/arrays/VTextArray.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VString.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/Locale.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/ShellFolders.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/VFolderItem.h"

namespace {

constexpr uint32_t kOpenResourceType = 0x46474554;  // 'FGET'
constexpr uint32_t kSaveResourceType = 0x46505554;  // 'FPUT'
constexpr uint32_t kAnyType = 0x3F3F3F3F;           // '????'

// The head of both resources.
constexpr int32_t kFlagsAt = 0;
constexpr int32_t kFirstValueAt = 2;
constexpr int32_t kSecondValueAt = 4;
constexpr int32_t kTitleAt = 6;
constexpr int32_t kDefaultAt = 38;
constexpr int32_t kCountAt = 40;
constexpr int32_t kHeadSize = 42;
// A count-byte text in a 32-byte field.
constexpr int32_t kTextField = 32;
constexpr uint8_t kLongestText = 31;
// An 'FGET' entry: name, main type, type count, the types.
constexpr int32_t kOpenMainTypeAt = 32;
constexpr int32_t kOpenTypeCountAt = 36;
constexpr int32_t kOpenTypesAt = 38;
constexpr int32_t kTypeSize = 4;
// An 'FPUT' entry: name, main type, type, companion code.
constexpr int32_t kSaveMainTypeAt = 32;
constexpr int32_t kSaveTypeAt = 36;
constexpr int32_t kSaveCompanionAt = 40;
constexpr int32_t kSaveEntrySize = 44;

// Which option each bit of the flags byte sets (0: none).
constexpr int32_t kOpenOptionOfBit[8] = {1, 4, 2, 3, 5, 6, 7, 8};
constexpr int32_t kSaveOptionOfBit[8] = {1, 4, 9, 0, 0, 0, 0, 0};

// Code kinds of the descriptions built from codes and names.
constexpr int32_t kAliasCodes = 0;
constexpr int32_t kExtensionCodes = 1;

// The dialogs.
constexpr uint32_t kLongStructSize = 88;   // kinds 6 and 7
constexpr uint32_t kShortStructSize = 76;
constexpr int32_t kFileBufferSize = 2048;
constexpr int32_t kLongestTitle = 255;
constexpr int32_t kLongestCaption = 80;
constexpr int32_t kLongestEditText = 255;
constexpr w32::DWORD kSaveFlags = w32::OFN_OVERWRITEPROMPT | w32::OFN_HIDEREADONLY |
                                  w32::OFN_PATHMUSTEXIST | w32::OFN_SHAREAWARE |
                                  w32::OFN_EXPLORER | w32::OFN_LONGNAMES |
                                  w32::OFN_ENABLESIZING;
constexpr w32::DWORD kOpenFlags = w32::OFN_HIDEREADONLY | w32::OFN_PATHMUSTEXIST |
                                  w32::OFN_FILEMUSTEXIST | w32::OFN_LONGNAMES |
                                  w32::OFN_ENABLESIZING;
constexpr w32::DWORD kTemplateFlags =
    w32::OFN_ENABLEHOOK | w32::OFN_ENABLETEMPLATE | w32::OFN_EXPLORER;
constexpr int32_t kLongestExtension = 4;
constexpr size_t kFolderPathSize = 260;

// Languages whose system font the template's button must take: Chinese,
// Hebrew, Japanese and Korean.
constexpr w32::LANGID kSystemFontLanguages[] = {0x0404, 0x040D, 0x0411, 0x0412, 0x0804,
                                                0x0812, 0x0C04, 0x1004, 0x1404};

// The resource comes to us in this machine's order: the swap procedure
// turned it on load.
int16_t Int16At(const uint8_t* data, int32_t offset) {
  int16_t value = 0;
  std::memcpy(&value, data + offset, sizeof value);
  return value;
}

uint32_t UInt32At(const uint8_t* data, int32_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, data + offset, sizeof value);
  return value;
}

/// The characters of an extension code, up to its first zero byte.
std::string ExtensionText(uint32_t extension) {
  std::string text;
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<char>(extension >> shift);
    if (c == 0) break;
    text += c;
  }
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

/// The text in the Windows character set, at most `longest` bytes.
std::string WindowsText(VString& text, int32_t longest) {
  std::vector<char> buffer(static_cast<size_t>(longest) + 1);
  text.GetCString8(buffer.data(), longest + 1, kWindowsCharset);
  return buffer.data();
}

uint32_t ExtensionOfType(uint32_t type) {
  return gEnvironment ? gEnvironment->ExtensionOfType(type) : 0;
}

bool Lists(VLongArray& types, uint32_t type) {
  for (int32_t i = 1; i <= types.Count(); ++i) {
    if (static_cast<uint32_t>(types.GetLong(i)) == type) return true;
  }
  return false;
}

// SelectFilterForType's passes, best first: the filter's only type; the
// first type of a filter with companion codes; any of its types.
constexpr int32_t kSelectionPasses = 3;

bool HasCompanions(VFileTypeFilter& filter) {
  VLongArray& companions = filter.GetCompanions();
  for (int32_t i = 1; i <= companions.Count(); ++i) {
    if (companions.GetLong(i) != 0) return true;
  }
  return false;
}

bool SuitsType(VFileTypeFilter& filter, uint32_t type, int32_t pass) {
  switch (pass) {
    case 0:
      return filter.GetTypes().Count() == 1 && filter.FirstType() == type;
    case 1:
      return HasCompanions(filter) && filter.FirstType() == type;
    default:
      return Lists(filter.GetTypes(), type);
  }
}

void RemoveTemporaryTypes(VLongArray& types) {
  if (!gEnvironment) return;
  for (int32_t i = 1; i <= types.Count(); ++i)
    gEnvironment->RemoveFileType(static_cast<uint32_t>(types.GetLong(i)));
}

/// The type of a code of the kind; an invented one is remembered.
uint32_t TypeOfCode(uint32_t code, int32_t kind, VLongArray& temporary) {
  if (!gEnvironment) return kind == kAliasCodes || kind == kExtensionCodes ? 0 : code;
  uint32_t type = code;
  if (kind == kAliasCodes) {
    type = gEnvironment->MapTypeCode(code, false, nullptr);
    if (type == 0) {
      type = gEnvironment->AddTypeForAlias(code);
      if (type != 0) temporary.AppendLong(static_cast<int32_t>(type), false);
    }
  } else if (kind == kExtensionCodes) {
    gEnvironment->NormalizeExtension(&code);
    type = gEnvironment->TypeOfExtension(code);
    if (type == 0) {
      type = gEnvironment->AddTypeForExtension(code);
      if (type != 0) temporary.AppendLong(static_cast<int32_t>(type), false);
    }
  }
  return type;
}

}  // namespace

// --- VFileTypeFilter ---

VFileTypeFilter::VFileTypeFilter(const uint8_t* name, uint32_t type, uint32_t companion) {
  if (name) name_.SetFromMacPascal(name);
  if (type != 0) AddType(type, companion);
  mainType_ = type;
}

VFileTypeFilter::VFileTypeFilter(VString& name, uint32_t type, uint32_t companion) {
  name_.Assign(name);
  if (type != 0) AddType(type, companion);
  mainType_ = type;
}

VFileTypeFilter::VFileTypeFilter(const char* name, uint32_t type, uint32_t companion) {
  if (name) name_.SetFromWinCString(name);
  if (type != 0) AddType(type, companion);
  mainType_ = type;
}

void VFileTypeFilter::AddType(uint32_t type, uint32_t companion) {
  if (gEnvironment && gEnvironment->IsKnownType(type)) {
    types_.AppendLong(static_cast<int32_t>(type), false);
    companions_.AppendLong(static_cast<int32_t>(companion), false);
  }
  if (mainType_ == 0) mainType_ = type;
}

uint32_t VFileTypeFilter::FirstType() {
  return types_.Count() > 0 ? static_cast<uint32_t>(types_.GetLong(1)) : 0;
}

// --- VFileDialogSpec ---

VFileDialogSpec::~VFileDialogSpec() {
  for (VFileTypeFilter* filter : filters_) delete filter;
  delete caption_;
  delete secondText_;
}

void VFileDialogSpec::AddFilter(VFileTypeFilter* filter) {
  if (filter) filters_.push_back(filter);
}

VFileTypeFilter* VFileDialogSpec::GetFilter(int32_t index) {
  if (index < 1 || index > CountFilters()) return nullptr;
  return filters_[static_cast<size_t>(index - 1)];
}

VLongArray* VFileDialogSpec::GetFilterTypes(int32_t index) {
  VFileTypeFilter* filter = GetFilter(index);
  if (!filter || filter->GetTypes().Count() == 0) return nullptr;
  return &filter->GetTypes();
}

VLongArray* VFileDialogSpec::GetFilterCompanions(int32_t index) {
  VFileTypeFilter* filter = GetFilter(index);
  if (!filter || filter->GetTypes().Count() == 0) return nullptr;
  return &filter->GetCompanions();
}

void VFileDialogSpec::SelectFilterForType(uint32_t type) {
  if (VFileTypeFilter* current = GetFilter(defaultFilter_)) {
    if (Lists(current->GetTypes(), type)) return;
  }
  defaultFilter_ = 0;
  for (int32_t pass = 0; pass < kSelectionPasses; ++pass) {
    for (int32_t i = 1; i <= CountFilters(); ++i) {
      if (SuitsType(*GetFilter(i), type, pass)) {
        defaultFilter_ = static_cast<int16_t>(i);
        return;
      }
    }
  }
}

uint32_t VFileDialogSpec::GetChosenMainType() {
  VFileTypeFilter* filter = GetFilter(defaultFilter_);
  return filter ? filter->GetMainType() : 0;
}

uint32_t VFileDialogSpec::GetChosenType() {
  VFileTypeFilter* filter = GetFilter(defaultFilter_);
  return filter ? filter->FirstType() : 0;
}

uint32_t VFileDialogSpec::GetChosenCompanion() {
  VFileTypeFilter* filter = GetFilter(defaultFilter_);
  if (!filter || filter->GetCompanions().Count() == 0) return 0;
  return static_cast<uint32_t>(filter->GetCompanions().GetLong(1));
}

void VFileDialogSpec::SetOptionalTexts(VString& caption, VString& second) {
  delete caption_;
  delete secondText_;
  caption_ = nullptr;
  secondText_ = nullptr;
  if (caption.GetLength() > 0) {
    caption_ = new VUniStr80();
    caption_->Assign(caption);
  }
  if (second.GetLength() > 0) {
    secondText_ = new VUniStr80();
    secondText_->Assign(second);
  }
}

bool VFileDialogSpec::GetOptionalText(int32_t which, VString& out) {
  VUniStr80* text = which == 1 ? caption_ : which == 2 ? secondText_ : nullptr;
  if (!text) return false;
  out.Assign(*text);
  return true;
}

void VFileDialogSpec::GetTitle(VString& out) { out.Assign(title_); }
void VFileDialogSpec::SetTitle(VString& title) { title_.Assign(title); }

void VFileDialogSpec::GetValues(int16_t& first, int16_t& second) const {
  first = firstValue_;
  second = secondValue_;
}

void VFileDialogSpec::SetValues(int16_t first, int16_t second) {
  firstValue_ = first;
  secondValue_ = second;
}

void VFileDialogSpec::AddAcceptedType(uint32_t type) {
  acceptedTypes_.AppendLong(static_cast<int32_t>(type), false);
}

bool VFileDialogSpec::AcceptsType(uint32_t type) {
  return GetOption(kAnyTypeOption) || Lists(acceptedTypes_, type);
}

bool VFileDialogSpec::HasAcceptedTypes() {
  return GetOption(kAnyTypeOption) || acceptedTypes_.Count() > 0;
}

bool VFileDialogSpec::GetOption(int32_t option) const {
  return option >= 1 && option <= kOptionCount && options_[option - 1] != 0;
}

void VFileDialogSpec::ReadText(VResourceFile& file, const uint8_t* field, VString& out) {
  // A length byte above 31 would reach past the field.
  uint8_t text[kTextField];
  std::memcpy(text, field, kTextField);
  text[0] = std::min(text[0], kLongestText);
  file.ResolveStringReference(out, text);
}

int32_t VFileDialogSpec::ReadHead(VResourceFile& file, const uint8_t* data, int32_t size,
                                  const int32_t (&optionOfBit)[8]) {
  if (size < kHeadSize) return -1;
  const uint8_t flags = data[kFlagsAt];
  for (int32_t bit = 0; bit < 8; ++bit) {
    if ((flags >> bit & 1) != 0 && optionOfBit[bit] != 0) options_[optionOfBit[bit] - 1] = 1;
  }
  firstValue_ = Int16At(data, kFirstValueAt);
  secondValue_ = Int16At(data, kSecondValueAt);
  ReadText(file, data + kTitleAt, title_);
  const int32_t count = std::max<int32_t>(Int16At(data, kCountAt), 0);
  defaultFilter_ = Int16At(data, kDefaultAt);
  if (defaultFilter_ < 0 || defaultFilter_ > count) defaultFilter_ = 1;
  return count;
}

namespace {

/// Hands the locked data of the resource to `read`; nothing when it is
/// missing.
template <class Read>
void WithResource(VResourceFile& file, uint32_t type, int16_t id, Read read) {
  const ResHandle resource = file.GetResource(type, id, nullptr);
  if (resource == kNoResHandle) return;
  const int32_t size = file.GetDataSize(resource);
  if (const auto* data = static_cast<const uint8_t*>(file.LockData(resource))) {
    read(data, size);
    file.UnlockData(resource);
  }
  file.ReleaseResourceHandle(resource);
}

}  // namespace

// --- VOpenDialogSpec ---

VOpenDialogSpec::VOpenDialogSpec(VResourceFile& file, int16_t id) {
  WithResource(file, kOpenResourceType, id, [&](const uint8_t* data, int32_t size) {
    const int32_t count = ReadHead(file, data, size, kOpenOptionOfBit);
    if (count > 0) ReadEntries(file, data, size, count);
  });
}

// An entry is read only when it lies wholly inside the data: the counts are
// the resource's claim.
void VOpenDialogSpec::ReadEntries(VResourceFile& file, const uint8_t* data, int32_t size,
                                  int32_t count) {
  int32_t offset = kHeadSize;
  for (int32_t entry = 0; entry < count; ++entry) {
    if (offset + kOpenTypesAt > size) return;
    const int32_t typeCount = std::max<int32_t>(Int16At(data, offset + kOpenTypeCountAt), 0);
    const int32_t entrySize = kOpenTypesAt + kTypeSize * typeCount;
    if (offset + entrySize > size) return;
    auto* filter = new VFileTypeFilter();
    ReadText(file, data + offset, filter->GetName());
    AddFilter(filter);
    const uint32_t mainType = UInt32At(data, offset + kOpenMainTypeAt);
    if (gEnvironment && gEnvironment->IsKnownType(mainType)) {
      filter->AddType(mainType, 0);
    } else {
      filter->SetMainType(mainType);
    }
    for (int32_t i = 0; i < typeCount; ++i) {
      const uint32_t code = UInt32At(data, offset + kOpenTypesAt + kTypeSize * i);
      uint32_t type = code;
      if (gEnvironment && !gEnvironment->IsKnownType(code))
        type = TypeOfCode(code, kAliasCodes, temporaryTypes_);
      // The main type usually heads its own list too: listed once.
      if (!Lists(filter->GetTypes(), type)) filter->AddType(type, 0);
    }
    offset += entrySize;
  }
}

VOpenDialogSpec::VOpenDialogSpec(VLongArray& codes, VTextArray& names, int32_t codeKind) {
  for (int32_t i = 1; i <= names.Count(); ++i) {
    const auto code = static_cast<uint32_t>(i <= codes.Count() ? codes.GetLong(i) : 0);
    const uint32_t type = TypeOfCode(code, codeKind, temporaryTypes_);
    VString* name = names.ElementAt(i);
    VUniStr63 empty;
    VString& text = name ? *name : empty;
    if (type == kAnyType) {
      auto* filter = new VFileTypeFilter(text, 0, 0);
      filter->SetMainType(kAnyType);
      AddFilter(filter);
    } else {
      AddFilter(new VFileTypeFilter(text, type, 0));
    }
  }
}

VOpenDialogSpec::~VOpenDialogSpec() { RemoveTemporaryTypes(temporaryTypes_); }

// --- VSaveDialogSpec ---

VSaveDialogSpec::VSaveDialogSpec(VResourceFile& file, int16_t id) {
  WithResource(file, kSaveResourceType, id, [&](const uint8_t* data, int32_t size) {
    const int32_t count = ReadHead(file, data, size, kSaveOptionOfBit);
    if (count > 0) ReadEntries(file, data, size, count);
  });
}

void VSaveDialogSpec::ReadEntries(VResourceFile& file, const uint8_t* data, int32_t size,
                                  int32_t count) {
  for (int32_t entry = 0; entry < count; ++entry) {
    const int32_t offset = kHeadSize + kSaveEntrySize * entry;
    if (offset + kSaveEntrySize > size) return;
    VUniStr63 name;
    ReadText(file, data + offset, name);
    auto* filter = new VFileTypeFilter(name, UInt32At(data, offset + kSaveTypeAt),
                                       UInt32At(data, offset + kSaveCompanionAt));
    const uint32_t mainType = UInt32At(data, offset + kSaveMainTypeAt);
    if (mainType != 0) filter->SetMainType(mainType);
    AddFilter(filter);
  }
}

VSaveDialogSpec::VSaveDialogSpec(VLongArray& codes, VTextArray& names, int32_t codeKind,
                                 uint32_t companion) {
  for (int32_t i = 1; i <= names.Count(); ++i) {
    const auto code = static_cast<uint32_t>(i <= codes.Count() ? codes.GetLong(i) : 0);
    const uint32_t type = TypeOfCode(code, codeKind, temporaryTypes_);
    VString* name = names.ElementAt(i);
    VUniStr63 empty;
    AddFilter(new VFileTypeFilter(name ? *name : empty, type, companion));
  }
}

VSaveDialogSpec::~VSaveDialogSpec() { RemoveTemporaryTypes(temporaryTypes_); }

// --- Filter texts ---

namespace {

std::string SavePattern(VFileTypeFilter& filter) {
  if (filter.GetTypes().Count() == 0) return "*.*";
  const uint32_t extension = ExtensionOfType(filter.FirstType());
  if (extension == 0 || extension == kAnyType) return "*.*";
  return Lower("*." + ExtensionText(extension));
}

std::string OpenPattern(VFileTypeFilter& filter) {
  VLongArray& types = filter.GetTypes();
  if (types.Count() == 0) return "*.*";
  std::string pattern;
  for (int32_t i = 1; i <= types.Count(); ++i) {
    const uint32_t extension = ExtensionOfType(static_cast<uint32_t>(types.GetLong(i)));
    if (extension == 0) continue;
    if (extension == kAnyType) {
      if (types.Count() == 1) pattern += "*.*";
      continue;
    }
    pattern += "*." + ExtensionText(extension);
    if (i < types.Count()) pattern += ";";
  }
  return Lower(pattern);
}

template <class Pattern>
std::string BuildFilterText(VFileDialogSpec& spec, Pattern pattern) {
  if (spec.CountFilters() == 0) return {};
  std::string text;
  for (int32_t i = 1; i <= spec.CountFilters(); ++i) {
    VFileTypeFilter& filter = *spec.GetFilter(i);
    const std::string shown = pattern(filter);
    text += WindowsText(filter.GetName(), kLongestTitle);
    text += " (" + shown + ")";
    text += '\0';
    text += shown;
    text += '\0';
  }
  text += '\0';
  return text;
}

}  // namespace

std::string BuildSaveFilterText(VFileDialogSpec& spec) { return BuildFilterText(spec, SavePattern); }
std::string BuildOpenFilterText(VFileDialogSpec& spec) { return BuildFilterText(spec, OpenPattern); }

void InitFileDialogs() {}

// --- The dialogs ---

namespace {

// What a dialog function and its hook share while the dialog shows; one
// dialog runs at a time.
struct HookState {
  VFileDialogSpec* spec = nullptr;  // the save dialog's description
  std::string caption;              // the extra button's caption
  int16_t extraButtonPressed = 0;
  bool templateActive = false;
  int32_t initialWidth = 0;
  int32_t lastWidth = 0;
  int32_t initialHeight = 0;
};

HookState gSaveHook;
HookState gOpenHook;

uint16_t LowWord(uintptr_t value) { return static_cast<uint16_t>(value & 0xFFFF); }

bool UsesSystemFont() {
  const w32::LANGID language = w32::GetSystemDefaultLangID();
  return std::find(std::begin(kSystemFontLanguages), std::end(kSystemFontLanguages),
                   language) != std::end(kSystemFontLanguages);
}

int32_t ClientWidth(w32::HWND window) {
  w32::RECT client{};
  w32::GetClientRect(window, &client);
  return client.right;
}

void TakeInitialSize(w32::HWND hook, HookState& state) {
  w32::RECT client{};
  w32::GetClientRect(hook, &client);
  state.initialWidth = state.lastWidth = client.right;
  state.initialHeight = client.bottom;
}

void InitialiseTemplate(w32::HWND hook, const w32::OPENFILENAMEA& dialog, HookState& state,
                        bool needButton) {
  state.templateActive =
      dialog.lpTemplateName != nullptr && (dialog.Flags & w32::OFN_ENABLETEMPLATE) != 0;
  if (!state.templateActive) return;
  const w32::HWND button = w32::GetDlgItem(hook, w32::kHostTemplateButtonId);
  if (needButton && button == 0) return;
  TakeInitialSize(hook, state);
  if (UsesSystemFont()) w32::SendMessageA(button, w32::WM_SETFONT, 0, 0);
  w32::SetWindowTextA(button, state.caption.c_str());
}

// The template's controls keep their distance from the right edge.
void FollowWidth(w32::HWND hook, uintptr_t size, HookState& state) {
  const int32_t width = LowWord(size);
  if (!state.templateActive || width == state.lastWidth) return;
  const int32_t shift = width - state.lastWidth;
  for (w32::HWND child = w32::GetTopWindow(hook); child != 0;
       child = w32::GetWindow(child, w32::GW_HWNDNEXT)) {
    w32::RECT frame{};
    w32::GetWindowRect(child, &frame);
    w32::POINT origin{frame.left, frame.top};
    w32::ScreenToClient(hook, &origin);
    w32::SetWindowPos(child, 0, origin.x + shift, origin.y, 0, 0,
                      w32::SWP_NOSIZE | w32::SWP_NOZORDER);
  }
  state.lastWidth = width;
}

void FitToDialog(w32::HWND hook, HookState& state) {
  if (!state.templateActive || w32::GetDlgItem(hook, w32::kHostTemplateButtonId) == 0) return;
  const int32_t dialogWidth = ClientWidth(w32::GetParent(hook));
  if (dialogWidth == state.initialWidth) return;
  const int32_t difference = dialogWidth - state.initialWidth;
  w32::SetWindowPos(hook, 0, 0, 0, state.initialWidth + difference, state.initialHeight,
                    w32::SWP_NOMOVE | w32::SWP_NOZORDER);
}

void PressExtraButton(w32::HWND hook, HookState& state) {
  state.extraButtonPressed = 1;
  w32::PostMessageA(w32::GetParent(hook), w32::WM_COMMAND, w32::IDCANCEL, 0);
}

/// A dot and the extension after a name. Strings here grow piece by piece:
/// GCC 12 takes a short literal put into a string for an overlapping copy.
void AppendExtensionPattern(std::string& name, const std::string& extension) {
  name += '.';
  name += extension;
}

// The typed name takes the extension of the filter just chosen.
void FollowTypeChange(w32::HWND hook) {
  VFileDialogSpec* spec = gSaveHook.spec;
  if (!spec) return;
  const w32::HWND dialog = w32::GetParent(hook);
  const auto selection = static_cast<int32_t>(w32::SendMessageA(
      w32::GetDlgItem(dialog, w32::kFileTypeComboId), w32::CB_GETCURSEL, 0, 0));
  spec->SetDefaultFilter(static_cast<int16_t>(selection + 1));
  VFileTypeFilter* filter = spec->GetFilter(selection + 1);
  if (!filter) return;
  char typed[kLongestEditText + 1] = {};
  w32::GetDlgItemTextA(dialog, w32::kFileNameEditId, typed, sizeof typed);
  std::string name = typed;
  name = name.substr(0, name.find('.'));
  if (name.empty()) name.push_back('*');
  const uint32_t extension = ExtensionOfType(filter->FirstType());
  AppendExtensionPattern(name, extension != 0 ? Lower(ExtensionText(extension)) : "*");
  w32::SetDlgItemTextA(dialog, w32::kFileNameEditId, name.c_str());
}

uintptr_t SaveHook(w32::HWND hook, w32::UINT message, w32::WPARAM wParam, w32::LPARAM lParam) {
  switch (message) {
    case w32::WM_COMMAND:
      if (LowWord(wParam) == w32::kHostTemplateButtonId) PressExtraButton(hook, gSaveHook);
      return 0;
    case w32::WM_SIZE:
      FollowWidth(hook, static_cast<uintptr_t>(lParam), gSaveHook);
      return 1;
    case w32::WM_INITDIALOG:
      InitialiseTemplate(hook, *reinterpret_cast<const w32::OPENFILENAMEA*>(lParam), gSaveHook,
                         true);
      return 0;
    case w32::WM_NOTIFY:
      break;
    default:
      return 0;
  }
  const auto* notify = reinterpret_cast<const w32::OFNOTIFYA*>(lParam);
  switch (notify->hdr.code) {
    case w32::CDN_INCLUDEITEM:
      return 1;
    case w32::CDN_TYPECHANGE:
      FollowTypeChange(hook);
      return 0;
    case w32::CDN_INITDONE:
      FitToDialog(hook, gSaveHook);
      return 0;
    default:
      return 0;
  }
}

uintptr_t OpenHook(w32::HWND hook, w32::UINT message, w32::WPARAM wParam, w32::LPARAM lParam) {
  switch (message) {
    case w32::WM_COMMAND:
      if (LowWord(wParam) != w32::kHostTemplateButtonId) return 0;
      PressExtraButton(hook, gOpenHook);
      return 1;
    case w32::WM_SIZE:
      FollowWidth(hook, static_cast<uintptr_t>(lParam), gOpenHook);
      return 1;
    case w32::WM_INITDIALOG:
      InitialiseTemplate(hook, *reinterpret_cast<const w32::OPENFILENAMEA*>(lParam), gOpenHook,
                         false);
      return 0;
    case w32::WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const w32::OFNOTIFYA*>(lParam);
      if (notify->hdr.code != w32::CDN_INITDONE) return 0;
      FitToDialog(hook, gOpenHook);
      return 1;
    }
    default:
      return 0;
  }
}

/// The parts of the structure both dialogs fill alike. The strings stay
/// the caller's while the dialog runs.
void Prepare(w32::OPENFILENAMEA& dialog, VFileDialogSpec& spec, const std::string& filter,
             const std::string& title, std::vector<char>& file) {
  const int32_t kind = VEnvironment::GetSystemKind();
  dialog.lStructSize =
      kind == kSystemWindows2000 || kind == kSystemXpOrLater ? kLongStructSize : kShortStructSize;
  dialog.hwndOwner = gEnvironment ? gEnvironment->GetMainWindow() : 0;
  dialog.lpstrFilter = filter.empty() ? nullptr : filter.data();
  dialog.nFilterIndex = static_cast<w32::DWORD>(std::max<int16_t>(spec.GetDefaultFilter(), 0));
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<w32::DWORD>(file.size());
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
}

/// Sets the caption up for the hook when the description has one.
bool UseTemplate(w32::OPENFILENAMEA& dialog, VFileDialogSpec& spec, HookState& state) {
  VUniStr80 caption;
  state = {};
  if (!spec.GetOptionalText(1, caption)) return false;
  state.caption = WindowsText(caption, kLongestCaption);
  dialog.hInstance = gEnvironment ? gEnvironment->GetApplicationInstance() : 0;
  dialog.lpTemplateName = w32::MAKEINTRESOURCEA(w32::kHostTemplateId);
  return true;
}

void CarryExtraButton(VFileDialogSpec& spec, HookState& state) {
  if (state.extraButtonPressed == 0) return;
  spec.SetExtraButtonPressed(1);
  state.extraButtonPressed = 0;
}

std::string TitleOf(VFileDialogSpec& spec) {
  VUniStr255 title;
  spec.GetTitle(title);
  return WindowsText(title, kLongestTitle);
}

/// "Name.EXT" for the proposed item, "*.*" without one.
std::string ProposedName(VFileItem* proposed) {
  if (!proposed) return "*.*";
  VUniStr255 name;
  proposed->GetName(name);
  std::string text = WindowsText(name, kFileBufferSize - 1);
  if (text.empty()) text.push_back('*');
  const uint32_t extension = ExtensionOfType(proposed->GetFileType());
  AppendExtensionPattern(text, extension != 0 ? ExtensionText(extension) : "*");
  return text.substr(0, kFileBufferSize - 1);
}

}  // namespace

VFileItem* ShowSaveFileDialog(VFileItem* proposed, VFileDialogSpec& spec) {
  const std::string filter = BuildSaveFilterText(spec);
  const std::string title = TitleOf(spec);
  std::vector<char> file(kFileBufferSize, 0);
  w32::OPENFILENAMEA dialog;
  Prepare(dialog, spec, filter, title, file);
  std::string folder;
  if (proposed && proposed->Path().GetLength() > 0) {
    VUniHandleString folderPath;
    VFileSystemItem::ExtractFolderPath(proposed->Path(), folderPath);
    folder = WindowsText(folderPath, kFileBufferSize - 1);
    dialog.lpstrInitialDir = folder.c_str();
  }
  const std::string initial = ProposedName(proposed);
  std::memcpy(file.data(), initial.c_str(), initial.size() + 1);
  dialog.Flags = kSaveFlags | (spec.CountFilters() > 1 ? w32::OFN_ENABLEHOOK : 0);
  dialog.lpfnHook = &SaveHook;
  if (UseTemplate(dialog, spec, gSaveHook)) dialog.Flags |= kTemplateFlags;
  gSaveHook.spec = &spec;
  const bool chosen = w32::GetSaveFileNameA(&dialog) != 0;
  gSaveHook.spec = nullptr;
  CarryExtraButton(spec, gSaveHook);
  if (!chosen) {
    w32::CommDlgExtendedError();
    return nullptr;
  }
  // The name goes to the file item whole: the item replaces an extension
  // the map knows by the filter type's own, and leaves any other dot be.
  // Cut here as well, "v1.2.tad" would lose its ".2" to the item.
  spec.SetDefaultFilter(static_cast<int16_t>(dialog.nFilterIndex));
  VFileTypeFilter* chosenFilter = spec.GetFilter(static_cast<int32_t>(dialog.nFilterIndex));
  if (!chosenFilter) return nullptr;
  return new VFileItem(file.data(), chosenFilter->FirstType(), 0);
}

VFileItem* ShowOpenFileDialog(VFileDialogSpec& spec) {
  const std::string filter = BuildOpenFilterText(spec);
  const std::string title = TitleOf(spec);
  std::vector<char> file(kFileBufferSize, 0);
  w32::OPENFILENAMEA dialog;
  Prepare(dialog, spec, filter, title, file);
  dialog.Flags = kOpenFlags;
  if (UseTemplate(dialog, spec, gOpenHook)) {
    dialog.Flags |= kTemplateFlags;
    dialog.lpfnHook = &OpenHook;
  }
  w32::OleInitialize(nullptr);
  const bool chosen = w32::GetOpenFileNameA(&dialog) != 0;
  CarryExtraButton(spec, gOpenHook);
  if (!chosen) {
    w32::CommDlgExtendedError();
    return nullptr;
  }
  spec.SetDefaultFilter(static_cast<int16_t>(dialog.nFilterIndex));
  uint32_t type = 0;
  if (dialog.nFileExtension != 0) {
    const std::string path = file.data();
    const size_t dot = path.find('.', std::min<size_t>(dialog.nFileOffset, path.size()));
    if (dot != std::string::npos && path.size() - dot - 1 <= kLongestExtension) {
      uint8_t code[kLongestExtension] = {};
      std::memcpy(code, path.data() + dot + 1, path.size() - dot - 1);
      uint32_t extension = static_cast<uint32_t>(code[0]) << 24 |
                           static_cast<uint32_t>(code[1]) << 16 |
                           static_cast<uint32_t>(code[2]) << 8 | code[3];
      file[dot] = 0;
      if (gEnvironment) {
        gEnvironment->NormalizeExtension(&extension);
        type = gEnvironment->TypeOfExtension(extension);
        // Invented for the file, the type stays in the map.
        if (type == 0) type = gEnvironment->AddTypeForExtension(extension);
      }
    }
  }
  return new VFileItem(file.data(), type, 0);
}

VFolderItem* ChooseFolder(VString& title) {
  const std::string text = WindowsText(title, kLongestTitle);
  char displayName[kFolderPathSize] = {};
  w32::BROWSEINFOA browse;
  browse.hwndOwner = gEnvironment ? gEnvironment->GetMainWindow() : 0;
  browse.pszDisplayName = displayName;
  browse.lpszTitle = text.c_str();
  w32::LPITEMIDLIST list = w32::SHBrowseForFolderA(&browse);
  if (!list) return nullptr;
  if (gEnvironment) gEnvironment->SetLastFolderIdList(list);
  char path[kFolderPathSize] = {};
  const bool hasPath = w32::SHGetPathFromIDListA(list, path) != 0;
  // Without an environment to keep it, the list is ours to free.
  if (!gEnvironment) {
    w32::IMalloc* allocator = nullptr;
    if (w32::SHGetMalloc(&allocator) == w32::S_OK) {
      allocator->Free(list);
      allocator->Release();
    }
  }
  if (!hasPath) return nullptr;
  return new VFolderItem(path);
}
