#pragma once

#include <array>
#include <cstdint>

// The host language's routines 2 to 112 as the host calls them: what each
// parameter of the block designates and where the answer goes. The block is
// a native array of eleven pointers, one per declared parameter in order,
// the rest null; each points into storage the host owns for the call, which
// keeps the 32-bit forms in the machine's order:
//
//   area      i32: the window's instance token (0 where a routine allows it)
//   integer   i16
//   long      i32
//   real      8-byte IEEE double
//   text      a length byte and up to 255 Mac characters
//   host text 6 bytes: i16 length, then the 32-bit handle of the characters
//   date      6 bytes: day, month and year as i16
//   handle    the 32-bit handle of a picture or a blob (0 for none)
//   array     the host's array record
//
// The result cell is 32 bits. Longs and handles are stored in it; for a
// real, text, host-text or date answer it holds the token (kRoutineResult)
// of the host's buffer for the call: 8 bytes, a length byte and 255
// characters, a host-text record, a date record.

/// What a parameter's pointer designates.
enum class RoutineParameterKind : uint8_t {
  kArea,
  kInteger,
  kLong,
  kReal,
  kText,
  kHostText,
  kDate,
  kHandle,
  kArray,
  kAny,  // a parameter kept for old methods; any storage, never read
};

/// Whether the routine reads a parameter, writes it or both; an unread one
/// may be null.
enum class RoutineParameterUse : uint8_t {
  kIn,
  kOut,
  kInOut,
  kUnread,
};

/// Where the routine's answer goes.
enum class RoutineResultKind : uint8_t {
  kNone,
  kLong,      // in the cell
  kReal,      // through the cell's token
  kText,      // through the cell's token
  kHostText,  // through the cell's token
  kDate,      // through the cell's token
  kHandle,    // a new handle in the cell, the host's
};

struct RoutineParameter {
  RoutineParameterKind kind;
  RoutineParameterUse use;
};

/// The most parameters a routine declares.
constexpr int32_t kRoutineParameterSlots = 11;

struct RoutineSignature {
  RoutineResultKind result = RoutineResultKind::kNone;
  int32_t count = 0;
  std::array<RoutineParameter, kRoutineParameterSlots> parameters{};
};

/// The numbers of the routines the host's language calls.
constexpr int32_t kFirstRoutine = 2;
constexpr int32_t kLastRoutine = 112;

/// The routine's declaration; null for a number outside 2 to 112.
const RoutineSignature* FindRoutineSignature(int32_t routine);
