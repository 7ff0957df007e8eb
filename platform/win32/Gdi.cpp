/*
 * Implements device contexts, their selectable objects and bitmaps in memory. Each GDI entry point
 * opens a GdiCall, resolves its handles in a shared object table and returns through call.Answer.
 * A context refers to its selected objects by handle, in its current state and in each saved one,
 * so deletion must search all contexts first. Pixel access maps logical coordinates to device ones
 * and then tests the clip. Stock objects are created once, on first use, and serve as the initial
 * selection of new contexts.
 */
#include "platform/win32/Gdi.h"

#include <algorithm>
#include <map>

#include "platform/win32/GdiPrivate.h"
#include "platform/win32/Regions.h"

namespace w32 {
namespace gdi {
namespace {

// Rows of a device-dependent bitmap are padded to 16-bit words: three 24-bit pixels need 9 bytes
// and occupy 10.
constexpr int32_t kDdbRowAlignment = 2;
// --- Enhanced metafiles ---
/// What a recording metafile sees: GDI's whole 28-bit coordinate space.
constexpr RECT kMetafileSpace{-0x07FFFFFF, -0x07FFFFFF, 0x07FFFFFF, 0x07FFFFFF};
// Rows of a DIB are padded to 32 bits instead, so the same three pixels occupy 12 bytes.
constexpr int32_t kDibRowAlignment = 4;
constexpr uint32_t kMaxDibColors = 256;
// The smallest header accepted. Larger header versions begin with the same fields, so a bigger
// biSize is allowed.
constexpr DWORD kBitmapInfoHeaderSize = 40;

// Capabilities for contexts that carry none of their own. Takes no lock, so the caller must hold
// Mutex() while using the reference.
hooks::DeviceCaps& Caps() {
  static hooks::DeviceCaps caps;
  return caps;
}

/// The twenty static colours of the default palette.
constexpr COLORREF kDefaultPalette[20] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
    RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

// The flag must be set before the object moves into the table. It makes DeleteObject leave the
// object alone and lets one bitmap be selected into several contexts at once.
uint32_t AddStock(std::unique_ptr<GdiObject> object) {
  object->stock = true;
  return AddObject(std::move(object));
}

uint32_t StockBrush(bool null, COLORREF color) {
  auto brush = std::make_unique<BrushObj>();
  brush->fill.style = null ? BS_NULL : BS_SOLID;
  brush->fill.color = color;
  return AddStock(std::move(brush));
}

uint32_t StockPen(bool null, COLORREF color) {
  auto pen = std::make_unique<PenObj>();
  pen->lineStyle = null ? PS_NULL : PS_SOLID;
  pen->fill.color = color;
  return AddStock(std::move(pen));
}

uint32_t StockFont(const char* face, bool fixedPitch) {
  auto font = std::make_unique<FontObj>();
  font->face = face;
  font->fixedPitch = fixedPitch;
  return AddStock(std::move(font));
}

// Maps each stock index to the handle of an object created here. Indexes that share a face, such
// as SYSTEM_FONT and DEVICE_DEFAULT_FONT, still get separate objects and therefore different
// handles.
std::map<int32_t, uint32_t> MakeStockObjects() {
  std::map<int32_t, uint32_t> stock;
  stock[WHITE_BRUSH] = StockBrush(false, RGB(255, 255, 255));
  stock[LTGRAY_BRUSH] = StockBrush(false, RGB(192, 192, 192));
  stock[GRAY_BRUSH] = StockBrush(false, RGB(128, 128, 128));
  stock[DKGRAY_BRUSH] = StockBrush(false, RGB(64, 64, 64));
  stock[BLACK_BRUSH] = StockBrush(false, RGB(0, 0, 0));
  stock[NULL_BRUSH] = StockBrush(true, 0);
  stock[WHITE_PEN] = StockPen(false, RGB(255, 255, 255));
  stock[BLACK_PEN] = StockPen(false, RGB(0, 0, 0));
  stock[NULL_PEN] = StockPen(true, 0);
  stock[OEM_FIXED_FONT] = StockFont("Terminal", true);
  stock[ANSI_FIXED_FONT] = StockFont("Courier New", true);
  stock[ANSI_VAR_FONT] = StockFont("MS Sans Serif", false);
  stock[SYSTEM_FONT] = StockFont("System", false);
  stock[DEVICE_DEFAULT_FONT] = StockFont("System", false);
  stock[SYSTEM_FIXED_FONT] = StockFont("Fixedsys", true);
  stock[DEFAULT_GUI_FONT] = StockFont("MS Sans Serif", false);
  auto palette = std::make_unique<PaletteObj>();
  palette->entries.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
  stock[DEFAULT_PALETTE] = AddStock(std::move(palette));
  auto bitmap = std::make_unique<BitmapObj>();
  // The 1 by 1 monochrome bitmap that a new context holds until a real one is selected.
  bitmap->surface.Allocate(1, 1, 1, kDdbRowAlignment);
  stock[STANDIN_DEFAULT_BITMAP] = AddStock(std::move(bitmap));
  return stock;
}

// The first call creates all stock objects, and later calls return the same handles. An unknown
// index gives 0, which callers turn into a null handle.
uint32_t Stock(int32_t index) {
  static const std::map<int32_t, uint32_t> stock = MakeStockObjects();
  auto it = stock.find(index);
  return it == stock.end() ? 0 : it->second;
}

// The current state comes first, then the saved ones. The pointers lead into the context, so they
// must not be kept across a SaveDC or RestoreDC.
std::vector<const DcState*> StatesOf(DcObj& dc) {
  std::vector<const DcState*> states{&dc.state};
  for (const DcState& state : dc.saved) states.push_back(&state);
  return states;
}

// Compares the five selections kept as handles. The clip is kept as a region, not as a handle, so
// it has no part here.
bool Holds(const DcState& state, uint32_t handle) {
  return state.bitmap.value == handle || state.pen.value == handle ||
         state.brush.value == handle || state.font.value == handle ||
         state.palette.value == handle;
}

/// True when a device context other than `except` has the object selected
/// now or in a saved state.
bool HeldByDc(uint32_t handle, const DcObj* except = nullptr) {
  // Visits every device context in the table, since objects keep no record of who has selected
  // them.
  for (GdiObject* object : ObjectsOfKind(GdiKind::DC)) {
    auto* dc = static_cast<DcObj*>(object);
    if (dc == except) continue;
    for (const DcState* state : StatesOf(*dc))
      if (Holds(*state, handle)) return true;
  }
  return false;
}

// Returns the earlier selection, which the caller of SelectObject needs in order to put it back
// later.
template <typename Handle>
HGDIOBJ Swap(Handle& slot, HGDIOBJ object) {
  const Handle previous = slot;
  slot = Handle(object);
  return previous;
}

HGDIOBJ SelectInto(DcObj& dc, GdiObject& object, HGDIOBJ handle) {
  switch (object.kind) {
    case GdiKind::Bitmap:
      // A bitmap may be selected into one context at a time, counting saved states. The context
      // itself is excepted, so selecting its own bitmap again works; stock bitmaps are exempt.
      if (!object.stock && HeldByDc(handle.value, &dc)) return {};
      return Swap(dc.state.bitmap, handle);
    case GdiKind::Pen:
      return Swap(dc.state.pen, handle);
    case GdiKind::Brush:
      return Swap(dc.state.brush, handle);
    case GdiKind::Font:
      return Swap(dc.state.font, handle);
    case GdiKind::Region: {
      // A region becomes the clip, and there is no previous object to return. The handle carries
      // the kind of the resulting region as a number, so it must not be selected or deleted.
      const int32_t kind =
          SelectClip(dc, &static_cast<RegionObj&>(object).region, RGN_COPY);
      return HGDIOBJ(static_cast<uint32_t>(kind));
    }
    default:  // palettes go through SelectPalette
      return {};
  }
}

HBITMAP AddBitmap(std::unique_ptr<BitmapObj> bitmap) {
  return HBITMAP(AddObject(std::move(bitmap)));
}

// What both bitmap creation calls return when the width or height is 0, instead of failing.
std::unique_ptr<BitmapObj> MonochromeBitmap() {
  auto bitmap = std::make_unique<BitmapObj>();
  bitmap->surface.Allocate(1, 1, 1, kDdbRowAlignment);
  return bitmap;
}

// Reads the colour table that follows a DIB header. An empty vector means the format has no table,
// while nullopt means the header is unacceptable; callers must tell the two apart.
std::optional<std::vector<COLORREF>> DibColors(const BITMAPINFO& info) {
  const BITMAPINFOHEADER& header = info.bmiHeader;
  // Also keeps the shift below in range: at most 1 << 8 = 256 colours.
  if (header.biBitCount > 8) return std::vector<COLORREF>{};
  const uint32_t most = 1u << header.biBitCount;
  // A biClrUsed of 0 stands for a full table, so 4 bits per pixel mean 16 entries. A count above
  // that, such as 20, is refused rather than cut.
  const uint32_t count = header.biClrUsed == 0 ? most : header.biClrUsed;
  if (count > most || count > kMaxDibColors) return std::nullopt;
  std::vector<COLORREF> colors;
  for (uint32_t i = 0; i < count; ++i) {
    // bmiColors is declared with a nominal length, so the caller's memory must really hold count
    // entries after the header.
    const RGBQUAD& q = info.bmiColors[i];
    colors.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  }
  return colors;
}

}  // namespace

// The context is not in the object table yet; the caller adds it. Selecting stock objects from the
// start means that the first SelectObject of each kind has a valid previous handle to return.
std::unique_ptr<DcObj> NewDeviceContext() {
  auto context = std::make_unique<DcObj>();
  DcState& s = context->state;
  s.bitmap = HBITMAP(Stock(STANDIN_DEFAULT_BITMAP));
  s.pen = HPEN(Stock(BLACK_PEN));
  s.brush = HBRUSH(Stock(WHITE_BRUSH));
  s.font = HFONT(Stock(SYSTEM_FONT));
  s.palette = HPALETTE(Stock(DEFAULT_PALETTE));
  return context;
}

// Takes the lock itself and returns a copy, so the result does not change under the caller.
hooks::DeviceCaps CurrentDeviceCaps() {
  std::lock_guard lock(Mutex());
  return Caps();
}

// The lookup for calls that draw. An information context resolves for queries but yields null
// here.
DcObj* ResolveCanvas(GdiCall& call, uint32_t handle) {
  DcObj* dc = Resolve<DcObj>(call, handle);
  return dc && !dc->informationOnly ? dc : nullptr;
}

// Looks the bitmap up by handle on each call. The pointer belongs to the table's object and must
// not outlive it; null means the handle no longer names a bitmap.
Surface* SurfaceOf(DcObj& dc) {
  auto* bitmap = Find<BitmapObj>(dc.state.bitmap.value);
  return bitmap ? &bitmap->surface : nullptr;
}

POINT ToDevice(const DcObj& dc, int32_t x, int32_t y) {
  const DcState& s = dc.state;
  // Pinned to int32 so far-off coordinates stay far off instead of wrapping.
  auto map = [](int32_t value, int32_t window, int32_t viewport) {
    // With a window origin of 4 and a viewport origin of 100, logical 10 maps to 10 - 4 + 100 =
    // 106. The sum is formed in 64 bits because the three terms together can leave the 32-bit
    // range.
    const int64_t device = int64_t{value} - window + viewport;
    return static_cast<int32_t>(std::clamp<int64_t>(device, INT32_MIN, INT32_MAX));
  };
  return {map(x, s.windowOrigin.x, s.viewportOrigin.x), map(y, s.windowOrigin.y, s.viewportOrigin.y)};
}

RECT ToDevice(const DcObj& dc, const RECT& logical) {
  const POINT a = ToDevice(dc, logical.left, logical.top);
  const POINT b = ToDevice(dc, logical.right, logical.bottom);
  // Sorts the corners, so a rectangle given backwards still has left <= right: 30 to 10 becomes 10
  // to 30.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The area that drawing can reach, in device coordinates: the bitmap's bounds cut by the clip, if
// there is one. Without a surface the bounds are empty.
BandedRegion VisibleRegion(DcObj& dc) {
  const Surface* surface = SurfaceOf(dc);
  BandedRegion bounds =
      surface ? BandedRegion::FromRect({0, 0, surface->width, surface->height}) : BandedRegion();
  // A recording context still holds the default 1 by 1 bitmap, whose bounds would cut away nearly
  // everything, so the metafile space replaces them.
  if (dc.recordsMetafile) bounds = BandedRegion::FromRect(kMetafileSpace);
  if (!dc.state.clip) return bounds;
  return BandedRegion::Combine(bounds, *dc.state.clip, BandedRegion::Op::And);
}

BandedRegion QueriedRegion(DcObj& dc) {
  // For a printer page the bounds come from the device's resolution, not from the bitmap selected
  // into the context. Both the page flag and the capabilities are needed; otherwise the ordinary
  // visible region is the answer.
  if (!dc.printerPage || !dc.deviceCaps) return VisibleRegion(dc);
  const BandedRegion page =
      BandedRegion::FromRect({0, 0, dc.deviceCaps->horzRes, dc.deviceCaps->vertRes});
  if (!dc.state.clip) return page;
  return BandedRegion::Combine(page, *dc.state.clip, BandedRegion::Op::And);
}

}  // namespace gdi

using gdi::BitmapObj;
using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;

HGDIOBJ GetStockObject(int32_t index) {
  GdiCall call("GetStockObject", {index});
  return call.Answer(HGDIOBJ(gdi::Stock(index)));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  GdiCall call("SelectObject", {LogValue(dc), LogValue(object)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  // The object is looked up only when the context is valid, so one bad call does not report two
  // invalid handles.
  gdi::GdiObject* target = context ? gdi::FindAnyObject(object.value) : nullptr;
  if (context && !target) call.InvalidHandle();
  // A device context is found in the same table, but it cannot be selected into another one.
  if (!target || target->kind == GdiKind::DC) return call.Answer(HGDIOBJ());
  return call.Answer(gdi::SelectInto(*context, *target, object));
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiCall call("DeleteObject", {LogValue(object)});
  gdi::GdiObject* target = gdi::FindAnyObject(object.value);
  // Contexts are refused here as invalid handles; DeleteDC is the call that removes them.
  if (!target || target->kind == GdiKind::DC) {
    call.InvalidHandle();
    return call.Answer(0);
  }
  // Deleting a stock object reports success and leaves it in place, so callers need not know which
  // objects are stock.
  if (target->stock) return call.Answer(1);
  // An object in a saved state counts as held too: RestoreDC would otherwise bring back a handle
  // to something already removed.
  if (gdi::HeldByDc(object.value)) return call.Answer(0);
  gdi::RemoveObject(object.value);
  return call.Answer(1);
}

DWORD GetObjectType(HGDIOBJ object) {
  GdiCall call("GetObjectType", {LogValue(object)});
  const gdi::GdiObject* target = gdi::FindAnyObject(object.value);
  if (!target) {
    call.InvalidHandle();
    return call.Answer(0);
  }
  if (target->kind == GdiKind::DC)
    return call.Answer(static_cast<const DcObj*>(target)->recordsMetafile ? OBJ_ENHMETADC
                                                                          : OBJ_MEMDC);
  // For the other kinds the enumerator's value is itself the answer, so GdiKind has to keep the
  // numbers of the OBJ_ constants.
  return call.Answer(static_cast<DWORD>(target->kind));
}

// Reads the selection without changing it. Types outside the five listed, regions among them, give
// a null handle.
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  GdiCall call("GetCurrentObject", {LogValue(dc), type});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(HGDIOBJ());
  const gdi::DcState& s = context->state;
  switch (type) {
    case OBJ_PEN:
      return call.Answer(HGDIOBJ(s.pen));
    case OBJ_BRUSH:
      return call.Answer(HGDIOBJ(s.brush));
    case OBJ_FONT:
      return call.Answer(HGDIOBJ(s.font));
    case OBJ_BITMAP:
      return call.Answer(HGDIOBJ(s.bitmap));
    case OBJ_PAL:
      return call.Answer(HGDIOBJ(s.palette));
    default:
      return call.Answer(HGDIOBJ());
  }
}

HDC CreateCompatibleDC(HDC dc) {
  GdiCall call("CreateCompatibleDC", {LogValue(dc)});
  if (call.Injected()) return call.Answer(HDC());
  // A null handle is a valid request for a context compatible with the screen; a handle that is
  // not null but does not resolve makes the call fail.
  const DcObj* model = dc ? gdi::Resolve<DcObj>(call, dc.value) : nullptr;
  if (dc && !model) return call.Answer(HDC());
  std::unique_ptr<DcObj> context = gdi::NewDeviceContext();
  // Only the device capabilities are inherited. Selections, origins and clip start from the
  // defaults, including the 1 by 1 monochrome bitmap.
  if (model) context->deviceCaps = model->deviceCaps;
  return call.Answer(HDC(gdi::AddObject(std::move(context))));
}

BOOL DeleteDC(HDC dc) {
  GdiCall call("DeleteDC", {LogValue(dc)});
  if (!gdi::Resolve<DcObj>(call, dc.value)) return call.Answer(0);
  // The selected objects stay in the table and still belong to the caller. With this context gone,
  // its selections no longer prevent their deletion.
  gdi::RemoveObject(dc.value);
  return call.Answer(1);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height) {
  GdiCall call("CreateCompatibleBitmap", {LogValue(dc), width, height});
  if (call.Injected()) return call.Answer(HBITMAP());
  // The depth is the screen's without a context, but that of the selected bitmap with one. A new
  // memory context holds the 1-bit default, so a bitmap made from it is monochrome; pass the
  // context whose depth is wanted.
  int32_t bits = gdi::Caps().bitsPixel;
  const gdi::Surface* model = nullptr;
  if (dc) {
    DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
    if (!context) return call.Answer(HBITMAP());
    model = gdi::SurfaceOf(*context);
    if (model) bits = model->bitsPerPixel;
  }
  if (width == 0 || height == 0) return call.Answer(gdi::AddBitmap(gdi::MonochromeBitmap()));
  auto bitmap = std::make_unique<BitmapObj>();
  if (!bitmap->surface.Allocate(width, height, bits, gdi::kDdbRowAlignment))
    return call.Answer(HBITMAP());
  // Pixels of 8 bits or fewer are indexes, so the new bitmap takes the model's colours to give
  // them the same meaning.
  if (model && bits <= 8) bitmap->surface.colors = model->colors;
  if (!model && bits == 8) gdi::UseSystemPalette(bitmap->surface);  // --- Palettes ---
  return call.Answer(gdi::AddBitmap(std::move(bitmap)));
}

HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitsPerPixel,
                     const void* bits) {
  GdiCall call("CreateBitmap", {width, height, planes, bitsPerPixel});
  if (call.Injected() || planes != 1) return call.Answer(HBITMAP());
  if (width == 0 || height == 0) return call.Answer(gdi::AddBitmap(gdi::MonochromeBitmap()));
  auto bitmap = std::make_unique<BitmapObj>();
  gdi::Surface& surface = bitmap->surface;
  if (!surface.Allocate(width, height, static_cast<int32_t>(bitsPerPixel), gdi::kDdbRowAlignment))
    return call.Answer(HBITMAP());
  if (bits) {
    const auto* from = static_cast<const uint8_t*>(bits);
    // Reads as many bytes as the new surface holds, so the caller's buffer must cover all rows,
    // each padded to 16 bits.
    std::copy(from, from + surface.bytes.size(), surface.bytes.begin());
  }
  return call.Answer(gdi::AddBitmap(std::move(bitmap)));
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         uintptr_t section, DWORD offset) {
  GdiCall call("CreateDIBSection", {LogValue(dc), usage, static_cast<int64_t>(section), offset});
  // Cleared before the first check, so that each failure below leaves the caller with a null
  // pointer.
  if (bits) *bits = nullptr;
  if (call.Injected()) return call.Answer(HBITMAP());
  if (dc && !gdi::Resolve<DcObj>(call, dc.value)) return call.Answer(HBITMAP());
  // Supports literal RGB colour tables and memory allocated here; palette indexes and a caller's
  // file mapping are refused.
  if (!info || usage != DIB_RGB_COLORS || section != 0) return call.Answer(HBITMAP());
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // INT32_MIN is excluded because the height is negated below, and its negation does not fit in 32
  // bits.
  if (header.biSize < gdi::kBitmapInfoHeaderSize || header.biPlanes != 1 ||
      header.biCompression != BI_RGB || header.biHeight == 0 ||
      header.biHeight == INT32_MIN)
    return call.Answer(HBITMAP());
  const std::optional<std::vector<COLORREF>> colors = gdi::DibColors(*info);
  if (!colors) return call.Answer(HBITMAP());
  auto bitmap = std::make_unique<BitmapObj>();
  gdi::Surface& surface = bitmap->surface;
  // A negative height marks rows stored from the top down: -4 gives four rows and sets topDown,
  // while 4 gives the usual bottom-up order.
  const int32_t height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  if (!surface.Allocate(header.biWidth, height, header.biBitCount, gdi::kDibRowAlignment))
    return call.Answer(HBITMAP());
  surface.topDown = header.biHeight < 0;
  if (header.biBitCount <= 8) surface.colors = *colors;
  bitmap->dibSection = true;
  // Taken before the bitmap moves into the table. Moving the unique_ptr leaves the pixel storage
  // where it is, so the address stays good while the bitmap exists and its bytes are not
  // reallocated.
  void* pixels = surface.bytes.data();
  const HBITMAP handle = gdi::AddBitmap(std::move(bitmap));
  if (handle && bits) *bits = pixels;
  return call.Answer(handle);
}

int32_t SaveDC(HDC dc) {
  GdiCall call("SaveDC", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  // Saves the whole state, clip and origins included. The answer is the new depth, so the first
  // save returns 1 and that number can be passed to RestoreDC.
  context->saved.push_back(context->state);
  return call.Answer(static_cast<int32_t>(context->saved.size()));
}

BOOL RestoreDC(HDC dc, int32_t level) {
  GdiCall call("RestoreDC", {LogValue(dc), level});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  const auto depth = static_cast<int64_t>(context->saved.size());
  // Negative levels count back from the newest save: with three saved, -1 means 3 and -3 means 1.
  // Level 0 and anything beyond the depth are refused with the state unchanged. 64 bits keep the
  // sum in range even for INT32_MIN.
  const int64_t target = level < 0 ? depth + 1 + level : level;
  if (target < 1 || target > depth) return call.Answer(0);
  context->state = context->saved[static_cast<size_t>(target - 1)];
  // Drops the restored level and those above it: restoring 2 of 3 leaves one. The state must be
  // copied out first, since this destroys it.
  context->saved.resize(static_cast<size_t>(target - 1));
  return call.Answer(1);
}

BOOL SetViewportOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  GdiCall call("SetViewportOrgEx", {LogValue(dc), x, y});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  // Read before the origin is overwritten. The pointer is optional here, whereas GetViewportOrgEx
  // fails without one.
  if (previous) *previous = context->state.viewportOrigin;
  context->state.viewportOrigin = {x, y};
  return call.Answer(1);
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  GdiCall call("GetViewportOrgEx", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !origin) return call.Answer(0);
  *origin = context->state.viewportOrigin;
  return call.Answer(1);
}

BOOL SetWindowOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  GdiCall call("SetWindowOrgEx", {LogValue(dc), x, y});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  // Like the viewport origin but with the opposite effect: ToDevice subtracts this origin, so
  // raising it moves drawing left or up.
  if (previous) *previous = context->state.windowOrigin;
  context->state.windowOrigin = {x, y};
  return call.Answer(1);
}

BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
  GdiCall call("GetWindowOrgEx", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !origin) return call.Answer(0);
  *origin = context->state.windowOrigin;
  return call.Answer(1);
}

int32_t GetDeviceCaps(HDC dc, int32_t index) {
  GdiCall call("GetDeviceCaps", {LogValue(dc), index});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  // A context without its own capabilities reads the process-wide ones at the time of the call, so
  // SetDeviceCaps also affects contexts that already exist.
  const hooks::DeviceCaps& caps = context->deviceCaps ? *context->deviceCaps : gdi::Caps();
  switch (index) {
    case TECHNOLOGY:
      return call.Answer(caps.technology);
    case PHYSICALWIDTH:
      return call.Answer(caps.physicalWidth);
    case PHYSICALHEIGHT:
      return call.Answer(caps.physicalHeight);
    case PHYSICALOFFSETX:
      return call.Answer(caps.physicalOffsetX);
    case PHYSICALOFFSETY:
      return call.Answer(caps.physicalOffsetY);
    case HORZSIZE:
      return call.Answer(caps.horzSizeMm);
    case VERTSIZE:
      return call.Answer(caps.vertSizeMm);
    case HORZRES:
      return call.Answer(caps.horzRes);
    case VERTRES:
      return call.Answer(caps.vertRes);
    case BITSPIXEL:
      return call.Answer(caps.bitsPixel);
    case PLANES:
      return call.Answer(caps.planes);
    case NUMCOLORS:
      return call.Answer(caps.numColors);
    case LOGPIXELSX:
      return call.Answer(caps.logPixelsX);
    case LOGPIXELSY:
      return call.Answer(caps.logPixelsY);
    case SIZEPALETTE:
      return call.Answer(caps.sizePalette);
    case COLORRES:
      return call.Answer(caps.colorRes);
    case RASTERCAPS:  // a device with a palette has SIZEPALETTE entries
      return call.Answer(RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                         RC_FLOODFILL | RC_STRETCHDIB | (caps.sizePalette > 0 ? RC_PALETTE : 0));
    default:
      return call.Answer(0);
  }
}

COLORREF GetPixel(HDC dc, int32_t x, int32_t y) {
  GdiCall call("GetPixel", {LogValue(dc), x, y});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  gdi::Surface* surface = context ? gdi::SurfaceOf(*context) : nullptr;
  if (!surface) return call.Answer(CLR_INVALID);
  const POINT p = gdi::ToDevice(*context, x, y);
  // The clip is in device coordinates, so the test uses the mapped point, not the logical one.
  if (context->state.clip && !context->state.clip->Contains(p.x, p.y))
    return call.Answer(CLR_INVALID);
  return call.Answer(surface->Get(p.x, p.y));
}

COLORREF SetPixel(HDC dc, int32_t x, int32_t y, COLORREF color) {
  GdiCall call("SetPixel", {LogValue(dc), x, y, color});
  // Unlike GetPixel, this resolves a canvas, so an information context gets CLR_INVALID and
  // nothing is written.
  DcObj* context = gdi::ResolveCanvas(call, dc.value);
  gdi::Surface* surface = context ? gdi::SurfaceOf(*context) : nullptr;
  if (!surface) return call.Answer(CLR_INVALID);
  const POINT p = gdi::ToDevice(*context, x, y);
  if (context->state.clip && !context->state.clip->Contains(p.x, p.y))
    return call.Answer(CLR_INVALID);
  return call.Answer(surface->Set(p.x, p.y, color));
}

namespace hooks {

void SetDeviceCaps(const DeviceCaps& caps) {
  std::lock_guard lock(gdi::Mutex());
  gdi::Caps() = caps;
}

void ResetGdi() {
  std::lock_guard lock(gdi::Mutex());
  gdi::ResetTableControls();
  // Restores the default capabilities, but not the font faces, which have their own reset.
  gdi::Caps() = DeviceCaps();
}

}  // namespace hooks
}  // namespace w32
