#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testing/host/BlockView.h"
#include "testing/host/HostValueCodec.h"

namespace standin {

class StandInHost;

/// One run of a method: the arguments of slots 1 to n as the host decoded
/// them, and the result the method leaves for slot 0 (undefined unless set).
struct MethodCall {
  std::vector<HostValue> arguments;
  HostValue result;

  /// Argument i, counted from 1; undefined when there is none.
  const HostValue& Arg(size_t i) const;
};

/// How a call of -118 reached the host.
struct MethodCallRecord {
  int32_t id = 0;
  int32_t count = 0;              // 276
  uint32_t handle = 0;            // 266
  std::vector<uint8_t> slots;     // the handle's bytes on arrival
  bool handleLocked = false;      // the plug-in left it locked for the call
  std::string name;               // the method's name; empty for an unknown one
  std::vector<HostValue> arguments;  // slots 1 to count, decoded on arrival
};

/// The methods of the host's language, as the stand-in plays them: C++
/// functions under names, numbered from 1 as they are defined. -117 answers
/// a name's number at 272 (0 for a name it does not know); -118 decodes the
/// argument handle (slots of 260 bytes, slot 0 the result), runs the method
/// and writes its result into slot 0.
class MethodModel {
 public:
  using Method = std::function<void(MethodCall&)>;

  enum Selector : int32_t {
    kResolve = -117,
    kCall = -118,
  };

  explicit MethodModel(StandInHost& host) : host_(host) {}
  MethodModel(const MethodModel&) = delete;
  MethodModel& operator=(const MethodModel&) = delete;

  /// Defines the method, or replaces it under its number.
  void Define(const std::string& name, Method method);
  /// The method's number; 0 for a name it does not know.
  int32_t IdOf(const std::string& name) const;
  const std::vector<MethodCallRecord>& Calls() const { return calls_; }
  /// Forgets the calls so far (a long run keeps its log short).
  void ClearCalls() { calls_.clear(); }

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

 private:
  struct Entry {
    std::string name;
    Method method;
  };

  void Resolve(BlockView block);
  void Call(int32_t selector, BlockView block);

  StandInHost& host_;
  std::map<int32_t, Entry> methods_;
  std::vector<MethodCallRecord> calls_;
};

}  // namespace standin
