/*
 * Plays an enhanced metafile's bytes on a target device context. PlayEnhMetaFile checks its
 * arguments, builds a Transform from the header's frame and the target rectangle, and drives one
 * Player through Begin, the walk over the records and End, in that order. Begin saves the target's
 * state and sets the defaults the records assume; the records then turn into GDI calls with mapped
 * coordinates; End restores the state and deletes the objects the records made. The Player holds
 * what must last between records: the origins, their saved copies, the object table and the clip
 * the target started with.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/win32/Blit.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/FloodFill.h"
#include "platform/win32/GdiPrivate.h"
#include "platform/win32/MapModes.h"
#include "platform/win32/MetafileRecordsPrivate.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/MetafilesPrivate.h"
#include "platform/win32/Msimg32.h"
#include "platform/win32/Palette.h"

// Playback re-issues the recorded calls on the target through the public
// entry points (quietly: they belong to PlayEnhMetaFile's own call), so a
// target that records a metafile itself records them in turn. Coordinates
// go from the metafile's logical space to its device space by the origins
// it set, then through the map from the frame onto the target rectangle.
namespace w32 {
namespace gdi {
namespace {

constexpr int32_t kMillimetreHundredths = 100;
constexpr size_t kRecordHeadSize = 8;
// The limit on a record's point or character count, 1,048,576. PlayPoints, PlayText and
// PlayComment test it before they use the count to size or fill anything.
constexpr uint32_t kLargestPointCount = 1u << 20;

// Offsets of the header record.
constexpr size_t kFrameAt = 24;
constexpr size_t kBytesAt = 48;
constexpr size_t kDeviceAt = 72;
constexpr size_t kMillimetresAt = 80;

// Halves go up, for negative values too: 2.5 gives 3 and -2.5 gives -2, so a shape rounds the same
// way on both sides of zero. The clamp comes before the cast because converting a double outside
// the range of int32_t is undefined.
int32_t Round(double value) {
  const double r = std::floor(value + 0.5);
  return static_cast<int32_t>(
      std::clamp(r, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

/// The frame's side in reference pixels: hundredths of a millimetre at the
/// reference device's resolution, to the nearest pixel.
int32_t FramePixels(int32_t hundredths, int32_t pixels, int32_t millimetres) {
  // Zero for a device without a size makes both frame edges equal, which TransformOf then refuses,
  // and it keeps the division below from dividing by zero. Example: 2646 hundredths on a device of
  // 1920 pixels and 508 mm is 2646 * 1920 / 50800 = 100.006, so 100 pixels.
  if (millimetres <= 0) return 0;
  return Round(static_cast<double>(hundredths) * pixels /
               (static_cast<double>(millimetres) * kMillimetreHundredths));
}

/// From the metafile's device space onto the target's logical space.
struct Transform {
  // Target = offset + position * scale, for either axis. A scale is negative when just one of the
  // frame and the target rectangle has its edges swapped, and the picture is then mirrored.
  double scaleX = 1;
  double scaleY = 1;
  double offsetX = 0;
  double offsetY = 0;

  POINT Map(POINT p) const { return Map(p.x, p.y); }
  // Takes doubles so that a caller can pass sums wider than 32 bits; Round brings the result back
  // into range.
  POINT Map(double x, double y) const {
    return {Round(offsetX + x * scaleX), Round(offsetY + y * scaleY)};
  }
  // Sizes use the scale without its sign and without the offset: a pen width or a corner size must
  // not turn negative in a mirrored picture.
  int32_t SizeX(int32_t v) const { return Round(v * std::fabs(scaleX)); }
  int32_t SizeY(int32_t v) const { return Round(v * std::fabs(scaleY)); }
};

// The metafile's own origins. Records change them here and not on the target, whose mapping stays
// the caller's.
struct Origins {
  POINT window;
  POINT viewport;
};

// One playback onto one target. Begin must run before the first Play and End after the last: there
// is no destructor to clean up, so without End the created objects would leak and the target would
// keep the metafile's state. Copying is forbidden because two copies would delete the same
// objects.
class Player {
 public:
  Player(HDC target, const Transform& transform) : target_(target), t_(transform) {}
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void Begin();
  void Play(const emf::RecordReader& record);
  void End();

 private:
  /// Metafile logical -> target logical.
  /// The origins move the point in 64 bits: the file's points and origins
  /// may lie anywhere in 32, and the transform clamps what it makes.
  POINT Map(POINT p) const {
    // Example: with window origin x 10 and viewport origin x 50, logical x 30 becomes 30 - 10 + 50
    // = 70 in metafile device space, and only then goes through the transform.
    return t_.Map(static_cast<double>(int64_t{p.x} - origins_.window.x + origins_.viewport.x),
                  static_cast<double>(int64_t{p.y} - origins_.window.y + origins_.viewport.y));
  }
  // Maps two corners without sorting them, so in a mirrored picture left may end up greater than
  // right. MapRegion sorts the edges afterwards; the other callers pass them on as they are.
  RECT MapRect(const RECT& r) const {
    const POINT a = Map({r.left, r.top});
    const POINT b = Map({r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
  }
  /// A region of metafile logical (or, with `device`, metafile device)
  /// coordinates in target logical coordinates.
  BandedRegion MapRegion(const BandedRegion& region, bool device) const;
  HGDIOBJ Object(uint32_t index) const;
  void Keep(uint32_t index, HGDIOBJ object);

  void PlayPoints(const emf::RecordReader& r);
  void PlayShape(const emf::RecordReader& r);
  void PlaySetting(const emf::RecordReader& r);
  void PlayCreate(const emf::RecordReader& r);
  void PlayPen(const emf::RecordReader& r);
  void PlayBrush(const emf::RecordReader& r);
  void PlayFont(const emf::RecordReader& r);
  void PlayPalette(const emf::RecordReader& r);
  void PlaySelect(const emf::RecordReader& r);
  void PlayDelete(const emf::RecordReader& r);
  void PlaySave();
  void PlayRestore(int32_t relative);
  void PlayClip(const emf::RecordReader& r);
  void SelectClip(const std::optional<BandedRegion>& clip, int32_t mode);
  void PlayRegion(const emf::RecordReader& r);
  void PlayText(const emf::RecordReader& r);
  void PlayBlit(const emf::RecordReader& r);
  void PlayComment(const emf::RecordReader& r);

  HDC target_;
  Transform t_;
  Origins origins_;
  // One entry for each SaveDC of the metafile that is still open, oldest first. It must stay in
  // step with the states the target holds above level_.
  std::vector<Origins> saved_;
  // What SaveDC returned in Begin; 0 when it failed, and End then restores nothing.
  int32_t level_ = 0;
  /// The target's clip when playback began, in its device coordinates.
  std::optional<BandedRegion> metaRegion_;
  // Metafile object index -> the handle created for it here. The table owns these handles until
  // they are deleted.
  std::map<uint32_t, HGDIOBJ> objects_;
};

/// A bitmap of the record's pixels: a monochrome device bitmap for 1-bit
/// black and white pixels, a 32-bit DIB section otherwise.
HBITMAP BitmapOfDib(const emf::Dib& dib) {
  if (dib.IsMonochrome()) {
    // CreateBitmap takes rows padded to 16 bits, which can differ from the row length of the
    // record's DIB, so the rows are copied one at a time. Example: a width of 17 gives (17 + 15) /
    // 16 * 2 = 4 bytes, a width of 16 gives 2.
    const int32_t stride = (dib.width + 15) / 16 * 2;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(dib.height));
    for (int32_t y = 0; y < dib.height; ++y)
      std::memcpy(rows.data() + static_cast<size_t>(y) * static_cast<size_t>(stride),
                  dib.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(dib.Stride()),
                  static_cast<size_t>(stride));
    return CreateBitmap(dib.width, dib.height, 1, 1, rows.data());
  }
  BITMAPINFO info{};
  info.bmiHeader.biWidth = dib.width;
  // A negative height makes the section top-down, the row order in which dib.bits is copied in one
  // piece below.
  info.bmiHeader.biHeight = -dib.height;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  if (dib.bitsPerPixel == 1) {
    // One-bit pixels in other colours than black and white keep their depth and bring their colour
    // table along. Its entries run blue, green, red, reserved, the reverse of a COLORREF's bytes.
    info.bmiHeader.biBitCount = 1;
    info.bmiHeader.biClrUsed = static_cast<DWORD>(dib.colors.size());
    for (size_t i = 0; i < dib.colors.size(); ++i)
      info.bmiColors[i] = {GetBValue(dib.colors[i]), GetGValue(dib.colors[i]),
                           GetRValue(dib.colors[i]), 0};
  }
  const HBITMAP bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, 0, 0);
  if (bitmap && bits) std::memcpy(bits, dib.bits.data(), dib.bits.size());
  return bitmap;
}

// SaveDC has to come first: the calls below change the caller's context, and End can give back
// only what was saved. The clip is not reset but remembered, as the outer limit PlayClip keeps to.
void Player::Begin() {
  level_ = SaveDC(target_);
  if (DcObj* dc = Find<DcObj>(target_.value)) metaRegion_ = dc->state.clip;
  // A metafile draws from a new device context's state, as it was recorded.
  SelectObject(target_, GetStockObject(BLACK_PEN));
  SelectObject(target_, GetStockObject(WHITE_BRUSH));
  SelectObject(target_, GetStockObject(SYSTEM_FONT));
  SetTextColor(target_, RGB(0, 0, 0));
  SetBkColor(target_, RGB(255, 255, 255));
  SetBkMode(target_, OPAQUE);
  SetROP2(target_, R2_COPYPEN);
  SetPolyFillMode(target_, ALTERNATE);
  SetTextAlign(target_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  SetStretchBltMode(target_, BLACKONWHITE);
  // A new context's current position is (0, 0). Here it is that point carried through the
  // transform, so that a LineTo without an earlier move starts where the picture's corner lies.
  const POINT start = Map({0, 0});
  MoveToEx(target_, start.x, start.y, nullptr);
}

// RestoreDC takes the level from Begin, so saves the metafile left open are undone with it. It
// must precede the deletions: it selects the target's own objects again, and GDI does not delete a
// pen or brush that is still selected.
void Player::End() {
  if (level_ > 0) RestoreDC(target_, level_);
  for (const auto& [index, object] : objects_) DeleteObject(object);
  objects_.clear();
}

// An index with the stock bit carries a GetStockObject number in its other bits; the rest are
// looked up in the table. The answer is null for an index that no record has filled, for instance
// because the creation failed.
HGDIOBJ Player::Object(uint32_t index) const {
  if (index & emf::kStockObject)
    return GetStockObject(static_cast<int32_t>(index & ~emf::kStockObject));
  auto it = objects_.find(index);
  return it == objects_.end() ? HGDIOBJ() : it->second;
}

// Takes ownership of the object. A null one is ignored, so a failed creation leaves an earlier
// entry in place. A record may reuse an index; DeleteObject is then called on the object held
// there before the new one takes its place.
void Player::Keep(uint32_t index, HGDIOBJ object) {
  if (!object) return;
  if (auto it = objects_.find(index); it != objects_.end()) DeleteObject(it->second);
  objects_[index] = object;
}

BandedRegion Player::MapRegion(const BandedRegion& region, bool device) const {
  std::vector<RECT> rects;
  // Rectangles are mapped by their corners, so two that share an edge still share it after
  // rounding. The edges are sorted because a mirrored transform swaps them. With `device` the
  // origins are already contained in the coordinates and must not be applied a second time.
  for (const RECT& r : region.Rects()) {
    if (device) {
      const POINT a = t_.Map({r.left, r.top});
      const POINT b = t_.Map({r.right, r.bottom});
      rects.push_back(
          {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
      continue;
    }
    const RECT m = MapRect(r);
    rects.push_back({std::min(m.left, m.right), std::min(m.top, m.bottom),
                     std::max(m.left, m.right), std::max(m.top, m.bottom)});
  }
  return BandedRegion::FromRects(rects);
}

void Player::PlayPoints(const emf::RecordReader& r) {
  // The record has its bounds at 8, which are not needed here, the count at 24 and the points, 8
  // bytes each, from 28. Count and length are checked before a point is read; if either is wrong
  // the whole record is skipped.
  const uint32_t count = r.U32(24);
  if (count > kLargestPointCount || !r.Has(28, size_t{count} * 8)) return;
  std::vector<POINT> points;
  for (uint32_t i = 0; i < count; ++i) points.push_back(Map(r.PointAt(28 + size_t{i} * 8)));
  const auto n = static_cast<int32_t>(count);
  if (r.Type() == emf::kPolyline)
    Polyline(target_, points.data(), n);
  else
    Polygon(target_, points.data(), n);
}

void Player::PlayShape(const emf::RecordReader& r) {
  // The box sits at 8 for all three shapes. The rounded rectangle goes on with the corner's width
  // and height at 24 and 28; these are sizes, so they are scaled without origin or offset.
  const RECT box = MapRect(r.RectAt(8));
  switch (r.Type()) {
    case emf::kRectangle:
      Rectangle(target_, box.left, box.top, box.right, box.bottom);
      return;
    case emf::kEllipse:
      Ellipse(target_, box.left, box.top, box.right, box.bottom);
      return;
    default:
      RoundRect(target_, box.left, box.top, box.right, box.bottom, t_.SizeX(r.I32(24)),
                t_.SizeY(r.I32(28)));
  }
}

void Player::PlaySetting(const emf::RecordReader& r) {
  // The operand sits at 8 whatever the setting, and passes through unmapped: modes and colours do
  // not depend on the transform.
  const uint32_t value = r.U32(8);
  const auto mode = static_cast<int32_t>(value);
  switch (r.Type()) {
    case emf::kSetBkMode:
      SetBkMode(target_, mode);
      return;
    case emf::kSetPolyFillMode:
      SetPolyFillMode(target_, mode);
      return;
    case emf::kSetRop2:
      SetROP2(target_, mode);
      return;
    case emf::kSetStretchBltMode:
      SetStretchBltMode(target_, mode);
      return;
    case emf::kSetTextAlign:
      SetTextAlign(target_, value);
      return;
    case emf::kSetTextColor:
      SetTextColor(target_, value);
      return;
    case emf::kSetBkColor:
      SetBkColor(target_, value);
      return;
    default:
      return;
  }
}

void Player::PlayPen(const emf::RecordReader& r) {
  if (r.Type() == emf::kCreatePen) {
    // Only widths above 1 are scaled. Example: at a scale of 2.5 a width of 3 becomes 8, while
    // widths 0 and 1 stay the thin lines they are.
    const int32_t width = r.I32(16);
    Keep(r.U32(8), CreatePen(r.I32(12), width > 1 ? t_.SizeX(width) : width, r.U32(24)));
    return;
  }
  const uint32_t style = r.U32(28);
  const auto width = static_cast<int32_t>(r.U32(32));
  LOGBRUSH brush{r.U32(36), r.U32(40), r.U32(44)};
  HBITMAP pattern;
  // A pattern's hatch field cannot name a bitmap of this playback. The bitmap is rebuilt from the
  // record's DIB and its handle put into the field, where LOGBRUSH expects it for BS_PATTERN.
  if (brush.lbStyle == BS_PATTERN) {
    const std::optional<emf::Dib> dib = emf::ReadDib(r, 12);
    if (!dib) return;
    pattern = BitmapOfDib(*dib);
    brush.lbHatch = pattern.value;
  }
  // A cosmetic pen's width is not in logical units, so geometric pens alone are scaled.
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  const auto scaled = static_cast<DWORD>(geometric && width > 1 ? t_.SizeX(width) : width);
  Keep(r.U32(8), ExtCreatePen(style, scaled, &brush, 0, nullptr));
  if (pattern) DeleteObject(pattern);
}

void Player::PlayBrush(const emf::RecordReader& r) {
  if (r.Type() == emf::kCreateBrushIndirect) {
    const LOGBRUSH brush{r.U32(12), r.U32(16), r.U32(20)};
    Keep(r.U32(8), CreateBrushIndirect(&brush));
    return;
  }
  const std::optional<emf::Dib> dib = emf::ReadDib(r, 16);
  if (!dib) return;
  const HBITMAP pattern = BitmapOfDib(*dib);
  Keep(r.U32(8), CreatePatternBrush(pattern));
  // A pattern brush no longer needs its bitmap once it has been created, so the temporary one goes
  // at once.
  DeleteObject(pattern);
}

void Player::PlayFont(const emf::RecordReader& r) {
  constexpr size_t kAt = 12;
  if (!r.Has(kAt, emf::kLogFontWSize)) return;
  LOGFONTA font{};
  const int32_t height = r.I32(kAt);
  const int32_t width = r.I32(kAt + 4);
  // A negative height asks for a character height and a positive one for a cell height, so the
  // sign must survive the scaling: -12 at a scale of 2 gives -24.
  font.lfHeight = height < 0 ? -t_.SizeY(-height) : t_.SizeY(height);
  font.lfWidth = t_.SizeX(width);
  font.lfEscapement = r.I32(kAt + 8);
  font.lfOrientation = r.I32(kAt + 12);
  font.lfWeight = r.I32(kAt + 16);
  font.lfItalic = r.U8(kAt + 20);
  font.lfUnderline = r.U8(kAt + 21);
  font.lfStrikeOut = r.U8(kAt + 22);
  font.lfCharSet = r.U8(kAt + 23);
  font.lfOutPrecision = r.U8(kAt + 24);
  font.lfClipPrecision = r.U8(kAt + 25);
  font.lfQuality = r.U8(kAt + 26);
  font.lfPitchAndFamily = r.U8(kAt + 27);
  // The loop stops one unit short, so the zeroed array keeps its terminator even when the recorded
  // name has none. Characters that code page 1252 lacks become question marks.
  for (size_t i = 0; i + 1 < emf::kFaceUnits; ++i) {
    const char16_t unit = r.U16(kAt + emf::kLogFontFaceAt + 2 * i);
    if (unit == 0) break;
    const int32_t byte = UnicodeToCp1252(unit);
    font.lfFaceName[i] = static_cast<char>(byte < 0 ? '?' : byte);
  }
  Keep(r.U32(8), CreateFontIndirectA(&font));
}

void Player::PlayPalette(const emf::RecordReader& r) {
  const uint16_t count = r.U16(14);
  // Entries are four bytes each, from 16 on: 256 of them need 1024 bytes. A count of 0, a larger
  // one, or entries running past the record leave the table unchanged.
  if (count == 0 || count > 256 || !r.Has(16, size_t{count} * 4)) return;
  LOGPALETTE palette;
  palette.palVersion = r.U16(12);
  palette.palNumEntries = count;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = 16 + size_t{i} * 4;
    palette.palPalEntry[i] = {r.U8(at), r.U8(at + 1), r.U8(at + 2), r.U8(at + 3)};
  }
  Keep(r.U32(8), CreatePalette(&palette));
}

void Player::PlayCreate(const emf::RecordReader& r) {
  if (r.U32(8) == 0 || (r.U32(8) & emf::kStockObject)) return;  // not an index of the table
  switch (r.Type()) {
    case emf::kCreatePen:
    case emf::kExtCreatePen:
      PlayPen(r);
      return;
    case emf::kCreateBrushIndirect:
    case emf::kCreateDibPatternBrushPt:
      PlayBrush(r);
      return;
    case emf::kExtCreateFontIndirectW:
      PlayFont(r);
      return;
    // Play sends only creation records here, so the type left over is kCreatePalette.
    default:
      PlayPalette(r);
  }
}

void Player::PlaySelect(const emf::RecordReader& r) {
  const HGDIOBJ object = Object(r.U32(8));
  // Null means that the object's creation was skipped or failed; the earlier selection then stays
  // in force.
  if (!object) return;
  if (r.Type() == emf::kSelectPalette) {
    SelectPalette(target_, HPALETTE(object), 1);
    return;
  }
  SelectObject(target_, object);
}

void Player::PlayDelete(const emf::RecordReader& r) {
  // Stock objects are not in the table, so a record naming one does nothing. When DeleteObject
  // fails the entry stays, and with it the handle that End needs.
  auto it = objects_.find(r.U32(8));
  if (it == objects_.end()) return;
  // Still selected (or kept by a saved state): deleted when playback ends.
  if (DeleteObject(it->second)) objects_.erase(it);
}

void Player::PlaySave() {
  // Nothing is pushed when SaveDC fails; otherwise a later restore would take the origins of the
  // wrong level.
  if (SaveDC(target_) == 0) return;
  saved_.push_back(origins_);
}

void Player::PlayRestore(int32_t relative) {
  // Only the metafile's own saved states can be restored.
  const auto depth = static_cast<int32_t>(saved_.size());
  // Example: with three saves open, -1 takes saved_[2] and leaves two, -3 takes saved_[0] and
  // leaves none, and -4 is refused, since it would reach the state Begin saved. Positive levels
  // are refused too: they count from the bottom of the target's stack, not of the metafile's.
  if (relative >= 0 || -relative > depth) return;
  if (!RestoreDC(target_, relative)) return;
  origins_ = saved_[static_cast<size_t>(depth + relative)];
  saved_.resize(static_cast<size_t>(depth + relative));
}

/// A region object of the table holding `region`, for one call; the caller
/// removes it.
HRGN TemporaryRegion(const BandedRegion& region) {
  auto object = std::make_unique<RegionObj>();
  object->region = region;
  return HRGN(AddObject(std::move(object)));
}

void Player::SelectClip(const std::optional<BandedRegion>& clip, int32_t mode) {
  // No clip is passed on as a null region, which removes the clip under RGN_COPY. A region that
  // could not be added to the table must not be mistaken for that, hence the test before the call.
  const HRGN region = clip ? TemporaryRegion(*clip) : HRGN();
  if (clip && !region) return;
  ExtSelectClipRgn(target_, region, mode);
  if (region) RemoveObject(region.value);
}

void Player::PlayClip(const emf::RecordReader& r) {
  const uint32_t size = r.U32(8);
  const auto mode = static_cast<int32_t>(r.U32(12));
  DcObj* dc = Find<DcObj>(target_.value);
  if (!dc) return;
  // The clip in the target's device coordinates, always within the clip the
  // target had when playback began.
  std::optional<BandedRegion> clip;
  // A size of 0 means that the record carries no region.
  if (size > 0) {
    const std::optional<BandedRegion> recorded =
        r.Has(16, size) ? emf::RegionFromBytes(r.Data() + 16, size) : std::nullopt;
    if (!recorded) return;
    // The recorded clip is in metafile device coordinates, so the origins are left out. Mapping
    // gives target logical coordinates; adding the device position of logical (0, 0) then turns
    // them into the device coordinates that clips are kept in.
    clip = MapRegion(*recorded, true);
    const POINT origin = ToDevice(*dc, 0, 0);
    if (!clip->Offset(origin.x, origin.y)) return;
  }
  // RGN_COPY replaces the clip with the recorded one cut down to metaRegion_, or with metaRegion_
  // itself when the record has none. When neither exists the target becomes unclipped.
  if (mode == RGN_COPY) {
    if (clip && metaRegion_)
      clip = BandedRegion::Combine(*clip, *metaRegion_, BandedRegion::Op::And);
    SelectClip(clip ? clip : metaRegion_, RGN_COPY);
    return;
  }
  if (!clip) return;
  SelectClip(clip, mode);
  // The other modes combine with the current clip, and RGN_OR for one can enlarge it, so the outer
  // limit is applied once more.
  if (metaRegion_) SelectClip(metaRegion_, RGN_AND);
}

void Player::PlayRegion(const emf::RecordReader& r) {
  const uint32_t type = r.Type();
  const uint32_t size = r.U32(24);
  // The region's bytes follow the fixed fields: right after the size (28), after a brush index
  // (32), or after a brush index and the frame's width and height (40).
  const size_t dataAt = type == emf::kFrameRgn ? 40 : type == emf::kFillRgn ? 32 : 28;
  if (!r.Has(dataAt, size)) return;
  const std::optional<BandedRegion> region = emf::RegionFromBytes(r.Data() + dataAt, size);
  if (!region) return;
  // The region object exists for this one call: it is filled in the table, drawn with, and removed
  // after the switch.
  const HRGN handle(AddObject(std::make_unique<RegionObj>()));
  if (!handle) return;
  Find<RegionObj>(handle.value)->region = MapRegion(*region, false);
  switch (type) {
    case emf::kPaintRgn:
      PaintRgn(target_, handle);
      break;
    case emf::kInvertRgn:
      InvertRgn(target_, handle);
      break;
    case emf::kFillRgn:
      FillRgn(target_, handle, HBRUSH(Object(r.U32(28))));
      break;
    default:
      FrameRgn(target_, handle, HBRUSH(Object(r.U32(28))), t_.SizeX(r.I32(32)),
               t_.SizeY(r.I32(36)));
  }
  RemoveObject(handle.value);
}

void Player::PlayText(const emf::RecordReader& r) {
  const bool wide = r.Type() == emf::kExtTextOutW;
  const uint32_t count = r.U32(emf::kTextCountAt);
  const uint32_t stringAt = r.U32(emf::kTextStringAt);
  const uint32_t dxAt = r.U32(emf::kTextDxAt);
  const size_t unit = wide ? 2 : 1;
  // The characters and the advances are found through offsets that the file supplies, so both
  // ranges must lie inside the record before anything is read from them. An advance offset of 0
  // means that there are none.
  if (count > kLargestPointCount || !r.Has(stringAt, count * unit)) return;
  if (dxAt != 0 && !r.Has(dxAt, size_t{count} * 4)) return;
  const POINT reference = Map(r.PointAt(emf::kTextReferenceAt));
  const RECT given = r.RectAt(emf::kTextRectAt);
  // A rectangle of four zeros stands for no rectangle; the text call then gets a null pointer.
  const bool hasRect = given.left || given.top || given.right || given.bottom;
  const RECT rect = hasRect ? MapRect(given) : RECT{};
  const uint32_t options = r.U32(emf::kTextOptionsAt);
  std::vector<int32_t> advances;
  // Advances are scaled as positions, so that rounding does not add up.
  int64_t position = 0;
  for (uint32_t i = 0; dxAt != 0 && i < count; ++i) {
    // Example: three advances of 5 at a scale of 0.5 end at 2.5, 5 and 7.5, rounded 3, 5 and 8, so
    // the advances become 3, 2 and 3. Rounding each alone would give 9 in total instead of 8.
    const int64_t next = position + r.I32(dxAt + size_t{i} * 4);
    advances.push_back(Round(static_cast<double>(next) * t_.scaleX) -
                       Round(static_cast<double>(position) * t_.scaleX));
    position = next;
  }
  const int32_t* dx = advances.empty() ? nullptr : advances.data();
  const RECT* clip = hasRect ? &rect : nullptr;
  if (wide) {
    std::u16string text;
    for (uint32_t i = 0; i < count; ++i) text.push_back(r.U16(stringAt + size_t{i} * 2));
    ExtTextOutW(target_, reference.x, reference.y, options, clip, text.data(), count, dx);
    return;
  }
  std::string text;
  for (uint32_t i = 0; i < count; ++i) text.push_back(static_cast<char>(r.U8(stringAt + i)));
  ExtTextOutA(target_, reference.x, reference.y, options, clip, text.data(), count, dx);
}

void Player::PlayBlit(const emf::RecordReader& r) {
  const uint32_t type = r.Type();
  const int32_t x = r.I32(emf::kBlitDestAt);
  const int32_t y = r.I32(emf::kBlitDestAt + 4);
  const POINT a = Map({x, y});
  // Both corners are mapped and the size is their difference, so neighbouring blits still meet.
  // Example: at a scale of 1.5 the columns 0..1 and 1..2 land on 0..2 and 2..3, with neither gap
  // nor overlap.
  const POINT b = Map({x + r.I32(emf::kBlitDestAt + 8), y + r.I32(emf::kBlitDestAt + 12)});
  const int32_t width = b.x - a.x;
  const int32_t height = b.y - a.y;
  const DWORD rop = r.U32(emf::kBlitRopAt);
  // A bitmap header length of 0 marks a blit without a source; brush and destination are then
  // enough.
  if (type == emf::kBitBlt && r.U32(emf::kBlitBmiAt + 4) == 0) {
    PatBlt(target_, a.x, a.y, width, height, rop);
    return;
  }
  const std::optional<emf::Dib> dib = emf::ReadDib(r, emf::kBlitBmiAt);
  if (!dib) return;
  const HDC source = CreateCompatibleDC(HDC());
  const HBITMAP bitmap = BitmapOfDib(*dib);
  if (source && bitmap) {
    const HGDIOBJ old = SelectObject(source, bitmap);
    // When GDI turns colours into monochrome it compares them with the source's background colour,
    // so the recorded one is set on the temporary context.
    SetBkColor(source, r.U32(emf::kBlitBackColorAt));
    // A BitBlt record has no source size, so the DIB's own size serves. If the mapping changed the
    // destination's size, the plain copy no longer fits and StretchBlt takes over below.
    const int32_t sw = type == emf::kBitBlt ? dib->width : r.I32(emf::kBlitSourceSizeAt);
    const int32_t sh = type == emf::kBitBlt ? dib->height : r.I32(emf::kBlitSourceSizeAt + 4);
    if (type == emf::kTransparentBlt)
      TransparentBlt(target_, a.x, a.y, width, height, source, 0, 0, sw, sh, rop);
    else if (type == emf::kBitBlt && width == sw && height == sh)
      BitBlt(target_, a.x, a.y, width, height, source, 0, 0, rop);
    else
      StretchBlt(target_, a.x, a.y, width, height, source, 0, 0, sw, sh, rop);
    // The bitmap has to leave the context before it is deleted, since a selected bitmap cannot be.
    SelectObject(source, old);
  }
  if (source) DeleteDC(source);
  if (bitmap) DeleteObject(bitmap);
}

/// Comments are passed over, but for the stand-in's own DrawTextExA.
void Player::PlayComment(const emf::RecordReader& r) {
  if (r.U32(emf::kCommentDataAt) != emf::kDrawTextComment) return;
  const uint32_t count = r.U32(emf::kDrawTextCountAt);
  if (count > kLargestPointCount || !r.Has(emf::kDrawTextCharsAt, count)) return;
  const std::string text(reinterpret_cast<const char*>(r.Data() + emf::kDrawTextCharsAt), count);
  // A copy that can be written to, because DrawTextExA may change the rectangle it is given.
  RECT rect = MapRect(r.RectAt(emf::kDrawTextRectAt));
  DrawTextExA(target_, text.data(), static_cast<int32_t>(count), &rect,
              r.U32(emf::kDrawTextFormatAt), nullptr);
}

// Dispatches on the record's type. A record acts on the origins, objects and selections left by
// those before it, so records must arrive in file order. Origin records touch origins_ alone and
// take effect through the mapping of later ones.
void Player::Play(const emf::RecordReader& r) {
  switch (r.Type()) {
    case emf::kMoveToEx: {
      const POINT p = Map(r.PointAt(8));
      MoveToEx(target_, p.x, p.y, nullptr);
      return;
    }
    case emf::kLineTo: {
      const POINT p = Map(r.PointAt(8));
      LineTo(target_, p.x, p.y);
      return;
    }
    case emf::kPolyline:
    case emf::kPolygon:
      PlayPoints(r);
      return;
    case emf::kRectangle:
    case emf::kEllipse:
    case emf::kRoundRect:
      PlayShape(r);
      return;
    case emf::kSetBkMode:
    case emf::kSetPolyFillMode:
    case emf::kSetRop2:
    case emf::kSetStretchBltMode:
    case emf::kSetTextAlign:
    case emf::kSetTextColor:
    case emf::kSetBkColor:
      PlaySetting(r);
      return;
    case emf::kSetWindowOrgEx:
      origins_.window = r.PointAt(8);
      return;
    case emf::kSetViewportOrgEx:
      origins_.viewport = r.PointAt(8);
      return;
    case emf::kCreatePen:
    case emf::kExtCreatePen:
    case emf::kCreateBrushIndirect:
    case emf::kCreateDibPatternBrushPt:
    case emf::kExtCreateFontIndirectW:
    case emf::kCreatePalette:
      PlayCreate(r);
      return;
    case emf::kSelectObject:
    case emf::kSelectPalette:
      PlaySelect(r);
      return;
    case emf::kDeleteObject:
      PlayDelete(r);
      return;
    case emf::kRealizePalette:
      RealizePalette(target_);
      return;
    case emf::kSaveDc:
      PlaySave();
      return;
    case emf::kRestoreDc:
      PlayRestore(r.I32(8));
      return;
    case emf::kExtSelectClipRgn:
      PlayClip(r);
      return;
    case emf::kBeginPath:
      BeginPath(target_);
      return;
    case emf::kEndPath:
      EndPath(target_);
      return;
    case emf::kAbortPath:
      AbortPath(target_);
      return;
    case emf::kStrokePath:
      StrokePath(target_);
      return;
    case emf::kPaintRgn:
    case emf::kInvertRgn:
    case emf::kFillRgn:
    case emf::kFrameRgn:
      PlayRegion(r);
      return;
    case emf::kSetPixelV: {
      const POINT p = Map(r.PointAt(8));
      SetPixel(target_, p.x, p.y, r.U32(16));
      return;
    }
    case emf::kExtFloodFill: {
      const POINT p = Map(r.PointAt(8));
      ExtFloodFill(target_, p.x, p.y, r.U32(16), r.U32(20));
      return;
    }
    case emf::kExtTextOutA:
    case emf::kExtTextOutW:
      PlayText(r);
      return;
    case emf::kBitBlt:
    case emf::kStretchBlt:
    case emf::kTransparentBlt:
      PlayBlit(r);
      return;
    case emf::kGdiComment:
      PlayComment(r);
      return;
    default:  // mapping modes and extents (MM_TEXT only), and what is unknown
      return;
  }
}

/// The map from the header's frame onto the target rectangle; none for a
/// frame without area.
std::optional<Transform> TransformOf(const emf::RecordReader& header, const RECT& target) {
  const RECT frame = header.RectAt(kFrameAt);
  const SIZE device{header.I32(kDeviceAt), header.I32(kDeviceAt + 4)};
  const SIZE millimetres{header.I32(kMillimetresAt), header.I32(kMillimetresAt + 4)};
  const int32_t left = FramePixels(frame.left, device.cx, millimetres.cx);
  const int32_t top = FramePixels(frame.top, device.cy, millimetres.cy);
  const int32_t right = FramePixels(frame.right, device.cx, millimetres.cx);
  const int32_t bottom = FramePixels(frame.bottom, device.cy, millimetres.cy);
  // The edges are compared after rounding, so a frame whose edges fall on the same pixel counts as
  // empty. The test also protects the two divisions below.
  if (right == left || bottom == top) return std::nullopt;
  Transform t;
  t.scaleX =
      (static_cast<double>(target.right) - target.left) / (static_cast<double>(right) - left);
  t.scaleY =
      (static_cast<double>(target.bottom) - target.top) / (static_cast<double>(bottom) - top);
  // Chosen so that the frame's corner lands on the target's. Example: a frame of 100..300 pixels
  // onto 0..400 has scale 2 and offset 0 - 100 * 2 = -200, so x 150 lands on 100.
  t.offsetX = target.left - left * t.scaleX;
  t.offsetY = target.top - top * t.scaleY;
  return t;
}

void PlayRecords(Player& player, const std::vector<uint8_t>& bytes) {
  const emf::RecordReader header(bytes.data(), bytes.size());
  // The header's byte count is believed only as far as there are bytes. The first record starts
  // where the header ends, and the header's length is its own second field.
  const size_t total = std::min<size_t>(header.U32(kBytesAt), bytes.size());
  size_t at = header.U32(4);
  while (at + kRecordHeadSize <= total) {
    const emf::RecordReader head(bytes.data() + at, total - at);
    const uint32_t size = head.U32(4);
    // A size of 0 would keep the walk on the spot for ever, and one beyond the remaining bytes
    // would read past the end. Such a size ends the walk; what has been drawn stays.
    if (size < kRecordHeadSize || size > total - at) return;
    // This reader is limited to the one record, so the length checks in Player refuse offsets that
    // point into a neighbour.
    const emf::RecordReader record(bytes.data() + at, size);
    if (record.Type() == emf::kEof) return;
    player.Play(record);
    at += size;
  }
}

}  // namespace
}  // namespace gdi

using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;

// Answers 1 once the records have been walked, even if some were skipped or the walk ended early.
// The answer is 0 for a bad handle, a null rectangle, a frame without area or an injected failure.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect) {
  GdiCall call("PlayEnhMetaFile",
               {LogValue(dc), LogValue(metafile), rect ? rect->left : 0, rect ? rect->top : 0,
                rect ? rect->right : 0, rect ? rect->bottom : 0});
  if (call.Injected()) return call.Answer(0);
  if (!gdi::Resolve<DcObj>(call, dc.value)) return call.Answer(0);
  const auto* object = gdi::Resolve<gdi::MetafileObj>(call, metafile.value);
  if (!object || !rect) return call.Answer(0);
  // The bytes are copied: nothing the playback does can touch them.
  const std::vector<uint8_t> bytes = object->bytes;
  const std::optional<gdi::Transform> transform =
      gdi::TransformOf(emf::RecordReader(bytes.data(), bytes.size()), *rect);
  if (!transform) return call.Answer(0);
  gdi::QuietCalls quiet;
  gdi::Player player(dc, *transform);
  player.Begin();
  gdi::PlayRecords(player, bytes);
  player.End();
  return call.Answer(1);
}

}  // namespace w32
