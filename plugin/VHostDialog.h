#pragma once

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommandList.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Windows.h"

class VCommand;
class VHostCallBlock;
class VKeyBinding;
class VKeyStroke;
class VMetafilePort;
class VPictureData;
class VRectShape;
class VPane;
class VResourceFile;
class VString;
class VValue;

/// Host selectors of the form dialogs.
enum HostDialogSelector : int32_t {
  kNewFormReferenceSelector = -200,
  kOpenFormSelector = -201,
  kCloseFormSelector = -202,
  kRunFormStepSelector = -203,
  kAreaObjectSelector = -221,
  kObjectRectSelector = -222,
  kBeginObjectUpdateSelector = -226,
  kEndObjectUpdateSelector = -227,
  kSetFormPageSelector = -233,
  kGetFormPageSelector = -234,
  kWithdrawObjectSelector = -236,
  kEventSourceSelector = -237,
  kRegisterDialogSelector = -258,
  kFindFormDialogSelector = -259,
  kCurrentFormSelector = -261,
  kFormWindowSelector = -262,
  kCancelFormOpenSelector = -336,
  kRegisterModelessSelector = -358,
  kCloseModelessSelector = -359,
  kModelessEventSelector = -385,
  kResizeFormWindowSelector = -397,
  kFormTitleSelector = -405,
  kDialogResourcesSelector = -408,
  kEndFormStepSelector = -425,
  kSortFormArraysSelector = 553,
};

/// The form-event call-back as the host calls it: the form reference, the
/// 16-byte event record, the object's counted name (Mac set), the event code
/// in the low byte, and one argument nobody reads.
using FormEventCallBack = void (*)(int32_t form, uint8_t* event, const uint8_t* name,
                                   int32_t code, int32_t unused);
/// The modeless call-back: (form reference, event record) -> the event was
/// the form's.
using ModelessCallBack = bool (*)(int32_t form, uint8_t* event);
/// The area-object call-back: (instance slot, counted area name, the value
/// the host passes, event record).
using AreaObjectCallBack = void (*)(uint32_t* slot, const uint8_t* name, int32_t value,
                                    uint8_t* event);

/// The base of every dialog of the plug-in: a host form run modally or as a
/// modeless window, whose form events become virtual operations. The host
/// names the dialog by an object token registered for its whole life, so a
/// host that names a deleted dialog finds nothing.
class VHostDialog : public VStreamable {
 public:
  /// States of the dialog's form.
  enum State : uint8_t {
    kClosed = 0,
    kInBeforeOpen = 1,
    kOpen = 2,
    kOpenUpdating = 3,
  };

  /// formName: zero-terminated, Windows set. Makes the form reference
  /// (-200), registers the dialog with the host (-258) and enters the
  /// dialog list.
  VHostDialog(VPane* owner, const char* formName);
  /// Empties the pane list, leaves the dialog list; closes no form and
  /// withdraws no names.
  ~VHostDialog() override;
  VHostDialog(const VHostDialog&) = delete;
  VHostDialog& operator=(const VHostDialog&) = delete;

  // --- Virtual operations, in slot order ---

  virtual void AfterModelessClose();
  virtual bool OnAccepted();
  virtual bool OnCancel(VString& name, int16_t page);
  virtual bool OnAccept(VString& name, int16_t page);
  /// The pane of a plug-in area of the form; areaParameters is the area
  /// block the pane gets its events with.
  virtual VPane* NewAreaObject(VString& areaName, void* areaParameters);
  virtual bool BeforeOpen();
  virtual bool AfterOpen();
  virtual void BeforeClose();
  virtual bool Reserved15(intptr_t first, intptr_t second, intptr_t third);
  virtual bool Reserved16(intptr_t first, intptr_t second, intptr_t third);
  virtual void OnObjectEvent(VString& name, int16_t page);
  virtual void OnFormEvent27(int16_t page);
  virtual void OnFormEvent29(int16_t page);
  /// Sets the raised-by-event-20 flag for the call of OnObjectEvent.
  virtual void OnFormEvent20(VString& name, int16_t page);
  virtual void OnFormEvent14(VString& name, int16_t page);
  virtual void OnFormEvent15(VString& name, int16_t page);
  virtual void OnMenuItem1();
  virtual void OnMenuItem3();
  virtual void OnMenuItem4();
  virtual void OnMenuItem5();
  virtual void OnMenuItem6();
  virtual void OnMenuItem7();
  virtual void OnFormEvent17(VString& name, int16_t page, VKeyStroke& key);
  virtual void OnFormEvent28(VString& name, int16_t page, VKeyStroke& key);
  /// x, y relative to the host's rectangle; the modifier bits 0x1000, 0x100
  /// and 0x800 of the event.
  virtual void OnFormEvent4(VString& name, int16_t page, int32_t x, int32_t y, bool bit1000,
                            bool bit100, bool bit800);
  virtual void OnFormEvent25(VString& name, int16_t page, int32_t x, int32_t y, bool bit1000,
                             bool bit100, bool bit800);
  virtual void OnFormEvent13(VString& name, int16_t page, int32_t x, int32_t y);
  virtual void OnFormEvent10();
  virtual void OnFormEvent11();
  virtual void OnFormEvent12();
  /// The event's source as -237 tells it: 276 in halves, 280, the source
  /// form and its page, the text at 10 and 304.
  virtual void OnFormEvent21(VString& name, int16_t page, int16_t high276, int16_t low276,
                             int32_t value280, int32_t sourceForm, int16_t sourcePage,
                             VString& text, int32_t value304);
  virtual void OnFormEvent16(VString& name, int16_t page, int16_t high276, int16_t low276,
                             int32_t value280, int32_t sourceForm, int16_t sourcePage,
                             VString& text, int32_t value304);
  /// The command of a menu the dialog owns; false (not handled) by default.
  virtual bool OnAreaCommand(VStreamable* sender, int32_t command, intptr_t argument);

  // --- Runs ---

  /// Runs the form modally; true when it ended accepted.
  bool RunModal(int16_t resourceId);
  /// Opens the form as a modeless window; true while it runs. A modeless
  /// dialog that closes deletes itself.
  bool RunModeless(int16_t resourceId, bool floating);
  /// End the current run from inside a handler (-425).
  void Accept();
  void Cancel();

  /// The update bracket: -226 in state 2, -227 in state 3 or more.
  void BeginObjectUpdate();
  void EndObjectUpdate();
  /// After a command of an area window: the host redraws the dialog's
  /// window (-227) when an update was open.
  void RefreshAfterCommand() { EndObjectUpdate(); }

  int16_t GetFormPage();
  void SetFormPage(int16_t page);
  void SetTitle(VString& title);
  /// The form's title as the host has it (-405).
  void GetFormTitle(VString& title);

  // --- Window ---

  void SetFrame(int32_t x, int32_t y, int32_t width, int32_t height);
  void GetFrame(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
  void GetWindowSize(int32_t* width, int32_t* height);
  /// -1 keeps the current width or height.
  void ResizeWindow(int32_t width, int32_t height);
  void SetWindowKind(int16_t type, bool first, bool second, uint8_t windowFlag);
  void ShowWindow(bool show);
  void BringToFront();
  bool IsOpen() const { return state_ > kInBeforeOpen; }
  w32::HWND GetWindowHandle() const { return windowHandle_; }
  ToolboxPort GetWindow() const { return window_; }

  // --- Panes, areas and menus ---

  /// A pane living in a plug-in area of the form.
  void AddPane(VPane* pane);
  /// Takes the pane off the list without deleting it.
  void RemovePane(VPane* pane);
  int32_t CountPanes() { return panes_.Count(); }
  /// -221: callBack null installs AreaObjectCallback.
  void InstallAreaObject(const char* objectName, AreaObjectCallBack callBack, uint8_t flag);
  /// Pops the 'XMNU' menu at the window's client origin, plus the object's
  /// corner when a name is given, plus (x, y).
  void PopUpMenu(VResourceFile* file, int16_t menuId, int32_t x, int32_t y,
                 const char* objectName, int32_t option);
  void LoadCommands(VResourceFile* file, int16_t id);
  void AddCommand(int32_t index, VString& command);
  void RemoveCommand(int32_t index);
  VCommand* GetCommand(int32_t commandId);
  VKeyBinding* FindKeyBinding(int32_t command);
  void LoadKeyBindings(VResourceFile* file, int16_t id);

  /// Sorts form arrays together by the first (553); names ends with null,
  /// at most 20 are sent.
  void SortArrays(bool ascending, const char* const* names);

  /// The dialog the host registered for the form (-259), when it is in the
  /// dialog list; null otherwise.
  static VHostDialog* FindDialogForForm(int32_t formReference);

  // --- Call-backs the host is given (as permanent function tokens) ---

  static void OnFormEvent(int32_t form, uint8_t* event, const uint8_t* name, int32_t code,
                          int32_t unused);
  static bool ModelessCallback(int32_t form, uint8_t* event);
  static void AreaObjectCallback(uint32_t* slot, const uint8_t* name, int32_t value,
                                 uint8_t* event);
  /// Registers the three call-backs' tokens once; called at load.
  static void RegisterCallBacks();
  static uint32_t GetFormEventToken();
  static uint32_t GetModelessToken();
  static uint32_t GetAreaObjectToken();

  // --- State, for the form object operations ---

  int32_t GetFormReference() const { return formReference_; }
  uint8_t GetState() const { return state_; }
  /// The dialog's object token (276 of -258).
  uint32_t GetToken() const { return token_; }
  int16_t GetWindowKind() const { return windowKind_; }
  uint8_t GetWindowFlag() const { return windowFlag_; }
  bool IsAccepted() const { return accepted_ != 0; }
  bool IsHidden() const { return hidden_ != 0; }
  bool IsRaisedByEvent20() const { return raisedByEvent20_ != 0; }
  /// Withdraws the name (-236, at most 80 bytes) when it was registered
  /// and forgets it; false when it was not.
  bool WithdrawRegisteredName(const char* name);
  /// Adds a name the host was given with -235; the run's end withdraws it.
  void AddRegisteredName(const char* name);
  int32_t CountRegisteredNames() { return registeredNames_.Count(); }
  /// An object name runs from 310 to the block's end with its terminator.
  static constexpr int32_t kObjectNameMax = 141;
  /// Fills a block with the form reference at 272 and the name at 310, cut
  /// at kObjectNameMax bytes and zero-terminated.
  void PrepareObjectBlock(VHostCallBlock& block, const char* name) const;

  // --- form object operations ---
  // Each names an object of the open form (its name cut at 141 bytes),
  // fills one block and calls the host; texts go as Mac characters. B marks
  // the operations that begin the update bracket, which the run closes.

  /// Which bound SetObjectBound sets.
  enum ObjectBound : int32_t { kLowerBound = 0, kUpperBound = 1 };
  /// The bound kinds: a real at 288, a date at 298, no value.
  enum ObjectBoundKind : int32_t { kRealBound = 1, kDateBound = 4, kNoValueBound = 5 };

  /// B -208 / -207.
  void SetNumericValue(const char* name, int32_t value);
  int32_t GetNumericValue(const char* name);
  void SetValue(const char* name, int32_t value) { SetNumericValue(name, value); }
  int32_t GetValue(const char* name) { return GetNumericValue(name); }
  /// B -210 / -209.
  void SetRealValue(const char* name, double value);
  double GetRealValue(const char* name);
  /// B -230: the value's date.
  void SetDateValue(const char* name, VValue& value);
  /// B -338: the value's 32-bit integer. B -339 stores the answer into it.
  void SetLongFromValue(const char* name, VValue& value);
  void GetLongIntoValue(const char* name, VValue& value);
  /// -205: a new value (the caller's) of the object; null when the host's
  /// record has no conversion. The record's handles stay the host's.
  VValue* GetObjectValue(const char* name);
  /// B -212: at most 255 characters; SetTextPascal sends the counted bytes
  /// as they are.
  void SetText(const char* name, VString& text);
  void SetTextPascal(const char* name, const uint8_t* text);
  void ClearText(const char* name);
  /// -211.
  void GetText(const char* name, VString& out);
  /// B -308 with the text in a new handle, freed after the call; no call
  /// without a handle. ClearLongText sends none.
  void SetLongText(const char* name, VString& text);
  void ClearLongText(const char* name);
  /// -309: the handle's text, freed; empty without one.
  void GetLongText(const char* name, VString& out);
  /// -515 (no object): the handle's bytes as Mac characters; cleared without one.
  void GetHandleValue(VString& out);

  // Arrays, 1-based. The fill operations clear, then set 1..count in order.
  void ClearArray(const char* name);  // B -228
  void SetArrayText(const char* name, int32_t index, VString& text);  // B -229
  void SetArrayTextPascal(const char* name, int32_t index, const uint8_t* text);
  void GetArrayText(const char* name, int32_t index, VString& out);  // -218
  void FillArray(const char* name, VString* const* texts, int32_t count);
  void ClearLongArray(const char* name);                                // B -239
  void SetLongArrayElement(const char* name, int32_t index, int32_t value);  // B -240
  int32_t GetLongArrayElement(const char* name, int32_t index);        // -219
  void FillLongArray(const char* name, const int32_t* values, int32_t count);
  void ClearRealArray(const char* name);                                // B -327
  void SetRealArrayElement(const char* name, int32_t index, double value);  // B -328
  double GetRealArrayElement(const char* name, int32_t index);         // -217
  void FillRealArray(const char* name, const double* values, int32_t count);
  void ClearLongTextArray(const char* name);  // B -331
  /// B -332 with a new handle, freed after the call; no call without one.
  void SetLongTextElement(const char* name, int32_t index, VString& text);
  /// B -333 with a new empty handle the host fills; freed after.
  void GetLongTextElement(const char* name, int32_t index, VString& out);
  void FillLongTextArray(const char* name, VString* const* texts, int32_t count);
  int32_t GetArraySize(const char* name);  // -242
  /// -516: the index of the text from start on; 0 when none.
  int32_t FindArrayText(const char* name, VString& text, int32_t start);
  void DeleteArrayElements(const char* name, int32_t index, int32_t count);  // B -243
  void SetItemsFromResource(const char* name, int16_t listId, int32_t index);  // B -223

  // State and geometry.
  void EnableObject(const char* name, bool enable);  // B -204
  void SetObjectState(const char* name, bool state);  // B -260
  /// -222: the shape gets the object's corner and size.
  void GetObjectRect(const char* name, VRectShape& out);
  void SetObjectRect(const char* name, const VRectShape& shape);  // -393
  /// B -238: the table at 0, the field at 2 and the value at 266.
  void GetSelectedField(const char* name, int16_t* table, int16_t* field, int32_t* value,
                        bool numbering);
  void SetSelectedField(const char* name, int16_t table, int16_t field, int32_t value,
                        bool numbering);  // B -263
  /// -252 (lower) or -253 (upper): a real bound reads the value's real, a
  /// date bound its date; kind 5 sends no value and may skip the bracket.
  void SetObjectBound(const char* name, ObjectBound which, int32_t kind, VValue* value,
                      bool bracket = true);

  // Pictures: the host gets the picture data followed by six zero bytes.
  /// B -213: grows the caller's handle by the six bytes (null clears).
  void SetPictureHandle(const char* name, ToolboxHandle picture, int32_t size);
  void ClearPicture(const char* name);
  /// Ends the port's recording and sets what it drew.
  void SetPicture(const char* name, VMetafilePort& port);
  void SetPictureFromValue(const char* name, VPictureData& picture);
  /// SetPictureFromValue when the value is a picture.
  void SetPictureOfValueObject(const char* name, VValue* value);
  /// False, with no host call, without 'PICT' data on the clipboard.
  bool SetPictureFromClipboard(const char* name);
  void SetPictureFromResource(const char* name, VResourceFile* file, int16_t id);
  /// B -246 with a copy of the 'PICT' resource and the index.
  void SetPictureElement(const char* name, int32_t index, VResourceFile* file, int16_t id);

  // Calls whose host-side meaning is the host's own.
  void ObjectCall244(const char* name);  // B
  void ObjectCall245(const char* name);  // B
  void ObjectCall416(const char* name);  // B
  /// Only while the form is open.
  void ObjectCall341(const char* name);
  /// B -232, then -337 with the same block.
  void ObjectCall232(const char* name, bool flag);
  void ObjectCall337(const char* name, bool flag);  // B
  void ObjectCall251(const char* name, bool flag);  // B, byte 8
  void ObjectCall406(const char* name, int32_t a, int32_t b = 0);  // B
  void ObjectCall428(const char* name, int32_t a, int32_t b);      // B
  void ObjectCall241(const char* name, int32_t a, int32_t b);      // B, a at 266
  void ObjectCall247(const char* name, int16_t a, int32_t b);      // B
  void ObjectCall224(const char* name, bool numbering);            // B
  void ObjectCall225(const char* name, int16_t a, int32_t b, bool numbering);  // B
  /// B, at most 80 characters.
  void ObjectCall329(const char* name, VString& text);
  void ObjectCall330(const char* name, VString& text);
  /// B: byte 8 is 1 when the flag is false; at most 80 characters.
  void ObjectCall340(const char* name, bool flag, VString& text);
  int32_t ObjectCall517(const char* name);  // B
  int32_t ObjectCall398(const char* name, int32_t a, int32_t b);
  int32_t ObjectCall399(const char* name, int32_t a, double real);
  int32_t GetObjectProperty(const char* name);               // B -528
  void SetObjectProperty(const char* name, int32_t value);   // B -529
  /// B -235; an earlier registration of the name is withdrawn first (-236),
  /// and the run's end withdraws it.
  void RegisterObject(const char* name, int16_t a, int32_t b, bool c, int16_t d, bool e,
                      int32_t f, bool numbering);

  // Form-level calls, naming no object.
  void FormCall409(int32_t a = 0, int32_t b = 0);
  void FormCall394(bool flag);
  void FormCall395(bool flag);
  void FormCall396(int32_t* a, int32_t* b, int32_t* c, int32_t* d);
  int32_t FormCall215();
  void FormCall216(int32_t value);
  /// -259: what the host registered for the form.
  int32_t GetRegisteredObject();

 protected:
  VPane* owner_;
  VUniStr255 formName_;
  int32_t formReference_ = 0;
  VUniStr255 title_;
  int16_t windowKind_ = -1;
  ToolboxPort window_ = 0;
  w32::HWND windowHandle_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint8_t windowFlag_ = 1;
  uint8_t state_ = kClosed;
  uint8_t continue_ = 0;
  uint8_t accepted_ = 0;
  uint8_t hidden_ = 0;
  uint8_t raisedByEvent20_ = 0;
  PointerList panes_;            // VPane*, not owned
  PointerList registeredNames_;  // VString*, owned
  VCommandList commands_;
  PointerList keyBindings_;      // VKeyBinding*, owned

 private:
  void WithdrawAllNames();
  /// Sends the -201 open request; true when the form opened.
  bool OpenForm(int16_t defaultKind, int16_t flag308, bool modeless);
  void CloseModeless();
  /// One -203 step of the modal loop.
  void RunStep();
  /// -425, then the run ends accepted or cancelled.
  void EndStep(bool accept);
  /// A step asked to end the run: marks it accepted or not and answers the
  /// handler's verdict (true: it may end). The handler may delete a
  /// modeless dialog.
  bool AskToEnd(VString& name, int16_t page, bool cancels);
  /// A call whose block names only the form (272).
  void CallWithForm(int32_t selector) const;

  uint32_t token_ = 0;
};
