/*
 * Implements controls that live in cells and are bound to a host variable or to one element of a
 * host array. A control is built from a stream or as a copy, then StartBinding watches the
 * variable, registers with the enclosing CellArea and calls Update to load the value into
 * command_. A host change runs Update again; a command from the child runs WriteBack, which stores
 * the value in the host, and then calls the control's method. Close ends the binding, and the
 * destructor covers deletion without Close.
 */
#include "cells/BoundCellControl.h"

#include <memory>

#include "cells/CellArea.h"
#include "foundation/arrays/VValueArray.h"
#include "foundation/collections/PointerList.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/VGridArea.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"
#include "host/VHostVariableRef.h"
#include "host/VHostWatchOwner.h"
#include "panes/VCheckBox.h"
#include "panes/VDropDownList.h"
#include "panes/VPushButton.h"

namespace {

constexpr char16_t kElementOpen = u'{';
constexpr char16_t kElementClose = u'}';
// The byte before a stored title.
constexpr uint8_t kTitleFollows = 'T';
// The flag byte of a whole-variable write made by a control.
constexpr uint8_t kControlWriteFlag = 1;
// An element's record is written back as it was read.
constexpr uint8_t kRecordWriteFlag = 0;
// The provider's current element.
constexpr int32_t kCurrentElement = -1;
constexpr int32_t kDecimalFormat = 0;

// Treats a missing value and a null value alike, so callers leave the command as it is in both
// cases.
bool IsNoValue(const VValue* value) {
  return value == nullptr || const_cast<VValue*>(value)->GetKind() == kNullKind;
}

}  // namespace

// --- Element names ---------------------------------------------------------------

void SplitElementName(VString& text, VString& name, int32_t& element) {
  name.Assign(text);
  const int32_t open = text.FindChar(kElementOpen, 1, false);
  if (open == 0) return;
  name.Delete(open, name.GetLength() - open + 1);
  VUniStr255 number;
  number.Assign(text);
  number.Delete(1, open);
  const int32_t close = number.FindChar(kElementClose, 1, false);
  // The closing brace is optional: "total{12" also gives 12.
  if (close > 0) number.Delete(close, number.GetLength() - close + 1);
  element = number.GetLong();
}

// Replaces an element already in the name instead of adding a second one, so "total{3}" with
// element 5 becomes "total{5}".
void MakeElementName(VString& name, int32_t element, VString& text) {
  text.Assign(name);
  const int32_t open = text.FindChar(kElementOpen, 1, false);
  if (open > 0) text.Delete(open, text.GetLength() - open + 1);
  text.AppendCharInCharset('{', 0);
  text.AppendNumber(element, kDecimalFormat);
  text.AppendCharInCharset('}', 0);
}

// --- The control -----------------------------------------------------------------

BoundCellControl* BoundCellControl::NewOfKind(int32_t kind, VContainerPane* parent,
                                              VStream& stream) {
  // The tag and kind that Write puts first must already have been read, as the constructors start
  // at the version. An unknown kind returns null and leaves the stream where it was.
  switch (kind) {
    case kPushButton:
      return new BoundPushButton(parent, stream);
    case kRadioButton:
      return new BoundRadioButton(parent, stream);
    case kCheckBox:
      return new BoundCheckBox(parent, stream);
    case kDropDownList:
      return new BoundDropDownList(parent, stream);
    case kEditableDropDownList:
      return new BoundEditableDropDownList(parent, stream);
    default:
      return nullptr;
  }
}

BoundCellControl::BoundCellControl(VContainerPane* parent)
    : VContainerPane(parent, nullptr), command_(kCommandNumber) {}

// A non-null watchArea_ marks a live binding. After Close it is null and nothing is left to do
// here.
BoundCellControl::~BoundCellControl() {
  // Deleted without Close: the host's later reports name a released token
  // and are dropped, but the area must not keep the address.
  if (watchArea_ && watchAreaPane_.IsAlive()) watchArea_->RemoveWatchedReference(this);
  watchArea_ = nullptr;
}

// Called from the constructor body of each kind, when that kind's own Update is in place for
// StartBinding to reach. The child has to be set before ReadFrom, which may give it a title.
void BoundCellControl::Build(VControl* child, VStream& stream) {
  child_ = child;
  child_->AttachCommand(kCommandNumber);
  ReadFrom(stream);
  StartBinding();
}

void BoundCellControl::BuildCopy(VControl* child, BoundCellControl& source, intptr_t argument) {
  child_ = child;
  child_->AttachCommand(kCommandNumber);
  // Copying can destroy this control, so the guard is asked before any member is used again.
  VPaneGuard self(this);
  CopyFrom(GetParent(), &source, argument);
  if (!self.IsAlive()) return;
  StartBinding();
}

void BoundCellControl::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  VPaneGuard self(this);
  // The pane's copy only: the child is this control's own, not a clone.
  VPane::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  // A source of another class contributes only its pane properties.
  auto* original = dynamic_cast<BoundCellControl*>(source);
  if (original == nullptr) return;
  method_.SetName(original->method_.GetName());
  command_.CopyFrom(original->command_);
  name_.Assign(original->name_);
  scope_ = original->scope_;
  element_ = original->element_;
  // The binding itself is not copied. BuildCopy starts a fresh watch once name, scope and element
  // are in place.
  if (child_ == nullptr || original->child_ == nullptr) return;
  child_->CopyFrom(this, original->child_, argument);
  if (!self.IsAlive() || child_ == nullptr) return;
  // The child's copy took the source's command.
  child_->AttachCommand(command_.GetId());
}

// Reads the fields in the order Write stores them after the tag and kind: version, scope,
// reference, method name, command number, title flag and title.
void BoundCellControl::ReadFrom(VStream& stream) {
  const int16_t version = stream.GetShort();
  if (version > kStreamVersion) throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  scope_ = stream.GetShort();
  VUniStr255 reference;
  reference.ReadFrom(stream, 0);
  VUniStr255 name;
  // SplitElementName leaves this alone when the reference has no brace, so -1 has to be set first
  // to mean the whole variable.
  element_ = -1;
  SplitElementName(reference, name, element_);
  name_.Assign(name);
  VUniStr255 method;
  method.ReadFrom(stream, 0);
  method_.SetName(method);
  command_.SetId(stream.GetLong());
  // Without the flag no title follows, and reading one would consume bytes that belong to the next
  // item.
  if (stream.GetByte() != kTitleFollows) return;
  VUniStr255 title;
  title.ReadFrom(stream, 0);
  child_->SetTitle(title);
}

void BoundCellControl::Write(VStream& stream) {
  stream << kTag;
  stream << GetControlKind();
  stream << kStreamVersion;
  stream << static_cast<int16_t>(scope_);
  VUniStr255 reference;
  // Name and element are stored as one string, such as "total{12}", which ReadFrom splits again.
  if (element_ == -1) {
    reference.Assign(name_);
  } else {
    MakeElementName(name_, element_, reference);
  }
  reference.WriteTo(stream, 0);
  method_.GetName().WriteTo(stream, 0);
  stream << command_.GetId();
  // The child is null after Close; the control can then still be written, without a title.
  VString* title = child_ ? child_->GetTitle() : nullptr;
  if (title == nullptr || title->GetLength() == 0) {
    stream << uint8_t{0};
    return;
  }
  stream << kTitleFollows;
  title->WriteTo(stream, 0);
}

// Returns the nearest enclosing area, or null when the control does not sit in one. StartBinding
// then leaves it unbound.
CellArea* BoundCellControl::FindArea() const {
  for (VContainerPane* pane = GetParent(); pane != nullptr; pane = pane->GetParent()) {
    if (auto* area = dynamic_cast<CellArea*>(pane)) return area;
  }
  return nullptr;
}

void BoundCellControl::StartBinding() {
  CellArea* area = FindArea();
  if (area == nullptr) return;
  // The id is kept because EndBinding needs it even if the area has gone by then.
  watchId_ = area->GetWatchId();
  StartWatching(watchId_, VHostWatchOwner::GetCallBackToken());
  area->AddWatchedReference(this);
  watchArea_ = area;
  // watchArea_ is a plain pointer, so this guard on the area's grid tells whether it may still be
  // used.
  watchAreaPane_ = VPaneGuard(&area->GetGrid());
  // Comes last so that the control starts with the variable's present value instead of waiting for
  // a change.
  Update();
}

// Ending the watch needs only the stored id and token, so it happens even when the grid is gone;
// only the area's own list is skipped then. A second call returns at once.
void BoundCellControl::EndBinding() {
  if (watchArea_ == nullptr) return;
  StopWatching(watchId_);
  if (watchAreaPane_.IsAlive()) watchArea_->RemoveWatchedReference(this);
  watchArea_ = nullptr;
  watchId_ = 0;
}

void BoundCellControl::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  // The child fills the whole control. It is resized without drawing, leaving the redraw to the
  // pane's own call below.
  if (child_) child_->SetSize(width, height, kRedrawNone);
  VContainerPane::SetSize(width, height, redrawMode);
}

void BoundCellControl::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetBackColor(0);
  // The last coordinates are inclusive: a control of 100 by 20 is erased from (0, 0) to (99, 19).
  port->EraseRect(0, 0, width - 1, height - 1);
}

// The value is written back before the method runs, so the method already sees it in the variable.
bool BoundCellControl::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (code != command_.GetId()) return VContainerPane::HandleMessage(sender, code, argument);
  VPaneGuard self(this);
  WriteBack();
  VHostBridge::Notify65();
  // The host may have closed this control during the calls above. The message still counts as
  // handled, but no member may be touched.
  if (!self.IsAlive()) return true;
  VPane* outermost = this;
  while (outermost->GetParent() != nullptr) outermost = outermost->GetParent();
  // Column and row stay 0 when there is no enclosing area.
  int32_t column = 0;
  int32_t row = 0;
  if (CellArea* area = FindArea()) area->GetGrid().FindCellOfView(this, &column, &row);
  VLong pane(static_cast<int32_t>(outermost->GetPaneToken()));
  VLong columnValue(column);
  VLong rowValue(row);
  VHostVariableRef variable(name_, -1, scope_);
  // The method receives the outermost pane's token, the column, the row and the variable, in that
  // order. The list holds addresses of locals, which stay valid until Invoke returns.
  PointerList arguments;
  arguments.Append(&pane);
  arguments.Append(&columnValue);
  arguments.Append(&rowValue);
  arguments.Append(&variable);
  method_.Invoke(arguments);
  return true;
}

void BoundCellControl::Close() {
  VContainerPane::Close();
  // Other methods test child_ for null, so clearing it keeps them from using a closed child.
  child_ = nullptr;
  EndBinding();
}

VCommand* BoundCellControl::FindCommand(int32_t command) {
  if (command == command_.GetId()) return &command_;
  return VContainerPane::FindCommand(command);
}

void BoundCellControl::OnHostChange(CellArea&) { Update(); }

// The watch id and token together name the watch; StopWatching has to pass the same pair.
void BoundCellControl::StartWatching(uint32_t watchId, uint32_t callBack) {
  VHostBridge::WatchVariable(watchId, GetWatchToken(), VHostBridge::GetCurrentProcess(), callBack,
                             name_, scope_);
}

void BoundCellControl::StopWatching(uint32_t watchId) {
  VHostBridge::StopWatching(watchId, GetWatchToken());
}

// --- Kinds 1 to 3 ----------------------------------------------------------------

void BoundCellControl::UpdateBoolean() {
  // Stays null if the host variable cannot be read, and the command then keeps its value.
  std::unique_ptr<VValue> value;
  if (element_ == -1) {
    value.reset(VHostBridge::NewValueFromVariable(name_, scope_));
  } else {
    VHostValue record;
    if (VHostBridge::ReadVariable(record.Bytes(), name_, scope_)) {
      if (record.Kind() == kHostBooleanArrayKind) {
        value = std::make_unique<VBoolean>(
            VHostBridge::GetArrayBoolean(record.Bytes(), element_) ? 1 : 0);
      } else {
        // A variable that is no longer a Boolean array gives a null value, which the test below
        // drops as well.
        value = std::make_unique<VNull>();
      }
    }
  }
  if (IsNoValue(value.get())) return;
  // Ownership of the value passes to the command here.
  command_.SetValue(nullptr, value.release(), true, kRedrawLater);
}

void BoundCellControl::WriteBackBoolean() {
  VValue* value = command_.GetValue();
  if (value == nullptr) return;
  if (element_ == -1) {
    VHostBridge::WriteVariableValue(*value, name_, scope_, kControlWriteFlag);
    return;
  }
  // Changing one element means reading the whole array, setting that element and writing
  // everything back. The array is read afresh, so the other elements keep the host's current
  // values.
  VHostValue record;
  if (!VHostBridge::ReadVariable(record.Bytes(), name_, scope_)) return;
  // The variable may have changed its type since the last update; it is then left untouched.
  if (record.Kind() != kHostBooleanArrayKind) return;
  VHostBridge::SetArrayBoolean(record.Bytes(), element_, value->GetBoolean());
  VHostBridge::WriteVariable(record.Bytes(), name_, scope_, kRecordWriteFlag);
}

// The child is created with this control as its parent, and Build then does the reading and
// binding that all kinds share. The other kinds differ only in the child they create.
BoundPushButton::BoundPushButton(VContainerPane* parent, VStream& stream)
    : BoundCellControl(parent) {
  Build(new VPushButton(this, 0), stream);
}

BoundPushButton::BoundPushButton(VContainerPane* parent, BoundPushButton& source, intptr_t argument)
    : BoundCellControl(parent) {
  BuildCopy(new VPushButton(this, 0), source, argument);
}

// The copy gets a new child of its own and takes over the source's settings through BuildCopy.
VPane* BoundPushButton::Clone(VContainerPane* newParent, intptr_t argument) {
  return new BoundPushButton(newParent, *this, argument);
}

BoundRadioButton::BoundRadioButton(VContainerPane* parent, VStream& stream)
    : BoundCellControl(parent) {
  Build(new VRadioButton(this), stream);
}

BoundRadioButton::BoundRadioButton(VContainerPane* parent, BoundRadioButton& source, intptr_t argument)
    : BoundCellControl(parent) {
  BuildCopy(new VRadioButton(this), source, argument);
}

VPane* BoundRadioButton::Clone(VContainerPane* newParent, intptr_t argument) {
  return new BoundRadioButton(newParent, *this, argument);
}

BoundCheckBox::BoundCheckBox(VContainerPane* parent, VStream& stream)
    : BoundCellControl(parent) {
  Build(new VThemedCheckBox(this), stream);
}

BoundCheckBox::BoundCheckBox(VContainerPane* parent, BoundCheckBox& source, intptr_t argument)
    : BoundCellControl(parent) {
  BuildCopy(new VThemedCheckBox(this), source, argument);
}

VPane* BoundCheckBox::Clone(VContainerPane* newParent, intptr_t argument) {
  return new BoundCheckBox(newParent, *this, argument);
}

// --- Drop-down lists -------------------------------------------------------------

namespace {

// Both drop-down kinds use this list and differ only in whether the user may type into it.
VDropDownList* NewList(VContainerPane* parent, bool editable) {
  auto* list = new VDropDownList(parent);
  list->SetFramed(false);
  list->SetEditable(editable);
  return list;
}

/// The position of the command's choice among its choices becomes the
/// array's current element.
void StoreCurrentChoice(VCommand& command, uint8_t* record) {
  // The record must hold an array; both callers check its kind first. The position is narrowed to
  // 16 bits.
  VHostBridge::SetArrayCurrent(record, static_cast<int16_t>(command.PushValueToProvider(nullptr)));
}

}  // namespace

BoundDropDownList::BoundDropDownList(VContainerPane* parent, VStream& stream)
    : BoundCellControl(parent) {
  Build(NewList(this, false), stream);
}

BoundDropDownList::BoundDropDownList(VContainerPane* parent, BoundDropDownList& source, intptr_t argument)
    : BoundCellControl(parent) {
  BuildCopy(NewList(this, false), source, argument);
}

VPane* BoundDropDownList::Clone(VContainerPane* newParent, intptr_t argument) {
  return new BoundDropDownList(newParent, *this, argument);
}

void BoundDropDownList::Update() {
  VValue* value = VHostBridge::NewValueFromVariable(name_, scope_);
  auto* choices = dynamic_cast<VValueArray*>(value);
  // A value that is not an array is of no use as a list of choices and is freed here; the command
  // then gets a null provider.
  if (choices == nullptr) delete value;
  command_.SetValueProvider(choices, false);
  command_.UpdateFromProvider(nullptr, kCurrentElement, kRedrawLater);
}

// Only the array's current element changes. The elements go back just as they were read.
void BoundDropDownList::WriteBack() {
  VHostValue record;
  if (!VHostBridge::ReadVariable(record.Bytes(), name_, scope_)) return;
  if (!VHostBridge::IsArrayKind(record.Kind())) return;
  StoreCurrentChoice(command_, record.Bytes());
  VHostBridge::WriteVariable(record.Bytes(), name_, scope_, kRecordWriteFlag);
}

BoundEditableDropDownList::BoundEditableDropDownList(VContainerPane* parent, VStream& stream)
    : BoundCellControl(parent) {
  Build(NewList(this, true), stream);
}

BoundEditableDropDownList::BoundEditableDropDownList(VContainerPane* parent, BoundEditableDropDownList& source, intptr_t argument)
    : BoundCellControl(parent) {
  BuildCopy(NewList(this, true), source, argument);
}

VPane* BoundEditableDropDownList::Clone(VContainerPane* newParent, intptr_t argument) {
  return new BoundEditableDropDownList(newParent, *this, argument);
}

void BoundEditableDropDownList::Update() {
  // Choices and element 0 both come from this one record, so they belong to the same state of the
  // array.
  VHostValue record;
  if (!VHostBridge::ReadVariable(record.Bytes(), name_, scope_)) return;
  if (!VHostBridge::IsArrayKind(record.Kind())) return;
  VValue* provider = VHostBridge::NewValueFromHost(record.Bytes(), false);
  auto* choices = dynamic_cast<VValueArray*>(provider);
  if (choices == nullptr) delete provider;
  std::unique_ptr<VValue> value(VHostBridge::NewValueFromArrayElement(record.Bytes(), 0));
  command_.SetValueProvider(choices, false);
  command_.UpdateFromProvider(nullptr, kCurrentElement, kRedrawLater);
  // Element 0 holds the typed value. It is set after the current choice so that it replaces it;
  // when it is empty, the choice stays.
  if (IsNoValue(value.get())) return;
  command_.SetValue(nullptr, value.release(), true, kRedrawLater);
}

void BoundEditableDropDownList::WriteBack() {
  VHostValue record;
  if (!VHostBridge::ReadVariable(record.Bytes(), name_, scope_)) return;
  if (!VHostBridge::IsArrayKind(record.Kind())) return;
  uint8_t* array = record.Bytes();
  // Converts the typed value to the array's own element type and puts it in element 0. Without a
  // value, or for an array kind not listed, element 0 stays as read.
  if (VValue* value = command_.GetValue()) {
    switch (record.Kind()) {
      case kHostRealArrayKind:
        VHostBridge::SetArrayReal(array, 0, value->GetReal());
        break;
      case kHostShortArrayKind:
        VHostBridge::SetArrayShort(array, 0, value->GetShort());
        break;
      case kHostLongArrayKind:
        VHostBridge::SetArrayLong(array, 0, value->GetLong());
        break;
      case kHostDateArrayKind: {
        // Gives GetDate a record to work with; it lives until SetArrayDate has returned.
        VDateRecord date{};
        VHostBridge::SetArrayDate(array, 0, value->GetDate(date));
        break;
      }
      case kHostTextArrayKind:
      case kHostFixedTextArrayKind: {
        VUniStr255 text;
        value->GetText(text, nullptr);
        VHostBridge::SetArrayText(array, 0, text);
        break;
      }
      case kHostBooleanArrayKind:
        VHostBridge::SetArrayBoolean(array, 0, value->GetBoolean());
        break;
      default:
        break;
    }
  }
  // The current position is stored even when element 0 was not changed, and a single write sends
  // both to the host.
  StoreCurrentChoice(command_, array);
  VHostBridge::WriteVariable(array, name_, scope_, kRecordWriteFlag);
}
