#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's user interface, windows, folders and named documents. Texts
/// are Mac characters, paths Windows ones, as the host reads them.
///
/// Answers: -250 (the counted text whose kHostText token is at 272; the
/// next queued answer, 1 or 0, at 276), -407 (four counted texts lent at
/// 272 to 284: message, answer buffer, default, second; the next queued
/// answer sets the byte at 8 and, when accepted, writes at most 255
/// characters into the buffer), -305 (the text at 310, the kHostRect token
/// at 272, 'WHER' or 0 at 276 and the point at 280 and 284), 66 (a window's
/// title: the text at 10, the window's token at 266 and its porting-layer
/// window at 304), -307, -418,
/// -419, -421, -422, -178, -179, 535, -357, 180, 524; -411, -427, -335 (the
/// paths at 10), -127, -100 and -101 (documents by exact name) and 184.
/// Alerts (-249) stay with StandInHost. An empty queue of -250 or -407
/// answers fails the test in strict mode.
class InterfaceModel {
 public:
  enum Selector : int32_t {
    kConfirm = -250,
    kRequest = -407,
    kHelpTip = -305,
    kEditMenu = -307,
    kWindowTitle = 66,
    kSetFocusable = -418,
    kFocusable = -419,
    kAnnounceWindow = -421,
    kWindowFlag = -422,
    kWindowState = -178,
    kWindowCode = -179,
    kMode = 535,
    kWindowClass = -357,
    kShapeRecord = 180,
    kObjectValue = 524,
    kHostPath = -411,
    kTemplatePath = -427,
    kStructurePath = -335,
    kHasDocument = -127,
    kFetchDocument = -100,
    kStoreDocument = -101,
    kTextService = 184,
  };

  /// The size of the record 180 answers.
  static constexpr int32_t kShapeRecordSize = 180;

  /// A -407 request as the host showed it.
  struct Request {
    std::string message;
    std::string defaultText;
    std::string secondText;
  };
  /// A help tip (-305): the text and the rectangle, and where it points.
  struct HelpTip {
    std::string text;
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
    bool where = false;
    int32_t h = 0;
    int32_t v = 0;
  };
  /// A window's title (66): the text, the window's token and its
  /// porting-layer window.
  struct WindowTitle {
    std::string title;
    uint32_t window = 0;
    int32_t portWindow = 0;
  };
  /// The edit menu's texts (-307).
  struct EditMenu {
    int32_t flags = 0;
    std::string first;
    std::string second;
  };
  /// A named document the host keeps.
  struct Document {
    std::vector<uint8_t> bytes;
    uint32_t type = 0;
    uint32_t creator = 0;
  };
  /// A 180 call: the shape's code, its rectangle for 'MREC', the numbers
  /// and the point.
  struct ShapeCall {
    uint32_t code = 0;
    std::array<int16_t, 4> rect{};  // top, left, bottom, right
    int32_t first = 0;
    int32_t second = 0;
    int32_t h = 0;
    int32_t v = 0;
  };

  explicit InterfaceModel(StandInHost& host);
  ~InterfaceModel();
  InterfaceModel(const InterfaceModel&) = delete;
  InterfaceModel& operator=(const InterfaceModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

  // --- Questions and requests -------------------------------------------
  void QueueConfirmation(bool yes) { confirmAnswers_.push_back(yes); }
  /// The questions asked so far (-250), oldest first.
  const std::vector<std::string>& Confirmations() const { return confirmations_; }
  /// The next -407: accepted with the answer (cut to 255), or cancelled.
  void QueueRequest(bool accepted, std::string answer = {});
  const std::vector<Request>& Requests() const { return requests_; }
  /// Answers queued and not asked for.
  size_t PendingAnswers() const { return confirmAnswers_.size() + requestAnswers_.size(); }

  // --- Help tips and windows --------------------------------------------
  const std::vector<HelpTip>& HelpTips() const { return helpTips_; }
  const std::vector<EditMenu>& EditMenus() const { return editMenus_; }
  void ClearEditMenus() { editMenus_.clear(); }
  const std::vector<WindowTitle>& WindowTitles() const { return windowTitles_; }
  /// The flag -418 set for the window; -419 answers it.
  bool IsFocusable(uint32_t window) const { return focusable_.count(window) != 0; }
  /// The windows -421 announced.
  const std::vector<uint32_t>& AnnouncedWindows() const { return announced_; }
  /// The flag -422 answers for the window; false unless set.
  void SetWindowFlag(uint32_t window, bool flag);
  /// The byte and number -178 answers; 0 and 0 unless set.
  void SetWindowState(uint8_t byte, int16_t number);
  const std::vector<int32_t>& WindowCodes() const { return windowCodes_; }
  /// The mode 535 answers at 272; 0 unless set.
  void SetMode(int32_t mode) { mode_ = mode; }
  const std::vector<int16_t>& WindowClasses() const { return windowClasses_; }
  /// The record 180 answers; off: it answers 0. Its token lives as long as
  /// the host.
  std::array<uint8_t, kShapeRecordSize>& ShapeRecord() { return shapeRecord_; }
  void SetShapeRecordAvailable(bool available) { shapeRecordAvailable_ = available; }
  const std::vector<ShapeCall>& ShapeCalls() const { return shapeCalls_; }
  /// The (object, value) pairs 524 was given.
  const std::vector<std::pair<uint32_t, uint32_t>>& ObjectValues() const { return objectValues_; }

  // --- Folders and documents --------------------------------------------
  /// The path -411, -427 or -335 answers (Windows set, at most 255).
  void SetPath(int32_t selector, std::string path) { paths_[selector] = std::move(path); }
  void AddDocument(const std::string& name, Document document);
  /// The document stored under exactly the name; null when none.
  const Document* FindDocument(const std::string& name) const;
  /// The token of the text service entry 184 answers; 0 (none) unless set.
  void SetTextServiceEntry(uint32_t token) { textService_ = token; }

 private:
  /// The counted text whose token of the kind is at offset; fails the call
  /// and the test when there is none.
  const uint8_t* LentText(int32_t selector, BlockView block, int32_t offset);
  void Confirm(int32_t selector, BlockView block);
  void AnswerRequest(int32_t selector, BlockView block);
  void ShowHelpTip(int32_t selector, BlockView block);
  void GetShape(int32_t selector, BlockView block);
  void AnswerPath(int32_t selector, BlockView block);
  void FetchDocument(BlockView block);
  void StoreDocument(int32_t selector, BlockView block);
  /// Fails the test in strict mode (an answer the test did not queue).
  void Missing(int32_t selector, BlockView block, const char* what);

  struct RequestAnswer {
    bool accepted = false;
    std::string text;
  };

  StandInHost& host_;
  std::deque<bool> confirmAnswers_;
  std::vector<std::string> confirmations_;
  std::deque<RequestAnswer> requestAnswers_;
  std::vector<Request> requests_;
  std::vector<HelpTip> helpTips_;
  std::vector<EditMenu> editMenus_;
  std::vector<WindowTitle> windowTitles_;
  std::set<uint32_t> focusable_;
  std::set<uint32_t> flagged_;
  std::vector<uint32_t> announced_;
  uint8_t stateByte_ = 0;
  int16_t stateNumber_ = 0;
  std::vector<int32_t> windowCodes_;
  int32_t mode_ = 0;
  std::vector<int16_t> windowClasses_;
  std::array<uint8_t, kShapeRecordSize> shapeRecord_{};
  uint32_t shapeToken_ = 0;
  bool shapeRecordAvailable_ = true;
  std::vector<ShapeCall> shapeCalls_;
  std::vector<std::pair<uint32_t, uint32_t>> objectValues_;
  std::map<int32_t, std::string> paths_;
  std::map<std::string, Document> documents_;
  uint32_t textService_ = 0;
};

}  // namespace standin
