#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/GlobalMemory.h"

// The object table of the GDI stand-in. Every device context and GDI object
// is a 32-bit handle number: kind in bits 28-31, generation in bits 16-27
// (never 0, so no handle is 0), slot in bits 0-15. A handle whose slot was
// freed, or that names another kind, finds nothing: the call fails softly,
// answers its failure value, sets ERROR_INVALID_HANDLE and is logged.
//
// Each kind has a C++ type of its own wrapping the number (HDC, HBITMAP,
// HRGN, ...). Every one converts to HGDIOBJ, as the Win32 types do; back from
// HGDIOBJ takes a static_cast, as the Win32 cast does. A default-constructed
// handle is the null handle.
namespace w32 {

using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return COLORREF{r} | COLORREF{g} << 8 | COLORREF{b} << 16;
}
constexpr uint8_t GetRValue(COLORREF c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GetGValue(COLORREF c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t GetBValue(COLORREF c) { return static_cast<uint8_t>(c >> 16); }

struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

struct POINT {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

/// The point lies in the rectangle: its left and top edges count, its
/// right and bottom ones do not.
inline BOOL PtInRect(const RECT* rect, POINT point) {
  return point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

/// Kinds of the table, valued as GetObjectType answers them.
enum class GdiKind : uint8_t {
  Pen = 1,
  Brush = 2,
  DC = 3,
  Palette = 5,
  Font = 6,
  Bitmap = 7,
  Region = 8,
  // --- Enhanced metafiles ---
  EnhMetaFile = 13,
  // --- Windows metafiles ---
  MetaFile = 9,
};

/// Any GDI object or device context.
struct HGDIOBJ {
  uint32_t value = 0;
  constexpr HGDIOBJ() = default;
  constexpr explicit HGDIOBJ(uint32_t number) : value(number) {}
  constexpr explicit operator bool() const { return value != 0; }
  friend constexpr bool operator==(HGDIOBJ, HGDIOBJ) = default;
};

template <GdiKind Kind>
struct GdiHandle {
  static constexpr GdiKind kKind = Kind;
  uint32_t value = 0;
  constexpr GdiHandle() = default;
  constexpr explicit GdiHandle(uint32_t number) : value(number) {}
  constexpr explicit GdiHandle(HGDIOBJ object) : value(object.value) {}
  constexpr operator HGDIOBJ() const { return HGDIOBJ(value); }
  constexpr explicit operator bool() const { return value != 0; }
  friend constexpr bool operator==(GdiHandle, GdiHandle) = default;
};

using HDC = GdiHandle<GdiKind::DC>;
using HBITMAP = GdiHandle<GdiKind::Bitmap>;
using HRGN = GdiHandle<GdiKind::Region>;
using HPEN = GdiHandle<GdiKind::Pen>;
using HBRUSH = GdiHandle<GdiKind::Brush>;
using HFONT = GdiHandle<GdiKind::Font>;
using HPALETTE = GdiHandle<GdiKind::Palette>;

/// The kind a handle number carries in its top bits (whether live or not).
constexpr GdiKind KindOfHandle(uint32_t handle) { return static_cast<GdiKind>(handle >> 28); }

/// Controls and observations of the GDI stand-in, for tests.
namespace hooks {

/// One call of a GDI entry point. Handles are logged as their numbers.
struct GdiCallEntry {
  std::string name;
  std::vector<int64_t> args;
  int64_t result = 0;
  /// "" for an ordinary call, "invalid handle" or "injected failure".
  std::string note;
  /// Drawing calls: the pen and brush selected in the device context when
  /// the call drew (numbers; 0 for other calls).
  uint32_t pen = 0;
  uint32_t brush = 0;
};

/// Records every GDI call made while it lives. Captures nest: the inner one
/// records, the outer one resumes when it ends.
class GdiCallCapture {
 public:
  GdiCallCapture();
  ~GdiCallCapture();
  GdiCallCapture(const GdiCallCapture&) = delete;
  GdiCallCapture& operator=(const GdiCallCapture&) = delete;

  std::vector<GdiCallEntry> Calls() const;
  /// The calls of one entry point, in order.
  std::vector<GdiCallEntry> Calls(const std::string& name) const;
  size_t Count(const std::string& name) const;

 private:
  std::vector<GdiCallEntry> calls_;
  GdiCallCapture* outer_ = nullptr;
  friend void AppendCall(GdiCallEntry entry);
};

/// Makes the next `count` calls of the named entry point fail as GDI fails
/// them (a null handle, FALSE or ERROR); 0 clears it.
void FailCalls(const std::string& name, int32_t count = 1);
/// Live objects of a kind, stock objects and the screen's own context and
/// bitmap excluded.
size_t LiveObjectCount(GdiKind kind);
/// Live objects of every kind, excluded as above.
size_t LiveObjectCount();
/// Calls refused so far because of a stale, wrong-kind or unknown handle.
uint64_t InvalidHandleCount();
/// Clears failure injection, the invalid-handle count and the device
/// configuration. Live objects stay.
void ResetGdi();

}  // namespace hooks
}  // namespace w32
