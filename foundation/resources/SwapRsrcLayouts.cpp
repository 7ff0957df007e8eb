/*
 * Holds the field layout of each known resource type as a constant array of steps, and finds the
 * layout for a type code. Small builder functions make the steps, an array chains them for a type,
 * and one table pairs type codes with spans over those arrays. The order and widths of the steps
 * are the only record of where a field lies, so a wrong width moves every field after it.
 * Compile-time checks hold the table's length and the placing of its lists.
 */
#include "foundation/resources/SwapRsrcLayoutsPrivate.h"

#include <algorithm>
#include <iterator>

namespace swaprsrc {
namespace {

// Puts the first character in the top byte, so "XBAR" gives 0x58424152. The array of 5 is four
// characters and the terminator; a literal of another length does not compile.
constexpr uint32_t Code(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

constexpr Step I16(uint16_t n = 1) { return {Op::kInt16, n}; }
constexpr Step I32(uint16_t n = 1) { return {Op::kInt32, n}; }
constexpr Step Bytes(uint16_t n) { return {Op::kBytes, n}; }
constexpr Step Count() { return {Op::kCount, 0}; }
constexpr Step SignedCount() { return {Op::kSignedCount, 0}; }
// The argument counts steps in the array, not records or bytes. A list inside the body counts with
// its own body towards the outer one.
constexpr Step List(uint16_t steps) { return {Op::kList, steps}; }
constexpr Step Text() { return {Op::kPascalText, 0}; }
constexpr Step Words() { return {Op::kWords, 0}; }

// The 20-byte head of every control template: command, x, y, width, height.
constexpr Step Head() { return I32(5); }
constexpr uint16_t kTitle = 32;

constexpr Step kNSAM[] = {I16(2)};
constexpr Step kBLFI[] = {Count(), List(2), Bytes(2), I32()};
// The outer list's 5 steps are the 32 bytes, the number, the inner count, the inner list and the
// inner list's one number.
constexpr Step kFGET[] = {Bytes(2), I16(2), Bytes(kTitle), I16(), Count(), List(5),
                          Bytes(32), I32(), Count(), List(1), I32()};
constexpr Step kFMAP[] = {Count(), List(2), I32(3), Bytes(2)};
constexpr Step kFPUT[] = {Bytes(2), I16(2), Bytes(kTitle), I16(), Count(), List(2),
                          Bytes(32), I32(3)};
constexpr Step kTIPS[] = {Count(), List(1), I16(2)};
// The count lies at 2 + 8 + 32 = 42, and the records follow from 44, 6 bytes each.
constexpr Step kXBAR[] = {Bytes(2), I32(2), Bytes(kTitle), Count(), List(2), I32(), I16()};
constexpr Step kXBUT[] = {Head(), Bytes(kTitle), I16(2)};
constexpr Step kXCAT[] = {Count(), List(5), Bytes(32), Count(), List(2), I32(), I16()};
constexpr Step kXCCH[] = {Head(), I16(3)};
constexpr Step kXCHK[] = {Head(), Bytes(kTitle), I16()};
constexpr Step kXCOM[] = {Count(), List(2), I32(), Bytes(32)};
constexpr Step kXDLC[] = {Count(), List(3), I32(), I16(5), I32(2)};
// A record here has no fixed size: the text's length byte decides where the next record starts.
constexpr Step kXDLN[] = {Count(), List(2), I32(), Text()};
constexpr Step kXDRE[] = {I32(2), I16()};
// The count lies at 20 + 32 + 6 + 4 + 2 = 64, and each record takes 2 + 64 = 66 bytes.
constexpr Step kXDRP[] = {Head(), Bytes(kTitle), I16(3), I32(), Bytes(2), Count(), List(2),
                          I16(), Bytes(64)};
constexpr Step kXEDT[] = {Head(), Bytes(kTitle), I16(3)};
constexpr Step kXICO[] = {Head(), Bytes(kTitle), I16(), Words()};
constexpr Step kXKEY[] = {Count(), List(2), I32(), Bytes(2)};
constexpr Step kXKLI[] = {Head(), I16()};
// Title and the two menu-bar texts.
constexpr Step kXMBA[] = {Bytes(2), I32(2), Bytes(3 * kTitle), Count(), List(2), I32(), I16()};
constexpr Step kXMBR[] = {Bytes(2 * kTitle), Words()};
constexpr Step kXMBU[] = {Head(), Bytes(kTitle), I16(2), I32(), I16()};
constexpr Step kXMNU[] = {Bytes(kTitle), I32(), Count(), List(5),
                          Bytes(32), I16(2), I32(2), Bytes(2), I16()};
constexpr Step kXPRF[] = {I32(), Count(), List(2), I32(), I16(2)};
// The signed count makes 0xFFFE mean -2 and so no records; read unsigned it would claim 65534.
constexpr Step kXPRO[] = {Bytes(kTitle), SignedCount(), List(1), I32()};
constexpr Step kXRAD[] = {Head(), Bytes(kTitle), I16()};
constexpr Step kXTHM[] = {Bytes(kTitle), I16(2), Count(), List(2), I32(2), I16()};
constexpr Step kXTXT[] = {Head(), I16(2)};
constexpr Step kOneInt32[] = {I32()};
constexpr Step kAllWords[] = {Words()};
// The widths in these tables depend on a number in the data, so no fixed steps can describe them
// and one step covers the whole resource.
constexpr Step kCharToUnicode[] = {{Op::kCharToUnicode, 0}};
constexpr Step kUnicodeToChar[] = {{Op::kUnicodeToChar, 0}};

// "DOCK" is a resource set that converts its own contents.
constexpr Layout kLayouts[] = {
    {Code("NSAM"), kNSAM},          {Code("BLFI"), kBLFI},
    {Code("DOCK"), {}},             {Code("FGET"), kFGET},
    {Code("FMAP"), kFMAP},          {Code("FPUT"), kFPUT},
    {Code("TIPS"), kTIPS},          {Code("XBAR"), kXBAR},
    {Code("XBUT"), kXBUT},          {Code("XCAT"), kXCAT},
    {Code("XCCH"), kXCCH},          {Code("XCHK"), kXCHK},
    {Code("XCOM"), kXCOM},          {Code("XDLC"), kXDLC},
    {Code("XDLN"), kXDLN},          {Code("XDOK"), kAllWords},
    {Code("XDRE"), kXDRE},          {Code("XDRP"), kXDRP},
    {Code("XDVE"), kOneInt32},      {Code("XEDT"), kXEDT},
    {Code("XIC#"), kAllWords},      {Code("XICO"), kXICO},
    {Code("XKEY"), kXKEY},          {Code("XKLI"), kXKLI},
    {Code("XMBA"), kXMBA},          {Code("XMBR"), kXMBR},
    {Code("XMBU"), kXMBU},          {Code("XMNU"), kXMNU},
    {Code("XPRF"), kXPRF},          {Code("XPRO"), kXPRO},
    {Code("XRAD"), kXRAD},          {Code("XTH#"), kAllWords},
    {Code("XTHM"), kXTHM},          {Code("XTXT"), kXTXT},
    {Code("char"), kAllWords},      {Code("diac"), kAllWords},
    {Code("lowr"), kAllWords},      {Code("lwra"), kAllWords},
    {Code("lwrn"), kAllWords},      {Code("sort"), kAllWords},
    {Code("uppr"), kAllWords},      {Code("upra"), kAllWords},
    {Code("uprn"), kAllWords},      {Code("uset"), kAllWords},
    {Code("macu"), kCharToUnicode}, {Code("winu"), kCharToUnicode},
    {Code("umac"), kUnicodeToChar}, {Code("uwin"), kUnicodeToChar},
    {Code("xVER"), kOneInt32},
};

// Kept by hand: a row added to or dropped from the table fails the assertion below until this
// number follows.
constexpr size_t kKnownTypes = 49;
static_assert(std::size(kLayouts) == kKnownTypes);

// Every list follows a count and its body lies inside the layout.
constexpr bool ListsAreWellFormed(std::span<const Step> steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].op != Op::kList) continue;
    const bool counted = i > 0 && (steps[i - 1].op == Op::kCount ||
                                   steps[i - 1].op == Op::kSignedCount);
    // The body's last step is at i + arg, which must still be an index of the array. In kBLFI the
    // list at 1 with 2 steps ends at 3, the last of four. Nested lists are met by the same loop.
    if (!counted || steps[i].arg == 0 || i + steps[i].arg >= steps.size()) return false;
  }
  return true;
}
static_assert(std::all_of(std::begin(kLayouts), std::end(kLayouts),
                          [](const Layout& layout) { return ListsAreWellFormed(layout.steps); }));

}  // namespace

// The result points into the constant table, so the caller does not own it. A layout without
// steps, as for "DOCK", is still found: null alone sends the type on to the installed swapper.
const Layout* FindLayout(uint32_t type) {
  const auto* found = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                   [type](const Layout& layout) { return layout.type == type; });
  return found == std::end(kLayouts) ? nullptr : found;
}

}  // namespace swaprsrc
