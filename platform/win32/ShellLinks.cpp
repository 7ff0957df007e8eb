/*
 * Creates shell link objects and stores them as small text files. CoCreateInstance needs COM
 * started, then builds a ShellLink and asks it for the wanted interface; both interfaces lead to
 * the same object, target and description. Save writes these two texts and Load replaces them from
 * a file, which is also what lets Resolve succeed. The object deletes itself when its last
 * reference is released.
 */
#include "platform/win32/ShellLinks.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/win32/CodePage.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Files.h"

namespace w32 {

// The stand-in's own identifiers: nothing stores them, callers only pass
// them back.
const CLSID CLSID_ShellLink{0x5354A001, 0x0001, 0x0001, {0x53, 0x50, 0, 0, 0, 0, 0, 1}};
const IID IID_IUnknown{0x5354A002, 0x0001, 0x0001, {0x53, 0x50, 0, 0, 0, 0, 0, 2}};
const IID IID_IShellLinkA{0x5354A003, 0x0001, 0x0001, {0x53, 0x50, 0, 0, 0, 0, 0, 3}};
const IID IID_IPersistFile{0x5354A004, 0x0001, 0x0001, {0x53, 0x50, 0, 0, 0, 0, 0, 4}};

bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::equal(std::begin(a.Data4), std::end(a.Data4), std::begin(b.Data4));
}

namespace {

// The line feed is part of the constant, so its size is also the position where the target line
// starts.
constexpr std::string_view kFirstLine = "STANDIN-SHELL-LINK 1\n";
constexpr char kLineEnd = '\n';

std::atomic<size_t> gLiveLinks{0};

// A file shorter than its reported size counts as a failure. An empty file reads successfully
// without a ReadFile call, and Load then refuses it for its missing first line.
bool ReadWhole(const char16_t* fileName, std::string* content) {
  const HANDLE file = CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, 0);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  bool read = size != INVALID_FILE_SIZE;
  if (read) {
    content->assign(size, '\0');
    DWORD got = 0;
    read = size == 0 || (ReadFile(file, content->data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  return read;
}

// CREATE_ALWAYS empties an existing file before the write, so a failure here does not bring the
// old content back.
bool WriteWhole(const char16_t* fileName, const std::string& content) {
  const HANDLE file =
      CreateFileW(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool wrote = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written,
                               nullptr) &&
                     written == content.size();
  // Closed on its own line so that the handle is released even when the write failed; a failed
  // close fails the save too.
  const bool closed = CloseHandle(file);
  return wrote && closed;
}

/// The next line of the text from position, without its line feed; false
/// when no line feed ends it.
bool TakeLine(std::string_view text, size_t* position, std::string* line) {
  // Without a line feed, position and line stay untouched. On success position is one past the
  // feed, which equals the text's size after the last line.
  const size_t end = text.find(kLineEnd, *position);
  if (end == std::string_view::npos) return false;
  *line = std::string(text.substr(*position, end - *position));
  *position = end + 1;
  return true;
}

class ShellLink final : public IShellLinkA, public IPersistFile {
 public:
  ShellLink() { ++gLiveLinks; }
  ~ShellLink() { --gLiveLinks; }
  ShellLink(const ShellLink&) = delete;
  ShellLink& operator=(const ShellLink&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The two bases sit at different addresses, so each cast must match the interface asked for.
    // IUnknown gets the IShellLinkA pointer whichever interface asks, which keeps COM's identity
    // comparison working.
    if (iid == IID_IShellLinkA || iid == IID_IUnknown) {
      *object = static_cast<IShellLinkA*>(this);
    } else if (iid == IID_IPersistFile) {
      *object = static_cast<IPersistFile*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

  uint32_t AddRef() override { return ++references_; }

  uint32_t Release() override {
    // Kept in a local, since the member is gone after the delete.
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetPath(char* file, int32_t size, WIN32_FIND_DATAA* data, DWORD) override {
    if (!file || size < 1) return E_INVALIDARG;
    // One byte is reserved for the zero: with size 4, "C:\a.exe" is cut to "C:\".
    const size_t copied = std::min(target_.size(), static_cast<size_t>(size - 1));
    target_.copy(file, copied);
    file[copied] = 0;
    if (data) {
      *data = WIN32_FIND_DATAA{};
      const DWORD attributes = target_.empty() ? INVALID_FILE_ATTRIBUTES
                                               : GetFileAttributesA(target_.c_str());
      data->dwFileAttributes = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
      // Without a backslash the search gives npos, and npos + 1 is 0, so the whole target is the
      // name. The copy adds no zero; the cleared structure supplies it.
      const std::string name = target_.substr(target_.find_last_of('\\') + 1);
      name.copy(data->cFileName, MAX_PATH - 1);
    }
    return target_.empty() ? S_FALSE : S_OK;
  }

  HRESULT SetPath(const char* file) override {
    if (!file) return E_INVALIDARG;
    target_ = file;
    return S_OK;
  }

  HRESULT SetDescription(const char* text) override {
    if (!text) return E_INVALIDARG;
    description_ = text;
    return S_OK;
  }

  HRESULT Resolve(HWND, DWORD) override { return loaded_ ? S_OK : E_FAIL; }

  HRESULT Load(const char16_t* fileName, DWORD) override {
    if (!fileName) return E_INVALIDARG;
    // Cleared first, so after a failed Load Resolve fails as well, even if an earlier file had
    // loaded. SetPath does not set it either.
    loaded_ = false;
    std::string content;
    if (!ReadWhole(fileName, &content)) return STG_E_FILENOTFOUND;
    if (content.compare(0, kFirstLine.size(), kFirstLine) != 0 ||
        content.find('\0') != std::string::npos)
      return STG_E_INVALIDHEADER;
    size_t position = kFirstLine.size();
    // Parsed into locals, so a malformed file leaves the link's present target and description
    // alone.
    std::string target;
    std::string description;
    if (!TakeLine(content, &position, &target) || !TakeLine(content, &position, &description) ||
        position != content.size())
      return STG_E_INVALIDHEADER;
    target_ = std::move(target);
    description_ = std::move(description);
    loaded_ = true;
    return S_OK;
  }

  // The link keeps no file of its own: remembering changes nothing here.
  HRESULT Save(const char16_t* fileName, BOOL) override {
    if (!fileName) return E_INVALIDARG;
    std::string content(kFirstLine);
    content += target_ + kLineEnd + description_ + kLineEnd;
    return WriteWhole(fileName, content) ? S_OK : E_FAIL;
  }

 private:
  // Starts at 0; CoCreateInstance takes the first reference itself.
  uint32_t references_ = 0;
  bool loaded_ = false;
  std::string target_;
  std::string description_;
};

}  // namespace

HRESULT CoCreateInstance(const CLSID& clsid, void* outer, DWORD context, const IID& iid,
                         void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (hooks::ComStartCount() == 0) return CO_E_NOTINITIALIZED;
  if (!(clsid == CLSID_ShellLink) || outer || !(context & CLSCTX_INPROC_SERVER))
    return REGDB_E_CLASSNOTREG;
  auto* link = new ShellLink;
  // This reference holds the link during QueryInterface. On success the count goes 1, 2, 1 and the
  // caller owns what is left; for an unknown interface it goes 1, 0, and the Release deletes the
  // link while object stays null.
  link->AddRef();
  const HRESULT result = link->QueryInterface(iid, object);
  static_cast<IShellLinkA*>(link)->Release();
  return result;
}

namespace hooks {

size_t LiveShellLinkCount() { return gLiveLinks; }

}  // namespace hooks
}  // namespace w32
