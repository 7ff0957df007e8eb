#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VString;

/// The binding of a plug-in area to the host table field that stores its
/// document: the field named after the area followed by "_". The base
/// accepts the data the host hands over when the area opens but knows no
/// tag, accepts no field kind and loads and saves nothing; an application
/// derives its own and makes it through the windows' and panes'
/// NewHostBinding hooks.
class VHostBinding : public VStreamable {
 public:
  VHostBinding() = default;
  ~VHostBinding() override = default;

  /// The area takes the document data the host hands over when it opens.
  virtual bool AcceptsStoredData() { return true; }
  /// The tag that stored data must start with.
  virtual uint32_t GetDataTag() { return 0; }
  /// The highest version accepted in stored data.
  virtual uint32_t GetDataVersion() { return 0; }
  /// A blob field (host kind 30) may hold the document.
  virtual bool AcceptsFieldKind30() { return false; }
  /// A picture field (host kind 3) may hold the document.
  virtual bool AcceptsFieldKind3() { return false; }
  virtual void LoadFromField() {}
  virtual void SaveToField() {}

  /// Table becomes the given one, field 0, accepted false. With a table
  /// above 0, an area that is not interprocess and a binding that accepts
  /// a field kind, the table's fields are searched from the last down for
  /// the area's name followed by "_"; the one found is accepted when its
  /// kind is one the binding accepts.
  void BindToHostField(int16_t table, VString& areaName, bool interprocess);
  /// The document the host hands over when the area opens is one for this
  /// binding: at least 8 bytes that start with the binding's tag and a
  /// version not above its own, the two read as stored or, failing that,
  /// byte-reversed. No data, or less than 8 bytes, is none.
  bool IsStoredDocument(const uint8_t* data, int32_t length);

  int16_t table = 0;
  int16_t field = 0;
  uint8_t accepted = 0;
};
