/*
 * Holds the declarations of the language's routines as compile-time data and hands out a pointer
 * to one on request. Each row is built by Sig from a result kind and the short parameter
 * constants, and the row's position alone carries its routine number. A compile-time check ties
 * the number of rows to the number range in the header, so a lookup only tests the range and
 * subtracts. The table is constant, so lookups need no set-up and a pointer they answer stays
 * valid for the life of the program.
 */
#include "routines/RoutineTable.h"

#include <initializer_list>
#include <iterator>

namespace {

using Kind = RoutineParameterKind;
using Use = RoutineParameterUse;
using Result = RoutineResultKind;

// The parameters as the routine tables write them: "o" written, "io" read
// and written back.
constexpr RoutineParameter A{Kind::kArea, Use::kIn};
constexpr RoutineParameter I{Kind::kInteger, Use::kIn};
constexpr RoutineParameter L{Kind::kLong, Use::kIn};
constexpr RoutineParameter R{Kind::kReal, Use::kIn};
constexpr RoutineParameter T{Kind::kText, Use::kIn};
// T has its characters in the storage itself, HT only a length and a handle to them. Routines 50
// and 51 differ in nothing else, so the letter is what tells their third parameters apart.
constexpr RoutineParameter HT{Kind::kHostText, Use::kIn};
constexpr RoutineParameter D{Kind::kDate, Use::kIn};
constexpr RoutineParameter H{Kind::kHandle, Use::kIn};
constexpr RoutineParameter Arr{Kind::kArray, Use::kIn};
// Row 14, {L, L, oI, oI}, thus reads two longs and writes two 16-bit integers through the third
// and fourth pointers.
constexpr RoutineParameter oI{Kind::kInteger, Use::kOut};
constexpr RoutineParameter oL{Kind::kLong, Use::kOut};
constexpr RoutineParameter oT{Kind::kText, Use::kOut};
// Unlike oI, this storage must hold a meaningful value before the call, since the routine reads it
// first.
constexpr RoutineParameter ioI{Kind::kInteger, Use::kInOut};
// Routines 55 and 56 both take an array after A, I, L; the first only reads it, the second also
// changes it.
constexpr RoutineParameter ioArr{Kind::kArray, Use::kInOut};
// Routine 10 names an area it never looks at.
constexpr RoutineParameter unreadA{Kind::kArea, Use::kUnread};
// What the obsolete routines still take and ignore.
constexpr RoutineParameter X{Kind::kAny, Use::kUnread};

// Packs the listed parameters into the front of the fixed array and counts them: {A, L, I} gives
// count 3 with slots 0 to 2 filled. The slots after that stay value-initialised, which reads as
// kArea and kIn, the first enumerators, so only count tells where a declaration ends. A list
// longer than eleven would index past the array, which a constant expression may not do, so it
// stops the build; routine 85 uses all eleven.
constexpr RoutineSignature Sig(Result result, std::initializer_list<RoutineParameter> parameters) {
  // The struct's member initialisers give the fields their starting values. A field of plain type
  // added without one would keep the table from being constant.
  RoutineSignature signature;
  signature.result = result;
  // The order of the list is kept because it is the order of the pointers in the host's block;
  // count serves as both the next free slot and the running total.
  for (const RoutineParameter& parameter : parameters)
    signature.parameters[static_cast<size_t>(signature.count++)] = parameter;
  return signature;
}

// Only the two commonest answers get a short name; rows with any other kind spell out Result::,
// which makes them easy to spot.
constexpr Result kNone = Result::kNone;
constexpr Result kLong = Result::kLong;

// Indexed by routine number less 2.
constexpr RoutineSignature kRoutines[] = {
    Sig(kNone, {A, L, I}),                           // 2
    Sig(kLong, {oT, A}),                             // 3
    Sig(kNone, {A, I, I}),                           // 4
    Sig(kNone, {A, I, I}),                           // 5
    Sig(kNone, {A, T, I, I}),                        // 6
    Sig(kNone, {A, T, I, I, I, T}),                  // 7
    Sig(kNone, {A, ioI}),                            // 8
    Sig(kNone, {L, ioI}),                            // 9
    Sig(kNone, {unreadA, I, I, I, I, I}),            // 10
    Sig(kLong, {I, I}),                              // 11
    Sig(kNone, {L, oI, oI}),                         // 12
    Sig(kLong, {L, I, I}),                           // 13
    Sig(kNone, {L, L, oI, oI}),                      // 14
    Sig(kLong, {I, I, I}),                           // 15
    Sig(kNone, {L, oL, oL, oL}),                     // 16
    Sig(kNone, {A, I, I, I}),                        // 17
    Sig(kNone, {A, I, I, I}),                        // 18
    Sig(kNone, {A, I, T}),                           // 19
    Sig(kNone, {A, I, I, I, I}),                     // 20
    Sig(kNone, {A}),                                 // 21
    Sig(kNone, {A}),                                 // 22
    Sig(kNone, {A, I}),                              // 23
    Sig(kNone, {A, I, I, I}),                        // 24
    Sig(kNone, {A, I, I, I, L, L}),                  // 25
    Sig(kNone, {A, I, I}),                           // 26
    Sig(kNone, {A, L, oI, oI}),                      // 27
    Sig(kNone, {A, I, I, I}),                        // 28
    Sig(kNone, {A, L, T}),                           // 29
    Sig(kLong, {A, T}),                              // 30
    Sig(Result::kText, {A, L}),                      // 31
    Sig(kNone, {A, I}),                              // 32
    Sig(kNone, {A, I, I, L}),                        // 33
    Sig(kNone, {A, I, I, I, L, I, L}),               // 34
    Sig(kNone, {A, I, I}),                           // 35
    Sig(kNone, {A, L, L}),                           // 36
    Sig(kNone, {A, I}),                              // 37
    Sig(kNone, {A, I}),                              // 38
    Sig(kNone, {A, ioI}),                            // 39
    Sig(kNone, {A, I, I, I, I, L}),                  // 40
    Sig(kNone, {A, I, Arr, Arr, Arr, Arr, I}),       // 41
    Sig(kNone, {A, I}),                              // 42
    Sig(kNone, {A, L, L, I}),                        // 43
    Sig(kNone, {A, L, I}),                           // 44
    Sig(kNone, {A, oL, oL, I}),                      // 45
    Sig(kLong, {A}),                                 // 46
    Sig(kNone, {A, I}),                              // 47
    Sig(kNone, {A}),                                 // 48
    Sig(kLong, {A, I}),                              // 49
    Sig(kNone, {A, L, HT}),                          // 50
    Sig(kNone, {A, L, T}),                           // 51
    Sig(Result::kHostText, {A, L, oL}),              // 52
    Sig(Result::kText, {A, L}),                      // 53
    Sig(Result::kText, {A, L}),                      // 54
    Sig(kNone, {A, I, L, Arr, I, I}),                // 55
    Sig(kNone, {A, I, L, ioArr, I}),                 // 56
    Sig(kNone, {A, I, I, T}),                        // 57
    Sig(Result::kText, {A, I, I}),                   // 58
    Sig(kNone, {A, H, L, I, I}),                     // 59
    Sig(kNone, {A, X, X, X, X, X}),                  // 60
    Sig(kNone, {A, X, X}),                           // 61
    Sig(kNone, {A, X, X, X}),                        // 62
    Sig(kNone, {A, X, X}),                           // 63
    Sig(kNone, {A, I, I, I, I}),                     // 64
    Sig(kNone, {A, T, I, I, L}),                     // 65
    Sig(kNone, {A, T, I, I}),                        // 66
    Sig(kNone, {A, I, I, I}),                        // 67
    Sig(kNone, {A, I, I, I}),                        // 68
    Sig(kNone, {A, ioI, ioI, I}),                    // 69
    Sig(kNone, {A, L, I, I, I, Arr, Arr, Arr, Arr, I}),  // 70
    Sig(kNone, {A, L, I, I, I, I, I, I, I, I}),      // 71
    Sig(Result::kHandle, {A}),                       // 72
    Sig(kNone, {A, H}),                              // 73
    Sig(Result::kReal, {A, L}),                      // 74
    Sig(kNone, {A, L, R}),                           // 75
    Sig(Result::kDate, {A, L}),                      // 76
    Sig(kNone, {A, L, D}),                           // 77
    Sig(kNone, {A, I, I}),                           // 78
    Sig(kLong, {H}),                                 // 79
    Sig(kNone, {A}),                                 // 80
    Sig(Result::kHandle, {A, L, L, I}),              // 81
    Sig(kNone, {A, L, oI, oI}),                      // 82
    Sig(kNone, {A, X, X, X, X, X, X, X}),            // 83
    Sig(kNone, {A, oI, oI, oI, oI, oI, oI, oI}),     // 84
    Sig(kLong, {X, X, X, X, X, X, X, X, X, X, X}),   // 85
    Sig(kNone, {L, T}),                              // 86
    Sig(kNone, {T}),                                 // 87
    Sig(kNone, {A}),                                 // 88
    Sig(kLong, {T}),                                 // 89
    Sig(Result::kText, {I}),                         // 90
    Sig(kNone, {A, I, I}),                           // 91
    Sig(kNone, {A, I, I, L}),                        // 92
    Sig(kLong, {L}),                                 // 93
    Sig(kLong, {I}),                                 // 94
    Sig(kLong, {A, T}),                              // 95
    Sig(kNone, {A, I}),                              // 96
    Sig(kNone, {A, I}),                              // 97
    Sig(kNone, {A, L, oL, oL, oI, oI}),              // 98
    Sig(kNone, {A, oI, oI}),                         // 99
    Sig(kLong, {A}),                                 // 100
    Sig(kNone, {A, I}),                              // 101
    Sig(kNone, {A, I, I}),                           // 102
    Sig(kNone, {A, I, T}),                           // 103
    Sig(kNone, {A, I, I, I, I}),                     // 104
    Sig(kNone, {A, oT, oI, oI, oI}),                 // 105
    Sig(kNone, {A, L, L}),                           // 106
    Sig(kNone, {A, oL, oL}),                         // 107
    Sig(kNone, {A, I, L, L, I, I, I, I}),            // 108
    Sig(kLong, {A}),                                 // 109
    Sig(kNone, {A, ioI, ioI}),                       // 110
    Sig(kNone, {A, I}),                              // 111
    Sig(kLong, {}),                                  // 112
};

// 112 - 2 + 1 asks for 111 rows. This catches a row dropped or added, but not two rows exchanged,
// so the numbers at the right must be kept in step by hand.
static_assert(std::size(kRoutines) == kLastRoutine - kFirstRoutine + 1);

}  // namespace

// The caller gets a pointer into the table itself, not a copy, and must not delete it.
const RoutineSignature* FindRoutineSignature(int32_t routine) {
  // Tested before the subtraction: 1 would give index -1, and 113 would give 111, one past the
  // last row.
  if (routine < kFirstRoutine || routine > kLastRoutine) return nullptr;
  // Routine 2 is at index 0, routine 31 at 29 and routine 112 at 110.
  return &kRoutines[routine - kFirstRoutine];
}
