/*
 * Turns one character code into HTML text held in a single static buffer with its count in front.
 * HtmlEncodeChar empties the buffer, picks one of four forms for the code and builds all but the
 * plain one from pieces that Append puts one after another. Named references come from a table
 * sorted by code, which FindEntity searches by bisection; compile-time checks hold the table to
 * its size and order. Since the buffer is shared, a result has to be used or copied before the
 * next call.
 */
#include "foundation/text/HtmlEncode.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The name is stored bare; HtmlEncodeChar adds the ampersand before it and the semicolon after it.
struct Entity {
  uint32_t code;
  const char* name;
};

// The character entity references of HTML 4.01, sorted by code.
constexpr Entity kEntities[] = {
    {34, "quot"}, {38, "amp"}, {60, "lt"}, {62, "gt"}, {160, "nbsp"}, {161, "iexcl"},
    {162, "cent"}, {163, "pound"}, {164, "curren"}, {165, "yen"}, {166, "brvbar"}, {167, "sect"},
    {168, "uml"}, {169, "copy"}, {170, "ordf"}, {171, "laquo"}, {172, "not"}, {173, "shy"},
    {174, "reg"}, {175, "macr"}, {176, "deg"}, {177, "plusmn"}, {178, "sup2"}, {179, "sup3"},
    {180, "acute"}, {181, "micro"}, {182, "para"}, {183, "middot"}, {184, "cedil"}, {185, "sup1"},
    {186, "ordm"}, {187, "raquo"}, {188, "frac14"}, {189, "frac12"}, {190, "frac34"},
    {191, "iquest"}, {192, "Agrave"}, {193, "Aacute"}, {194, "Acirc"}, {195, "Atilde"},
    {196, "Auml"}, {197, "Aring"}, {198, "AElig"}, {199, "Ccedil"}, {200, "Egrave"},
    {201, "Eacute"}, {202, "Ecirc"}, {203, "Euml"}, {204, "Igrave"}, {205, "Iacute"},
    {206, "Icirc"}, {207, "Iuml"}, {208, "ETH"}, {209, "Ntilde"}, {210, "Ograve"},
    {211, "Oacute"}, {212, "Ocirc"}, {213, "Otilde"}, {214, "Ouml"}, {215, "times"},
    {216, "Oslash"}, {217, "Ugrave"}, {218, "Uacute"}, {219, "Ucirc"}, {220, "Uuml"},
    {221, "Yacute"}, {222, "THORN"}, {223, "szlig"}, {224, "agrave"}, {225, "aacute"},
    {226, "acirc"}, {227, "atilde"}, {228, "auml"}, {229, "aring"}, {230, "aelig"},
    {231, "ccedil"}, {232, "egrave"}, {233, "eacute"}, {234, "ecirc"}, {235, "euml"},
    {236, "igrave"}, {237, "iacute"}, {238, "icirc"}, {239, "iuml"}, {240, "eth"},
    {241, "ntilde"}, {242, "ograve"}, {243, "oacute"}, {244, "ocirc"}, {245, "otilde"},
    {246, "ouml"}, {247, "divide"}, {248, "oslash"}, {249, "ugrave"}, {250, "uacute"},
    {251, "ucirc"}, {252, "uuml"}, {253, "yacute"}, {254, "thorn"}, {255, "yuml"}, {338, "OElig"},
    {339, "oelig"}, {352, "Scaron"}, {353, "scaron"}, {376, "Yuml"}, {402, "fnof"}, {710, "circ"},
    {732, "tilde"}, {913, "Alpha"}, {914, "Beta"}, {915, "Gamma"}, {916, "Delta"},
    {917, "Epsilon"}, {918, "Zeta"}, {919, "Eta"}, {920, "Theta"}, {921, "Iota"}, {922, "Kappa"},
    {923, "Lambda"}, {924, "Mu"}, {925, "Nu"}, {926, "Xi"}, {927, "Omicron"}, {928, "Pi"},
    {929, "Rho"}, {931, "Sigma"}, {932, "Tau"}, {933, "Upsilon"}, {934, "Phi"}, {935, "Chi"},
    {936, "Psi"}, {937, "Omega"}, {945, "alpha"}, {946, "beta"}, {947, "gamma"}, {948, "delta"},
    {949, "epsilon"}, {950, "zeta"}, {951, "eta"}, {952, "theta"}, {953, "iota"}, {954, "kappa"},
    {955, "lambda"}, {956, "mu"}, {957, "nu"}, {958, "xi"}, {959, "omicron"}, {960, "pi"},
    {961, "rho"}, {962, "sigmaf"}, {963, "sigma"}, {964, "tau"}, {965, "upsilon"}, {966, "phi"},
    {967, "chi"}, {968, "psi"}, {969, "omega"}, {977, "thetasym"}, {978, "upsih"}, {982, "piv"},
    {8194, "ensp"}, {8195, "emsp"}, {8201, "thinsp"}, {8204, "zwnj"}, {8205, "zwj"},
    {8206, "lrm"}, {8207, "rlm"}, {8211, "ndash"}, {8212, "mdash"}, {8216, "lsquo"},
    {8217, "rsquo"}, {8218, "sbquo"}, {8220, "ldquo"}, {8221, "rdquo"}, {8222, "bdquo"},
    {8224, "dagger"}, {8225, "Dagger"}, {8226, "bull"}, {8230, "hellip"}, {8240, "permil"},
    {8242, "prime"}, {8243, "Prime"}, {8249, "lsaquo"}, {8250, "rsaquo"}, {8254, "oline"},
    {8260, "frasl"}, {8364, "euro"}, {8465, "image"}, {8472, "weierp"}, {8476, "real"},
    {8482, "trade"}, {8501, "alefsym"}, {8592, "larr"}, {8593, "uarr"}, {8594, "rarr"},
    {8595, "darr"}, {8596, "harr"}, {8629, "crarr"}, {8656, "lArr"}, {8657, "uArr"},
    {8658, "rArr"}, {8659, "dArr"}, {8660, "hArr"}, {8704, "forall"}, {8706, "part"},
    {8707, "exist"}, {8709, "empty"}, {8711, "nabla"}, {8712, "isin"}, {8713, "notin"},
    {8715, "ni"}, {8719, "prod"}, {8721, "sum"}, {8722, "minus"}, {8727, "lowast"},
    {8730, "radic"}, {8733, "prop"}, {8734, "infin"}, {8736, "ang"}, {8743, "and"}, {8744, "or"},
    {8745, "cap"}, {8746, "cup"}, {8747, "int"}, {8756, "there4"}, {8764, "sim"}, {8773, "cong"},
    {8776, "asymp"}, {8800, "ne"}, {8801, "equiv"}, {8804, "le"}, {8805, "ge"}, {8834, "sub"},
    {8835, "sup"}, {8836, "nsub"}, {8838, "sube"}, {8839, "supe"}, {8853, "oplus"},
    {8855, "otimes"}, {8869, "perp"}, {8901, "sdot"}, {8968, "lceil"}, {8969, "rceil"},
    {8970, "lfloor"}, {8971, "rfloor"}, {9001, "lang"}, {9002, "rang"}, {9674, "loz"},
    {9824, "spades"}, {9827, "clubs"}, {9829, "hearts"}, {9830, "diams"},
};

// The array takes its size from its rows, so a row lost or added by mistake stops the build here.
constexpr int32_t kEntityCount = 252;
static_assert(std::size(kEntities) == kEntityCount);

constexpr bool SortedByCode() {
  for (size_t i = 1; i < std::size(kEntities); ++i) {
    // An equal neighbour fails as well as a smaller one, so a code listed twice is also rejected.
    if (kEntities[i - 1].code >= kEntities[i].code) return false;
  }
  return true;
}
static_assert(SortedByCode(), "the entities are found by bisection");

constexpr uint32_t kCarriageReturn = 13;
constexpr uint32_t kFirstPrintable = 32;
// The range includes 127, which is therefore written as a single byte; 128 is the first code that
// needs a reference.
constexpr uint32_t kLastPlain = 127;
constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kLastSurrogate = 0xDFFF;
constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr char kLineBreak[] = "<br>";

// A count byte and up to 60 characters, shared by every call.
constexpr int32_t kBufferChars = 60;
uint8_t gEncoded[kBufferChars + 1];

const Entity* FindEntity(uint32_t code) {
  const Entity* end = std::end(kEntities);
  // Finds the first entry whose code is not below the wanted one, which need not be a match: 930
  // is not in the table and lands on 931, Sigma.
  const Entity* found = std::lower_bound(
      std::begin(kEntities), end, code,
      [](const Entity& entity, uint32_t wanted) { return entity.code < wanted; });
  // The end test has to come first, because a code above 9830 lands past the last entry, where
  // there is nothing to read.
  if (found == end || found->code != code) return nullptr;
  return found;
}

// Adds text behind what the buffer holds, without a terminating 0, so the count alone marks the
// end. There is no check for room: callers must stay within kBufferChars. The longest result here
// is a ten-digit reference of 13 characters.
void Append(const char* text) {
  const size_t length = std::strlen(text);
  // The old count gives the place to write, so it is raised only after the copy. With the
  // ampersand stored the count is 1, and "lt" goes to bytes 2 and 3.
  std::memcpy(gEncoded + 1 + gEncoded[0], text, length);
  gEncoded[0] = static_cast<uint8_t>(gEncoded[0] + length);
}

void AppendDecimal(uint32_t value) {
  // A 32-bit value has at most ten digits, which leaves room for the terminating 0 in text.
  char digits[12];
  int32_t count = 0;
  // The body runs before the test so that 0 still yields one digit.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[12];
  // Division gives the last digit first, so the digits are turned round: 8203 is collected as 3,
  // 0, 2, 8.
  for (int32_t i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
  text[count] = 0;
  Append(text);
}

}  // namespace

const uint8_t* HtmlEncodeChar(uint32_t code) {
  // A surrogate half alone is no character; HTML has no reference for it.
  if (code >= kFirstSurrogate && code <= kLastSurrogate) code = kReplacementCharacter;
  gEncoded[0] = 0;
  // The table is asked before the plain range, since 34, 38, 60 and 62 lie within 32 to 127 and
  // would otherwise go out unescaped.
  if (const Entity* entity = FindEntity(code)) {
    Append("&");
    Append(entity->name);
    Append(";");
  } else if (code == kCarriageReturn) {
    Append(kLineBreak);
  } else if (code >= kFirstPrintable && code <= kLastPlain) {
    gEncoded[0] = 1;
    gEncoded[1] = static_cast<uint8_t>(code);
  } else {
    // Reached by control codes other than 13 and by codes above 127 without a name, so a line feed
    // becomes a reference to 10 and not a line break.
    Append("&#");
    AppendDecimal(code);
    Append(";");
  }
  return gEncoded;
}
