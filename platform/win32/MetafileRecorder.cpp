/*
 * Turns the GDI calls made on a metafile device context into the bytes of an enhanced metafile.
 * CreateEnhMetaFileA makes such a context, files a Recording under its handle and registers
 * Observe, which finds the Recording by a finished call's first argument and passes the call to
 * the handler filed under its name. Handlers append records through Emit; ObjectIndex adds a
 * creation record when an object is first used, ahead of the record that refers to it.
 * CloseEnhMetaFile puts a header and an end record around the gathered bytes and gives up the
 * context. The recordings share one RecorderState, which has no lock.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "platform/win32/Blit.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GdiPrivate.h"
#include "platform/win32/MetafileRecordsPrivate.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/MetafilesPrivate.h"
#include "platform/win32/Palette.h"
#include "platform/win32/TextPrivate.h"

// The recorder watches every GDI call as it ends (the call log's entry
// point) and turns the calls made on a metafile device context into
// records. A call made inside another recorded call (a text call that
// measures, say) is the outer call's business and is not recorded again.
namespace w32 {
namespace gdi {
namespace {

constexpr int32_t kLastStockIndex = STANDIN_DEFAULT_BITMAP;
constexpr int32_t kMillimetreHundredths = 100;
constexpr int32_t kMicrometresPerMillimetre = 1000;
constexpr uint32_t kEofPaletteOffset = 16;
// Offsets of the text and blit calls' logged arguments.
constexpr size_t kTextOutCharsAt = 4;
// TextOut logs dc, x, y and the count before the characters; ExtTextOut adds the options and the
// four edges of the rectangle, which makes nine. In both, the count is the argument just before
// the characters.
constexpr size_t kExtTextOutCharsAt = 9;

// What is known about one open metafile. Header and end record are not part of `records`, because
// the totals, the bounds and the handle count are settled only at closing.
struct Recording {
  std::vector<uint8_t> records;
  // Counts what is in `records`; MetafileBytes adds the two records around them.
  uint32_t recordCount = 0;
  /// GDI handle -> index in the metafile's object table.
  std::map<uint32_t, uint32_t> objects;
  // The indices that `objects` maps to, kept as a set so that NextIndex can look for a gap.
  std::set<uint32_t> usedIndices;
  uint32_t handleCount = 1;  // index 0 is the metafile itself
  // As the caller gave it, in hundredths of a millimetre. Without one, the header works a frame
  // out from the bounds.
  std::optional<RECT> frame;
  std::u16string description;
  hooks::DeviceCaps caps;
  /// What was drawn, device pixels, right and bottom excluded.
  std::optional<RECT> bounds;
  // The number of saved states after the last recorded SaveDC or RestoreDC. RecordRestoreDc
  // compares with it to find how many levels a restore went back.
  int32_t saveDepth = 0;
};

struct RecorderState {
  std::map<uint32_t, Recording> recordings;
  /// Stock object handle -> GetStockObject index.
  std::map<uint32_t, uint32_t> stock;
  // Set while a handler runs. Observe returns at once when it is set, so GDI calls a handler
  // causes are not recorded.
  bool busy = false;
};

RecorderState& State() {
  // Built on first use, so it does not depend on the order in which static objects of different
  // source files are initialised.
  static RecorderState state;
  return state;
}

// --- Object table ---

uint32_t NextIndex(Recording& r) {
  // The lowest free index is taken, so indices of deleted objects are used again, while
  // handleCount keeps the highest ever reached plus one. Example: with 1, 2 and 3 handed out and 2
  // deleted, the next index is 2 and handleCount stays 4.
  uint32_t index = 1;
  while (r.usedIndices.count(index)) ++index;
  r.usedIndices.insert(index);
  r.handleCount = std::max(r.handleCount, index + 1);
  return index;
}

void Emit(Recording& r, emf::RecordWriter record) {
  // Records land in the order of the Emit calls, and that is the order of playback. The writer
  // comes in by value, so a caller gives it up and cannot add fields to a record already stored.
  const std::vector<uint8_t> bytes = record.Finish();
  r.records.insert(r.records.end(), bytes.begin(), bytes.end());
  ++r.recordCount;
}

/// The pixels of a surface, as a record carries them: a monochrome one as
/// its bits, any other as its colours.
emf::Dib DibOfSurface(const Surface& surface, bool monochrome) {
  // A monochrome surface keeps its bits because GDI colours them with the text and background
  // colours in force when they are drawn; storing colours would fix that choice at recording time.
  emf::Dib dib = emf::NewDib(surface.width, surface.height, monochrome ? 1 : 32);
  for (int32_t y = 0; y < surface.height; ++y)
    for (int32_t x = 0; x < surface.width; ++x)
      dib.Set(x, y, monochrome ? surface.IndexAt(x, y) : surface.Get(x, y));
  return dib;
}

void PutBrushFields(emf::RecordWriter& w, const BrushFill& fill) {
  // Style, colour and hatch in the order of a LOGBRUSH, shared by the extended pen and the plain
  // brush record.
  w.U32(fill.style);
  w.U32(fill.color);
  w.U32(static_cast<uint32_t>(fill.hatch));
}

void EmitPen(Recording& r, uint32_t index, const PenObj& pen) {
  // A plain solid pen fits the short record, which stores the width as the x of a point. A
  // geometric pen, or one with another brush style, needs the extended record.
  if (!pen.geometric && pen.fill.style == BS_SOLID) {
    emf::RecordWriter w(emf::kCreatePen);
    w.U32(index);
    w.U32(pen.lineStyle);
    w.Point({pen.width, 0});
    w.U32(pen.fill.color);
    Emit(r, std::move(w));
    return;
  }
  emf::RecordWriter w(emf::kExtCreatePen);
  w.U32(index);
  // Four zeros hold the place of the DIB's offsets and lengths. AppendDib is told where they are
  // once the fixed fields are written; for a pen without a pattern they stay zero.
  const size_t offsetsAt = w.Size();
  for (int32_t i = 0; i < 4; ++i) w.U32(0);
  // Line style, end cap, join and pen type are separate bits of one word, the form in which
  // ExtCreatePen takes them.
  w.U32(pen.lineStyle | pen.endCap | pen.join | (pen.geometric ? PS_GEOMETRIC : PS_COSMETIC));
  w.U32(static_cast<uint32_t>(pen.width));
  PutBrushFields(w, pen.fill);
  w.U32(0);  // no style entries
  if (pen.fill.style == BS_PATTERN && pen.fill.pattern)
    emf::AppendDib(w, offsetsAt,
                   DibOfSurface(*pen.fill.pattern, pen.fill.pattern->bitsPerPixel == 1));
  Emit(r, std::move(w));
}

void EmitBrush(Recording& r, uint32_t index, const BrushObj& brush) {
  // The pattern's pixels go into the record, since a bitmap handle would mean nothing when the
  // metafile is played later. A brush without pattern pixels takes the plain record below.
  if (brush.fill.style == BS_PATTERN && brush.fill.pattern) {
    emf::RecordWriter w(emf::kCreateDibPatternBrushPt);
    w.U32(index);
    w.U32(DIB_RGB_COLORS);
    const size_t offsetsAt = w.Size();
    for (int32_t i = 0; i < 4; ++i) w.U32(0);
    emf::AppendDib(w, offsetsAt,
                   DibOfSurface(*brush.fill.pattern, brush.fill.pattern->bitsPerPixel == 1));
    Emit(r, std::move(w));
    return;
  }
  emf::RecordWriter w(emf::kCreateBrushIndirect);
  w.U32(index);
  PutBrushFields(w, brush.fill);
  Emit(r, std::move(w));
}

void EmitFont(Recording& r, uint32_t index, const FontObj& font) {
  const LOGFONTA f = LogFontOf(font);
  emf::RecordWriter w(emf::kExtCreateFontIndirectW);
  w.U32(index);
  // Order and width of these fields are the layout PlayFont reads back: five 32-bit values, eight
  // single bytes, then the face name in 16-bit units.
  for (int32_t value : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
    w.I32(value);
  for (BYTE value : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                     f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
    w.U8(value);
  const std::u16string face =
      emf::WidenCp1252(std::string(f.lfFaceName, strnlen(f.lfFaceName, sizeof f.lfFaceName)));
  // The name takes a fixed number of units, filled up with zeros. strnlen above stops at the end
  // of the array, so a name that fills it without a terminator is not read beyond it.
  for (size_t i = 0; i < emf::kFaceUnits; ++i) w.U16(i < face.size() ? face[i] : 0);
  Emit(r, std::move(w));
}

void EmitPalette(Recording& r, uint32_t index, const PaletteObj& palette) {
  emf::RecordWriter w(emf::kCreatePalette);
  w.U32(index);
  w.U16(kPaletteVersion);
  w.U16(static_cast<uint16_t>(palette.entries.size()));
  for (COLORREF entry : palette.entries) w.U32(entry);  // red, green, blue, flags
  Emit(r, std::move(w));
}

/// The metafile's index of an object, adding the object to the metafile's
/// table on first use; 0 for an object that cannot be recorded.
uint32_t ObjectIndex(Recording& r, uint32_t handle) {
  RecorderState& state = State();
  // A stock object needs no creation record: the flag bit together with its GetStockObject number
  // is the whole reference.
  if (auto it = state.stock.find(handle); it != state.stock.end())
    return emf::kStockObject | it->second;
  if (auto it = r.objects.find(handle); it != r.objects.end()) return it->second;
  const GdiObject* object = FindAnyObject(handle);
  if (!object) return 0;
  // Other kinds, such as bitmaps and regions, have no creation record here. They answer 0, which
  // cannot be mistaken for an object because index 0 is the metafile itself.
  switch (object->kind) {
    case GdiKind::Pen:
    case GdiKind::Brush:
    case GdiKind::Font:
    case GdiKind::Palette:
      break;
    default:
      return 0;
  }
  // The creation record is emitted before the index is returned. A caller still building its own
  // record around this index emits that one later, so playback meets the creation first. The
  // object is described as it stands at its first use.
  const uint32_t index = NextIndex(r);
  r.objects[handle] = index;
  if (object->kind == GdiKind::Pen) EmitPen(r, index, static_cast<const PenObj&>(*object));
  if (object->kind == GdiKind::Brush) EmitBrush(r, index, static_cast<const BrushObj&>(*object));
  if (object->kind == GdiKind::Font) EmitFont(r, index, static_cast<const FontObj&>(*object));
  if (object->kind == GdiKind::Palette)
    EmitPalette(r, index, static_cast<const PaletteObj&>(*object));
  return index;
}

void ForgetObject(uint32_t handle) {
  // An object can be in the tables of several open metafiles, so each is visited. The index
  // becomes free for NextIndex. The handle has to be dropped as well: should a later object get
  // the same value, it would be taken for the old one and never be described.
  for (auto& [dc, r] : State().recordings) {
    auto it = r.objects.find(handle);
    if (it == r.objects.end()) continue;
    emf::RecordWriter w(emf::kDeleteObject);
    w.U32(it->second);
    Emit(r, std::move(w));
    r.usedIndices.erase(it->second);
    r.objects.erase(it);
  }
}

void BuildStockMap() {
  RecorderState& state = State();
  // Filled once and kept for later metafiles. The lookups are made quietly because they are the
  // recorder's own and not calls of the program.
  if (!state.stock.empty()) return;
  QuietCalls quiet;
  for (int32_t index = 0; index <= kLastStockIndex; ++index) {
    const HGDIOBJ object = GetStockObject(index);
    if (object) state.stock[object.value] = static_cast<uint32_t>(index);
  }
}

// --- One call ---

/// A call made on a recording device context.
struct Call {
  // References to what Observe has found, so a Call is good only while its handler runs.
  Recording& r;
  DcObj& dc;
  const hooks::GdiCallEntry& entry;

  size_t Count() const { return entry.args.size(); }
  int32_t Int(size_t i) const {
    // A missing argument reads as 0, so a short log entry is not read past its end. Handlers that
    // depend on a variable number of arguments check Count themselves.
    return i < entry.args.size() ? static_cast<int32_t>(entry.args[i]) : 0;
  }
  uint32_t Handle(size_t i) const { return static_cast<uint32_t>(Int(i)); }
  POINT PointAt(size_t i) const { return {Int(i), Int(i + 1)}; }
  RECT RectAt(size_t i) const { return {Int(i), Int(i + 1), Int(i + 2), Int(i + 3)}; }
  // Right only for calls whose failure result is 0. RecordSetting is given the failure value
  // instead, and RealizePalette has its own test.
  bool Succeeded() const { return entry.result != 0; }

  /// Adds a logical rectangle, edges in any order, to the bounds.
  void Bound(const RECT& logical) {
    const RECT d = ToDevice(dc, logical);
    // The box gets at least one pixel each way, so that a flat shape still counts. Example: a
    // vertical line with left and right both 5 becomes 5..6.
    const RECT box{d.left, d.top, std::max(d.right, d.left + 1), std::max(d.bottom, d.top + 1)};
    if (!r.bounds) {
      r.bounds = box;
      return;
    }
    r.bounds = RECT{std::min(r.bounds->left, box.left), std::min(r.bounds->top, box.top),
                    std::max(r.bounds->right, box.right), std::max(r.bounds->bottom, box.bottom)};
  }
  void Bound(const POINT& p) { Bound(RECT{p.x, p.y, p.x + 1, p.y + 1}); }
};

void EmitValue(Call& c, uint32_t type, uint32_t value) {
  emf::RecordWriter w(type);
  w.U32(value);
  Emit(c.r, std::move(w));
}

void EmitPoint(Call& c, uint32_t type, const POINT& p) {
  emf::RecordWriter w(type);
  w.Point(p);
  Emit(c.r, std::move(w));
}

void EmitRect(Call& c, uint32_t type, const RECT& rect) {
  emf::RecordWriter w(type);
  w.Rect(rect);
  Emit(c.r, std::move(w));
}

void EmitEmpty(Call& c, uint32_t type) { Emit(c.r, emf::RecordWriter(type)); }

void RecordClip(Call& c) {
  emf::RecordWriter w(emf::kExtSelectClipRgn);
  // The call's own region and mode are not recorded. The clip it resulted in is written whole,
  // with RGN_COPY, so the different clip calls share one kind of record and playback need not
  // repeat the combining. A size of 0 says that there is no clip.
  const std::vector<uint8_t> data =
      c.dc.state.clip ? emf::RegionBytes(*c.dc.state.clip) : std::vector<uint8_t>{};
  w.U32(static_cast<uint32_t>(data.size()));
  w.U32(RGN_COPY);
  w.Bytes(data);
  Emit(c.r, std::move(w));
}

void RecordPoints(Call& c, uint32_t type) {
  const int32_t count = c.Int(1);
  // The log holds dc and count, then x and y of the points. Three points need 2 + 2 * 3 = 8
  // arguments; an entry with fewer is not recorded.
  if (!c.Succeeded() || count < 0 || c.Count() < 2 + 2 * static_cast<size_t>(count)) return;
  std::vector<POINT> points;
  for (int32_t i = 0; i < count; ++i) points.push_back(c.PointAt(2 + 2 * static_cast<size_t>(i)));
  // Starts inside out, so that the first point sets all four edges.
  RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const POINT& p : points) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
           std::max(box.bottom, p.y)};
    c.Bound(p);
  }
  emf::RecordWriter w(type);
  w.Rect(box);
  w.U32(static_cast<uint32_t>(count));
  for (const POINT& p : points) w.Point(p);
  Emit(c.r, std::move(w));
}

void RecordShape(Call& c, uint32_t type) {
  if (!c.Succeeded()) return;
  const RECT box = c.RectAt(1);
  c.Bound(box);
  emf::RecordWriter w(type);
  w.Rect(box);
  // The corner's width and height follow the four edges in the log.
  if (type == emf::kRoundRect) w.Point(c.PointAt(5));
  Emit(c.r, std::move(w));
}

/// A region painting record: the region (logical coordinates), then the
/// brush and the frame's size where the record has them.
void RecordRegion(Call& c, uint32_t type) {
  const auto* region = Find<RegionObj>(c.Handle(1));
  if (!c.Succeeded() || !region) return;
  const std::vector<uint8_t> data = emf::RegionBytes(region->region);
  const RECT box = region->region.Box();
  // Bound would add at least one pixel even for an empty region, so such a region must not reach
  // it.
  if (!region->region.IsEmpty()) c.Bound(box);
  emf::RecordWriter w(type);
  w.Rect(box);
  w.U32(static_cast<uint32_t>(data.size()));
  // ObjectIndex may emit a creation record at this point, while w is unfinished. That works
  // because w is a separate buffer and is emitted last.
  if (type == emf::kFillRgn || type == emf::kFrameRgn) w.U32(ObjectIndex(c.r, c.Handle(2)));
  if (type == emf::kFrameRgn) w.Point(c.PointAt(3));
  w.Bytes(data);
  Emit(c.r, std::move(w));
}

/// A blit record without a source: the pattern and the destination alone.
void EmitPatternBlit(Call& c, const RECT& area, DWORD rop) {
  c.Bound(area);
  // The fields up to the raster operation are those of a blit with a source. The rest is filled
  // with zeros up to kBitBltSize, and the zero length of the bitmap header tells PlayBlit to call
  // PatBlt.
  emf::RecordWriter w(emf::kBitBlt);
  w.Rect(area);
  w.I32(area.left);
  w.I32(area.top);
  w.I32(area.right - area.left);
  w.I32(area.bottom - area.top);
  w.U32(rop);
  while (w.Size() < emf::kBitBltSize) w.U32(0);
  Emit(c.r, std::move(w));
}

bool ReadsSource(DWORD rop) {
  // This byte is the operation's truth table, with bit number 4 * pattern + 2 * source +
  // destination. The source matters if two bits that lie 2 apart differ; 0x33 selects the lower
  // bit of each such pair. SRCCOPY has 0xCC: 0x33 ^ 0xCC = 0xFF, masked 0x33, so it reads the
  // source. PATCOPY has 0xF0: 0x3C ^ 0xF0 = 0xCC, masked 0, so it does not.
  const uint32_t table = rop >> 16 & 0xFF;
  return ((table >> 2 ^ table) & 0x33) != 0;
}

/// The source rectangle's pixels; source pixels outside the bitmap read as
/// `outside`. None when the source has no bitmap.
std::optional<emf::Dib> CaptureSource(uint32_t source, RECT area, COLORREF outside) {
  DcObj* dc = Find<DcObj>(source);
  const auto* bitmap = dc ? Find<BitmapObj>(dc->state.bitmap.value) : nullptr;
  const int32_t width = area.right - area.left;
  const int32_t height = area.bottom - area.top;
  if (!bitmap || width <= 0 || height <= 0) return std::nullopt;
  const Surface& surface = bitmap->surface;
  // A 1-bit DIB section has a colour table of its own, so its pixels are stored as colours. A
  // 1-bit device bitmap stays monochrome.
  const bool monochrome = surface.bitsPerPixel == 1 && !bitmap->dibSection;
  emf::Dib dib = emf::NewDib(width, height, monochrome ? 1 : 32);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Every pixel goes through the source context's mapping, so that context's origins are
      // already accounted for and playback can read the DIB from its corner.
      const POINT p = ToDevice(*dc, area.left + x, area.top + y);
      if (!surface.Inside(p.x, p.y)) {
        dib.Set(x, y, monochrome ? 1 : outside);
        continue;
      }
      dib.Set(x, y, monochrome ? surface.IndexAt(p.x, p.y) : surface.Get(p.x, p.y));
    }
  }
  return dib;
}

struct BlitArgs {
  RECT dest;  // x, y, width, height as given
  uint32_t source = 0;
  RECT sourceArea;  // logical, in order
  // For TransparentBlt this holds the transparent colour, which is logged where StretchBlt has its
  // operation.
  DWORD rop = 0;
  bool stretch = false;
  bool transparent = false;
};

/// A blit that reads its source: the source's pixels go into the record.
void EmitSourceBlit(Call& c, const BlitArgs& b) {
  // Pixels outside the source of a TransparentBlt get the transparent colour and so are not drawn;
  // for the other blits they are white.
  const COLORREF outside = b.transparent ? b.rop : RGB(255, 255, 255);
  const std::optional<emf::Dib> dib = CaptureSource(b.source, b.sourceArea, outside);
  if (!dib) return;
  const DcObj* source = Find<DcObj>(b.source);
  const uint32_t type = b.transparent ? emf::kTransparentBlt
                        : b.stretch   ? emf::kStretchBlt
                                      : emf::kBitBlt;
  // Turns position and size into edges: 10, 20, 30, 40 becomes 10, 20, 40, 60. A mirrored
  // destination gives edges out of order, which Bound accepts.
  const RECT area{b.dest.left, b.dest.top, b.dest.left + b.dest.right, b.dest.top + b.dest.bottom};
  c.Bound(area);
  emf::RecordWriter w(type);
  w.Rect(area);
  w.I32(b.dest.left);
  w.I32(b.dest.top);
  w.I32(b.dest.right);
  w.I32(b.dest.bottom);
  w.U32(b.rop);
  w.I32(0);  // the source starts at the DIB's corner
  w.I32(0);
  // xformSrc: the identity, in six floats.
  for (float value : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    w.U32(bits);
  }
  // Playback needs the source's background colour when it draws colours onto a monochrome target.
  w.U32(source ? source->state.backColor : RGB(255, 255, 255));
  w.U32(DIB_RGB_COLORS);
  const size_t offsetsAt = w.Size();
  for (int32_t i = 0; i < 4; ++i) w.U32(0);
  // The BitBlt record has no fields for the source size: there the source is as large as the
  // destination, and PlayBlit uses the DIB's size.
  if (type != emf::kBitBlt) {
    w.I32(dib->width);
    w.I32(dib->height);
  }
  emf::AppendDib(w, offsetsAt, *dib);
  Emit(c.r, std::move(w));
}

/// The source rectangle of a blit, in order; a mirrored source turns the
/// destination round instead.
void NormaliseSource(BlitArgs& b, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  b.sourceArea = {std::min(sx, sx + sw), std::min(sy, sy + sh), std::max(sx, sx + sw),
                  std::max(sy, sy + sh)};
  // Example: x 10, width 8, source x 20, source width -4. The source area becomes 16..20, and the
  // destination starts at 18 with width -8, so the picture is still mirrored. In a BitBlt the two
  // widths are one value: x 10, width -4 turns into x 6, width 4, and nothing is mirrored.
  if (sw < 0) {
    b.dest.left += b.dest.right;
    b.dest.right = -b.dest.right;
  }
  if (sh < 0) {
    b.dest.top += b.dest.bottom;
    b.dest.bottom = -b.dest.bottom;
  }
}

void RecordBlit(Call& c) {
  const std::string& name = c.entry.name;
  BlitArgs b;
  b.dest = {c.Int(1), c.Int(2), c.Int(3), c.Int(4)};
  b.source = c.Handle(5);
  b.stretch = name != "BitBlt";
  b.transparent = name == "TransparentBlt";
  // BitBlt logs its operation right after the source's position, at 8. The other two log the
  // source's width and height in between, which moves the last argument to 10.
  b.rop = static_cast<DWORD>(c.Int(b.stretch ? 10 : 8));
  if (b.dest.right == 0 || b.dest.bottom == 0) return;
  // An operation that ignores the source is written as a pattern blit, and the source handle is
  // not looked at. TransparentBlt is exempt from the test because its b.rop is a colour, not an
  // operation.
  if (!b.transparent && !ReadsSource(b.rop)) {
    const RECT area{std::min(b.dest.left, b.dest.left + b.dest.right),
                    std::min(b.dest.top, b.dest.top + b.dest.bottom),
                    std::max(b.dest.left, b.dest.left + b.dest.right),
                    std::max(b.dest.top, b.dest.top + b.dest.bottom)};
    EmitPatternBlit(c, area, b.rop);
    return;
  }
  // BitBlt has no source size of its own, so the destination's size, sign included, is used for
  // both.
  const int32_t sw = b.stretch ? c.Int(8) : b.dest.right;
  const int32_t sh = b.stretch ? c.Int(9) : b.dest.bottom;
  if (sw == 0 || sh == 0) return;
  NormaliseSource(b, c.Int(6), c.Int(7), sw, sh);
  EmitSourceBlit(c, b);
}

void RecordPatBlt(Call& c) {
  const int32_t x = c.Int(1), y = c.Int(2), w = c.Int(3), h = c.Int(4);
  const auto rop = static_cast<DWORD>(c.Int(5));
  // PatBlt has no source, so an operation that would read one leaves no record. Negative sizes are
  // allowed: x 10 with width -4 is sorted into the edges 6..10.
  if (w == 0 || h == 0 || ReadsSource(rop)) return;
  EmitPatternBlit(
      c, {std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)}, rop);
}

void RecordFillRect(Call& c) {
  const RECT rect = c.RectAt(2);
  if (!c.Succeeded() || rect.left >= rect.right || rect.top >= rect.bottom) return;
  // FillRect is written as three records: select the brush, fill with PATCOPY, select the
  // context's brush again, so that later records find the selection they expect. Both indices are
  // fetched first, so creation records come before the three; if either index is 0, none of the
  // three is written.
  const uint32_t brush = ObjectIndex(c.r, c.Handle(1));
  const uint32_t selected = ObjectIndex(c.r, c.dc.state.brush.value);
  if (brush == 0 || selected == 0) return;
  EmitValue(c, emf::kSelectObject, brush);
  EmitPatternBlit(c, rect, PATCOPY);
  EmitValue(c, emf::kSelectObject, selected);
}

void RecordInvertRect(Call& c) {
  const RECT rect = c.RectAt(1);
  if (!c.Succeeded() || rect.left >= rect.right || rect.top >= rect.bottom) return;
  // DSTINVERT uses the destination alone, so no brush has to be selected around it.
  EmitPatternBlit(c, rect, DSTINVERT);
}

void RecordText(Call& c) {
  if (!c.Succeeded()) return;
  const std::string& name = c.entry.name;
  // Four calls share this function, told apart by name: the prefix Ext decides the layout of the
  // arguments, the last letter the width of the characters.
  const bool extended = name.rfind("Ext", 0) == 0;
  const bool wide = name.back() == 'W';
  const size_t charsAt = extended ? kExtTextOutCharsAt : kTextOutCharsAt;
  const int32_t count = c.Int(charsAt - 1);
  if (count < 0 || c.Count() < charsAt + static_cast<size_t>(count)) return;
  // Advances, if logged, follow the characters one for one. With five characters an ExtTextOut
  // entry has 9 + 5 = 14 arguments without them and 9 + 10 = 19 with them.
  const bool withAdvances = extended && c.Count() >= charsAt + 2 * static_cast<size_t>(count);
  const POINT reference = c.PointAt(1);
  const uint32_t options = extended ? c.Handle(3) : 0;
  const RECT rect = extended ? c.RectAt(4) : RECT{};
  std::u16string units;
  for (int32_t i = 0; i < count; ++i)
    units.push_back(static_cast<char16_t>(c.entry.args[charsAt + static_cast<size_t>(i)]));
  // The text's box, whatever the alignment: its width and height either way
  // of the reference point.
  const fonts::FontModel font = FontOf(c.dc);
  // Widened for measuring alone; the record keeps the characters as the call gave them.
  const std::u16string wideText =
      wide ? units : emf::WidenCp1252(std::string(units.begin(), units.end()));
  const int32_t width = fonts::Extent(font, wideText.data(), count);
  const int32_t height = fonts::MetricsOf(font).tmHeight;
  c.Bound(
      RECT{reference.x - width, reference.y - height, reference.x + width, reference.y + height});
  emf::RecordWriter w(wide ? emf::kExtTextOutW : emf::kExtTextOutA);
  w.Rect({reference.x - width, reference.y - height, reference.x + width, reference.y + height});
  w.U32(static_cast<uint32_t>(c.dc.state.graphicsMode));
  for (int32_t i = 0; i < 2; ++i) w.U32(0);  // exScale, eyScale: 0.0
  w.Point(reference);
  w.U32(static_cast<uint32_t>(count));
  // Where characters and advances will start is not known yet, so zeros are written and patched
  // below. The second offset stays 0 when there are no advances, which PlayText takes to mean
  // none.
  const size_t stringOffsetAt = w.Size();
  w.U32(0);
  w.U32(options);
  w.Rect(rect);
  const size_t dxOffsetAt = w.Size();
  w.U32(0);
  w.PutU32At(stringOffsetAt, static_cast<uint32_t>(w.Size()));
  for (char16_t unit : units) {
    if (wide)
      w.U16(unit);
    else
      w.U8(static_cast<uint8_t>(unit));
  }
  // The characters may end at an odd place, so the record is padded before the 32-bit advances
  // follow.
  w.Align();
  if (withAdvances) {
    w.PutU32At(dxOffsetAt, static_cast<uint32_t>(w.Size()));
    for (int32_t i = 0; i < count; ++i)
      w.I32(c.Int(charsAt + static_cast<size_t>(count) + static_cast<size_t>(i)));
  }
  Emit(c.r, std::move(w));
}

/// DrawTextExA as the stand-in's comment record (see kDrawTextComment); a
/// call that only measures draws nothing.
void RecordDrawText(Call& c) {
  constexpr size_t kCharsAt = 7;
  const auto format = static_cast<UINT>(c.Int(6));
  const int32_t count = c.Int(1);
  if (!c.Succeeded() || (format & DT_CALCRECT) || count < 0 ||
      c.Count() < kCharsAt + static_cast<size_t>(count))
    return;
  const RECT rect = c.RectAt(2);
  c.Bound(rect);
  emf::RecordWriter w(emf::kGdiComment);
  w.U32(0);  // cbData, below
  w.U32(emf::kDrawTextComment);
  w.Rect(rect);
  w.U32(format);
  w.U32(static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i)
    w.U8(static_cast<uint8_t>(c.Int(kCharsAt + static_cast<size_t>(i))));
  // The byte count sits at 8, right behind the record's type and size. It covers the data from the
  // tag to the last character, so it can be filled in only now.
  w.PutU32At(8, static_cast<uint32_t>(w.Size() - emf::kCommentDataAt));
  Emit(c.r, std::move(w));
}

void RecordSelectObject(Call& c) {
  if (!c.Succeeded()) return;
  const GdiObject* object = FindAnyObject(c.Handle(1));
  if (!object) return;
  // Selecting a region into a context sets its clip, so it is recorded as a clip and gets no
  // index.
  if (object->kind == GdiKind::Region) {
    RecordClip(c);
    return;
  }
  const uint32_t index = ObjectIndex(c.r, c.Handle(1));
  // An object without an index, a bitmap for example, leaves no record.
  if (index != 0) EmitValue(c, emf::kSelectObject, index);
}

void RecordSelectPalette(Call& c) {
  if (!c.Succeeded()) return;
  const uint32_t index = ObjectIndex(c.r, c.Handle(1));
  if (index != 0) EmitValue(c, emf::kSelectPalette, index);
}

void RecordSaveDc(Call& c) {
  if (!c.Succeeded()) return;
  EmitEmpty(c, emf::kSaveDc);
  // Read after the call has finished, so the new state is already counted.
  c.r.saveDepth = static_cast<int32_t>(c.dc.saved.size());
}

void RecordRestoreDc(Call& c) {
  if (!c.Succeeded()) return;
  const auto depth = static_cast<int32_t>(c.dc.saved.size());
  // The restore is written as a relative, negative level, whichever way the caller named it.
  // Example: after three saves, RestoreDC(dc, 1) leaves none, and 0 - 3 = -3 is written;
  // RestoreDC(dc, -1) leaves two and gives -1. PlayRestore accepts negative levels only.
  EmitValue(c, emf::kRestoreDc, static_cast<uint32_t>(depth - c.r.saveDepth));
  c.r.saveDepth = depth;
}

/// A call that sets a mode or colour: recorded with the value given when
/// it took.
void RecordSetting(Call& c, uint32_t type, int64_t failure) {
  // These calls answer with the former value, so the sign of failure differs. For the colours it
  // cannot be 0, as that is black, and for the text alignment 0 is the ordinary top left.
  if (c.entry.result == failure) return;
  EmitValue(c, type, c.Handle(1));
}

using Handler = std::function<void(Call&)>;

// Logged name -> handler. A name has to match the one under which the call is logged, or the call
// is passed over. Observe also uses the names to decide which enclosing calls hide the calls made
// inside them, so a new entry changes both.
const std::map<std::string, Handler>& Handlers() {
  static const std::map<std::string, Handler> handlers = {
      {"MoveToEx",
       [](Call& c) {
         if (c.Succeeded()) EmitPoint(c, emf::kMoveToEx, c.PointAt(1));
       }},
      {"LineTo",
       [](Call& c) {
         if (!c.Succeeded()) return;
         c.Bound(c.PointAt(1));
         EmitPoint(c, emf::kLineTo, c.PointAt(1));
       }},
      {"Polyline", [](Call& c) { RecordPoints(c, emf::kPolyline); }},
      {"Polygon", [](Call& c) { RecordPoints(c, emf::kPolygon); }},
      {"Rectangle", [](Call& c) { RecordShape(c, emf::kRectangle); }},
      {"Ellipse", [](Call& c) { RecordShape(c, emf::kEllipse); }},
      {"RoundRect", [](Call& c) { RecordShape(c, emf::kRoundRect); }},
      {"BeginPath",
       [](Call& c) {
         if (c.Succeeded()) EmitEmpty(c, emf::kBeginPath);
       }},
      {"EndPath",
       [](Call& c) {
         if (c.Succeeded()) EmitEmpty(c, emf::kEndPath);
       }},
      {"AbortPath",
       [](Call& c) {
         if (c.Succeeded()) EmitEmpty(c, emf::kAbortPath);
       }},
      {"StrokePath",
       [](Call& c) {
         // The record carries a bounds rectangle; it is written as zeros, and Player does not read
         // it.
         if (c.Succeeded()) EmitRect(c, emf::kStrokePath, RECT{});
       }},
      {"FillRect", RecordFillRect},
      {"InvertRect", RecordInvertRect},
      {"PaintRgn", [](Call& c) { RecordRegion(c, emf::kPaintRgn); }},
      {"InvertRgn", [](Call& c) { RecordRegion(c, emf::kInvertRgn); }},
      {"FillRgn", [](Call& c) { RecordRegion(c, emf::kFillRgn); }},
      {"FrameRgn", [](Call& c) { RecordRegion(c, emf::kFrameRgn); }},
      {"SetPixel",
       [](Call& c) {
         c.Bound(c.PointAt(1));
         emf::RecordWriter w(emf::kSetPixelV);
         w.Point(c.PointAt(1));
         w.U32(c.Handle(3));
         Emit(c.r, std::move(w));
       }},
      {"ExtFloodFill",
       [](Call& c) {
         emf::RecordWriter w(emf::kExtFloodFill);
         w.Point(c.PointAt(1));
         w.U32(c.Handle(3));
         w.U32(c.Handle(4));
         Emit(c.r, std::move(w));
       }},
      {"DrawTextExA", RecordDrawText},
      {"TextOutA", RecordText},
      {"TextOutW", RecordText},
      {"ExtTextOutA", RecordText},
      {"ExtTextOutW", RecordText},
      {"BitBlt", RecordBlit},
      {"StretchBlt", RecordBlit},
      {"TransparentBlt", RecordBlit},
      {"PatBlt", RecordPatBlt},
      {"SelectObject", RecordSelectObject},
      {"SelectPalette", RecordSelectPalette},
      {"RealizePalette",
       [](Call& c) {
         // The result is a number of palette entries and 0 is a good answer, so success is tested
         // against GDI_ERROR.
         if (c.entry.result != GDI_ERROR) EmitEmpty(c, emf::kRealizePalette);
       }},
      {"SelectClipRgn",
       [](Call& c) {
         if (c.Succeeded()) RecordClip(c);
       }},
      {"ExtSelectClipRgn",
       [](Call& c) {
         if (c.Succeeded()) RecordClip(c);
       }},
      {"IntersectClipRect",
       [](Call& c) {
         if (c.Succeeded()) RecordClip(c);
       }},
      {"ExcludeClipRect",
       [](Call& c) {
         if (c.Succeeded()) RecordClip(c);
       }},
      {"SaveDC", RecordSaveDc},
      {"RestoreDC", RecordRestoreDc},
      {"SetWindowOrgEx",
       [](Call& c) {
         if (c.Succeeded()) EmitPoint(c, emf::kSetWindowOrgEx, c.PointAt(1));
       }},
      {"SetViewportOrgEx",
       [](Call& c) {
         if (c.Succeeded()) EmitPoint(c, emf::kSetViewportOrgEx, c.PointAt(1));
       }},
      {"SetWindowExtEx",
       [](Call& c) {
         // Extents, like the mapping mode, go into the metafile, but Player passes these records
         // over.
         if (c.Succeeded()) EmitPoint(c, emf::kSetWindowExtEx, c.PointAt(1));
       }},
      {"SetViewportExtEx",
       [](Call& c) {
         if (c.Succeeded()) EmitPoint(c, emf::kSetViewportExtEx, c.PointAt(1));
       }},
      {"SetMapMode", [](Call& c) { RecordSetting(c, emf::kSetMapMode, 0); }},
      {"SetBkMode", [](Call& c) { RecordSetting(c, emf::kSetBkMode, 0); }},
      {"SetPolyFillMode", [](Call& c) { RecordSetting(c, emf::kSetPolyFillMode, 0); }},
      {"SetROP2", [](Call& c) { RecordSetting(c, emf::kSetRop2, 0); }},
      {"SetStretchBltMode", [](Call& c) { RecordSetting(c, emf::kSetStretchBltMode, 0); }},
      {"SetTextAlign", [](Call& c) { RecordSetting(c, emf::kSetTextAlign, GDI_ERROR); }},
      {"SetTextColor", [](Call& c) { RecordSetting(c, emf::kSetTextColor, CLR_INVALID); }},
      {"SetBkColor", [](Call& c) { RecordSetting(c, emf::kSetBkColor, CLR_INVALID); }},
  };
  return handlers;
}

bool Recorded(const char* name) { return Handlers().count(name) != 0; }

void Observe(const hooks::GdiCallEntry& entry, const std::vector<const char*>& enclosing) {
  RecorderState& state = State();
  if (state.busy || state.recordings.empty() || entry.args.empty()) return;
  const auto first = static_cast<uint32_t>(entry.args[0]);
  // The two deleting calls come before the search for a recording. The first argument of
  // DeleteObject is an object and not a context, and more than one recording may have it in its
  // table.
  if (entry.name == "DeleteObject") {
    if (entry.result != 0) ForgetObject(first);
    return;
  }
  if (entry.name == "DeleteDC") {
    state.recordings.erase(first);  // deleted without being closed
    return;
  }
  auto it = state.recordings.find(first);
  if (it == state.recordings.end()) return;
  if (std::any_of(enclosing.begin(), enclosing.end(), Recorded)) return;
  auto handler = Handlers().find(entry.name);
  if (handler == Handlers().end()) return;
  DcObj* dc = Find<DcObj>(first);
  if (!dc) {
    state.recordings.erase(it);  // deleted without being closed
    return;
  }
  // Set around the handler alone. The iterator stays good throughout, since no handler adds or
  // removes a recording.
  state.busy = true;
  Call call{it->second, *dc, entry};
  handler->second(call);
  state.busy = false;
}

// --- Header ---

std::u16string DescriptionOf(const char* description) {
  std::u16string out;
  if (!description) return out;
  // The text ends with two NULs, which belong to it.
  for (size_t i = 0;; ++i) {
    // The caller must supply both NULs, because the loop has no other end. Example: the names App
    // and Title, each ended by a NUL, with one more NUL behind, give 4 + 6 + 1 = 11 units.
    out.push_back(emf::WidenCp1252(std::string(1, description[i]))[0]);
    if (description[i] == '\0' && i > 0 && description[i - 1] == '\0') break;
  }
  return out;
}

RECT FrameOfBounds(const RECT& bounds, const hooks::DeviceCaps& caps) {
  // The reverse of FramePixels, in 64 bits because the product can outgrow 32. Example: 100 pixels
  // on a device of 1920 pixels and 508 mm give 100 * 508 * 100 / 1920 = 2645, cut off, which
  // FramePixels rounds back to 100. The maximum with 1 avoids a division by zero.
  auto across = [&](int32_t v) {
    return static_cast<int32_t>(int64_t{v} * caps.horzSizeMm * kMillimetreHundredths /
                                std::max(caps.horzRes, 1));
  };
  auto down = [&](int32_t v) {
    return static_cast<int32_t>(int64_t{v} * caps.vertSizeMm * kMillimetreHundredths /
                                std::max(caps.vertRes, 1));
  };
  return {across(bounds.left), down(bounds.top), across(bounds.right), down(bounds.bottom)};
}

std::vector<uint8_t> HeaderRecord(const Recording& r, uint32_t totalBytes, uint32_t records) {
  emf::RecordWriter w(emf::kHeader);
  // The header's bounds include their last pixel, unlike r.bounds: 0..100 is written as 0..99.
  // When nothing was drawn, right and bottom are -1, an empty rectangle in that notation.
  const RECT bounds =
      r.bounds ? RECT{r.bounds->left, r.bounds->top, r.bounds->right - 1, r.bounds->bottom - 1}
               : RECT{0, 0, -1, -1};
  w.Rect(bounds);
  // The caller's frame wins, then one derived from the bounds. With neither the frame is empty,
  // and TransformOf refuses to play such a metafile.
  w.Rect(r.frame ? *r.frame : r.bounds ? FrameOfBounds(*r.bounds, r.caps) : RECT{});
  w.U32(ENHMETA_SIGNATURE);
  w.U32(emf::kVersion);
  w.U32(totalBytes);
  w.U32(records);
  w.U16(static_cast<uint16_t>(r.handleCount));
  w.U16(0);
  // The length counts 16-bit units, both closing NULs included. The text follows the fixed header
  // directly, so its offset is the header's size, or 0 when there is no text.
  w.U32(static_cast<uint32_t>(r.description.size()));
  w.U32(r.description.empty() ? 0 : static_cast<uint32_t>(emf::kHeaderSize));
  w.U32(0);  // no palette entries
  w.Point({r.caps.horzRes, r.caps.vertRes});
  w.Point({r.caps.horzSizeMm, r.caps.vertSizeMm});
  for (int32_t i = 0; i < 3; ++i) w.U32(0);  // no pixel format, no OpenGL
  w.Point({r.caps.horzSizeMm * kMicrometresPerMillimetre,
           r.caps.vertSizeMm * kMicrometresPerMillimetre});
  for (char16_t unit : r.description) w.U16(unit);
  return w.Finish();
}

std::vector<uint8_t> EofRecord() {
  emf::RecordWriter w(emf::kEof);
  w.U32(0);
  w.U32(kEofPaletteOffset);
  // The record's size once more, as its last field, so that a reader can find the start of this
  // record from the end of the file.
  w.U32(emf::kEofSize);
  return w.Finish();
}

std::vector<uint8_t> MetafileBytes(const Recording& r) {
  const std::vector<uint8_t> eof = EofRecord();
  const uint32_t records = r.recordCount + 2;
  // The header is built twice: the total includes the header's own length, which depends on the
  // description. The first one, with a total of 0, serves only to be measured. The 2 added above
  // stands for the header and the end record.
  std::vector<uint8_t> header = HeaderRecord(r, 0, records);
  const auto total = static_cast<uint32_t>(header.size() + r.records.size() + eof.size());
  header = HeaderRecord(r, total, records);
  std::vector<uint8_t> bytes = std::move(header);
  bytes.insert(bytes.end(), r.records.begin(), r.records.end());
  bytes.insert(bytes.end(), eof.begin(), eof.end());
  return bytes;
}

}  // namespace
}  // namespace gdi

using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;

HDC CreateEnhMetaFileA(HDC reference, const char* fileName, const RECT* frame,
                       const char* description) {
  GdiCall call("CreateEnhMetaFileA",
               {LogValue(reference), frame ? frame->left : 0, frame ? frame->top : 0,
                frame ? frame->right : 0, frame ? frame->bottom : 0});
  if (call.Injected()) return call.Answer(HDC());
  // Metafiles are kept in memory alone, so a file name is refused instead of being ignored.
  if (fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return call.Answer(HDC());
  }
  // A null reference is allowed and stands for the current device. Any other value has to be a
  // real context.
  const DcObj* model = reference ? gdi::Resolve<DcObj>(call, reference.value) : nullptr;
  if (reference && !model) return call.Answer(HDC());
  std::unique_ptr<DcObj> context = gdi::NewDeviceContext();
  // A recording context has no bitmap to draw on.
  context->state.bitmap = HBITMAP();
  context->recordsMetafile = true;
  if (model) context->deviceCaps = model->deviceCaps;
  gdi::Recording recording;
  // Copied into the recording, because the header needs these figures at closing, when the
  // reference context may be gone.
  recording.caps = context->deviceCaps ? *context->deviceCaps : gdi::CurrentDeviceCaps();
  if (frame) recording.frame = *frame;
  recording.description = gdi::DescriptionOf(description);
  const HDC dc(gdi::AddObject(std::move(context)));
  if (!dc) return call.Answer(HDC());
  // The stock map must be filled before the first call is observed: ObjectIndex asks it first and
  // could not otherwise tell stock objects from created ones.
  gdi::BuildStockMap();
  gdi::AddCallObserver(gdi::Observe);
  gdi::State().recordings[dc.value] = std::move(recording);
  return call.Answer(dc);
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
  GdiCall call("CloseEnhMetaFile", {LogValue(dc)});
  gdi::RecorderState& state = gdi::State();
  auto it = state.recordings.find(dc.value);
  // Both tests are needed: the handle may name no context at all, or an ordinary one that is not
  // recording.
  if (!gdi::Resolve<DcObj>(call, dc.value) || it == state.recordings.end())
    return call.Answer(HENHMETAFILE());
  // The bytes have to be put together before the erase destroys the Recording. The context is
  // removed as well, so its handle cannot be used after closing.
  std::vector<uint8_t> bytes = gdi::MetafileBytes(it->second);
  state.recordings.erase(it);
  gdi::RemoveObject(dc.value);
  return call.Answer(gdi::AddMetafile(std::move(bytes)));
}

}  // namespace w32
