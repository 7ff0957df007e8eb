/*
 * Keeps a page setup and print range and moves the setup to and from a stream of tagged chunks.
 * Lengths are in hundredths of a millimetre, stored divided by the scale; the physical accessors
 * multiply it back in. Read clears the record, takes chunks until the data or the known tags end,
 * and falls back to Reset on failure. A copy of the settings read is kept beside the platform
 * blobs, and Synchronize drops the blobs once the settings differ from it. Nested printer use is
 * counted, so just the outermost pair reaches the host.
 */
#include "services/VPrintRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"
#include "services/VPrinterHost.h"

namespace {

constexpr int32_t kDefaultMarginStep = 500;  // 5 mm
constexpr int16_t kFullScale = 100;
constexpr int32_t kDefaultToPage = 9999;
// Bytes in a chunk tag, the distance ReadChunk steps back over a tag it does not know.
constexpr int32_t kTagLength = 4;

// Width and height in hundredths of a millimetre: 21000 by 29700 is A4, 210 by 297 mm.
struct PaperSize {
  int32_t width;
  int32_t height;
};

// Codes 1 to 68; 0 × 0 where the code names no size.
constexpr PaperSize kPaperSizes[] = {
    {21590, 27940}, {21590, 27940}, {27940, 43180}, {43180, 27940}, {21590, 35560},
    {13970, 21590}, {18415, 26670}, {29700, 42000}, {21000, 29700}, {21000, 29700},
    {14800, 21000}, {25000, 35400}, {18200, 25700}, {21590, 33020}, {21500, 27500},
    {25400, 35560}, {27940, 43180}, {21590, 27940}, {9840, 22540},  {10470, 24130},
    {11430, 26350}, {12060, 27940}, {12700, 29210}, {0, 0},         {0, 0},
    {0, 0},         {11000, 22000}, {16000, 22900}, {32400, 45800}, {22900, 32400},
    {11400, 16200}, {11400, 22900}, {25000, 35300}, {17600, 25000}, {17600, 12500},
    {11000, 23000}, {9840, 19050},  {9200, 16510},  {37780, 27940}, {21590, 30480},
    {21590, 33020}, {25000, 35300}, {10000, 14800}, {22860, 27940}, {25400, 27940},
    {38100, 27940}, {22000, 22000}, {0, 0},         {0, 0},         {23550, 30480},
    {23550, 38100}, {29690, 45720}, {23540, 32230}, {21010, 27940}, {21000, 29700},
    {23550, 30480}, {22700, 35600}, {30500, 48700}, {21590, 32230}, {21000, 33000},
    {14800, 21000}, {18200, 25700}, {32200, 44500}, {17400, 23500}, {20100, 27600},
    {42000, 59400}, {29700, 42000}, {32200, 44500},
};
constexpr int32_t kPaperCodeCount = static_cast<int32_t>(std::size(kPaperSizes));
// A code is its table position plus one, so a row added or lost in the middle would shift the
// codes after it.
static_assert(kPaperCodeCount == 68);

}  // namespace

// An exact comparison, margins and resolutions included, which Synchronize uses to notice a
// change. SamePage is the looser test.
bool VUniversalPrintRecord::SameAs(const VUniversalPrintRecord& o) const {
  return paperCode == o.paperCode && landscape == o.landscape && paperWidth == o.paperWidth &&
         paperHeight == o.paperHeight && unprintableLeft == o.unprintableLeft &&
         unprintableRight == o.unprintableRight && unprintableTop == o.unprintableTop &&
         unprintableBottom == o.unprintableBottom && marginLeft == o.marginLeft &&
         marginRight == o.marginRight && marginTop == o.marginTop &&
         marginBottom == o.marginBottom && scale == o.scale &&
         horizontalResolution == o.horizontalResolution &&
         verticalResolution == o.verticalResolution;
}

// A code outside the table, such as 0, -1 or 69, gives 0 by 0, just like a code without a size.
// Either pointer may be null.
void PaperSizeFromCode(int32_t code, int32_t* width, int32_t* height) {
  PaperSize size{0, 0};
  if (code >= 1 && code <= kPaperCodeCount) size = kPaperSizes[code - 1];
  if (width) *width = size.width;
  if (height) *height = size.height;
}

// Tries for an exact match first, then for the nearest paper. Sizes are cut down to a tenth of a
// millimetre, so 21004 by 29709 is looked up as 21000 by 29700. Codes 9 and 10 both have that
// size, and the lower one is the answer.
int16_t PaperCodeFromSize(int32_t width, int32_t height) {
  const int64_t w = width / 10 * 10;
  const int64_t h = height / 10 * 10;
  for (int32_t code = 1; code <= kPaperCodeCount; ++code) {
    const PaperSize& size = kPaperSizes[code - 1];
    if (size.width == 0) continue;
    if (size.width == w && size.height == h) return static_cast<int16_t>(code);
  }
  // A product, so a size matching one side of a paper exactly is nearest.
  int64_t best = std::numeric_limits<int64_t>::max();
  int16_t bestCode = 0;
  for (int32_t code = 1; code <= kPaperCodeCount; ++code) {
    const PaperSize& size = kPaperSizes[code - 1];
    if (size.width == 0) continue;
    // For 21000 by 50000 the width matches code 9 exactly, so the product is 0 and code 9 wins
    // however far off the height is. The 64-bit operands keep the product from overflowing.
    const int64_t d = std::llabs((w - size.width) * (h - size.height));
    // Strictly less, so among equally near papers the lowest code stays.
    if (d < best) {
      best = d;
      bestCode = static_cast<int16_t>(code);
    }
  }
  return bestCode;
}

// ClearFields frees the blobs, so the handles must already be zero when this body runs.
VPrintRecord::VPrintRecord() { ClearFields(); }

// Delegating first gives Read a complete record to clear. The status is dropped here, so a caller
// who needs it should default-construct and call Read.
VPrintRecord::VPrintRecord(VStream* stream) : VPrintRecord() { Read(stream, 0); }

VPrintRecord::~VPrintRecord() { FreeBlobs(); }

void VPrintRecord::ClearFields() {
  useDepth_ = 0;
  platformCurrent_ = printing_ = owner_ = false;
  u_ = VUniversalPrintRecord{};
  fromPage_ = 1;
  toPage_ = kDefaultToPage;
  copies_ = 1;
  maxPage_ = kDefaultToPage;
  pageCount_ = currentPage_ = 0;
  FreeBlobs();
  copy_ = VUniversalPrintRecord{};
  copyValid_ = false;
}

// Zeroing each handle makes a repeated call harmless, for instance Clear followed by the
// destructor.
void VPrintRecord::FreeBlobs() {
  for (VMemoryHandle* blob : {&macBlob_, &windowsBlob_, &otherBlob_}) {
    if (*blob) gMemoryManager->DisposeHandle(*blob);
    *blob = 0;
  }
}

// The record takes ownership of the handle and disposes of it later; passing 0 just drops the
// present blob.
void VPrintRecord::SetMacBlob(VMemoryHandle blob) {
  if (macBlob_) gMemoryManager->DisposeHandle(macBlob_);
  macBlob_ = blob;
}

// Multiplies and cuts toward zero: 1000 at a factor of 100/75 is 1333.33 and becomes 1333. The
// bounds are tested before the cast because converting an out-of-range double to an integer is
// undefined.
int32_t VPrintRecord::Scaled(int32_t value, double factor) {
  const double scaled = std::trunc(static_cast<double>(value) * factor);
  // A stored record can carry any numbers; out of range stays in range.
  if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(scaled);
}

// --- Stream form ------------------------------------------------------------

int32_t VPrintRecord::Read(VStream* stream, int32_t flag) {
  if (!stream) return kPrintRecordNoStream;
  int32_t status = kPrintRecordPortable;
  // Reading goes on even if the printer is refused; the result just decides whether EndPrinterUse
  // is owed at the end.
  const bool began = BeginPrinterUse(false);
  platformCurrent_ = false;
  badChunkSize_ = false;
  Clear();

  int16_t hostOrder = 0;
  int16_t dataOrder = 0;
  // The caller's byte orders are saved because a reversed tag changes them below; they are put
  // back before the status is worked out, on success and failure alike.
  stream->GetByteOrders(&hostOrder, &dataOrder);
  uint32_t tag = stream->GetULong();
  if (tag == kReversedTag) {
    // Written in the other order by a writer that left both codes alone.
    stream->SetByteOrders(kBigEndian, kByteOrderKeep);
    tag = kRecordTag;
  }
  if (tag == kRecordTag) {
    const int32_t version = stream->GetLong();
    status = 0;
    // Chunks carry no count or end mark, so the loop runs until a status other than 0 turns up.
    while (status == 0) {
      const uint32_t chunk = stream->GetULong();
      status = stream->GetStatus();
      if (status == 0) status = ReadChunk(stream, chunk, version, flag);
    }
    // Running out of data at a tag, or meeting a foreign tag, is the normal end of a record. End
    // of data caused by a chunk size that does not fit is a failure, which badChunkSize_ tells
    // apart.
    if ((status == kStreamEndOfData && !badChunkSize_) || status == kPrintRecordUnknownChunk) {
      status = 0;
    }
  } else {
    status = kPrintRecordNotARecord;
  }
  stream->SetByteOrders(hostOrder, dataOrder);

  // A failed read leaves the defaults of Reset rather than half a record, and keeps its error
  // status.
  if (status != 0) {
    Reset();
  } else if (!platformCurrent_) {
    status = kPrintRecordPortable;
  }
  // Reports whether the setup moved away from what the stream held. Margins and resolutions are
  // left out of this comparison, unlike in SameAs.
  if (copyValid_) {
    const VUniversalPrintRecord& c = copy_;
    const bool same = c.paperCode == u_.paperCode && c.landscape == u_.landscape &&
                      c.paperWidth == u_.paperWidth && c.paperHeight == u_.paperHeight &&
                      c.unprintableLeft == u_.unprintableLeft &&
                      c.unprintableRight == u_.unprintableRight &&
                      c.unprintableTop == u_.unprintableTop &&
                      c.unprintableBottom == u_.unprintableBottom && c.scale == u_.scale;
    if (!same) status = kPrintRecordChanged;
  }
  if (began) EndPrinterUse();
  badChunkSize_ = false;
  return status;
}

int32_t VPrintRecord::Write(VStream* stream, int32_t) {
  if (!stream) return kPrintRecordNoStream;
  stream->PutLong(static_cast<int32_t>(kRecordTag));
  stream->PutLong(kVersion);
  return WriteChunks(stream);
}

// Tests a size from the stream against the bytes left before anything is allocated for it. With
// length 100 and position 60, a size of 40 fits and 41 does not. A negative length or position
// skips that test, but a negative size still fails.
bool VPrintRecord::ChunkSizeFits(VStream* stream, int32_t size) {
  bool fits = size >= 0;
  const int32_t length = stream->GetLength();
  const int32_t position = stream->GetPosition();
  if (fits && length >= 0 && position >= 0) {
    fits = static_cast<int64_t>(size) <= static_cast<int64_t>(length) - position;
  }
  if (fits) return true;
  badChunkSize_ = true;
  stream->SetStatus(kStreamEndOfData);
  return false;
}

// Reads a size and that many bytes into a new handle, which the record then owns. A size of 0
// leaves the present blob alone.
int32_t VPrintRecord::ReadBlob(VStream* stream, VMemoryHandle* blob) {
  const int32_t size = stream->GetLong();
  if (stream->GetStatus() != 0) return stream->GetStatus();
  if (!ChunkSizeFits(stream, size)) return kStreamEndOfData;
  if (size == 0) return stream->GetStatus();
  const VMemoryHandle handle = gMemoryManager->NewHandle(static_cast<uint32_t>(size), 0);
  if (!handle) {
    // Without memory the blob is given up but its bytes are still passed over, so the next chunk
    // tag is read from the right place.
    stream->Skip(size);
    return stream->GetStatus();
  }
  int32_t length = size;
  stream->ReadBytes(gMemoryManager->LockHandle(handle), &length);
  gMemoryManager->UnlockHandle(handle);
  // The old blob goes only after the new bytes are read; if a chunk is repeated, the later one
  // stays.
  if (*blob) gMemoryManager->DisposeHandle(*blob);
  *blob = handle;
  return stream->GetStatus();
}

int32_t VPrintRecord::ReadChunk(VStream* stream, uint32_t tag, int32_t, int32_t) {
  if (!stream) return kPrintRecordNoStream;
  switch (tag) {
    case kUniversalTag: {
      // The fields have to be read in the order and widths WriteChunks puts them. The unprintable
      // edges are not part of the stream, so they keep the zeros from Clear.
      u_.paperCode = stream->GetShort();
      u_.landscape = static_cast<uint8_t>(stream->GetShort() & 0xFF);
      u_.paperWidth = stream->GetLong();
      u_.paperHeight = stream->GetLong();
      u_.marginLeft = stream->GetLong();
      u_.marginRight = stream->GetLong();
      u_.marginTop = stream->GetLong();
      u_.marginBottom = stream->GetLong();
      u_.scale = stream->GetShort();
      u_.horizontalResolution = stream->GetShort();
      u_.verticalResolution = stream->GetShort();
      // Every length is divided by the scale later on.
      if (u_.scale <= 0) u_.scale = kFullScale;
      // Taken after the scale is corrected, so the correction itself does not count as a change.
      KeepUniversalCopy();
      return stream->GetStatus();
    }
    case kMacTag:
      return ReadBlob(stream, &macBlob_);
    case kWindowsTag:
      return ReadBlob(stream, &windowsBlob_);
    case kOtherTag:
      return ReadBlob(stream, &otherBlob_);
    default:
      // Left for the stream's next reader.
      stream->Skip(-kTagLength);
      return kPrintRecordUnknownChunk;
  }
}

// Puts the universal chunk first, then a tag, size and bytes for each blob present. An absent blob
// leaves no trace in the stream.
int32_t VPrintRecord::WriteChunks(VStream* stream) {
  if (!stream) return kPrintRecordNoStream;
  stream->PutLong(static_cast<int32_t>(kUniversalTag));
  stream->PutShort(u_.paperCode);
  stream->PutShort(u_.landscape);
  stream->PutLong(u_.paperWidth);
  stream->PutLong(u_.paperHeight);
  stream->PutLong(u_.marginLeft);
  stream->PutLong(u_.marginRight);
  stream->PutLong(u_.marginTop);
  stream->PutLong(u_.marginBottom);
  stream->PutShort(u_.scale);
  stream->PutShort(u_.horizontalResolution);
  stream->PutShort(u_.verticalResolution);
  const int32_t status = stream->GetStatus();
  const struct {
    uint32_t tag;
    VMemoryHandle blob;
  } blobs[] = {{kMacTag, macBlob_}, {kWindowsTag, windowsBlob_}, {kOtherTag, otherBlob_}};
  for (const auto& chunk : blobs) {
    if (!chunk.blob) continue;
    const int32_t size = static_cast<int32_t>(gMemoryManager->GetHandleSize(chunk.blob));
    stream->PutLong(static_cast<int32_t>(chunk.tag));
    stream->PutLong(size);
    stream->PutBytes(gMemoryManager->LockHandle(chunk.blob), size);
    gMemoryManager->UnlockHandle(chunk.blob);
  }
  return status;
}

// --- Printer use ------------------------------------------------------------

bool VPrintRecord::BeginPrinterUse(bool interactive) {
  // A nested call just raises the count: the host is not asked again and `interactive` has no
  // effect.
  if (useDepth_ > 0) {
    ++useDepth_;
    return true;
  }
  VPrinterHost* host = GetPrinterHost();
  // Without a printer host the use is granted, with owner_ false.
  bool granted = true;
  if (host) {
    granted = host->BeginPrinterUse(interactive, &owner_);
  } else {
    owner_ = false;
  }
  useDepth_ = granted ? 1 : 0;
  return useDepth_ != 0;
}

// Call this once for each BeginPrinterUse that returned true, and not after a refusal. The host
// hears of it when the last use ends.
void VPrintRecord::EndPrinterUse() {
  if (useDepth_ == 1) {
    if (VPrinterHost* host = GetPrinterHost()) host->EndPrinterUse();
    useDepth_ = 0;
    return;
  }
  --useDepth_;
}

// --- The portable operations ------------------------------------------------

bool VPrintRecord::PageSetupDialog(uint32_t) { return false; }
// Shows no dialog and changes no setting.
bool VPrintRecord::PrintDialog(uint32_t) { return false; }

void VPrintRecord::GetDocName(VString& name) { name.Assign(docName_); }
void VPrintRecord::SetDocName(VString& name) { docName_.Assign(name); }

// Like the setters for the last page, copies and page limit, this clears platformCurrent_, the
// flag Read tests before it reports the record as portable.
void VPrintRecord::SetFromPage(int32_t page) {
  fromPage_ = page;
  platformCurrent_ = false;
}

void VPrintRecord::SetToPage(int32_t page) {
  toPage_ = page;
  platformCurrent_ = false;
}

void VPrintRecord::SetNumCopies(int32_t copies) {
  copies_ = copies;
  platformCurrent_ = false;
}

void VPrintRecord::SetMaxPage(int32_t page) {
  maxPage_ = page;
  platformCurrent_ = false;
}

// There is no printer port at this level, so there is no document to end and no page to move on
// to.
VGraphicsPort* VPrintRecord::OpenPrinterPort(VString*) { return nullptr; }
void VPrintRecord::EndDocument() {}
bool VPrintRecord::NextPage() { return false; }
void VPrintRecord::SetLandscape(bool) {}

// Restates the stored lengths so that their physical size stays the same. Going from 100 to 50
// doubles a width of 21000 to 42000, and 42000 at 50 percent is 21000 again.
void VPrintRecord::SetScale(int16_t scale) {
  // Every length is divided by the scale.
  if (scale <= 0 || scale == u_.scale) return;
  const double ratio = static_cast<double>(u_.scale) / scale;
  u_.scale = scale;
  for (int32_t* v : {&u_.paperWidth, &u_.paperHeight, &u_.unprintableLeft, &u_.unprintableRight,
                     &u_.unprintableTop, &u_.unprintableBottom, &u_.marginLeft, &u_.marginRight,
                     &u_.marginTop, &u_.marginBottom}) {
    *v = Scaled(*v, ratio);
  }
}

// Takes lengths as stored, at the current scale, and does not check them against the unprintable
// edges; ClampMargins does that at the next Synchronize.
void VPrintRecord::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  u_.marginLeft = left;
  u_.marginTop = top;
  u_.marginRight = right;
  u_.marginBottom = bottom;
}

void VPrintRecord::GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  if (left) *left = u_.marginLeft;
  if (top) *top = u_.marginTop;
  if (right) *right = u_.marginRight;
  if (bottom) *bottom = u_.marginBottom;
}

// Turns physical lengths into stored ones: at scale 50 a margin of 1000 is kept as 2000.
void VPrintRecord::SetPhysicalMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (u_.scale != kFullScale) {
    const double factor = static_cast<double>(kFullScale) / u_.scale;
    left = Scaled(left, factor);
    top = Scaled(top, factor);
    right = Scaled(right, factor);
    bottom = Scaled(bottom, factor);
  }
  SetMargins(left, top, right, bottom);
}

void VPrintRecord::GetPhysicalMargins(int32_t* left, int32_t* top, int32_t* right,
                                      int32_t* bottom) {
  // Both directions cut fractions off, so a round trip can lose a unit: at scale 75, 1000 is
  // stored as 1333 and comes back as 999. At full scale the values pass through untouched.
  const double factor = static_cast<double>(u_.scale) / kFullScale;
  const bool full = u_.scale == kFullScale;
  if (left) *left = full ? u_.marginLeft : Scaled(u_.marginLeft, factor);
  if (top) *top = full ? u_.marginTop : Scaled(u_.marginTop, factor);
  if (right) *right = full ? u_.marginRight : Scaled(u_.marginRight, factor);
  if (bottom) *bottom = full ? u_.marginBottom : Scaled(u_.marginBottom, factor);
}

void VPrintRecord::GetPaperSize(int32_t* width, int32_t* height) {
  if (width) *width = u_.paperWidth;
  if (height) *height = u_.paperHeight;
}

// Takes the unprintable edges off the paper, not the margins: 21000 with edges of 400 and 600
// leaves 20000.
void VPrintRecord::GetPrintableSize(int32_t* width, int32_t* height) {
  if (width) *width = u_.paperWidth - u_.unprintableLeft - u_.unprintableRight;
  if (height) *height = u_.paperHeight - u_.unprintableTop - u_.unprintableBottom;
}

void VPrintRecord::GetUnprintableMargins(int32_t* left, int32_t* top, int32_t* right,
                                         int32_t* bottom) {
  if (left) *left = u_.unprintableLeft;
  if (top) *top = u_.unprintableTop;
  if (right) *right = u_.unprintableRight;
  if (bottom) *bottom = u_.unprintableBottom;
}

namespace {

// v × scale / 100 in whole numbers, as the physical getters answer.
int32_t AtScale(int32_t value, int16_t scale) {
  if (scale == kFullScale) return value;
  // Multiplying in 64 bits keeps the product whole: 30000000 times 150 would not fit in 32. A
  // length of 42000 at scale 75 gives 31500.
  return static_cast<int32_t>(static_cast<int64_t>(value) * scale / kFullScale);
}

}  // namespace

void VPrintRecord::GetPhysicalPaperSize(int32_t* width, int32_t* height) {
  if (width) *width = AtScale(u_.paperWidth, u_.scale);
  if (height) *height = AtScale(u_.paperHeight, u_.scale);
}

void VPrintRecord::GetPhysicalPrintableSize(int32_t* width, int32_t* height) {
  int32_t w = 0;
  int32_t h = 0;
  // Subtracts before scaling, so the fraction is cut once. At scale 75, paper of 101 with edges of
  // 1 and 1 gives 74, while scaling each part first would give 75.
  GetPrintableSize(&w, &h);
  if (width) *width = AtScale(w, u_.scale);
  if (height) *height = AtScale(h, u_.scale);
}

void VPrintRecord::GetPhysicalUnprintableMargins(int32_t* left, int32_t* top, int32_t* right,
                                                 int32_t* bottom) {
  if (left) *left = AtScale(u_.unprintableLeft, u_.scale);
  if (top) *top = AtScale(u_.unprintableTop, u_.scale);
  if (right) *right = AtScale(u_.unprintableRight, u_.scale);
  if (bottom) *bottom = AtScale(u_.unprintableBottom, u_.scale);
}

void VPrintRecord::GetUniversal(VUniversalPrintRecord* record) {
  if (record) *record = u_;
}

void VPrintRecord::SetUniversal(const VUniversalPrintRecord& record) {
  // The current margins must be read before u_ is overwritten, as they act as a lower limit for
  // the new edges. With a margin of 1000 and a new edge of 400 the edge becomes 1000, and
  // Synchronize then raises a smaller new margin to it.
  const int32_t left = std::max(record.unprintableLeft, u_.marginLeft);
  const int32_t right = std::max(record.unprintableRight, u_.marginRight);
  const int32_t top = std::max(record.unprintableTop, u_.marginTop);
  const int32_t bottom = std::max(record.unprintableBottom, u_.marginBottom);
  u_ = record;
  u_.unprintableLeft = left;
  u_.unprintableRight = right;
  u_.unprintableTop = top;
  u_.unprintableBottom = bottom;
  Synchronize();
}

void VPrintRecord::ClampMargins() {
  u_.marginLeft = std::max(u_.marginLeft, u_.unprintableLeft);
  u_.marginRight = std::max(u_.marginRight, u_.unprintableRight);
  u_.marginTop = std::max(u_.marginTop, u_.unprintableTop);
  u_.marginBottom = std::max(u_.marginBottom, u_.unprintableBottom);
}

// Clamping comes first because SameAs compares margins too: a margin raised here is itself a
// change that drops the blobs. Without a valid copy there is nothing to compare and the blobs
// stay.
void VPrintRecord::Synchronize() {
  ClampMargins();
  if (copyValid_ && !copy_.SameAs(u_)) {
    // The stored platform records describe settings no longer in force.
    FreeBlobs();
    copyValid_ = false;
  }
}

void VPrintRecord::Reset() {
  // A code outside the paper table, in keeping with the zero paper size set below.
  u_.paperCode = -1;
  u_.landscape = 0;
  u_.paperWidth = u_.paperHeight = 0;
  u_.unprintableLeft = u_.unprintableRight = u_.unprintableTop = u_.unprintableBottom = 0;
  u_.marginLeft = u_.marginRight = u_.marginTop = u_.marginBottom = 0;
  u_.scale = kFullScale;
  u_.horizontalResolution = u_.verticalResolution = 0;
  fromPage_ = 1;
  toPage_ = kDefaultToPage;
  copies_ = 1;
  maxPage_ = kDefaultToPage;
  pageCount_ = currentPage_ = 0;
  // Has to run after the fields are reset, so that blobs read with other settings are dropped, and
  // before the default margins, which build on the unprintable edges.
  Synchronize();
  // The next whole 5 mm beyond what the printer cannot reach.
  u_.marginLeft = (u_.unprintableLeft + kDefaultMarginStep) / kDefaultMarginStep * kDefaultMarginStep;
  // An edge of 0 or 423 gives a margin of 500, but an edge of exactly 500 gives 1000, so the
  // margin is always beyond the edge.
  u_.marginRight =
      (u_.unprintableRight + kDefaultMarginStep) / kDefaultMarginStep * kDefaultMarginStep;
  u_.marginTop = (u_.unprintableTop + kDefaultMarginStep) / kDefaultMarginStep * kDefaultMarginStep;
  u_.marginBottom =
      (u_.unprintableBottom + kDefaultMarginStep) / kDefaultMarginStep * kDefaultMarginStep;
}

void VPrintRecord::PlatformChanged() { Synchronize(); }

// Empties the record ahead of a read. Unlike Reset it leaves the margins, page limit and page
// counters as they are, sets paper code 0 and does not synchronize.
void VPrintRecord::Clear() {
  FreeBlobs();
  u_.paperCode = 0;
  u_.landscape = 0;
  u_.paperWidth = u_.paperHeight = 0;
  u_.unprintableLeft = u_.unprintableRight = u_.unprintableTop = u_.unprintableBottom = 0;
  u_.scale = kFullScale;
  u_.horizontalResolution = u_.verticalResolution = 0;
  fromPage_ = 1;
  toPage_ = kDefaultToPage;
  copies_ = 1;
  copyValid_ = false;
}

// Records the settings the stored blobs belong to; Synchronize and Read compare against this copy.
void VPrintRecord::KeepUniversalCopy() {
  copy_ = u_;
  copyValid_ = true;
}

// True after ClampMargins; SetMargins can make it false until the next Synchronize.
bool VPrintRecord::MarginsArePrintable() const {
  return u_.marginLeft >= u_.unprintableLeft && u_.marginRight >= u_.unprintableRight &&
         u_.marginTop >= u_.unprintableTop && u_.marginBottom >= u_.unprintableBottom;
}

// Margins count in whole millimetres: 1040 and 1099 are the same, 1099 and 1100 are not.
// Unprintable edges and resolutions are ignored.
bool VPrintRecord::SamePage(const VUniversalPrintRecord& a, const VUniversalPrintRecord& b) {
  constexpr int32_t kMillimetre = 100;
  return a.paperCode == b.paperCode && a.landscape == b.landscape &&
         a.paperWidth == b.paperWidth && a.paperHeight == b.paperHeight &&
         a.marginLeft / kMillimetre == b.marginLeft / kMillimetre &&
         a.marginRight / kMillimetre == b.marginRight / kMillimetre &&
         a.marginTop / kMillimetre == b.marginTop / kMillimetre &&
         a.marginBottom / kMillimetre == b.marginBottom / kMillimetre && a.scale == b.scale;
}
