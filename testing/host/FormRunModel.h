#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "testing/host/BlockView.h"
#include "testing/host/FormObjectModel.h"

namespace standin {

class StandInHost;

/// How the host runs its forms for the plug-in's dialogs: form references
/// (-200), the dialog each names (-258, -259), open form instances with a
/// porting-layer window (-201, -262, -202, -336, -359), pages (-234, -233),
/// the update bracket (-226, -227), the steps of a run (-203, -385, -425),
/// plug-in areas placed in forms (-221, -261) and the resource bracket
/// (-408). An open form is also an instance of the host's form objects
/// (FormObjectModel), which answers the object selectors; -222 comes here
/// for the form's own rectangle (the one -201 placed).
///
/// A test gives each run of a form a script. -203 (and -385 for a modeless
/// form) carries out steps until one answers: a click or report answers the
/// object's name at 310, accept and cancel set byte 9 (cancel byte 8 too);
/// setting a value, raising a form event, sending an area event and a
/// check run in between. A script that runs out fails the test and cancels
/// the run; so does a script left over when the host goes.
///
/// Strict: -227 without an open -226, a close with the bracket open, a
/// second -226 inside a bracket and a call naming a form that is not open
/// fail the test.
class FormRunModel {
 public:
  enum Selector : int32_t {
    kNewReference = -200,
    kOpen = -201,
    kClose = -202,
    kRunStep = -203,
    kInstallArea = -221,
    kObjectRect = -222,
    kBeginUpdate = -226,
    kEndUpdate = -227,
    kSetPage = -233,
    kGetPage = -234,
    kEventSource = -237,
    kRegisterDialog = -258,
    kFindDialog = -259,
    kCurrentForm = -261,
    kFormWindow = -262,
    kCancelOpen = -336,
    kRegisterModeless = -358,
    kCloseModeless = -359,
    kModelessEvent = -385,
    kResize = -397,
    kTitle = -405,
    kResources = -408,
    kEndStep = -425,
  };

  /// The 16-byte event record the host hands the call-backs: code u16 at 0,
  /// message at 2, when at 6, where v at 10 and h at 12, modifiers at 14.
  struct Event {
    uint16_t code = 0;
    int32_t message = 0;
    int16_t v = 0;
    int16_t h = 0;
    uint16_t modifiers = 0;
    char character = 0;  // the low byte of the message, for key events
  };

  /// What -237 answers for the event raised next.
  struct EventSource {
    std::string name;      // 310
    int32_t at276 = 0;
    int32_t at280 = 0;
    int32_t sourceForm = 0;  // 284
    std::string text;      // 10
    int32_t at304 = 0;
  };

  struct Step {
    enum class Kind : int32_t {
      kReport,     // answers name at 310
      kAccept,     // answers name, byte 9 = 1
      kCancel,     // answers name, bytes 8 and 9 = 1
      kNotTheForm, // -385 only: answers 304 = 0
      kSetValue,   // sets the number object's value, answers nothing
      kFormEvent,  // calls the form-event call-back
      kAreaEvent,  // calls the area-object call-back of an installed area
      kCheck,      // runs the test's function
      kCustom,     // the test's function writes the answer
    };
    Kind kind = Kind::kReport;
    std::string name;
    int32_t value = 0;
    int32_t code = 0;
    Event event;
    std::function<void()> check;
    std::function<void(BlockView)> custom;
  };

  static Step Report(std::string name);
  /// A click on a button: its number becomes 1, then its name is reported.
  static Step Click(std::string name);
  static Step Accept(std::string name = "");
  static Step Cancel(std::string name = "");
  static Step NotTheForm();
  static Step SetValue(std::string name, int32_t value);
  static Step FormEvent(int32_t code, std::string name);
  static Step FormEvent(int32_t code, std::string name, Event event);
  /// An area event to the area object installed under `area`: the value
  /// passed is the token of the area's rectangle.
  static Step AreaEvent(std::string area, Event event);
  static Step Check(std::function<void()> check);
  static Step Custom(std::function<void(BlockView)> answer);

  /// One open form.
  struct Instance {
    int32_t form = 0;
    std::string name;     // from 10
    std::string title;    // from 310
    FormRect rect;        // the record at 276
    int32_t kind = 0;     // 280
    int16_t at308 = 0;
    uint8_t windowFlag = 0;  // byte 8
    bool modeless = false;
    uint32_t window = 0;  // porting-layer window
    uint32_t formEventCallBack = 0;
    uint32_t modelessCallBack = 0;
    int32_t depth = 0;    // update bracket
    int16_t page = 1;
  };

  /// An area object installed with -221.
  struct AreaObject {
    int32_t form = 0;
    std::string name;
    uint32_t callBack = 0;
    int32_t flag = 0;
    int32_t at304 = 0;
    uint32_t slot = 0;
  };

  explicit FormRunModel(StandInHost& host) : host_(host) {}
  ~FormRunModel();
  FormRunModel(const FormRunModel&) = delete;
  FormRunModel& operator=(const FormRunModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

  /// The steps of the next run of the named form.
  void Script(const std::string& formName, std::vector<Step> steps);
  /// Off: -201 answers no form for that name. A form must also be defined
  /// in the host's form objects (StandInHost::Forms) to open.
  void SetFormAvailable(const std::string& formName, bool available);
  /// What -237 answers.
  void SetEventSource(EventSource source) { eventSource_ = std::move(source); }
  /// The page -234 answers for a form that is not open (a source form).
  void SetPage(int32_t form, int16_t page) { pages_[form] = page; }
  /// The rectangle of an area object's area.
  void SetAreaRect(const std::string& area, int16_t top, int16_t left, int16_t bottom,
                   int16_t right);

  /// Sends an event to a modeless form through its modeless call-back;
  /// its answer. The steps of -385 come from the form's script.
  bool PostModelessEvent(int32_t form, Event event);

  /// Open forms by reference.
  const std::map<int32_t, Instance>& Instances() const { return instances_; }
  const Instance* FindInstance(int32_t form) const;
  /// The dialog token -258 registered for the reference (0: none).
  uint32_t DialogToken(int32_t form) const;
  const std::vector<AreaObject>& AreaObjects() const { return areas_; }
  /// The forms -227 closed the update bracket of (and so asked the host to
  /// redraw), oldest first.
  const std::vector<int32_t>& UpdateEnds() const { return updateEnds_; }
  /// References -200 made so far.
  int32_t CountReferences() const { return nextReference_ - kFirstReference; }
  /// Whether -200 made the reference.
  bool HandedOut(int32_t reference) const {
    return reference >= kFirstReference && reference < nextReference_;
  }

 private:
  Instance* OpenInstance(int32_t selector, BlockView block);
  void Open(BlockView block);
  void Close(int32_t selector, BlockView block);
  void Bracket(int32_t selector, BlockView block);
  void AnswerRect(BlockView block);
  void RunSteps(int32_t selector, BlockView block);
  /// Carries the step out; true when it answered the block.
  bool Perform(Step& step, int32_t form, uint32_t formEvents, bool modeless, BlockView block);
  void SendAreaEvent(const Step& step, int32_t form);
  /// Sets a number object of the open form; fails the test when there is
  /// none.
  void SetNumber(int32_t form, const std::string& name, int32_t value);

  static constexpr int32_t kFirstReference = 0x3000;

  StandInHost& host_;
  int32_t nextReference_ = kFirstReference;
  std::map<int32_t, uint32_t> dialogs_;
  std::map<int32_t, Instance> instances_;
  std::map<std::string, std::deque<std::vector<Step>>> scripts_;
  std::map<int32_t, std::deque<Step>> running_;
  std::map<std::string, bool> unavailable_;
  std::map<int32_t, int16_t> pages_;
  std::map<std::string, FormRect> areaRects_;
  std::vector<AreaObject> areas_;
  std::vector<int32_t> currentForms_;  // forms whose step is running
  std::vector<int32_t> updateEnds_;
  int32_t lastOpened_ = 0;
  std::map<int32_t, int32_t> looseDepths_;  // brackets of forms open without a run

  EventSource eventSource_;
};

}  // namespace standin
