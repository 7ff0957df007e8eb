/*
 * Keeps an array of owned strings, some of which may be empty slots, and reads, sets, orders,
 * searches and streams them. The getters pass the question on to the element's string and answer
 * zero or empty for a null one. Most setters run through SetThroughElement, which changes the
 * string that is there or creates one; SetFromString instead replaces a string that is too small.
 * Sorting and searching treat a null element as smaller than every text. In the stream a storage
 * code before each string tells ReadFrom which class to create.
 */
#include "foundation/arrays/VTextArray.h"

#include <cstring>

#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

namespace {

// An empty element in the stream form.
constexpr int32_t kEmptyElementCode = 0x4E554C4C;  // 'NULL'
// Each element's code takes 4 bytes of the stream.
constexpr int64_t kCodeBytes = 4;
// A string that does not take its text answers this; it skips the
// characters, except after a corrupt charset, where it stops behind its
// length and charset words with no telling how far the characters run.
constexpr int32_t kTextNotTaken = 100;
constexpr int32_t kTextHeaderBytes = 8;

// Whether the element's string left the stream out of step.
bool StoppedInsideText(int32_t answer, int32_t start, VStream& stream) {
  // Both tests are needed. A text that is merely too long gives the same answer, but its
  // characters have been skipped and the next element can still be read; only a stop exactly 8
  // bytes in means the position is lost.
  return answer == kTextNotTaken && stream.GetPosition() - start == kTextHeaderBytes;
}

enum TextFindKind : int32_t {
  kTextEqual = 0,
  kTextGreater = 1,
  kTextGreaterOrEqual = 2,
  kTextEmptyOrSmaller = -1,
  kTextEmptySmallerOrEqual = -2,
};

// The cast is unchecked, so nothing but strings may ever be put into the array.
VString* AsText(VValue* object) { return static_cast<VString*>(object); }

/// A string refuses a length past its capacity, so asking for the length
/// tells whether the text fits; what the probe leaves is overwritten next.
bool HasRoomFor(VString& element, int32_t length) { return element.SetLength(length); }

/// A string's text is the string itself; any other value renders its text.
void PutTextOf(VValue& value, VString& into) {
  // Assigning string to string copies the text directly, without a detour through GetText and a
  // format.
  if (auto* text = dynamic_cast<VString*>(&value)) {
    into.Assign(*text);
    return;
  }
  value.GetText(into, nullptr, -1);
}

/// Whether the element meets the kind's test; comparisons that failed meet
/// none that needs an order.
bool Meets(VString* element, VString& text, int32_t kind) {
  // An empty element gets order 0 only as a filler: ordered is false for it, so it never counts as
  // equal. An order outside -1 to 1 is a comparison that failed.
  const int32_t order = element ? element->Compare(text, false) : 0;
  const bool ordered = element && order >= -1 && order <= 1;
  switch (kind) {
    case kTextEqual: return ordered && order == 0;
    case kTextGreater: return ordered && order == 1;
    case kTextGreaterOrEqual: return ordered && order >= 0;
    case kTextEmptyOrSmaller: return !element || (ordered && order == -1);
    case kTextEmptySmallerOrEqual: return !element || (ordered && order <= 0);
    default: return true;
  }
}

}  // namespace

VValue* VTextArray::Clone() { return new VTextArray(*this); }

// --- Ownership ---------------------------------------------------------------

VString* VTextArray::ElementAt(int32_t index) { return AsText(ObjectAt(index)); }
void VTextArray::SetOwnedAt(VString* text, int32_t index) { PutObject(text, index); }
VString* VTextArray::Detach(int32_t index) { return AsText(TakeObject(index)); }

int32_t VTextArray::AppendOwned(VString* text, bool alsoLinked) {
  return AppendObject(text, alsoLinked);
}

// --- Getters -----------------------------------------------------------------

bool VTextArray::GetBoolean(int32_t index) {
  VString* element = ElementAt(index);
  return element && element->GetBoolean(-1);
}

int16_t VTextArray::GetShort(int32_t index) {
  VString* element = ElementAt(index);
  return element ? element->GetShort(-1) : 0;
}

int32_t VTextArray::GetLong(int32_t index) {
  VString* element = ElementAt(index);
  return element ? element->GetLong(-1) : 0;
}

int32_t VTextArray::GetTime(int32_t index) {
  VString* element = ElementAt(index);
  return element ? element->GetTime(-1) : 0;
}

double VTextArray::GetReal(int32_t index) {
  VString* element = ElementAt(index);
  return element ? element->GetReal(-1) : 0.0;
}

VDateRecord& VTextArray::GetDate(VDateRecord& date, int32_t index) {
  VString* element = ElementAt(index);
  if (!element) {
    // The caller's record is zeroed, so a date left in it from before cannot pass for the
    // element's.
    date = VDateRecord{};
    return date;
  }
  return element->GetDate(date, -1);
}

void VTextArray::GetText(VString& text, VValue* format, int32_t index) {
  VString* element = ElementAt(index);
  if (!element) {
    text.Clear();
    return;
  }
  // The format works on the caller's copy, which leaves the element's own text as it was.
  text.Assign(*element);
  ApplyTextFormatValue(text, format);
}

void VTextArray::ConvertTo(VValue& destination, int32_t index) {
  VString* element = ElementAt(index);
  if (!element) {
    destination.Clear();
    return;
  }
  destination.SetFromString(*element, -1);
}

void VTextArray::CopyTo(VValue& destination, int32_t index) { ConvertTo(destination, index); }

int32_t VTextArray::Compare(VValue& other, bool exact, int32_t index) {
  VString* element = ElementAt(index);
  // The -1 agrees with the sort order, in which empty elements come before every text.
  return element ? element->Compare(other, exact, -1) : -1;
}

// --- Setters -----------------------------------------------------------------

void VTextArray::SetFromString(VString& text, int32_t index) {
  // An invalid index ends here, before a clone is made or the array is told of a change.
  if (!ResolveIndex(index)) return;
  VString* element = ElementAt(index);
  // An element given its own text keeps it: assigning would empty it first.
  if (element != &text) {
    // The probe may already have altered the element's length, which does no harm because the next
    // step either assigns the text or replaces the string. Forty characters do not fit a
    // VUniStr31, so a clone of the source, in the source's class, takes its place.
    if (element && HasRoomFor(*element, text.GetLength())) {
      element->Assign(text);
    } else {
      PutObject(text.Clone(), index);
    }
  }
  ElementChanged(true);
}

// Runs a setter on the element's string. A string that is present keeps its class, and
// ElementChanged is then told whether to re-sort. For an empty element a Fresh string is created
// and set, either before or after it is stored, and ElementChanged is not called on that path, so
// a new string stays at its index even in a sorted array.
template <typename Fresh, typename Set>
void VTextArray::SetThroughElement(int32_t index, Set set, bool resorts, bool storeFirst) {
  if (!ResolveIndex(index)) return;
  if (VString* element = ElementAt(index)) {
    set(*element);
    ElementChanged(resorts);
    return;
  }
  auto* fresh = new Fresh();
  if (storeFirst) {
    // The array owns the string from here on. Using fresh afterwards relies on the index having
    // been resolved above, since PutObject deletes a string it gets for an invalid index.
    PutObject(fresh, index);
    set(*fresh);
    return;
  }
  set(*fresh);
  PutObject(fresh, index);
}

void VTextArray::SetBoolean(bool value, int32_t index) {
  SetThroughElement<VUniStr31>(index, [&](VString& text) { text.SetBoolean(value, -1); }, true,
                               false);
}

void VTextArray::SetShort(int16_t value, int32_t index) {
  SetThroughElement<VUniStr31>(index, [&](VString& text) { text.SetShort(value, -1); }, true,
                               false);
}

void VTextArray::SetLong(int32_t value, int32_t index) {
  SetThroughElement<VUniStr31>(index, [&](VString& text) { text.SetLong(value, -1); }, true,
                               false);
}

void VTextArray::SetReal(double value, int32_t index) {
  SetThroughElement<VUniStr80>(index, [&](VString& text) { text.SetReal(value, -1); }, true,
                               false);
}

void VTextArray::SetTime(int32_t seconds, int32_t index) {
  SetThroughElement<VUniStr80>(index, [&](VString& text) { text.SetTime(seconds, -1); }, false,
                               true);
}

void VTextArray::SetDate(const VDateRecord& date, int32_t index) {
  SetThroughElement<VUniStr80>(index, [&](VString& text) { text.SetDate(date, -1); }, false,
                               true);
}

void VTextArray::AssignFromValue(VValue& source, int32_t index) {
  SetThroughElement<VUniStr80>(index, [&](VString& text) { PutTextOf(source, text); }, false,
                               true);
}

void VTextArray::AssignFrom(VValue& source, int32_t index) {
  SetThroughElement<VUniHandleString>(
      index, [&](VString& text) { text.AssignFrom(source, -1); }, false, true);
}

// --- Order and search --------------------------------------------------------

int32_t VTextArray::CompareElements(const void* a, const void* b) {
  VString* first = nullptr;
  VString* second = nullptr;
  // The arguments point at slots that hold string pointers, not at the strings, so the pointers
  // are copied out first.
  std::memcpy(&first, a, sizeof(first));
  std::memcpy(&second, b, sizeof(second));
  // Two empty elements are equal, and a single empty one is the smaller.
  if (!first || !second) return first == second ? 0 : (first ? 1 : -1);
  // Without an encoding there is no collation to ask, and all texts count as equal.
  if (!gTextEncoding) return 0;
  const int32_t order = gTextEncoding->CompareStrings(first, second, 0);
  // A comparison that failed leaves the two unordered.
  return order >= -1 && order <= 1 ? order : 0;
}

int32_t VTextArray::FindValue(VValue& value, int32_t from, bool forward, int32_t kind) {
  if (auto* text = dynamic_cast<VString*>(&value)) return Find(*text, from, forward, kind);
  // Any other value is searched by its text, rendered into a local string: a long 0 is looked up
  // as a text, not as a number.
  VUniStr255 text;
  value.GetText(text, nullptr, -1);
  return Find(text, from, forward, kind);
}

int32_t VTextArray::Find(VString& text, int32_t from, bool forward, int32_t kind) {
  if (from < 1 || from > count_) return -1;
  // Bisection may land on any of several equal elements: among three equal ones it answers 2,
  // where the scan below would answer 1. The other kinds, starts and directions depend on position
  // and are scanned.
  if (CanBisect() && from == 1 && forward && kind == kTextEqual) return BinarySearch(text);
  LockedStorage storage(*this);
  if (!storage) return -1;
  const int32_t step = forward ? 1 : -1;
  // Both bounds are checked on each pass because the step may run either way.
  for (int32_t i = from; i >= 1 && i <= count_; i += step) {
    if (Meets(AsText(Slot(storage, i)), text, kind)) return i;
  }
  return -1;
}

int32_t VTextArray::BinarySearch(VString& text) {
  if (count_ == 0) return -1;
  LockedStorage storage(*this);
  if (!storage) return -1;
  int32_t lo = 0;
  int32_t hi = count_ - 1;
  // lo and hi are zero-based, while slots and answers count from 1. Searching "FIG" in empty,
  // apple, fig, kiwi, pear gives mid 2, which is slot 3 and the match.
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    VString* element = AsText(Slot(storage, mid + 1));
    // Empty elements sort first.
    const int32_t order = element ? text.Compare(*element, false) : 1;
    if (order == 0) return mid + 1;
    if (order == -1) {
      hi = mid - 1;
    } else if (order == 1) {
      lo = mid + 1;
    } else {
      // A failed comparison does not say which half to keep, so the search gives up.
      return -1;
    }
  }
  return -1;
}

// --- String lists ------------------------------------------------------------

void VTextArray::LoadStringList(VResourceFile& container, int16_t listId) {
  container.GetStringList(listId, *this);
}

void VTextArray::AppendStringList(VResourceFile& container, int16_t listId) {
  container.AppendStringList(listId, *this);
}

int16_t VTextArray::SaveAsStringList(VResourceFile& container, int16_t listId, VString* name) {
  return container.WriteStringList(*this, listId, name, kStringListResource);
}

// --- Stream ------------------------------------------------------------------

int64_t VTextArray::MinimumStreamBytes(int32_t count) { return count * kCodeBytes; }

int32_t VTextArray::WriteTo(VStream& stream, int32_t tag) {
  if (WriteEnvelope(stream, tag) != kStreamOK || count_ == 0) return stream.GetStatus();
  LockedStorage storage(*this);
  if (!storage) {
    // A failed lock goes into the stream's status, so that a caller does not take the count
    // already written for a complete array.
    stream.SetStatus(kStreamCannotLock);
    return stream.GetStatus();
  }
  for (int32_t i = 1; i <= count_ && stream.GetStatus() == kStreamOK; ++i) {
    VString* element = AsText(Slot(storage, i));
    if (!element) {
      stream.PutLong(kEmptyElementCode);
      continue;
    }
    stream.PutLong(element->GetStorageKind());
    // Tag 0 leaves out the string's own kind; the storage code just written already says what to
    // create.
    element->WriteTo(stream, 0);
  }
  return stream.GetStatus();
}

int32_t VTextArray::ReadFrom(VStream& stream, int32_t) {
  int32_t count = 0;
  // ReadCount can refuse a count that the rest of the stream cannot hold, at 4 bytes an element at
  // least. The old elements are then still in place.
  const int32_t answer = ReadCount(stream, &count);
  if (answer != kStreamOK) return answer;
  for (int32_t i = 1; i <= count && stream.GetStatus() == kStreamOK; ++i) {
    const int32_t code = stream.GetLong();
    if (stream.GetStatus() != kStreamOK) break;
    VString* text = NewStringOfStorageKind(code);
    // A null is stored too, which clears out whatever the slot held before. A real string belongs
    // to the array before its text is read, so a failed read does not leak it.
    PutObject(text, i);
    if (!text) continue;
    const int32_t start = stream.GetPosition();
    // The lost position is turned into a stream error, which ends the loop; otherwise characters
    // of this text would be read as the next storage code.
    if (StoppedInsideText(text->ReadFrom(stream, 0), start, stream)) stream.SetStatus(kStreamEndOfData);
  }
  // Half an array would pass for a whole one: none of it is kept.
  if (stream.GetStatus() != kStreamOK) SetCount(0, false);
  // The elements now stand in stream order, so an order established earlier no longer holds.
  ForgetOrder();
  return stream.GetStatus();
}
