#pragma once

#include <cstdint>

#include "foundation/arrays/VObjectArray.h"

class VResourceFile;
class VString;

/// An array of texts (kind 107): each element is a string of any character
/// set and storage that the array owns, or empty. An empty element reads as
/// an empty or zero value. Texts order by the collation, empty elements
/// first.
class VTextArray : public VObjectArray {
 public:
  explicit VTextArray(int32_t count = 0) : VObjectArray(count) {}
  VTextArray(const VTextArray&) = default;
  VTextArray& operator=(const VTextArray&) = default;

  /// The count, then per element its storage kind and the string's own
  /// form, or "NULL" for an empty element. Reading leaves an element empty
  /// for a code that names no storage kind; a stream that fails part-way
  /// (a string with a corrupt charset sets 200) leaves the array empty.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  bool IsData() override { return true; }
  VValueKind GetKind() override { return kTextArrayKind; }
  VValueKind ElementKind() override { return kTextKind; }

  // --- Ownership ---------------------------------------------------------
  /// The element's string itself, or null for an empty element or an
  /// invalid index.
  VString* ElementAt(int32_t index);
  /// The array takes the string: the former one is deleted; for an invalid
  /// index the string is deleted at once. No re-sort.
  void SetOwnedAt(VString* text, int32_t index);
  /// The element's string, now the caller's; the element becomes empty.
  VString* Detach(int32_t index);
  /// The append family's member for a string the array takes.
  int32_t AppendOwned(VString* text, bool alsoLinked);

  // --- Getters: the element's own, or a zero value when it is empty ----
  bool GetBoolean(int32_t index = -1) override;
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  VDateRecord& GetDate(VDateRecord& date, int32_t index = -1) override;
  /// The element's text; empty for an empty element.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// The destination's SetFromString with the element; its Clear when empty.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  void CopyTo(VValue& destination, int32_t index = -1) override;
  /// The element against the other's text; -1 for an empty element.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

  // --- Setters: an empty element gets a new string first ---------------
  /// Into the element when it has room, otherwise a clone of the text in
  /// its place; a sorted array is sorted afterwards.
  void SetFromString(VString& text, int32_t index = -1) override;
  /// The element's setter; an empty element becomes a new VUniStr31 (reals
  /// a VUniStr80). A sorted array re-sorts when the element was there.
  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetReal(double value, int32_t index = -1) override;
  /// The element's setter; an empty element becomes a new VUniStr80. No
  /// re-sort.
  void SetTime(int32_t seconds, int32_t index = -1) override;
  void SetDate(const VDateRecord& date, int32_t index = -1) override;
  /// The value's text into the element (a new VUniStr80 when empty).
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  /// The element's AssignFrom (a new VUniHandleString when empty).
  void AssignFrom(VValue& source, int32_t index = -1) override;

  // --- Order and search --------------------------------------------------
  int32_t CompareElements(const void* a, const void* b) override;
  /// The value's text, searched with Find.
  int32_t FindValue(VValue& value, int32_t from, bool forward, int32_t kind) override;
  /// The first element from position from, forward or backward, that the
  /// kind seeks, with the element compared case-blind against the text:
  /// 0 equal, 1 greater, 2 greater or equal, -1 empty or smaller, -2 empty,
  /// smaller or equal; any other kind takes the start element. -1 when
  /// none. A sorted array looking forward from 1 for an equal text bisects.
  int32_t Find(VString& text, int32_t from, bool forward, int32_t kind);
  /// Some element equal to the text, case-blind, in an ascending array; -1
  /// when none.
  int32_t BinarySearch(VString& text);

  // --- String lists (STR# resources) -------------------------------------
  /// Empties the array, then fills it with the list's strings.
  void LoadStringList(VResourceFile& container, int16_t listId);
  /// Appends the list's strings after the elements.
  void AppendStringList(VResourceFile& container, int16_t listId);
  /// Stores the elements as STR# listId of the container, replacing the one
  /// there: at most 32767 of them, each a Mac text of at most 255
  /// characters, an empty element as an empty text. When memory runs out
  /// nothing changes. The id stored under, -1 on failure.
  int16_t SaveAsStringList(VResourceFile& container, int16_t listId, VString* name);

 protected:
  int64_t MinimumStreamBytes(int32_t count) override;

 private:
  /// A new string the element is set through, stored first.
  template <typename Fresh, typename Set>
  void SetThroughElement(int32_t index, Set set, bool resorts, bool storeFirst);
};
