#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"

class VGraphicsPort;
class VStream;
class VString;

/// The portable settings of a print record, as callers exchange them: an
/// image of explicit fields whose order is the contract. The byte after the
/// landscape flag is padding and takes no part in comparisons.
struct VUniversalPrintRecord {
  int16_t paperCode = 0;
  uint8_t landscape = 0;
  uint8_t unused = 0;
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  int32_t unprintableLeft = 0;
  int32_t unprintableRight = 0;
  int32_t unprintableTop = 0;
  int32_t unprintableBottom = 0;
  int32_t marginLeft = 0;
  int32_t marginRight = 0;
  int32_t marginTop = 0;
  int32_t marginBottom = 0;
  int16_t scale = 100;
  int16_t horizontalResolution = 0;
  int16_t verticalResolution = 0;

  /// Every field but the padding.
  bool SameAs(const VUniversalPrintRecord& other) const;
};

static_assert(offsetof(VUniversalPrintRecord, paperCode) == 0);
static_assert(offsetof(VUniversalPrintRecord, landscape) == 2);
static_assert(offsetof(VUniversalPrintRecord, paperWidth) == 4);
static_assert(offsetof(VUniversalPrintRecord, paperHeight) == 8);
static_assert(offsetof(VUniversalPrintRecord, unprintableLeft) == 12);
static_assert(offsetof(VUniversalPrintRecord, marginLeft) == 28);
static_assert(offsetof(VUniversalPrintRecord, scale) == 44);
static_assert(offsetof(VUniversalPrintRecord, horizontalResolution) == 46);
static_assert(offsetof(VUniversalPrintRecord, verticalResolution) == 48);

/// Results of reading a print record beyond the stream's own statuses.
enum VPrintRecordResult : int32_t {
  kPrintRecordApplied = 0,       // a platform chunk was applied
  kPrintRecordNoStream = -3,
  kPrintRecordUnknownChunk = 220,  // inside the reader only
  kPrintRecordPortable = 300,    // nothing applied from a platform record
  kPrintRecordNotARecord = 301,
  kPrintRecordChanged = 302,     // what was stored differs from what is in force
};

/// Paper sizes of the Windows paper codes, in 0.01 mm; 0 × 0 for a code
/// without a size.
void PaperSizeFromCode(int32_t code, int32_t* width, int32_t* height);
/// The code of the paper whose size matches, else the nearest.
int16_t PaperCodeFromSize(int32_t width, int32_t height);

/// The settings of one printing job in a form that does not depend on the
/// platform, streamed as the 'XPRI' record that documents embed. Lengths
/// are 0.01 mm at the record's scale: a page printed at 50 % has twice the
/// paper's size. The platform's own records ride along as opaque blobs.
class VPrintRecord : public VStreamable {
 public:
  static constexpr uint32_t kRecordTag = 0x58505249;    // 'XPRI'
  static constexpr uint32_t kReversedTag = 0x49525058;  // 'IRPX'
  static constexpr uint32_t kUniversalTag = 0x55505249;  // 'UPRI'
  static constexpr uint32_t kMacTag = 0x4D505249;        // 'MPRI'
  static constexpr uint32_t kWindowsTag = 0x57505249;    // 'WPRI'
  static constexpr uint32_t kOtherTag = 0x43505249;      // 'CPRI'
  static constexpr int32_t kVersion = 3;

  VPrintRecord();
  /// Reads a record from the stream; the result is not kept.
  explicit VPrintRecord(VStream* stream);
  VPrintRecord(const VPrintRecord&) = delete;
  VPrintRecord& operator=(const VPrintRecord&) = delete;
  ~VPrintRecord() override;

  int32_t ReadFrom(VStream& stream, int32_t tag) override { return Read(&stream, tag); }
  int32_t WriteTo(VStream& stream, int32_t tag) override { return Write(&stream, tag); }
  /// Reads an 'XPRI' record: 0, −3, 300, 301, 302 or the stream's status.
  virtual int32_t Read(VStream* stream, int32_t flag);
  virtual int32_t Write(VStream* stream, int32_t flag);

  /// The dialogs; none here.
  virtual bool PageSetupDialog(uint32_t ownerWindow);
  virtual bool PrintDialog(uint32_t ownerWindow);
  /// Periods of printer use nest; only the outermost pair reaches the host.
  virtual bool BeginPrinterUse(bool interactive);
  virtual void EndPrinterUse();

  virtual void GetDocName(VString& name);
  virtual void SetDocName(VString& name);
  virtual void SetFromPage(int32_t page);
  virtual void SetToPage(int32_t page);
  virtual void SetNumCopies(int32_t copies);
  virtual void SetMaxPage(int32_t page);
  int32_t GetFromPage() const { return fromPage_; }
  int32_t GetToPage() const { return toPage_; }
  int32_t GetNumCopies() const { return copies_; }
  int32_t GetMaxPage() const { return maxPage_; }

  /// The port a document prints through; none here.
  virtual VGraphicsPort* OpenPrinterPort(VString* docName);
  virtual void EndDocument();
  virtual bool NextPage();

  virtual int16_t GetPaperCode() { return u_.paperCode; }
  virtual bool IsLandscape() { return u_.landscape != 0; }
  virtual void SetLandscape(bool landscape);
  virtual int16_t GetScale() { return u_.scale; }
  /// Rescales every length by old ÷ new; a scale of 0 or less is ignored.
  virtual void SetScale(int16_t scale);
  virtual void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  /// Margins on the physical paper, converted to and from the record's scale.
  virtual void SetPhysicalMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void GetPhysicalMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  virtual void GetPaperSize(int32_t* width, int32_t* height);
  virtual void GetPrintableSize(int32_t* width, int32_t* height);
  virtual void GetUnprintableMargins(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom);
  virtual void GetPhysicalPaperSize(int32_t* width, int32_t* height);
  virtual void GetPhysicalPrintableSize(int32_t* width, int32_t* height);
  virtual void GetPhysicalUnprintableMargins(int32_t* left, int32_t* top, int32_t* right,
                                             int32_t* bottom);
  virtual void GetUniversal(VUniversalPrintRecord* record);
  /// Takes the settings in, keeping per side the larger of the incoming
  /// unprintable margin and the present margin, and synchronises.
  virtual void SetUniversal(const VUniversalPrintRecord& record);
  virtual void ClampMargins();

  virtual int32_t ReadChunk(VStream* stream, uint32_t tag, int32_t version, int32_t flag);
  /// The status as it stood right after 'UPRI'.
  virtual int32_t WriteChunks(VStream* stream);
  virtual void Synchronize();
  virtual void Reset();
  virtual void PlatformChanged();
  /// Frees the blobs and clears the portable fields; the margins stay.
  virtual void Clear();
  virtual void KeepUniversalCopy();

  /// Whether no margin lies inside its unprintable margin.
  bool MarginsArePrintable() const;
  /// Whether two records ask for the same page: paper, orientation, size,
  /// margins in whole millimetres and scale.
  static bool SamePage(const VUniversalPrintRecord& a, const VUniversalPrintRecord& b);

  bool IsPlatformCurrent() const { return platformCurrent_; }
  bool IsPrinting() const { return printing_; }
  bool IsUniversalCopyValid() const { return copyValid_; }
  int32_t GetUseDepth() const { return useDepth_; }
  int32_t GetPageCount() const { return pageCount_; }
  int32_t GetCurrentPage() const { return currentPage_; }
  int16_t GetHorizontalResolution() const { return u_.horizontalResolution; }
  int16_t GetVerticalResolution() const { return u_.verticalResolution; }
  /// The blobs of the last 'MPRI', 'WPRI' and 'CPRI' chunks; the record's.
  VMemoryHandle GetMacBlob() const { return macBlob_; }
  VMemoryHandle GetWindowsBlob() const { return windowsBlob_; }
  VMemoryHandle GetOtherBlob() const { return otherBlob_; }
  /// Takes the handle (0 drops the blob).
  void SetMacBlob(VMemoryHandle blob);

 protected:
  /// The bytes a chunk may still take: false, with the stream stopped at
  /// 200, when a declared size is negative or more than the stream holds.
  bool ChunkSizeFits(VStream* stream, int32_t size);
  void FreeBlobs();
  /// v × factor, truncated towards zero.
  static int32_t Scaled(int32_t value, double factor);

  VUniversalPrintRecord u_;
  VUniversalPrintRecord copy_;
  int32_t fromPage_ = 1;
  int32_t toPage_ = 9999;
  int32_t maxPage_ = 9999;
  int32_t copies_ = 1;
  int32_t pageCount_ = 0;
  int32_t currentPage_ = 0;
  VUniStr255 docName_;
  VMemoryHandle macBlob_ = 0;
  VMemoryHandle windowsBlob_ = 0;
  VMemoryHandle otherBlob_ = 0;
  int32_t useDepth_ = 0;
  bool platformCurrent_ = false;
  bool printing_ = false;
  bool owner_ = false;
  bool copyValid_ = false;
  // Set by a chunk whose size cannot fit; keeps the read's 200 from
  // counting as the record's end.
  bool badChunkSize_ = false;

 private:
  void ClearFields();
  int32_t ReadBlob(VStream* stream, VMemoryHandle* blob);
};
