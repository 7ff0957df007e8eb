#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "testing/host/BlockView.h"
#include "testing/host/HostValueCodec.h"

namespace standin {

class StandInHost;

/// The host's fields, as the stand-in plays them so far: each field of a
/// table, by number, has a kind and the current record's value. Text,
/// picture and blob data live in a porting-layer handle the host keeps:
/// -17 lends it (valid until the next write), -18 takes over the one it is
/// given when it answers no error, freeing the former one.
///
/// Answers -12 (the kind at 272), -17 (read) and -18 (write). Lengths at
/// 392: -1 stands for the whole handle, and a length past the handle's end
/// for as much as the handle holds; a length above 32767 goes out as -1.
class TableModel {
 public:
  enum Selector : int32_t {
    kFieldInfo = -12,
    kReadField = -17,
    kWriteField = -18,
  };

  explicit TableModel(StandInHost& host) : host_(host) {}
  /// Frees the field data handles.
  ~TableModel();
  TableModel(const TableModel&) = delete;
  TableModel& operator=(const TableModel&) = delete;

  /// A field of the kind (0 string, 1 real, 2 text, 3 picture, 4 date, 6
  /// boolean, 8 and 9 integers, 11 time, 24 string, 30 blob), empty.
  void AddField(int16_t table, int16_t field, HostKind kind);
  /// The field's value (its kind's part of it); text, picture and blob data
  /// go into a new handle of the host's.
  void SetField(int16_t table, int16_t field, const HostValue& value);
  /// The field's value as stored, copied out: text in text, pictures and
  /// blobs in bytes. Undefined for an unknown field.
  HostValue Field(int16_t table, int16_t field) const;
  /// The handle holding a text, picture or blob field's data; 0 for none.
  uint32_t FieldHandle(int16_t table, int16_t field) const;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

 private:
  struct FieldData {
    HostKind kind = HostKind::kUndefined;
    HostValue value;      // every kind but text, picture and blob
    uint32_t handle = 0;  // text, picture and blob
    int32_t length = 0;   // bytes of the handle that are the value
  };
  using Key = std::pair<int16_t, int16_t>;

  FieldData* Find(BlockView block);
  /// Replaces the data handle, freeing the former one.
  static void TakeHandle(FieldData& field, uint32_t handle, int32_t length);

  void Read(BlockView block, const FieldData& field) const;
  void Write(BlockView block, FieldData& field);

  StandInHost& host_;
  std::map<Key, FieldData> fields_;
};

}  // namespace standin
