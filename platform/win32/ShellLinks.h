#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/Com.h"
#include "platform/win32/Finds.h"
#include "platform/win32/Windows.h"

// Shell links (shortcut files) as COM hands them out: CoCreateInstance of
// CLSID_ShellLink gives an object with the parts of IShellLinkA and
// IPersistFile that the system uses. The objects are plain C++ objects of
// the stand-in, counted by their references.
//
// A link file is the stand-in's own text, never a real shortcut:
//   STANDIN-SHELL-LINK 1\n
//   <the target's path, Windows character set>\n
//   <the description>\n
// Load takes only that form: the first line exactly, a target line and a
// description line, each ending with a line feed, and nothing after them.
// Resolve succeeds once a file has loaded, whether its target exists or
// not; GetPath gives the target and its attributes (0 when it is missing).
namespace w32 {

constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
/// What Load answers for a file that is not a link of the stand-in's form.
constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002);
constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FB);

inline bool SUCCEEDED(HRESULT result) { return result >= 0; }

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using CLSID = GUID;
using IID = GUID;
bool operator==(const GUID& a, const GUID& b);

extern const CLSID CLSID_ShellLink;
extern const IID IID_IUnknown;
extern const IID IID_IShellLinkA;
extern const IID IID_IPersistFile;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD STGM_READ = 0x0;
constexpr DWORD SLR_NO_UI = 0x1;
constexpr DWORD SLR_ANY_MATCH = 0x2;
constexpr DWORD SLGP_SHORTPATH = 0x1;
constexpr DWORD SLGP_UNCPRIORITY = 0x2;
constexpr DWORD SLGP_RAWPATH = 0x4;

// Every interface starts with the three operations of COM's root interface;
// each declares them itself here, since nothing else of the stand-in needs
// that root.

class IShellLinkA {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  /// The target into size bytes (cut to fit, with its zero); S_FALSE and an
  /// empty text when there is none. With data, its name and attributes.
  virtual HRESULT GetPath(char* file, int32_t size, WIN32_FIND_DATAA* data, DWORD flags) = 0;
  virtual HRESULT SetPath(const char* file) = 0;
  virtual HRESULT SetDescription(const char* text) = 0;
  /// S_OK once a link file has loaded; the window and flags are accepted.
  virtual HRESULT Resolve(HWND window, DWORD flags) = 0;

 protected:
  ~IShellLinkA() = default;
};

class IPersistFile {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  /// Reads a link file; STG_E_FILENOTFOUND when it can't be read,
  /// STG_E_INVALIDHEADER for anything but a link of the stand-in's form.
  virtual HRESULT Load(const char16_t* fileName, DWORD mode) = 0;
  /// Writes the link to the file, replacing it. The link keeps no file of
  /// its own, so remember changes nothing.
  virtual HRESULT Save(const char16_t* fileName, BOOL remember) = 0;

 protected:
  ~IPersistFile() = default;
};

/// A new object of the class, asked for the interface; COM must have been
/// started (CO_E_NOTINITIALIZED). Only CLSID_ShellLink is known
/// (REGDB_E_CLASSNOTREG), in process, without an outer object.
HRESULT CoCreateInstance(const CLSID& clsid, void* outer, DWORD context, const IID& iid,
                         void** object);

/// Observations of the stand-in, for tests.
namespace hooks {

/// Link objects not yet released.
size_t LiveShellLinkCount();

}  // namespace hooks
}  // namespace w32
