/*
 * Holds the objects of a plug-in's forms as plain data and answers host calls about them. Answer
 * sorts calls by selector: registration, enabling and form-level calls have their own methods,
 * while object calls are resolved by reference and name and offered to AnswerValue, AnswerArray
 * and AnswerState in turn. Open copies a definition from forms_ into instances_ and merges what
 * pending_ gathered under the reference beforehand. Handles in an answered value record are kept
 * until that object is asked again or its form closes.
 */
#include "testing/host/FormObjectModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// Fields of an object call beyond those StandInHost names.
enum ObjectField : int32_t {
  kFirstShortField = 0,
  kSecondShortField = 2,
  kFirstFlagField = 8,
  kSecondFlagField = 9,
  kHandleField = 266,
  kRealField = 288,
  kDateField = 298,
};

// The 553 block: the count at 400; each item's direction at 6, name length
// at 8 and name from 9.
enum SortField : int32_t {
  kSortCountField = 400,
  kSortDirectionField = 6,
  kSortNameLengthField = 8,
  kSortNameField = 9,
};
// Any other direction value sorts ascending.
constexpr uint8_t kSortDescending = 5;

// The longest name an item can hold before the next item begins.
constexpr int32_t kSortNameMax = FormObjectModel::kSortItemSize - kSortNameField;

// The date's three numbers at 298.
constexpr int32_t kDateDayOffset = 0;
constexpr int32_t kDateMonthOffset = 2;
constexpr int32_t kDateYearOffset = 4;

// A rectangle record: top, left, bottom, right.
enum RectField : int32_t { kRectTop = 0, kRectLeft = 2, kRectBottom = 4, kRectRight = 6 };

constexpr int32_t kTextMax = 255;

// The bound kinds of -252 and -253.
enum BoundKind : int32_t { kRealBound = 1, kDateBound = 4, kNoValueBound = 5 };

constexpr char kPrefixMark = '@';

// The zero-terminated name at 310, never past the block's end.
std::string NameAt310(BlockView block) {
  const uint8_t* at = block.Bytes() + kSecondTextOffset;
  size_t length = 0;
  // The bound is tested before the byte is read, so a name without a closing zero ends with the
  // block's last byte.
  while (kSecondTextOffset + static_cast<int32_t>(length) < kBlockSize && at[length] != 0)
    ++length;
  return std::string(reinterpret_cast<const char*>(at), length);
}

// Reads three 16-bit numbers: the day at 298, the month at 300 and the year at 302.
HostDate DateAt298(BlockView block) {
  return HostDate{block.I16(kDateField + kDateDayOffset), block.I16(kDateField + kDateMonthOffset),
                  block.I16(kDateField + kDateYearOffset)};
}

// Indexes count from 1, and writing past the end grows the array. Setting element 3 of a
// one-element array leaves element 2 at its default value. An index below 1 is dropped without an
// error.
template <typename T>
void SetElement(std::vector<T>& elements, int32_t index, T value) {
  if (index < 1) return;
  if (static_cast<size_t>(index) > elements.size()) elements.resize(static_cast<size_t>(index));
  elements[static_cast<size_t>(index) - 1] = std::move(value);
}

// An index outside the array reads as the type's default, an empty text or zero, rather than as an
// error.
template <typename T>
T GetElement(const std::vector<T>& elements, int32_t index) {
  if (index < 1 || static_cast<size_t>(index) > elements.size()) return T{};
  return elements[static_cast<size_t>(index) - 1];
}

// The range is cut at the array's end: index 4 with count 10 on five elements removes elements 4
// and 5. An index or count below 1 removes nothing.
template <typename T>
void EraseElements(std::vector<T>& elements, int32_t index, int32_t count) {
  if (index < 1 || count < 1 || static_cast<size_t>(index) > elements.size()) return;
  const size_t first = static_cast<size_t>(index) - 1;
  const size_t last = std::min(elements.size(), first + static_cast<size_t>(count));
  elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(first),
                 elements.begin() + static_cast<std::ptrdiff_t>(last));
}

// Each entry of order is the old position of the element that belongs there: order 2, 0, 1 turns
// a, b, c into c, a, b. An array whose length differs from the order is left as it is.
template <typename T>
void Permute(std::vector<T>& elements, const std::vector<size_t>& order) {
  if (elements.size() != order.size()) return;
  std::vector<T> sorted;
  sorted.reserve(order.size());
  for (size_t from : order) sorted.push_back(elements[from]);
  elements = std::move(sorted);
}

// The object's kind decides which field is sent, whatever the other fields hold. An area, or a
// picture object without a picture, answers as undefined.
HostValue ValueOf(const FormObject& object) {
  switch (object.kind) {
    case FormObjectKind::kNumber:
      return HostValue::Long(object.value);
    case FormObjectKind::kReal:
      return HostValue::Real(object.real);
    case FormObjectKind::kDate:
      return HostValue::Date(object.date.day, object.date.month, object.date.year);
    case FormObjectKind::kText:
      return HostValue::String(object.text);
    case FormObjectKind::kLongText:
      return HostValue::Text(object.longText);
    case FormObjectKind::kTextArray:
      return HostValue::Texts(object.texts);
    case FormObjectKind::kLongArray:
      return HostValue::Longs(object.longs);
    case FormObjectKind::kRealArray:
      return HostValue::Reals(object.reals);
    case FormObjectKind::kLongTextArray:
      return HostValue::Texts(object.longTexts);
    case FormObjectKind::kPicture:
      return object.hasPicture ? HostValue::Picture(object.picture) : HostValue::Undefined();
    case FormObjectKind::kArea:
      break;
  }
  return HostValue::Undefined();
}

FormObject Make(std::string name, FormObjectKind kind) {
  FormObject object;
  object.name = std::move(name);
  object.kind = kind;
  return object;
}

}  // namespace

FormRect ReadFormRect(const uint8_t* record) {
  return FormRect{ReadShort(record + kRectTop), ReadShort(record + kRectLeft),
                  ReadShort(record + kRectBottom), ReadShort(record + kRectRight)};
}

void WriteFormRect(uint8_t* record, const FormRect& rect) {
  WriteShort(record + kRectTop, rect.top);
  WriteShort(record + kRectLeft, rect.left);
  WriteShort(record + kRectBottom, rect.bottom);
  WriteShort(record + kRectRight, rect.right);
}

// --- Objects ----------------------------------------------------------------

int32_t FormObject::ArraySize() const {
  switch (kind) {
    case FormObjectKind::kTextArray:
      return static_cast<int32_t>(texts.size());
    case FormObjectKind::kLongArray:
      return static_cast<int32_t>(longs.size());
    case FormObjectKind::kRealArray:
      return static_cast<int32_t>(reals.size());
    case FormObjectKind::kLongTextArray:
      return static_cast<int32_t>(longTexts.size());
    case FormObjectKind::kPicture:
      // Picture elements are kept by index and may have gaps, so the size is the highest index in
      // use: elements 1 and 7 give 7.
      return pictureElements.empty() ? 0 : pictureElements.rbegin()->first;
    default:
      return 0;
  }
}

FormObject FormObject::Number(std::string name, int32_t value) {
  FormObject object = Make(std::move(name), FormObjectKind::kNumber);
  object.value = value;
  return object;
}
FormObject FormObject::Real(std::string name, double real) {
  FormObject object = Make(std::move(name), FormObjectKind::kReal);
  object.real = real;
  return object;
}
FormObject FormObject::Date(std::string name, HostDate date) {
  FormObject object = Make(std::move(name), FormObjectKind::kDate);
  object.date = date;
  return object;
}
FormObject FormObject::Text(std::string name, std::string text) {
  FormObject object = Make(std::move(name), FormObjectKind::kText);
  object.text = std::move(text);
  return object;
}
FormObject FormObject::LongText(std::string name, std::string text) {
  FormObject object = Make(std::move(name), FormObjectKind::kLongText);
  object.longText = std::move(text);
  // Set even for an empty text, so that a read answers with an empty handle instead of handle 0.
  object.hasLongText = true;
  return object;
}
FormObject FormObject::TextArray(std::string name, std::vector<std::string> texts) {
  FormObject object = Make(std::move(name), FormObjectKind::kTextArray);
  object.texts = std::move(texts);
  return object;
}
FormObject FormObject::LongArray(std::string name, std::vector<int32_t> longs) {
  FormObject object = Make(std::move(name), FormObjectKind::kLongArray);
  object.longs = std::move(longs);
  return object;
}
FormObject FormObject::RealArray(std::string name, std::vector<double> reals) {
  FormObject object = Make(std::move(name), FormObjectKind::kRealArray);
  object.reals = std::move(reals);
  return object;
}
FormObject FormObject::LongTextArray(std::string name, std::vector<std::string> texts) {
  FormObject object = Make(std::move(name), FormObjectKind::kLongTextArray);
  object.longTexts = std::move(texts);
  return object;
}
FormObject FormObject::Picture(std::string name) {
  return Make(std::move(name), FormObjectKind::kPicture);
}
FormObject FormObject::Area(std::string name) { return Make(std::move(name), FormObjectKind::kArea); }

// The pointer leads into the objects vector, so it holds just until an object is added to the
// form.
FormObject* FormInstance::Find(const std::string& name) {
  for (FormObject& object : objects) {
    if (object.name == name) return &object;
  }
  return nullptr;
}

// A missing name fails the test but still yields a usable reference, to a number object added on
// the spot. That addition may move the vector, which ends earlier pointers and references to the
// form's objects.
FormObject& FormInstance::Object(const std::string& name) {
  if (FormObject* object = Find(name)) return *object;
  ADD_FAILURE() << "form \"" << formName << "\" has no object \"" << name << "\"";
  objects.push_back(FormObject::Number(name));
  return objects.back();
}

// --- Forms and instances ----------------------------------------------------

FormObjectModel::~FormObjectModel() {
  // Value records answered earlier may still hold handles, which belong to this model and have to
  // go with it.
  for (auto& [reference, instance] : instances_) ReleaseHeld(instance);
}

// A second definition of the same name replaces the first. Forms already open keep the objects
// they were opened with, because Open copies them.
void FormObjectModel::Define(FormDefinition form) {
  const std::string name = form.name;
  forms_[name] = std::move(form);
}

void FormObjectModel::Define(const std::string& name, std::vector<FormObject> objects) {
  FormDefinition form;
  form.name = name;
  form.objects = std::move(objects);
  Define(std::move(form));
}

void FormObjectModel::DefinePicturesForms() {
  // A form defined without objects can still be opened and asked for its rectangle; a value call
  // that names an object in it fails.
  Define("TaloPictures", {});
  Define("LumoPictures", {});
}

void FormObjectModel::DefineClipBoardForms() {
  Define("TaloClipBoard", {});
  Define("LumoClipBoard", {});
}

void FormObjectModel::DefineConvertDocForm() {
  Define("TaloConvertDoc",
         {FormObject::Text("txtWarning"), FormObject::Number("chkDisplayNextTime"),
          FormObject::Number("bOK"), FormObject::Number("bCancel")});
}

void FormObjectModel::DefineDirtyDocumentForms() {
  for (const char* name : {"TaloDirtyDocument", "LumoDirtyDocument"})
    Define(name, {FormObject::LongText("vPrompt"), FormObject::Number("b1"),
                  FormObject::Number("b2"), FormObject::Number("bOK")});
}

void FormObjectModel::DefineChooseTableForms() {
  for (const char* name : {"TaloChooseTable", "LumoChooseTable"})
    Define(name, {FormObject::TextArray("ListTables"), FormObject::Number("bOK"),
                  FormObject::Number("bCancel")});
}

bool FormObjectModel::IsDefined(const std::string& name) const { return forms_.count(name) != 0; }

// An unknown form name returns false before anything is changed. Otherwise the instance is built
// completely first and stored last, replacing whatever was open under the reference.
bool FormObjectModel::Open(int32_t reference, const std::string& formName, FormRect rect,
                           int32_t earlierReference) {
  const auto form = forms_.find(formName);
  if (form == forms_.end()) return false;
  FormInstance instance;
  instance.reference = reference;
  instance.formName = formName;
  instance.rect = rect;
  // A copy, so that values set in one open form reach neither the definition nor a later opening.
  instance.objects = form->second.objects;
  // Names registered before the form opened stay registered.
  auto pending = pending_.find(earlierReference ? earlierReference : reference);
  // A dialog may have used another reference before the form opened. With earlierReference 7 and
  // reference 9, what was gathered under 7 moves into the form opened as 9.
  if (pending != pending_.end()) {
    instance.registered = std::move(pending->second.registered);
    instance.registrations = std::move(pending->second.registrations);
    instance.withdrawn = std::move(pending->second.withdrawn);
    // Values given before the form opened are the objects' as it opens.
    for (const FormObject& preset : pending->second.objects) {
      FormObject* object = instance.Find(preset.name);
      if (!object) {
        ADD_FAILURE() << "form \"" << formName << "\" has no object \"" << preset.name
                      << "\" for the value given before it opened";
        // Skips just this preset, so the remaining ones are still applied.
        continue;
      }
      // The copying below goes by kind, so a preset of another kind would fill a field that the
      // object does not use.
      if (object->kind != preset.kind) {
        ADD_FAILURE() << "form \"" << formName << "\"'s object \"" << preset.name
                      << "\" is not of the kind given before it opened";
        continue;
      }
      // The four kinds handled here are those that Answer can create for a form that has not
      // opened yet.
      if (preset.kind == FormObjectKind::kText) object->text = preset.text;
      if (preset.kind == FormObjectKind::kLongText) {
        object->longText = preset.longText;
        object->hasLongText = preset.hasLongText;
      }
      if (preset.kind == FormObjectKind::kNumber) object->value = preset.value;
      if (preset.kind == FormObjectKind::kTextArray) {
        object->texts = preset.texts;
        // For a list, the number is the selected element and travels with its texts.
        object->value = preset.value;
      }
    }
    // The entry is used up, so a later opening under the same reference does not receive these
    // presets again. It is erased after the loop because the loop reads from it.
    pending_.erase(pending);
  }
  // Remembered beyond the closing of the form: Answer gathers presets just for references that
  // have not opened, so a value call arriving after the form closed fails instead of being stored.
  opened_.insert(reference);
  if (earlierReference) opened_.insert(earlierReference);
  // Releases a form still open under this reference and drops its leftover presets. It has to run
  // before the new instance is stored, or it would remove that one.
  Close(reference);
  instances_[reference] = std::move(instance);
  return true;
}

// Also forgets presets gathered for a form that did not get to open. A reference that is not known
// is ignored.
void FormObjectModel::Close(int32_t reference) {
  pending_.erase(reference);
  auto instance = instances_.find(reference);
  if (instance == instances_.end()) return;
  ReleaseHeld(instance->second);
  instances_.erase(instance);
}

FormInstance* FormObjectModel::Find(int32_t reference) {
  auto instance = instances_.find(reference);
  return instance == instances_.end() ? nullptr : &instance->second;
}

FormInstance& FormObjectModel::Instance(int32_t reference) {
  if (FormInstance* instance = Find(reference)) return *instance;
  ADD_FAILURE() << "no form is open under reference " << reference;
  // The caller needs a reference to something, so it gets the pending entry, which is created if
  // there is none. Whatever is put there would be merged by a later Open under the same reference.
  return pending_[reference];
}

// Changes the value directly, without a block, so callCount and lastArrival do not show it. The
// result is false when the form is not open or lacks the object.
bool FormObjectModel::SetNumber(int32_t reference, const std::string& name, int32_t value) {
  FormInstance* instance = Find(reference);
  FormObject* object = instance ? instance->Find(name) : nullptr;
  if (!object) return false;
  object->value = value;
  return true;
}

bool FormObjectModel::SetText(int32_t reference, const std::string& name,
                              const std::string& text) {
  FormInstance* instance = Find(reference);
  FormObject* object = instance ? instance->Find(name) : nullptr;
  if (!object) return false;
  object->text = text;
  return true;
}

bool FormObjectModel::HasObject(int32_t reference, const std::string& name) {
  FormInstance* instance = Find(reference);
  return instance && instance->Find(name);
}

// The records are cleared once released, so their handles cannot be released a second time.
void FormObjectModel::ReleaseHeld(FormInstance& instance) {
  for (auto& [name, record] : instance.heldRecords) ReleaseRecord(record.data());
  instance.heldRecords.clear();
}

// The error code goes into the block whether or not the host is strict; a strict host also fails
// the test. The dump is made first and so shows the block without that error code.
void FormObjectModel::Fail(int32_t selector, BlockView block, const std::string& why) {
  if (host_.IsStrict()) ADD_FAILURE() << why << "\n" << DumpBlock(selector, block.Bytes());
  block.SetI16(kErrorOffset, kHostFailed);
}

// --- Answers ----------------------------------------------------------------

FormInstance* FormObjectModel::Follow(int32_t reference) {
  if (FormInstance* instance = Find(reference)) return instance;
  const FormRunModel::Instance* run = host_.FormRuns().FindInstance(reference);
  if (!run || !IsDefined(run->name)) return nullptr;
  Open(reference, run->name, run->rect);
  return Find(reference);
}

// Returns true when the call was dealt with here, even if it failed, and false when the run model
// still has to see it.
bool FormObjectModel::Answer(int32_t selector, BlockView block) {
  switch (selector) {
    case kCloseForm:
    case kCancelOpen:
    case kCloseModeless:
      // The run model closes the form; its objects go with it.
      Close(block.I32(kFirstLongOffset));
      return false;
    case kRegister:
    case kWithdraw:
      AnswerRegistration(selector, block);
      return true;
    case kHandleValue:
    case kFormCall215:
    case kFormCall216:
    case kFormCall394:
    case kFormCall395:
    case kFormCall396:
    case kFormCall409:
    case kSortArrays:
      AnswerFormCall(selector, block);
      return true;
    case kEnable:
    case kVisible:
      AnswerPattern(selector, block);
      return true;
    default:
      break;
  }
  // Selectors outside the list go back to the caller before the name is read or an instance is
  // looked up.
  if (!IsObjectSelector(selector)) return false;
  FormInstance* instance = Follow(block.I32(kFirstLongOffset));
  const std::string name = NameAt310(block);
  // -222 for a form this model does not hold is left to the run model; an
  // empty name asks for the form's own rectangle, as -201 placed it.
  if (selector == kGetRect && !instance) return false;
  if (selector == kGetRect && instance && name.empty()) {
    WriteRect(selector, block, instance->rect);
    return true;
  }
  const int32_t reference = block.I32(kFirstLongOffset);
  // These five calls can fill an object before its form opens; other object calls need an open
  // form.
  const bool presets = selector == kSetText || selector == kSetNumber ||
                       selector == kSetLongText || selector == kClearArray ||
                       selector == kSetTextElement;
  // The reference must have been handed out by the run model and must not have opened yet.
  // Otherwise the call counts as one for a form that is not open and fails below.
  if (!instance && presets && host_.FormRuns().HandedOut(reference) &&
      opened_.count(reference) == 0) {
    // A dialog fills its objects before the form opens, as the host's
    // form variables allow; a list's number is its selected element.
    const bool list = selector == kClearArray || selector == kSetTextElement;
    FormInstance& pending = pending_[reference];
    FormObject* preset = pending.Find(name);
    if (!preset) {
      // Since there is no object to consult yet, the kind follows from the call. Open later checks
      // it against the form's definition.
      pending.objects.push_back(list                       ? FormObject::TextArray(name)
                                : selector == kSetText     ? FormObject::Text(name)
                                : selector == kSetLongText ? FormObject::LongText(name)
                                                           : FormObject::Number(name));
      preset = &pending.objects.back();
    }
    // A list whose selected element was set first was taken for a number. The first clear or
    // element call makes it a list and keeps the value as its selection, so either order of calls
    // ends the same.
    if (list && preset->kind == FormObjectKind::kNumber) preset->kind = FormObjectKind::kTextArray;
    if (selector == kSetText) preset->text = block.Text(kTextOffset);
    if (selector == kSetLongText) {
      const uint32_t handle = block.U32(kHandleField);
      // Handle 0 means no long text at all, which differs from a handle that holds no bytes.
      preset->hasLongText = handle != 0;
      preset->longText = handle ? HandleText(handle) : std::string();
    }
    if (selector == kSetNumber) preset->value = block.I32(kFifthLongOffset);
    if (selector == kClearArray) preset->texts.clear();
    if (selector == kSetTextElement)
      SetElement(preset->texts, block.I32(kSecondLongOffset), block.Text(kTextOffset));
    return true;
  }
  if (!instance) {
    Fail(selector, block, "an object call for a form that is not open");
    return true;
  }
  FormObject* object = instance->Find(name);
  if (!object) {
    Fail(selector, block, "form \"" + instance->formName + "\" has no object \"" + name + "\"");
    return true;
  }
  // Counted before the answer is worked out, so calls that fail further on are included.
  ++object->callCount[selector];
  // Copied before an answer overwrites any field, so a test sees the block as the plug-in sent it.
  object->lastArrival[selector].assign(block.Bytes(), block.Bytes() + kBlockSize);
  // The first two return true for selectors they know. AnswerState takes whatever is left, so it
  // returns nothing.
  if (AnswerValue(selector, block, *instance, *object)) return true;
  if (AnswerArray(selector, block, *object)) return true;
  AnswerState(selector, block, *object);
  return true;
}

// This list is the gate to AnswerValue, AnswerArray and AnswerState. A selector handled there but
// absent here would not reach them, since Answer returns false first.
bool FormObjectModel::IsObjectSelector(int32_t selector) {
  switch (selector) {
    case kGetObjectValue: case kGetNumber: case kSetNumber: case kGetReal: case kSetReal:
    case kGetText: case kSetText: case kSetPicture: case kGetRealElement: case kGetTextElement:
    case kGetLongElement: case kGetRect: case kItemsFromResource: case kObjectCall224:
    case kObjectCall225: case kClearArray: case kSetTextElement: case kSetDate:
    case kGetSelectedField: case kClearLongArray: case kSetLongElement: case kObjectCall241:
    case kArraySize: case kDeleteElements: case kObjectCall244: case kObjectCall245:
    case kSetPictureElement: case kObjectCall247: case kEnterable: case kLowerBound:
    case kUpperBound: case kSetState: case kSetSelectedField: case kSetLongText:
    case kGetLongText: case kClearRealArray: case kSetRealElement: case kObjectCall329:
    case kObjectCall330: case kClearLongTextArray: case kSetLongTextElement:
    case kGetLongTextElement: case kObjectCall337: case kSetLongFromValue:
    case kGetLongIntoValue: case kObjectCall340: case kObjectCall341: case kSetRect:
    case kObjectCall398: case kObjectCall399: case kObjectCall406: case kObjectCall416:
    case kObjectCall428: case kFindText: case kObjectCall517: case kGetProperty:
    case kSetProperty:
      return true;
    default:
      return false;
  }
}

// Single values, texts, long texts, pictures and -205.
bool FormObjectModel::AnswerValue(int32_t selector, BlockView block, FormInstance& instance,
                                  FormObject& object) {
  switch (selector) {
    case kGetObjectValue: {
      // Field 266 carries a token here, not a handle. It must be live and name a value record, or
      // there is no place to write the answer.
      auto* record = static_cast<uint8_t*>(
          Tokens().Resolve(block.U32(kHandleField), TokenKind::kHostValueRecord));
      if (!record) {
        Fail(selector, block, "-205 without a live value record token at 266");
        return true;
      }
      // The handles of the record answered last for the object are the
      // host's until now.
      auto held = instance.heldRecords.find(object.name);
      if (held != instance.heldRecords.end()) {
        ReleaseRecord(held->second.data());
        instance.heldRecords.erase(held);
      }
      EncodeRecord(ValueOf(object), record);
      // The copy keeps the handle values within reach, so they can be released later without going
      // back to the plug-in's record.
      instance.heldRecords[object.name].assign(record, record + kValueRecordSize);
      return true;
    }
    case kGetNumber:
    case kGetLongIntoValue:
      block.SetI32(kFifthLongOffset, object.value);
      return true;
    case kSetNumber:
    case kSetLongFromValue:
      object.value = block.I32(kFifthLongOffset);
      return true;
    case kGetReal:
      WriteReal(block.Bytes() + kRealField, object.real);
      return true;
    case kSetReal:
      object.real = ReadReal(block.Bytes() + kRealField);
      return true;
    case kSetDate:
      object.date = DateAt298(block);
      return true;
    case kGetText:
      // A text longer than kTextMax is cut in the answer, while the object keeps it whole.
      block.SetText(kTextOffset, object.text, kTextMax);
      return true;
    case kSetText:
      object.text = block.Text(kTextOffset);
      return true;
    case kSetLongText: {
      const uint32_t handle = block.U32(kHandleField);
      object.hasLongText = handle != 0;
      object.longText = handle ? HandleText(handle) : std::string();
      return true;
    }
    case kGetLongText:
      // Each call makes a new handle and this model keeps no note of it, unlike the handles in
      // value records. Handle 0 tells the plug-in that no long text was set, whereas an empty one
      // still gets a handle.
      block.SetU32(kHandleField, object.hasLongText
                                     ? NewHandleWith(object.longText.data(), object.longText.size())
                                     : 0);
      return true;
    case kSetPicture: {
      const uint32_t handle = block.U32(kHandleField);
      object.hasPicture = handle != 0;
      // The bytes are copied, so the object does not depend on the plug-in's handle after the
      // call.
      object.picture = handle ? HandleBytes(handle) : std::vector<uint8_t>();
      return true;
    }
    case kSetPictureElement:
      object.pictureElements[block.I32(kSecondLongOffset)] = HandleBytes(block.U32(kHandleField));
      return true;
    default:
      return false;
  }
}

// The four array kinds, element by element.
bool FormObjectModel::AnswerArray(int32_t selector, BlockView block, FormObject& object) {
  const int32_t index = block.I32(kSecondLongOffset);
  switch (selector) {
    case kClearArray:
      object.texts.clear();
      return true;
    case kSetTextElement:
      SetElement(object.texts, index, block.Text(kTextOffset));
      return true;
    case kGetTextElement:
      block.SetText(kTextOffset, GetElement(object.texts, index), kTextMax);
      return true;
    case kClearLongArray:
      object.longs.clear();
      return true;
    case kSetLongElement:
      SetElement(object.longs, index, block.I32(kThirdLongOffset));
      return true;
    case kGetLongElement:
      block.SetI32(kThirdLongOffset, GetElement(object.longs, index));
      return true;
    case kClearRealArray:
      object.reals.clear();
      return true;
    case kSetRealElement:
      SetElement(object.reals, index, ReadReal(block.Bytes() + kRealField));
      return true;
    case kGetRealElement:
      WriteReal(block.Bytes() + kRealField, GetElement(object.reals, index));
      return true;
    case kClearLongTextArray:
      object.longTexts.clear();
      return true;
    case kSetLongTextElement:
      SetElement(object.longTexts, index, HandleText(block.U32(kHandleField)));
      return true;
    case kGetLongTextElement: {
      // The plug-in lends an empty handle; the host fills it.
      const uint32_t handle = block.U32(kHandleField);
      if (handle == 0) {
        Fail(selector, block, "-333 without a handle at 266");
        return true;
      }
      // An index outside the array gives an empty text, which shrinks the lent handle to size
      // zero.
      FillHandle(handle, GetElement(object.longTexts, index));
      return true;
    }
    case kArraySize:
      // The size goes back in the field that other array calls use for the index.
      block.SetI32(kSecondLongOffset, object.ArraySize());
      return true;
    case kFindText: {
      const std::string text = block.Text(kTextOffset);
      const auto& texts =
          object.kind == FormObjectKind::kLongTextArray ? object.longTexts : object.texts;
      int32_t found = 0;
      // The field at 276 carries the starting index in and the result out; a start below 1 means
      // the first element. Searching a, b, a for "a" from 2 gives 3, and 0 means not found.
      for (int32_t at = std::max(index, 1); at <= static_cast<int32_t>(texts.size()); ++at) {
        if (texts[static_cast<size_t>(at) - 1] == text) {
          found = at;
          break;
        }
      }
      block.SetI32(kSecondLongOffset, found);
      return true;
    }
    case kDeleteElements: {
      const int32_t count = block.I32(kThirdLongOffset);
      // The selector does not say which kind is meant, so the range is removed from each of the
      // four arrays. Those without elements are not affected.
      EraseElements(object.texts, index, count);
      EraseElements(object.longs, index, count);
      EraseElements(object.reals, index, count);
      EraseElements(object.longTexts, index, count);
      return true;
    }
    default:
      return false;
  }
}

// State, geometry, bounds, the selected field and the calls whose meaning
// is the host's own (only recorded).
void FormObjectModel::AnswerState(int32_t selector, BlockView block, FormObject& object) {
  switch (selector) {
    case kEnterable:
      object.enterable = block.U8(kFirstFlagField) != 0;
      return;
    case kSetState:
      object.state = block.I32(kSecondLongOffset);
      return;
    case kGetRect:
      WriteRect(selector, block, object.rect);
      return;
    case kSetRect: {
      const auto* rect = static_cast<const uint8_t*>(
          Tokens().Resolve(block.U32(kSecondLongOffset), TokenKind::kHostRect));
      if (!rect) {
        Fail(selector, block, "-393 without a live rectangle token at 276");
        return;
      }
      object.rect = ReadFormRect(rect);
      return;
    }
    case kLowerBound:
    case kUpperBound: {
      FormObjectBound& bound = selector == kLowerBound ? object.lower : object.upper;
      // Cleared first, so that a real or a date from an earlier bound does not survive a change of
      // kind.
      bound = FormObjectBound{};
      bound.kind = block.I32(kSecondLongOffset);
      if (bound.kind == kRealBound) bound.real = ReadReal(block.Bytes() + kRealField);
      if (bound.kind == kDateBound) bound.date = DateAt298(block);
      return;
    }
    case kGetSelectedField:
      block.SetI16(kFirstShortField, object.selected.table);
      block.SetI16(kSecondShortField, object.selected.field);
      // The value uses the field at 266, which carries a handle or a token in other calls; here it
      // is a plain number.
      block.SetI32(kHandleField, object.selected.value);
      return;
    case kSetSelectedField:
      object.selected = FormSelectedField{block.I16(kFirstShortField),
                                          block.I16(kSecondShortField), block.I32(kHandleField),
                                          block.I32(kFourthLongOffset)};
      return;
    case kGetProperty:
      block.SetI32(kSecondLongOffset, object.property);
      return;
    case kSetProperty:
      object.property = block.I32(kSecondLongOffset);
      return;
    case kObjectCall329:
      object.format = block.Text(kTextOffset);
      return;
    case kObjectCall398:
    case kObjectCall399:
    case kObjectCall517: {
      // A test can store an answer for the selector in the object; without one the plug-in reads
      // 0.
      const auto answer = object.answers.find(selector);
      block.SetI32(kSecondLongOffset, answer == object.answers.end() ? 0 : answer->second);
      return;
    }
    default:
      // -223, -224, -225, -241, -244, -245, -247, -330, -337, -340, -341,
      // -406, -416, -428: the arrival is all there is.
      return;
  }
}

// Serves both an object's rectangle and the form's own. The plug-in owns the record and passes a
// token for it at 276, so the numbers are written there and not into the block.
void FormObjectModel::WriteRect(int32_t selector, BlockView block, const FormRect& rect) {
  auto* record = static_cast<uint8_t*>(
      Tokens().Resolve(block.U32(kSecondLongOffset), TokenKind::kHostRect));
  if (!record) {
    Fail(selector, block, "-222 without a live rectangle token at 276");
    return;
  }
  WriteFormRect(record, rect);
}

// Enabling and visibility: "name@" names every object starting with name.
void FormObjectModel::AnswerPattern(int32_t selector, BlockView block) {
  FormInstance* instance = Follow(block.I32(kFirstLongOffset));
  if (!instance) {
    Fail(selector, block, "an object call for a form that is not open");
    return;
  }
  const std::string name = NameAt310(block);
  const bool prefix = !name.empty() && name.back() == kPrefixMark;
  // For "btn@" the stem is "btn". A lone "@" leaves an empty stem, which matches every object of
  // the form.
  const std::string stem = prefix ? name.substr(0, name.size() - 1) : name;
  // The two calls carry their flag differently: enabling as a byte at 8, visibility as a 32-bit
  // number at 276.
  const bool flag = selector == kEnable ? block.U8(kFirstFlagField) != 0
                                        : block.I32(kSecondLongOffset) != 0;
  int32_t matched = 0;
  for (FormObject& object : instance->objects) {
    const bool match = prefix ? object.name.compare(0, stem.size(), stem) == 0 : object.name == name;
    if (!match) continue;
    ++matched;
    ++object.callCount[selector];
    object.lastArrival[selector].assign(block.Bytes(), block.Bytes() + kBlockSize);
    (selector == kEnable ? object.enabled : object.visible) = flag;
  }
  // A prefix may match nothing, but an exact name has to exist.
  if (matched == 0 && !prefix) {
    Fail(selector, block, "form \"" + instance->formName + "\" has no object \"" + name + "\"");
  }
}

// -235 and -236: names are kept per form reference, open or not, because a
// dialog may register before its form opens.
void FormObjectModel::AnswerRegistration(int32_t selector, BlockView block) {
  const int32_t reference = block.I32(kFirstLongOffset);
  FormInstance* instance = Follow(reference);
  // Without an open form the entry in pending_ is used, and created if needed; Open moves its
  // names into the instance later.
  FormInstance& owner = instance ? *instance : pending_[reference];
  const std::string name = NameAt310(block);
  if (selector == kRegister) {
    // Registering a name again replaces its details, while the list of names keeps it once, at its
    // first place.
    owner.registrations[name] = FormRegistration{
        block.I16(kFirstShortField), block.I32(kSecondLongOffset), block.U8(kFirstFlagField),
        block.I16(kSecondShortField), block.U8(kSecondFlagField), block.I32(kThirdLongOffset),
        block.I32(kFourthLongOffset)};
    if (std::find(owner.registered.begin(), owner.registered.end(), name) ==
        owner.registered.end()) {
      owner.registered.push_back(name);
    }
    return;
  }
  // Just the first kWithdrawMatch characters count, on both sides. If several registered names
  // share them, the one registered first is withdrawn.
  const std::string key = name.substr(0, kWithdrawMatch);
  const auto found = std::find_if(owner.registered.begin(), owner.registered.end(),
                                  [&](const std::string& registered) {
                                    return registered.substr(0, kWithdrawMatch) == key;
                                  });
  if (found == owner.registered.end()) {
    Fail(selector, block, "-236 withdraws \"" + name + "\", which was never registered");
    return;
  }
  // The name is noted and its details are erased before the list entry goes, because both steps
  // read it through found, which the last erase makes invalid.
  owner.withdrawn.push_back(*found);
  owner.registrations.erase(*found);
  owner.registered.erase(found);
}

// An open form is preferred to names still pending. Null means that neither exists, and the lookup
// itself creates no entry.
const FormInstance* FormObjectModel::Registrations(int32_t reference) const {
  auto instance = instances_.find(reference);
  if (instance != instances_.end()) return &instance->second;
  auto pending = pending_.find(reference);
  return pending == pending_.end() ? nullptr : &pending->second;
}

// -515, the form-level calls and 553.
void FormObjectModel::AnswerFormCall(int32_t selector, BlockView block) {
  FormInstance* instance = Follow(block.I32(kFirstLongOffset));
  if (!instance) {
    Fail(selector, block, "a form call for a form that is not open");
    return;
  }
  switch (selector) {
    case kHandleValue:
      // The plug-in gets a new handle with a copy of the bytes, or 0 when the form has no such
      // value.
      block.SetU32(kHandleField,
                   instance->hasHandleValue
                       ? NewHandleWith(instance->handleValue.data(), instance->handleValue.size())
                       : 0);
      return;
    case kFormCall215:
      // Gives back the number that the last 216 call stored for this form.
      block.SetI32(kSecondLongOffset, instance->value216);
      return;
    case kFormCall216:
      instance->value216 = block.I32(kSecondLongOffset);
      return;
    case kFormCall394:
      instance->flag394 = block.I32(kSecondLongOffset);
      return;
    case kFormCall395:
      instance->flag395 = block.I32(kSecondLongOffset);
      return;
    case kFormCall396:
      // Overwrites the form reference, which arrived in this same field. The instance was looked
      // up beforehand, so nothing here reads the reference again.
      block.SetI32(kFirstLongOffset, instance->answer396[0]);
      block.SetI32(kSecondLongOffset, instance->answer396[1]);
      block.SetI32(kThirdLongOffset, instance->answer396[2]);
      block.SetI32(kFourthLongOffset, instance->answer396[3]);
      return;
    case kFormCall409:
      instance->call409a = block.I32(kSecondLongOffset);
      instance->call409b = block.I32(kThirdLongOffset);
      return;
    case kSortArrays:
      SortArrays(*instance, block.Bytes());
      return;
    default:
      return;
  }
}

// The first named array orders the others; arrays of another length keep
// their order.
void FormObjectModel::SortArrays(FormInstance& instance, const uint8_t* bytes) {
  // A negative count becomes 0 and one above kSortMaxItems is cut, so the loop stays within the
  // items.
  const int32_t count = std::clamp<int32_t>(ReadShort(bytes + kSortCountField), 0, kSortMaxItems);
  FormInstance::Sort sort;
  for (int32_t item = 0; item < count; ++item) {
    const uint8_t* at = bytes + kSortItemsOffset + item * kSortItemSize;
    // A length byte larger than the name's room is cut, so that a name does not run into the next
    // item.
    const int32_t length = std::min<int32_t>(at[kSortNameLengthField], kSortNameMax);
    sort.names.emplace_back(reinterpret_cast<const char*>(at + kSortNameField),
                            static_cast<size_t>(length));
    // The first item's direction applies to the whole sort; those of later items are ignored.
    if (item == 0) sort.ascending = at[kSortDirectionField] != kSortDescending;
  }
  // Recorded before the key is looked up, so a test can see the request even when nothing gets
  // sorted.
  instance.sorts.push_back(sort);
  if (sort.names.empty()) return;
  FormObject* key = instance.Find(sort.names.front());
  if (!key) return;
  // Starts as 0, 1, 2 and so on; the positions are sorted instead of the elements, so the same
  // order can be applied to the other arrays. Numbers 30, 10, 20 give the order 1, 2, 0, which
  // turns the texts c, a, b into a, b, c.
  std::vector<size_t> order(static_cast<size_t>(key->ArraySize()));
  std::iota(order.begin(), order.end(), 0);
  auto by = [&](auto& elements) {
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      // Descending swaps the operands instead of negating the result. Equal elements therefore
      // compare as equal and, the sort being stable, keep their order in both directions.
      return sort.ascending ? elements[a] < elements[b] : elements[b] < elements[a];
    });
  };
  switch (key->kind) {
    case FormObjectKind::kTextArray: by(key->texts); break;
    case FormObjectKind::kLongArray: by(key->longs); break;
    case FormObjectKind::kRealArray: by(key->reals); break;
    case FormObjectKind::kLongTextArray: by(key->longTexts); break;
    // A key that is not one of the four array kinds gives no order, so the named arrays stay as
    // they are.
    default: return;
  }
  // The order is complete before an array is moved, and the key is moved here along with the
  // others, being the first name. Names that the form lacks are skipped.
  for (const std::string& name : sort.names) {
    FormObject* object = instance.Find(name);
    if (!object) continue;
    Permute(object->texts, order);
    Permute(object->longs, order);
    Permute(object->reals, order);
    Permute(object->longTexts, order);
  }
}

}  // namespace standin
