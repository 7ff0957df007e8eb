/*
 * Plays the host's side of running forms for the plug-in's dialogs. Answer takes a selector, reads
 * its arguments from the call block and writes the answer back into it. Open records an instance
 * and takes the next script queued for the form's name, so Script has to come before that opening.
 * RunSteps then carries out steps until one answers the block or closes the form, and Close
 * removes instance and steps together. Call-backs are reached through the token registry and may
 * call into this model again, so state is looked up anew after them.
 */
#include "testing/host/FormRunModel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Windows.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// How the host calls the plug-in's call-backs.
using FormEventCallBack = void (*)(int32_t form, uint8_t* event, const uint8_t* name,
                                   int32_t code, int32_t unused);
using ModelessCallBack = bool (*)(int32_t form, uint8_t* event);
using AreaObjectCallBack = void (*)(uint32_t* slot, const uint8_t* name, int32_t value,
                                    uint8_t* event);

// The event record's fields.
constexpr int32_t kEventSize = 16;
constexpr int32_t kEventCode = 0;
constexpr int32_t kEventMessage = 2;
constexpr int32_t kEventWhereV = 10;
constexpr int32_t kEventWhereH = 12;
constexpr int32_t kEventModifiers = 14;

// A rectangle record: top, left, bottom, right.
constexpr int32_t kRectSize = 8;

constexpr int32_t kFirstFlag = 8;
constexpr int32_t kSecondFlag = 9;
constexpr int32_t kHandleOffset = 266;
constexpr int32_t kShortOffset = 308;
constexpr int32_t kNameMax = 80;
constexpr int32_t kTextMax = 255;
// The longest zero-terminated name that fits from 310 to the block's end.
constexpr int32_t kObjectNameRoom = kBlockSize - kSecondTextOffset;

constexpr uint32_t kDialogResourceTag = 0x444C4E56;  // 'DLNV'
constexpr int16_t kMovableDialog = 5;
constexpr int16_t kFirstPage = 1;

/// A zero-terminated text at offset, never past the block.
std::string CText(const BlockView& block, int32_t offset) {
  const auto* start = reinterpret_cast<const char*>(block.Bytes() + offset);
  return std::string(start, strnlen(start, kBlockSize - offset));
}

void PutEvent(uint8_t* bytes, const FormRunModel::Event& event) {
  std::memset(bytes, 0, kEventSize);
  int32_t message = event.message;
  // A character replaces the low byte and keeps the rest: message 0x1200 with 'A' (0x41) becomes
  // 0x1241. Character 0 leaves the message as given.
  if (event.character != 0)
    message = (message & ~0xFF) | static_cast<uint8_t>(event.character);
  WriteShort(bytes + kEventCode, static_cast<int16_t>(event.code));
  WriteWord(bytes + kEventMessage, static_cast<uint32_t>(message));
  WriteShort(bytes + kEventWhereV, event.v);
  WriteShort(bytes + kEventWhereH, event.h);
  WriteShort(bytes + kEventModifiers, static_cast<int16_t>(event.modifiers));
}

/// A count byte and the name, as the host hands names to call-backs.
std::vector<uint8_t> Counted(const std::string& name) {
  // The count is one byte, so a name may have at most 255 characters. No terminator follows.
  std::vector<uint8_t> counted(1 + name.size());
  counted[0] = static_cast<uint8_t>(name.size());
  std::memcpy(counted.data() + 1, name.data(), name.size());
  return counted;
}

}  // namespace

FormRunModel::~FormRunModel() {
  // A name whose scripts were used stays in the map with an empty queue, so the queue tells
  // whether a run is missing, not the entry.
  for (const auto& [name, runs] : scripts_)
    if (!runs.empty()) ADD_FAILURE() << "a script for form \"" << name << "\" was never run";
  for (auto& [form, instance] : instances_) tbport::DisposeWindow(instance.window);
}

// --- Steps ---

FormRunModel::Step FormRunModel::Report(std::string name) {
  Step step;
  step.kind = Step::Kind::kReport;
  step.name = std::move(name);
  return step;
}

FormRunModel::Step FormRunModel::Click(std::string name) {
  // Keeps the kind of Report; the non-zero value makes Perform set the object to 1 before it
  // answers.
  Step step = Report(std::move(name));
  step.value = 1;
  return step;
}

FormRunModel::Step FormRunModel::Accept(std::string name) {
  Step step = Report(std::move(name));
  step.kind = Step::Kind::kAccept;
  return step;
}

FormRunModel::Step FormRunModel::Cancel(std::string name) {
  Step step = Report(std::move(name));
  step.kind = Step::Kind::kCancel;
  return step;
}

FormRunModel::Step FormRunModel::NotTheForm() {
  Step step;
  step.kind = Step::Kind::kNotTheForm;
  return step;
}

FormRunModel::Step FormRunModel::SetValue(std::string name, int32_t value) {
  Step step = Report(std::move(name));
  // A kind of its own lets a step set 0, which the answering kinds take as nothing to set.
  step.kind = Step::Kind::kSetValue;
  step.value = value;
  return step;
}

FormRunModel::Step FormRunModel::FormEvent(int32_t code, std::string name, Event event) {
  Step step = Report(std::move(name));
  step.kind = Step::Kind::kFormEvent;
  step.code = code;
  step.event = event;
  return step;
}

FormRunModel::Step FormRunModel::FormEvent(int32_t code, std::string name) {
  return FormEvent(code, std::move(name), Event());
}

FormRunModel::Step FormRunModel::AreaEvent(std::string area, Event event) {
  Step step = Report(std::move(area));
  step.kind = Step::Kind::kAreaEvent;
  step.event = event;
  return step;
}

FormRunModel::Step FormRunModel::Check(std::function<void()> check) {
  Step step;
  step.kind = Step::Kind::kCheck;
  step.check = std::move(check);
  return step;
}

FormRunModel::Step FormRunModel::Custom(std::function<void(BlockView)> answer) {
  Step step;
  step.kind = Step::Kind::kCustom;
  step.custom = std::move(answer);
  return step;
}

// --- Test set-up ---

void FormRunModel::Script(const std::string& formName, std::vector<Step> steps) {
  scripts_[formName].push_back(std::move(steps));
}

void FormRunModel::SetFormAvailable(const std::string& formName, bool available) {
  // Stored the other way round, so a name without an entry counts as available.
  unavailable_[formName] = !available;
}

void FormRunModel::SetAreaRect(const std::string& area, int16_t top, int16_t left,
                               int16_t bottom, int16_t right) {
  // Keyed by the area's name alone, so areas of the same name in two forms share the rectangle.
  areaRects_[area] = FormRect{top, left, bottom, right};
}

const FormRunModel::Instance* FormRunModel::FindInstance(int32_t form) const {
  auto it = instances_.find(form);
  return it == instances_.end() ? nullptr : &it->second;
}

uint32_t FormRunModel::DialogToken(int32_t form) const {
  auto it = dialogs_.find(form);
  return it == dialogs_.end() ? 0 : it->second;
}

// --- Answers ---

bool FormRunModel::Answer(int32_t selector, BlockView block) {
  // True means the selector belongs to this model, even when the call failed the test. False
  // leaves the block untouched.
  switch (selector) {
    case kNewReference:
      // References count up from 0x3000 and are not reused after a close, which CountReferences
      // and HandedOut rely on.
      block.SetI32(kFirstLongOffset, nextReference_++);
      return true;
    case kRegisterDialog:
      dialogs_[block.I32(kFirstLongOffset)] = block.U32(kSecondLongOffset);
      return true;
    case kFindDialog:
      block.SetU32(kSecondLongOffset, DialogToken(block.I32(kFirstLongOffset)));
      return true;
    case kOpen: Open(block); return true;
    case kFormWindow: {
      Instance* instance = OpenInstance(selector, block);
      if (instance) block.SetU32(kSecondLongOffset, instance->window);
      return true;
    }
    case kRunStep:
    case kModelessEvent: RunSteps(selector, block); return true;
    case kBeginUpdate:
    case kEndUpdate: Bracket(selector, block); return true;
    case kGetPage: {
      const int32_t form = block.I32(kFirstLongOffset);
      const Instance* instance = FindInstance(form);
      auto it = pages_.find(form);
      // An open form's own page comes first, then one set with SetPage, then 1. A page set by -233
      // lives in the instance and is gone after the close.
      int16_t page = kFirstPage;
      if (instance) page = instance->page;
      else if (it != pages_.end()) page = it->second;
      block.SetI32(kSecondLongOffset, page);
      return true;
    }
    case kSetPage:
      if (Instance* instance = OpenInstance(selector, block))
        instance->page = static_cast<int16_t>(block.I32(kSecondLongOffset));
      return true;
    case kClose:
    case kCloseModeless: Close(selector, block); return true;
    case kCancelOpen:
      // Names registered while no form was open go with the reference.
      host_.Forms().Close(block.I32(kFirstLongOffset));
      return true;
    case kRegisterModeless: {
      Instance* instance = OpenInstance(selector, block);
      if (!instance) return true;
      // A wrong tag fails the test, yet the form still becomes modeless, so the rest of the run
      // goes on as usual.
      if (block.U32(kThirdLongOffset) != kDialogResourceTag)
        ADD_FAILURE() << "-358 without 'DLNV' at 280";
      instance->modeless = true;
      instance->modelessCallBack = block.U32(kSecondLongOffset);
      return true;
    }
    case kEndStep:
    case kResources: return true;
    case kTitle:
      if (Instance* instance = OpenInstance(selector, block))
        block.SetText(kTextOffset, instance->title, kTextMax);
      return true;
    case kResize:
      if (Instance* instance = OpenInstance(selector, block))
        tbport::SizeWindow(instance->window, static_cast<int16_t>(block.I32(kSecondLongOffset)),
                           static_cast<int16_t>(block.I32(kThirdLongOffset)), true);
      return true;
    case kInstallArea: {
      // The form need not be open, and a repeated name adds a second entry instead of replacing
      // the first. The slot starts at 0.
      AreaObject area;
      area.form = block.I32(kFirstLongOffset);
      area.name = CText(block, kSecondTextOffset);
      area.callBack = block.U32(kSecondLongOffset);
      area.flag = block.I32(kHandleOffset);
      area.at304 = block.I32(kFifthLongOffset);
      areas_.push_back(area);
      return true;
    }
    case kCurrentForm:
      // While a step of one form runs another form, the inner one is current, and the outer one
      // again afterwards. With no step running it is the form opened last, even if it has closed
      // since.
      block.SetI32(kSecondLongOffset, currentForms_.empty() ? lastOpened_ : currentForms_.back());
      return true;
    case kEventSource:
      block.SetText(kSecondTextOffset, eventSource_.name, kNameMax);
      block.SetI32(kSecondLongOffset, eventSource_.at276);
      block.SetI32(kThirdLongOffset, eventSource_.at280);
      block.SetI32(kFourthLongOffset, eventSource_.sourceForm);
      block.SetText(kTextOffset, eventSource_.text, kTextMax);
      block.SetI32(kFifthLongOffset, eventSource_.at304);
      return true;
    case kObjectRect: AnswerRect(block); return true;
    default: return false;
  }
}

// The form objects answer -222 for their own objects; what reaches here is
// the form's own rectangle (no name) or an object no open form has.
void FormRunModel::AnswerRect(BlockView block) {
  const std::string name = CText(block, kSecondTextOffset);
  auto* rect = static_cast<uint8_t*>(
      Tokens().Resolve(block.U32(kSecondLongOffset), TokenKind::kHostRect));
  if (!rect) {
    ADD_FAILURE() << "-222 without a rectangle at 276";
    return;
  }
  FormRect answer;
  const Instance* instance = FindInstance(block.I32(kFirstLongOffset));
  // A form can be open among the form objects without a run here, so its rectangle is looked for
  // in both places, the run's first.
  const FormInstance* objects = host_.Forms().Find(block.I32(kFirstLongOffset));
  if (!name.empty()) {
    ADD_FAILURE() << "-222 for \"" << name << "\", an object no open form has";
  } else if (instance) {
    answer = instance->rect;
  } else if (objects) {
    answer = objects->rect;
  } else {
    ADD_FAILURE() << "-222 for form " << block.I32(kFirstLongOffset) << ", which is not open";
  }
  // Also written after the failures just above, then with the default rectangle, so the plug-in
  // doesn't read a record left as it was.
  WriteFormRect(rect, answer);
}

FormRunModel::Instance* FormRunModel::OpenInstance(int32_t selector, BlockView block) {
  const int32_t form = block.I32(kFirstLongOffset);
  auto it = instances_.find(form);
  if (it != instances_.end()) return &it->second;
  ADD_FAILURE() << "selector " << selector << " names form " << form << ", which is not open\n"
                << DumpBlock(selector, block.Bytes());
  return nullptr;
}

void FormRunModel::Open(BlockView block) {
  Instance instance;
  instance.form = block.I32(kFirstLongOffset);
  instance.name = CText(block, kTextOffset);
  // A refusal is a normal answer, not a failure: 0 at 272. It comes before the script is touched,
  // so a queued run waits for a later opening.
  auto refused = unavailable_.find(instance.name);
  if ((refused != unavailable_.end() && refused->second) ||
      !host_.Forms().IsDefined(instance.name)) {
    block.SetI32(kFirstLongOffset, 0);
    return;
  }
  if (instances_.count(instance.form)) {
    ADD_FAILURE() << "-201 for form " << instance.form << ", which is open already";
    block.SetI32(kFirstLongOffset, 0);
    return;
  }
  const auto* rect = static_cast<const uint8_t*>(
      Tokens().Resolve(block.U32(kSecondLongOffset), TokenKind::kHostRect));
  if (!rect) ADD_FAILURE() << "-201 without a rectangle at 276";
  if (rect) instance.rect = ReadFormRect(rect);
  const ToolboxRect bounds{instance.rect.top, instance.rect.left, instance.rect.bottom,
                           instance.rect.right};
  instance.title = block.Text(kSecondTextOffset);
  instance.kind = block.I32(kThirdLongOffset);
  instance.at308 = block.I16(kShortOffset);
  instance.windowFlag = block.U8(kFirstFlag);
  instance.window = tbport::NewWindow(bounds, instance.title, false, kMovableDialog, 0);
  host_.Forms().Open(instance.form, instance.name, instance.rect);
  auto script = scripts_.find(instance.name);
  std::deque<Step> steps;
  // Without a queued script the form still opens, with no steps, and the first -203 or -385 then
  // reports that the script ran out.
  if (script != scripts_.end() && !script->second.empty()) {
    for (Step& step : script->second.front()) steps.push_back(std::move(step));
    script->second.pop_front();
  }
  running_[instance.form] = std::move(steps);
  lastOpened_ = instance.form;
  instances_[instance.form] = std::move(instance);
  block.SetI32(kFirstLongOffset, lastOpened_);
}

void FormRunModel::Close(int32_t selector, BlockView block) {
  Instance* instance = OpenInstance(selector, block);
  if (!instance) return;
  if (instance->depth != 0) ADD_FAILURE() << "form " << instance->form << " closed inside -226";
  auto steps = running_.find(instance->form);
  if (steps != running_.end()) {
    if (!steps->second.empty())
      ADD_FAILURE() << "form \"" << instance->name << "\" closed with " << steps->second.size()
                    << " steps of its script left";
    running_.erase(steps);
  }
  tbport::DisposeWindow(instance->window);
  host_.Forms().Close(instance->form);
  // Comes last, because the calls above read the window and the reference through this pointer,
  // which is dead afterwards.
  instances_.erase(instance->form);
}

void FormRunModel::Bracket(int32_t selector, BlockView block) {
  const int32_t form = block.I32(kFirstLongOffset);
  // Points at the one counter for this form, so the checks below are the same for a form with a
  // run and one without.
  int32_t* depth = nullptr;
  auto open = instances_.find(form);
  if (open != instances_.end()) {
    depth = &open->second.depth;
  } else if (host_.Forms().Find(form)) {
    // A form a test opened among the form objects without a run.
    depth = &looseDepths_[form];
  } else {
    OpenInstance(selector, block);  // fails the test
    return;
  }
  if (selector == kBeginUpdate) {
    // The depth is set and not counted, so after -226, -226, -227 there is one failure and the
    // depth is back at 0.
    if (*depth != 0) ADD_FAILURE() << "-226 inside -226 on form " << form;
    *depth = 1;
    return;
  }
  if (*depth != 1) ADD_FAILURE() << "-227 without -226 on form " << form;
  *depth = 0;
  updateEnds_.push_back(form);
}

void FormRunModel::RunSteps(int32_t selector, BlockView block) {
  const int32_t form = block.I32(kFirstLongOffset);
  Instance* instance = OpenInstance(selector, block);
  if (!instance) return;
  const bool modeless = selector == kModelessEvent;
  const uint32_t formEvents = block.U32(kSecondLongOffset);
  instance->formEventCallBack = formEvents;
  // Steps can call the plug-in, which may run another form from inside, so the running forms make
  // a stack.
  currentForms_.push_back(form);
  for (;;) {
    // Looked up anew on each pass, since a step that closes the form also erases its queue.
    std::deque<Step>& steps = running_[form];
    if (steps.empty()) {
      ADD_FAILURE() << "the script of form \"" << instance->name << "\" ran out";
      // Answers like a cancel, with bytes 8 and 9 at 1, so the dialog can end instead of asking
      // for steps that don't exist.
      block.Bytes()[kFirstFlag] = 1;
      block.Bytes()[kSecondFlag] = 1;
      if (modeless) block.SetI32(kFifthLongOffset, 1);
      break;
    }
    // The step is taken out before it runs, because a call-back may close the form and destroy the
    // queue that held it, or run the same form and take its next step.
    Step step = std::move(steps.front());
    steps.pop_front();
    if (Perform(step, form, formEvents, modeless, block)) break;
    // The step may have closed the form.
    instance = const_cast<Instance*>(FindInstance(form));
    // When a step has closed its own form, this call ends without writing an answer.
    if (!instance) break;
  }
  currentForms_.pop_back();
}

bool FormRunModel::Perform(Step& step, int32_t form, uint32_t formEvents, bool modeless,
                           BlockView block) {
  using Kind = Step::Kind;
  switch (step.kind) {
    case Kind::kReport:
    case Kind::kAccept:
    case Kind::kCancel:
      if (step.value != 0) SetNumber(form, step.name, step.value);
      block.SetText(kSecondTextOffset, step.name, kNameMax);
      // Bytes 9 and 8 come out as 0 and 0 for a report, 1 and 0 for accept, 1 and 1 for cancel.
      block.Bytes()[kSecondFlag] = step.kind == Kind::kReport ? 0 : 1;
      block.Bytes()[kFirstFlag] = step.kind == Kind::kCancel ? 1 : 0;
      if (modeless) {
        // 304 at 1 says the event was the form's, where kNotTheForm answers 0; 308 tells whether
        // an object is named.
        block.SetI32(kFifthLongOffset, 1);
        block.SetI16(kShortOffset, step.name.empty() ? 0 : 1);
      }
      return true;
    case Kind::kNotTheForm:
      if (!modeless) ADD_FAILURE() << "a step for a modeless event answered -203";
      block.SetI32(kFifthLongOffset, 0);
      return true;
    case Kind::kSetValue:
      SetNumber(form, step.name, step.value);
      return false;
    case Kind::kFormEvent: {
      auto callBack = reinterpret_cast<FormEventCallBack>(
          Tokens().Resolve(formEvents, TokenKind::kFormEventCallBack));
      if (!callBack) {
        ADD_FAILURE() << "no form-event call-back at 276 for form " << form;
        return false;
      }
      uint8_t event[kEventSize];
      PutEvent(event, step.event);
      std::vector<uint8_t> name = Counted(step.name);
      // The code passed here is the step's own; event.code in the record is separate, and the two
      // need not agree. Event and name are locals, good for the length of the call.
      callBack(form, event, name.data(), step.code, 0);
      return false;
    }
    case Kind::kAreaEvent: SendAreaEvent(step, form); return false;
    case Kind::kCheck:
      if (step.check) step.check();
      return false;
    case Kind::kCustom:
      // An empty function is skipped, since calling one throws. The step still counts as answered
      // and leaves the block as it was.
      if (step.custom) step.custom(block);
      return true;
  }
  return false;
}

void FormRunModel::SendAreaEvent(const Step& step, int32_t form) {
  AreaObject* area = nullptr;
  // The search goes on after a match, so of areas with the same name the one installed last gets
  // the event.
  for (AreaObject& candidate : areas_)
    if (candidate.form == form && candidate.name == step.name) area = &candidate;
  if (!area) {
    ADD_FAILURE() << "an area event for \"" << step.name << "\", which was never installed";
    return;
  }
  auto callBack = reinterpret_cast<AreaObjectCallBack>(
      Tokens().Resolve(area->callBack, TokenKind::kAreaObjectCallBack));
  if (!callBack) {
    ADD_FAILURE() << "the area object \"" << step.name << "\" has no call-back";
    return;
  }
  uint8_t rect[kRectSize] = {};
  auto corners = areaRects_.find(step.name);
  if (corners != areaRects_.end()) WriteFormRect(rect, corners->second);
  // The call-back takes a 32-bit value, so the rectangle goes as a token. It points at a local
  // array and is released right after the call.
  const uint32_t rectToken = Tokens().Issue(TokenKind::kAreaRect, rect);
  uint8_t event[kEventSize];
  PutEvent(event, step.event);
  std::vector<uint8_t> name = Counted(step.name);
  // The slot lives with the area object; the call may install more areas.
  uint32_t slot = area->slot;
  callBack(&slot, name.data(), static_cast<int32_t>(rectToken), event);
  Tokens().Release(rectToken);
  // Searches again instead of using area, which is dead if the call-back installed an area and the
  // vector moved. Entries of the same form and name each get the new slot.
  for (AreaObject& candidate : areas_)
    if (candidate.form == form && candidate.name == step.name) candidate.slot = slot;
}

// Takes no step itself. False can be the call-back's answer or mean that the call could not be
// made, and the latter also fails the test.
bool FormRunModel::PostModelessEvent(int32_t form, Event event) {
  const Instance* instance = FindInstance(form);
  if (!instance) {
    ADD_FAILURE() << "a modeless event for form " << form << ", which is not open";
    return false;
  }
  auto callBack = reinterpret_cast<ModelessCallBack>(
      Tokens().Resolve(instance->modelessCallBack, TokenKind::kModelessCallBack));
  if (!callBack) {
    ADD_FAILURE() << "form " << form << " has no modeless call-back";
    return false;
  }
  uint8_t record[kEventSize];
  PutEvent(record, event);
  return callBack(form, record);
}

void FormRunModel::SetNumber(int32_t form, const std::string& name, int32_t value) {
  if (!host_.Forms().SetNumber(form, name, value))
    ADD_FAILURE() << "a step sets \"" << name << "\", which form " << form << " does not have";
}

}  // namespace standin
