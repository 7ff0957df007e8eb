#pragma once

// The input of fuzz_routine_arguments, shared with the seeds' writer: a
// routine call of the host's language, its arguments as the host fills
// them.
//
//   byte 0   the routine: an index into kRoutineShapes, modulo its size
//   byte 1   bit 0: an error method is installed for the call
//   then each parameter of the routine's shape in order:
//     A  one byte: the Talo window, the Lumo window, 0 or a window gone
//     I  2 bytes; L 4 bytes; R 8 bytes (the real's bits)  (big-endian)
//     T  a count byte, then the characters
//     H  host text: the claimed length (2 bytes), a handle size (2 bytes;
//        0xFFFF for no handle), then the characters
//     D  day, month and year, 2 bytes each
//     P  a handle size (2 bytes; 0xFFFF for none), then its bytes
//     X  an ignored parameter: 4 bytes
//     i, l, t  the in/out integer, long and text, filled as I, L and T
//   a routine answering a host text then takes its previous text, as T.
// Missing bytes read as zeros.

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fuzzing::routine_input {

struct RoutineShape {
  int32_t routine;
  const char* parameters;
};

/// The routines of the dispatch, the references, colours and fonts, the
/// cell values, entries and names, and the commands; 0 and 113 are numbers
/// the host does not know. New shapes go last: a seed names its shape by
/// index.
inline constexpr RoutineShape kRoutineShapes[] = {
    {0, ""},         {3, "tA"},      {11, "II"},       {12, "Lii"},         {13, "LII"},
    {14, "LLii"},    {15, "III"},    {16, "Llll"},     {29, "ALT"},         {30, "AT"},
    {31, "AL"},      {50, "ALH"},    {51, "ALT"},      {52, "ALl"},         {53, "AL"},
    {54, "AL"},      {59, "APLII"},  {60, "AXXXXX"},   {61, "AXX"},         {62, "AXXX"},
    {63, "AXX"},     {74, "AL"},     {75, "ALR"},      {76, "AL"},          {77, "ALD"},
    {83, "AXXXXXXX"}, {85, "XXXXXXXXXXX"}, {87, "T"}, {89, "T"},          {90, "I"},
    {93, "L"},       {94, "I"},      {112, ""},        {113, ""},
    {2, "ALI"},      {9, "Li"},      {78, "AII"},      {82, "ALii"},        {84, "Aiiiiiii"},
    {86, "LT"},      {103, "AIT"},
};
inline constexpr size_t kShapeCount = std::size(kRoutineShapes);

/// The index of the routine's shape; kShapeCount for one of no shape.
constexpr size_t ShapeOf(int32_t routine) {
  for (size_t i = 0; i < kShapeCount; ++i)
    if (kRoutineShapes[i].routine == routine) return i;
  return kShapeCount;
}

inline constexpr uint8_t kWithErrorMethod = 1;
inline constexpr uint16_t kNoHandle = 0xFFFF;
/// The routine that answers a host text.
inline constexpr int32_t kHostTextAnswer = 52;

/// Which area reference an A parameter names.
enum AreaPick : uint8_t {
  kTaloWindow = 0,
  kLumoWindow = 1,
  kNoWindow = 2,
  kWindowGone = 3,
  kAreaPicks = 4,
};

/// Writes an input, for the seeds.
class Writer {
 public:
  Writer(size_t shape, uint8_t flags) : bytes_{static_cast<uint8_t>(shape), flags} {}

  Writer& Area(AreaPick pick) { return Byte(pick); }
  Writer& Integer(int16_t value) { return Big(static_cast<uint16_t>(value), 2); }
  Writer& Long(int32_t value) { return Big(static_cast<uint32_t>(value), 4); }
  Writer& Real(double value) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return Big(bits, 8);
  }
  Writer& Text(const std::string& text) {
    Byte(static_cast<uint8_t>(text.size()));
    return Append(text);
  }
  /// A record whose length is the characters' count.
  Writer& HostText(const std::string& text) {
    Big(text.size(), 2);
    Big(text.size(), 2);
    return Append(text);
  }
  Writer& Date(int16_t day, int16_t month, int16_t year) {
    return Integer(day).Integer(month).Integer(year);
  }
  Writer& Handle(const std::string& bytes) {
    Big(bytes.size(), 2);
    return Append(bytes);
  }
  Writer& Ignored() { return Long(0); }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  Writer& Byte(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  Writer& Big(uint64_t value, int count) {
    for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
      bytes_.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
  }
  Writer& Append(const std::string& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  std::vector<uint8_t> bytes_;
};

/// A cell as the host packs it.
inline int32_t PackedCell(int32_t column, int32_t row) {
  return static_cast<int32_t>((static_cast<uint32_t>(column - 1) << 16) |
                              static_cast<uint16_t>(row - 1));
}

/// One well-formed call of each routine, named by its number, without an
/// error method: the seeds, and the run's first calls.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> WellFormedCalls() {
  const int32_t cell = PackedCell(2, 3);
  // The size word and a frame of 20 by 30 in the machine's order, then the
  // host's 6-byte trailer.
  std::string picture(200, '\0');
  picture[0] = static_cast<char>(194);
  picture[6] = 20;
  picture[8] = 30;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> calls;
  for (size_t shape = 0; shape < kShapeCount; ++shape) {
    const int32_t routine = kRoutineShapes[shape].routine;
    Writer w(shape, 0);
    switch (routine) {
      case 3: w.Text("").Area(kTaloWindow); break;
      case 11: w.Integer(2).Integer(3); break;
      case 12: w.Long(cell).Integer(0).Integer(0); break;
      case 13: w.Long(cell).Integer(1).Integer(1); break;
      case 14: w.Long(PackedCell(1, 1)).Long(PackedCell(3, 5)).Integer(0).Integer(0); break;
      case 15: w.Integer(511).Integer(2).Integer(3); break;
      case 16: w.Long(0x000302FF).Long(0).Long(0).Long(0); break;
      case 29: w.Area(kTaloWindow).Long(cell).Text("Tax 1"); break;
      case 30: w.Area(kTaloWindow).Text("Tax1"); break;
      case 50: w.Area(kTaloWindow).Long(cell).HostText("12"); break;
      case 51: w.Area(kTaloWindow).Long(cell).Text("=1+1"); break;
      case 52: w.Area(kTaloWindow).Long(cell).Long(99).Text("old"); break;
      case 59: w.Area(kTaloWindow).Handle(picture).Long(cell).Integer(0).Integer(0); break;
      case 75: w.Area(kTaloWindow).Long(cell).Real(2.5); break;
      case 77: w.Area(kTaloWindow).Long(cell).Date(31, 12, 2024); break;
      case 85:
        for (int i = 0; i < 11; ++i) w.Ignored();
        break;
      case 87: w.Text("OnErr"); break;
      case 89: w.Text("Arial"); break;
      case 90: w.Integer(1); break;
      case 93: w.Long(0); break;
      case 94: w.Integer(1); break;
      case 2: w.Area(kTaloWindow).Long(207).Integer(0); break;
      case 9: w.Long(1).Integer(1); break;
      case 78: w.Area(kTaloWindow).Integer(1).Integer(0); break;
      case 82: w.Area(kTaloWindow).Long(301).Integer(0).Integer(0); break;
      case 84:
        w.Area(kTaloWindow);
        for (int i = 0; i < 7; ++i) w.Integer(0);
        break;
      case 86: w.Long(203).Text("OnCut"); break;
      case 103: w.Area(kTaloWindow).Integer(2).Text("OnEntry"); break;
      case 31:
      case 53:
      case 54:
      case 74:
      case 76: w.Area(kTaloWindow).Long(cell); break;
      case 60:
      case 61:
      case 62:
      case 63:
      case 83: {
        w.Area(kTaloWindow);
        const std::string ignored = kRoutineShapes[shape].parameters + 1;
        for (size_t i = 0; i < ignored.size(); ++i) w.Ignored();
        break;
      }
      default: break;  // 0, 112, 113: no parameters
    }
    calls.emplace_back("routine_" + std::to_string(routine), w.Bytes());
  }
  return calls;
}

}  // namespace fuzzing::routine_input
