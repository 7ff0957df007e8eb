#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"

/// A list of fields whose values the host reads for a run of records of
/// the selection (host call 504). The request lives in a memory-manager
/// handle, in the machine's order: the first record at 0 and the record
/// count at 4 (both written by Send), the table at 8, the field count at 10,
/// then a {table, field} pair of 16-bit numbers per field from 12.
///
/// The host answers a handle of its own: a 16-bit count, then one 10-byte
/// host array per field in request order {16-bit kind, 32-bit last element,
/// element handle}; text arrays hold a handle per element, picture arrays
/// too. The results are the caller's, freed with FreeResults.
class VFieldListRequest : public VStreamable {
 public:
  static constexpr int32_t kSelector = 504;

  /// The request data.
  enum RequestField : int32_t {
    kFirstRecord = 0,
    kRecordCount = 4,
    kRequestTable = 8,
    kFieldCount = 10,
    kFirstPair = 12,
  };
  /// A pair of the request.
  enum PairField : int32_t { kPairTable = 0, kPairField = 2, kPairSize = 4 };
  /// The results: the count, then the arrays from 2.
  enum ResultField : int32_t {
    kResultCount = 0,
    kFirstResult = 2,
    kResultKind = 0,
    kResultLast = 2,
    kResultHandle = 6,
    kResultSize = 10,
  };

  explicit VFieldListRequest(int16_t table);
  ~VFieldListRequest() override;
  VFieldListRequest(const VFieldListRequest&) = delete;
  VFieldListRequest& operator=(const VFieldListRequest&) = delete;

  /// Frees the request and takes the table.
  void Reset(int16_t table);
  /// Appends the field; nothing is added when the request cannot grow.
  void AddField(int16_t table, int16_t field);
  int16_t GetTable() const { return table_; }
  /// The number of fields; 0 before the first.
  int16_t GetCount() const;
  /// The request's handle (0 before the first field).
  VMemoryHandle GetRequestHandle() const { return handle_; }

  /// Host call 504 for count records from the first: the results handle
  /// (the caller's), or 0 when the host fails or answers none.
  VMemoryHandle Send(int32_t firstRecord, int32_t recordCount);

  /// The kind and the host array record (12 bytes: kind byte, last element
  /// at 2, element handle at 6, current element 0 at 10) of the field at
  /// the 1-based index. Kind 0 and an empty record for an index outside
  /// the results and for results too short to hold them all.
  static void GetResult(VMemoryHandle results, int32_t index, int16_t* kind, uint8_t* array);
  /// Appends a column {kind, last element, element handle} to the results,
  /// making them (count 0) when results is 0; the handle then belongs to
  /// the results. The new count, or 0 when the results cannot grow (the
  /// handle is still the caller's).
  static int16_t AppendResult(VMemoryHandle& results, int16_t kind, int32_t last,
                              uint32_t handle);
  /// Frees the results: each text or picture array's element handles (as
  /// many as the element handle holds), each element handle, then the
  /// results handle. 0 is ignored.
  static void FreeResults(VMemoryHandle results);

 private:
  int16_t table_;
  VMemoryHandle handle_ = 0;
};
