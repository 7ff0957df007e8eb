#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/host/BlockView.h"
#include "testing/host/HostValueCodec.h"

namespace standin {

class StandInHost;

/// What a form object is; it decides which of the object's values -205
/// answers and which array -242, -516, -243 and 553 work on.
enum class FormObjectKind : int32_t {
  kNumber = 0,         // buttons, check boxes, number fields: the 32-bit value
  kReal = 1,           // a real field
  kDate = 2,           // a date field
  kText = 3,           // a short text field
  kLongText = 4,       // a long text field
  kTextArray = 5,      // a list of short texts
  kLongArray = 6,      // a list of 32-bit numbers
  kRealArray = 7,      // a list of reals
  kLongTextArray = 8,  // a list of long texts
  kPicture = 9,        // a picture, or a list of pictures
  kArea = 10,          // a plug-in area
};

/// A lower or upper bound of an object (-252, -253): kind 1 a real, 4 a
/// date, 5 none.
struct FormObjectBound {
  int32_t kind = 0;  // 0: never set
  double real = 0.0;
  HostDate date;
  bool operator==(const FormObjectBound&) const = default;
};

/// A rectangle as the host's records hold it.
struct FormRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  bool operator==(const FormRect&) const = default;
};

/// The 8-byte rectangle record: top, left, bottom, right as 16-bit numbers.
FormRect ReadFormRect(const uint8_t* record);
void WriteFormRect(uint8_t* record, const FormRect& rect);

/// A registration (-235), its operands as they arrived.
struct FormRegistration {
  int16_t a = 0;     // at 0
  int32_t b = 0;     // at 276
  uint8_t c = 0;     // byte 8
  int16_t d = 0;     // at 2
  uint8_t e = 0;     // byte 9
  int32_t f = 0;     // at 280
  int32_t numbering = 0;  // at 284
  bool operator==(const FormRegistration&) const = default;
};

/// The selected field of a field-list object (-238, -263).
struct FormSelectedField {
  int16_t table = 0;
  int16_t field = 0;
  int32_t value = 0;
  int32_t numbering = 0;  // 284 of the latest -263
  bool operator==(const FormSelectedField&) const = default;
};

/// One object of a form, with every value a host form object can hold. A
/// new object is enabled, visible and enterable, with nothing in it.
struct FormObject {
  std::string name;
  FormObjectKind kind = FormObjectKind::kNumber;
  int16_t page = 0;  // 0: on every page

  int32_t value = 0;  // -207, -208, -338, -339
  double real = 0.0;  // -209, -210
  HostDate date;      // -230
  std::string text;   // -211, -212 (Mac characters)
  std::string longText;  // -308, -309
  bool hasLongText = false;  // -309 answers no handle without one

  std::vector<std::string> texts;      // element 1 first: -228, -229, -218
  std::vector<int32_t> longs;          // -239, -240, -219
  std::vector<double> reals;           // -327, -328, -217
  std::vector<std::string> longTexts;  // -331, -332, -333

  std::vector<uint8_t> picture;  // -213: the handle's bytes, trailer and all
  bool hasPicture = false;
  std::map<int32_t, std::vector<uint8_t>> pictureElements;  // -246 by index

  bool enabled = true;    // -204
  bool visible = true;    // -232
  bool enterable = true;  // -251
  int32_t state = 0;      // -260
  FormObjectBound lower;  // -252
  FormObjectBound upper;  // -253
  FormRect rect;          // -222, -393
  FormSelectedField selected;  // -238, -263
  int32_t property = 0;        // -528, -529
  std::string format;          // -329

  /// What the host answers at 276 for -517, -398 and -399 (0 unless set).
  std::map<int32_t, int32_t> answers;
  /// The latest arrival of each selector at this object (the whole block
  /// as it came), for the calls whose host-side meaning is the host's own.
  std::map<int32_t, std::vector<uint8_t>> lastArrival;
  /// How often each selector reached the object.
  std::map<int32_t, int32_t> callCount;

  /// The array of the object's kind: how many elements it holds.
  int32_t ArraySize() const;

  static FormObject Number(std::string name, int32_t value = 0);
  static FormObject Real(std::string name, double real = 0.0);
  static FormObject Date(std::string name, HostDate date = {});
  static FormObject Text(std::string name, std::string text = {});
  static FormObject LongText(std::string name, std::string text = {});
  static FormObject TextArray(std::string name, std::vector<std::string> texts = {});
  static FormObject LongArray(std::string name, std::vector<int32_t> longs = {});
  static FormObject RealArray(std::string name, std::vector<double> reals = {});
  static FormObject LongTextArray(std::string name, std::vector<std::string> texts = {});
  static FormObject Picture(std::string name);
  static FormObject Area(std::string name);
};

/// A form as the host's design holds it.
struct FormDefinition {
  std::string name;
  int16_t pages = 1;
  std::vector<FormObject> objects;
};

/// An open form: its own copy of the definition's objects, by reference.
struct FormInstance {
  int32_t reference = 0;
  std::string formName;
  int16_t page = 1;
  FormRect rect;  // the form's window, as -201 placed it
  std::vector<FormObject> objects;
  /// Registered names (-235) in order; -236 withdraws by the first 80 bytes.
  std::vector<std::string> registered;
  std::map<std::string, FormRegistration> registrations;
  /// Every name -236 withdrew, in order.
  std::vector<std::string> withdrawn;
  /// The text -515 answers in a new handle; none unless set.
  std::string handleValue;
  bool hasHandleValue = false;
  // Form-level calls.
  int32_t call409a = 0;
  int32_t call409b = 0;
  int32_t flag394 = 0;
  int32_t flag395 = 0;
  int32_t answer396[4] = {0, 0, 0, 0};  // 272, 276, 280, 284
  int32_t value216 = 0;                 // -216 stores, -215 answers
  /// The 553 sorts as they arrived: the names and the direction.
  struct Sort {
    std::vector<std::string> names;
    bool ascending = true;
  };
  std::vector<Sort> sorts;
  /// The record -205 last answered for each object: its handles stay the
  /// host's until the next -205 for that object or the form's close.
  std::map<std::string, std::vector<uint8_t>> heldRecords;

  /// The object of the name, or null.
  FormObject* Find(const std::string& name);
  /// The object of the name; fails the test when there is none.
  FormObject& Object(const std::string& name);
};

/// The host's forms and their objects. Forms are defined by name; an
/// instance is opened per form reference (Open, or on the first call for a
/// form the run model opened at -201) and closed at the run's end (Close,
/// or the run model's -202, -336 and -359, which this model sees first). Every call of a form-object selector names the
/// open form at 272 and the object at 310 (a zero-terminated name) and
/// reads or changes that object; -515 and the form-level calls name no
/// object.
///
/// Answers the object selectors (-204 .. -253, -260, -263, -308, -309,
/// -327 .. -333, -337 .. -341, -393, -398, -399, -406, -416, -428, -515 ..
/// -517, -528, -529; -222 with an empty name answers the form's rectangle),
/// the registrations -235 and -236, the form-level
/// calls -409, -394 .. -396, -215, -216 and 553 (the long block of 1402
/// bytes). "name@" names every object whose name starts with "name" for
/// -204 (enable) and -232 (visibility). Strict: an unknown form or object,
/// and withdrawing (-236) a name never registered, fail the test; a -236
/// name matches a registered one on its first 80 bytes. A text (-212), a
/// long text (-308), a number (-208) or a list's texts (-228, -229) set
/// under a reference whose form is not open yet are the object's when the
/// form opens; the form must have that object.
class FormObjectModel {
 public:
  enum Selector : int32_t {
    kEnable = -204,
    kGetObjectValue = -205,
    kGetNumber = -207,
    kSetNumber = -208,
    kGetReal = -209,
    kSetReal = -210,
    kGetText = -211,
    kSetText = -212,
    kSetPicture = -213,
    kFormCall215 = -215,
    kFormCall216 = -216,
    kGetRealElement = -217,
    kGetTextElement = -218,
    kGetLongElement = -219,
    kGetRect = -222,
    kItemsFromResource = -223,
    kObjectCall224 = -224,
    kObjectCall225 = -225,
    kClearArray = -228,
    kSetTextElement = -229,
    kSetDate = -230,
    kVisible = -232,
    kRegister = -235,
    kWithdraw = -236,
    kGetSelectedField = -238,
    kClearLongArray = -239,
    kSetLongElement = -240,
    kObjectCall241 = -241,
    kArraySize = -242,
    kDeleteElements = -243,
    kObjectCall244 = -244,
    kObjectCall245 = -245,
    kSetPictureElement = -246,
    kObjectCall247 = -247,
    kEnterable = -251,
    kLowerBound = -252,
    kUpperBound = -253,
    kSetState = -260,
    kSetSelectedField = -263,
    kSetLongText = -308,
    kGetLongText = -309,
    kClearRealArray = -327,
    kSetRealElement = -328,
    kObjectCall329 = -329,
    kObjectCall330 = -330,
    kClearLongTextArray = -331,
    kSetLongTextElement = -332,
    kGetLongTextElement = -333,
    kObjectCall337 = -337,
    kSetLongFromValue = -338,
    kGetLongIntoValue = -339,
    kObjectCall340 = -340,
    kObjectCall341 = -341,
    kSetRect = -393,
    kFormCall394 = -394,
    kFormCall395 = -395,
    kFormCall396 = -396,
    kObjectCall398 = -398,
    kObjectCall399 = -399,
    kObjectCall406 = -406,
    kFormCall409 = -409,
    kObjectCall416 = -416,
    kObjectCall428 = -428,
    kHandleValue = -515,
    kFindText = -516,
    kObjectCall517 = -517,
    kGetProperty = -528,
    kSetProperty = -529,
    kSortArrays = 553,
    // The run model's closes, which this model follows without answering.
    kCloseForm = -202,
    kCancelOpen = -336,
    kCloseModeless = -359,
  };

  /// Sizes the model reads: the 553 block, its items.
  static constexpr int32_t kSortBlockSize = 1402;
  static constexpr int32_t kSortItemsOffset = 402;
  static constexpr int32_t kSortItemSize = 50;
  static constexpr int32_t kSortMaxItems = 20;
  /// A -236 name matches a registered one on this many bytes.
  static constexpr size_t kWithdrawMatch = 80;

  explicit FormObjectModel(StandInHost& host) : host_(host) {}
  ~FormObjectModel();
  FormObjectModel(const FormObjectModel&) = delete;
  FormObjectModel& operator=(const FormObjectModel&) = delete;

  /// Defines the form, or replaces its definition.
  void Define(FormDefinition form);
  void Define(const std::string& name, std::vector<FormObject> objects);
  bool IsDefined(const std::string& name) const;
  /// The plug-in's picture properties forms, "TaloPictures" and
  /// "LumoPictures", as the host's design holds them; their objects come
  /// with the dialog's own work.
  void DefinePicturesForms();
  /// The plug-in's clipboard options forms, "TaloClipBoard" and
  /// "LumoClipBoard", as the host's design holds them; their objects come
  /// with the dialog's own work.
  void DefineClipBoardForms();
  /// The conversion warning's form "TaloConvertDoc": the text "txtWarning",
  /// the check box "chkDisplayNextTime" and the buttons "bOK" and
  /// "bCancel".
  void DefineConvertDocForm();
  /// The save-changes question's forms "TaloDirtyDocument" and
  /// "LumoDirtyDocument": the long text "vPrompt", the buttons "b1" and
  /// "b2" and the form's accept button "bOK".
  void DefineDirtyDocumentForms();
  /// The table choice's forms "TaloChooseTable" and "LumoChooseTable": the
  /// list "ListTables" and the buttons "bOK" and "bCancel".
  void DefineChooseTableForms();

  /// Opens an instance of the named form under the reference; false (and
  /// nothing opened) for a form never defined. Names registered under the
  /// earlier reference (the one -200 gave, when -201 answers another; 0:
  /// the same) before the form opened move to the instance.
  bool Open(int32_t reference, const std::string& formName, FormRect rect = {},
            int32_t earlierReference = 0);
  /// Closes the instance, and forgets names registered under the reference
  /// while no form was open: the handles -205 left with the host are freed.
  void Close(int32_t reference);
  /// The open instance of the reference, or null.
  FormInstance* Find(int32_t reference);
  /// The open instance; fails the test when there is none.
  FormInstance& Instance(int32_t reference);

  /// What a run's script does to an object of an open form; false when the
  /// form or the object is unknown.
  bool SetNumber(int32_t reference, const std::string& name, int32_t value);
  bool SetText(int32_t reference, const std::string& name, const std::string& text);
  /// The object exists in the open form (what a script reports by name).
  bool HasObject(int32_t reference, const std::string& name);

  /// The registered and withdrawn names under the reference, whether its
  /// form is open or not yet; null when there are none.
  const FormInstance* Registrations(int32_t reference) const;

  /// Answers the selector when it is one of the model's; false otherwise.
  /// 553's block is read at its own size.
  bool Answer(int32_t selector, BlockView block);

 private:
  static bool IsObjectSelector(int32_t selector);
  /// The instance of the reference; a form the run model opened and this
  /// model defines is opened here on first use.
  FormInstance* Follow(int32_t reference);
  bool AnswerValue(int32_t selector, BlockView block, FormInstance& instance, FormObject& object);
  bool AnswerArray(int32_t selector, BlockView block, FormObject& object);
  void AnswerState(int32_t selector, BlockView block, FormObject& object);
  void AnswerPattern(int32_t selector, BlockView block);
  void AnswerRegistration(int32_t selector, BlockView block);
  void AnswerFormCall(int32_t selector, BlockView block);
  void SortArrays(FormInstance& instance, const uint8_t* bytes);
  void WriteRect(int32_t selector, BlockView block, const FormRect& rect);
  void ReleaseHeld(FormInstance& instance);
  void Fail(int32_t selector, BlockView block, const std::string& why);

  StandInHost& host_;
  std::map<std::string, FormDefinition> forms_;
  std::map<int32_t, FormInstance> instances_;
  // Registrations under references whose form is not open.
  std::map<int32_t, FormInstance> pending_;
  // References whose form has opened, closed or not since.
  std::set<int32_t> opened_;
};

}  // namespace standin
