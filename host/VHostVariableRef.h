#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"
#include "platform/tbport/ToolboxTypes.h"

class VString;

/// A reference to a host variable, table or field (kind 13), held in the
/// host's own resolved form: a 36-byte record and the 16-bit element index
/// that follows it in the host's answer. Resolved once by name (selector
/// -513), so later reads and writes need no lookup. It holds no value of its
/// own: not data, and it compares with nothing.
///
/// Of the record only byte 0 (non-zero for a variable), the field at 2 and
/// the table at 4 mean anything here; the other bytes are the host's, kept
/// and handed back as they came.
class VHostVariableRef : public VSingleValue {
 public:
  static constexpr int32_t kRecordSize = 36;
  /// The handle form: the record, then the element index.
  static constexpr int32_t kHandleSize = 38;

  /// What GetReferenceKind answers.
  enum ReferenceKind : int32_t {
    kNoReference = 0,
    kVariableReference = 1,
    kTableReference = 2,
    kFieldReference = 3,
  };

  /// Record and index zero.
  VHostVariableRef();
  VHostVariableRef(const VHostVariableRef& other);
  VHostVariableRef& operator=(const VHostVariableRef& other);
  /// Resolved at once (Resolve).
  VHostVariableRef(VString& name, int32_t index, int32_t scope);
  /// The same with the name as a count byte and Mac characters, of which
  /// the first 31 are taken.
  VHostVariableRef(const uint8_t* name, int32_t index, int32_t scope);
  /// A table, or a field of it, without asking the host.
  explicit VHostVariableRef(int16_t table);
  VHostVariableRef(int16_t table, int16_t field);

  /// Selector -513 with the reference text: the lozenge first for an
  /// interprocess variable (scope 2), the name, and "{index}" for an index
  /// of 0 or more, at most 80 characters. A name the host does not know,
  /// or an answer too short to hold a reference, leaves the reference
  /// cleared.
  void Resolve(VString& name, int32_t index, int32_t scope);
  /// The 38 bytes become zero.
  void Clear() override;
  /// A new porting-layer handle (the caller's) of the 38-byte form; 0 when
  /// none can be had.
  ToolboxHandle ToHandle() const;

  /// 1 for a variable, 3 for a field, 2 for a table, 0 for nothing.
  virtual int32_t GetReferenceKind() const;

  const uint8_t* Record() const { return record_; }
  int16_t GetElementIndex() const { return index_; }
  int16_t GetTable() const;
  int16_t GetField() const;

  VValue* Clone() override;
  bool IsData() override { return false; }
  VValueKind GetKind() override { return kHostVariableRefKind; }
  /// -1000 whatever the other holds.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

 private:
  uint8_t record_[kRecordSize];
  int16_t index_ = 0;
};
