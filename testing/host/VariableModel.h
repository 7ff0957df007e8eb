#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testing/host/BlockView.h"
#include "testing/host/HostValueCodec.h"

namespace standin {

class StandInHost;

/// The host's variables, as the stand-in plays them: process variables
/// (of the one process the stand-in runs) and interprocess ones, each kept
/// as a 260-byte value record whose handles the host owns. So a read (-19,
/// -125) hands out the variable's live data, arrays included, which the
/// plug-in copies or edits in place; a write (-20, -126) takes over the
/// handles of the record it is given.
///
/// Setting a variable reaches the watches of it.
///
/// -306 asks the host to put its focus on the form object named at 10
/// (272 = 1 for an interprocess name): the stand-in records it and
/// answers it when a variable or a plug-in area has that name. -514 and
/// -511 (either scope) only check that the variable named at 10 is there; 532 answers at 10 the
/// text of the variable named there (interprocess when byte 8 is 1), as it
/// is kept. An unknown name fails each (-1 at 270).
///
/// It also answers 410 (release what a value record holds) and -513
/// (resolve a reference text to the host's reference record). The
/// reference record is the stand-in's own: byte 0 is 1 for a variable, the
/// field at 2 and the table at 4 are 0, then the variable's id (i32 at 6)
/// and its scope (i16 at 10); the answer handle adds the element index at
/// 36 (-1 when the text names none).
class VariableModel {
 public:
  enum Selector : int32_t {
    kRead = -19,
    kReadInterprocess = -125,
    kWrite = -20,
    kWriteInterprocess = -126,
    kRelease = 410,
    kResolve = -513,
    kService306 = -306,
    kService514 = -514,
    kOperation511 = -511,
    kService532 = 532,
  };

  enum class Scope : int32_t { kProcess = 1, kInterprocess = 2 };

  /// A -306 as the host saw it.
  struct FocusRequest {
    std::string name;
    bool interprocess = false;
  };

  /// The reference record -513 answers.
  enum ReferenceField : int32_t {
    kReferenceVariable = 0,
    kReferenceField = 2,
    kReferenceTable = 4,
    kReferenceId = 6,
    kReferenceScope = 10,
    kReferenceIndex = 36,
  };
  static constexpr int32_t kReferenceRecordSize = 36;
  static constexpr int32_t kReferenceAnswerSize = 38;

  explicit VariableModel(StandInHost& host) : host_(host) {}
  /// Frees every variable's handles.
  ~VariableModel();
  VariableModel(const VariableModel&) = delete;
  VariableModel& operator=(const VariableModel&) = delete;

  /// Makes or replaces the variable; its former data is freed.
  void Set(Scope scope, const std::string& name, const HostValue& value);
  bool Has(Scope scope, const std::string& name) const;
  /// The variable's value, copied out; undefined for an unknown name.
  HostValue Get(Scope scope, const std::string& name) const;
  /// The variable's record as the host keeps it (its live handles); null for
  /// an unknown name.
  const uint8_t* Record(Scope scope, const std::string& name) const;
  /// The -306 calls so far, oldest first.
  const std::vector<FocusRequest>& FocusRequests() const { return focusRequests_; }
  /// The id -513 answers for the variable; 0 for an unknown name.
  int32_t IdOf(Scope scope, const std::string& name) const;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

 private:
  struct Variable {
    int32_t id = 0;
    std::array<uint8_t, kValueRecordSize> record{};
  };
  using Variables = std::map<std::string, Variable>;

  Variables& Of(Scope scope) { return scope == Scope::kProcess ? process_ : interprocess_; }
  const Variables& Of(Scope scope) const {
    return scope == Scope::kProcess ? process_ : interprocess_;
  }
  const Variable* Find(Scope scope, const std::string& name) const;
  Variable& Make(Scope scope, const std::string& name);
  /// The record whose token is at offset; null (and a failed test) when the
  /// token names none.
  uint8_t* LentRecord(int32_t selector, BlockView block, int32_t offset);

  void Read(int32_t selector, BlockView block, Scope scope);
  void Write(int32_t selector, BlockView block, Scope scope);
  void Release(int32_t selector, BlockView block);
  void Resolve(BlockView block);
  void AnswerService(int32_t selector, BlockView block);

  StandInHost& host_;
  Variables process_;
  Variables interprocess_;
  int32_t nextId_ = 1;
  std::vector<FocusRequest> focusRequests_;
};

}  // namespace standin
