#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/host/HostValueCodec.h"
#include "testing/host/MethodModel.h"

namespace standin {

class StandInHost;

/// What the storage of a routine's parameter holds, in the machine's order.
enum class RoutineParameterKind {
  kArea,      // i32: an instance or slot token
  kInteger,   // i16
  kLong,      // i32
  kReal,      // 8-byte real
  kText,      // a count byte and up to 255 Mac characters
  kHostText,  // i16 length, then the 32-bit number of a handle of the characters
  kDate,      // day, month, year as i16
  kHandle,    // the 32-bit number of a handle, or 0
  kArray,     // a host array record: kind byte, i32 last element, handle of the elements
};

/// How a routine answers. Long and handle results are the result cell
/// itself; for the others the cell holds the token (kRoutineResult) of the
/// host's buffer for the call, which the routine fills.
enum class RoutineResultKind {
  kNone,
  kLong,
  kReal,      // 8 bytes
  kText,      // 256 bytes: a count byte and up to 255 Mac characters
  kHostText,  // 6 bytes, as the parameter
  kDate,      // 6 bytes, as the parameter
  kHandle,
};

/// The host's own table of result kinds, by routine number.
RoutineResultKind ResultKindOf(int32_t routine);

/// The parameter block holds this many pointers; those past the routine's
/// parameters are null.
constexpr int32_t kRoutineParameterSlots = 11;

/// One argument of a routine call, or, in a result, the value an in/out
/// argument held after the call.
struct RoutineArg {
  RoutineParameterKind kind = RoutineParameterKind::kLong;
  /// The routine writes it; its value after the call comes back.
  bool inOut = false;
  int32_t number = 0;          // area, integer, long
  double real = 0.0;           // real
  std::string text;            // text, host text: Mac characters
  HostDate date;               // date
  std::vector<uint8_t> bytes;  // handle: its contents
  bool noHandle = false;       // handle, host text: 0 rather than a handle
  /// Host text: the length the record claims, whatever the handle holds.
  std::optional<int16_t> claimedLength;
  HostValue array;             // array: one of the array kinds

  static RoutineArg Area(uint32_t token);
  static RoutineArg Integer(int16_t value);
  static RoutineArg Long(int32_t value);
  static RoutineArg Real(double value);
  /// The storage keeps the first 255 characters.
  static RoutineArg Text(std::string text);
  /// In a handle the host makes; the storage keeps the first 32767.
  static RoutineArg HostText(std::string text);
  /// A record claiming the length for a handle of the characters, or for
  /// none (0) when there are none.
  static RoutineArg HostTextClaiming(int16_t length, std::optional<std::string> characters);
  static RoutineArg Date(int16_t day, int16_t month, int16_t year);
  static RoutineArg Handle(std::vector<uint8_t> bytes);
  static RoutineArg NoHandle();
  static RoutineArg Array(HostValue array);
  /// The same argument, written back by the routine.
  RoutineArg Out() const;
};

/// A routine call as the host saw it end.
struct RoutineResult {
  int32_t routine = 0;
  RoutineResultKind kind = RoutineResultKind::kNone;
  /// The result cell after the call: the long, the handle number or the
  /// buffer's token.
  int32_t cell = 0;
  int32_t number = 0;          // long
  double real = 0.0;           // real
  std::string text;            // text, host text
  HostDate date;               // date
  uint32_t handle = 0;         // handle: the number the cell held (freed since)
  std::vector<uint8_t> bytes;  // handle: its contents
  /// The in/out arguments after the call, in parameter order.
  std::vector<RoutineArg> out;
  /// Alerts shown and host methods run during the call, oldest first.
  std::vector<std::string> alerts;
  std::vector<MethodCallRecord> methods;
  /// What the checks after the call found; a strict host also fails the
  /// test with each.
  std::vector<std::string> faults;
};

/// The host's side of the language's routines. Every argument gets storage
/// of its own, exactly as large as its kind, which the parameter block's
/// pointer designates; the selector is the routine number and the result
/// cell is the host's for the call.
///
/// After every call the host checks: the block came back as it went out;
/// an argument that is not in/out kept its bytes; the cell of a buffer
/// result still holds the buffer's token, which the host releases itself;
/// no token of a kind lent for one call is left live; and the handles that
/// crossed: one the routine handed over (a handle result, a new host text)
/// must be live, and the host frees it; a handle the host made for an
/// argument or for routine 52's host text must still be live when the
/// routine kept it and freed, once, when the routine replaced it. Memory
/// the plug-in takes and keeps for itself (its heap's chunks, the resources
/// it loaded) is no fault of a call: a session sees the plug-in's leaks at
/// its stop.
class RoutineDriver {
 public:
  /// Hands the call to the plug-in.
  using Delivery = std::function<void(int32_t selector, void* parameters, int32_t* result)>;

  explicit RoutineDriver(StandInHost& host) : host_(host) {}
  RoutineDriver(const RoutineDriver&) = delete;
  RoutineDriver& operator=(const RoutineDriver&) = delete;

  /// Where calls go; empty: the plug-in's entry point with the host's
  /// package slot.
  void SetDelivery(Delivery delivery) { delivery_ = std::move(delivery); }

  /// Calls the routine with the arguments in declared order. before is
  /// what the result's storage holds before the call (a text, host text,
  /// date or real of the result's kind; for a cell result its number);
  /// without it the storage is zero, and a host text result an empty text
  /// in a handle of its own.
  RoutineResult Call(int32_t routine, const std::vector<RoutineArg>& args,
                     const std::optional<RoutineArg>& before = std::nullopt);

 private:
  StandInHost& host_;
  Delivery delivery_;
};

}  // namespace standin
