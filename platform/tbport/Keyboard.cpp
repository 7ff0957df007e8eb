/*
 * Translates keys through one fixed table, copies typed bytes unchanged and classifies bytes of
 * double-byte text. KeyTranslate searches the table by key code and KeyOfCharacter searches it by
 * character, so an entry added there serves both directions. Only the byte classification asks the
 * Win32 code page.
 */
#include "platform/tbport/Keyboard.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/CodePage.h"

namespace tbport {
namespace {

struct KeyCharacter {
  uint8_t key;
  char character;  // small letter or digit
};

// The letter and digit keys of the US layout, by key code.
constexpr KeyCharacter kUsLayout[] = {
    {0, 'a'},  {1, 's'},  {2, 'd'},  {3, 'f'},  {4, 'h'},  {5, 'g'},  {6, 'z'},  {7, 'x'},
    {8, 'c'},  {9, 'v'},  {11, 'b'}, {12, 'q'}, {13, 'w'}, {14, 'e'}, {15, 'r'}, {16, 'y'},
    {17, 't'}, {18, '1'}, {19, '2'}, {20, '3'}, {21, '4'}, {22, '6'}, {23, '5'}, {25, '9'},
    {26, '7'}, {28, '8'}, {29, '0'}, {31, 'o'}, {32, 'u'}, {34, 'i'}, {35, 'p'}, {37, 'l'},
    {38, 'j'}, {40, 'k'}, {45, 'n'}, {46, 'm'},
};

constexpr char kCaseDistance = 'a' - 'A';

}  // namespace

uint8_t KeyTranslate(int16_t, uint16_t keyAndModifiers) {
  // For 0x0201 the mask leaves key 1, 's', and the shift bit turns it into 'S'.
  const auto key = static_cast<uint8_t>(keyAndModifiers & kKeyTranslateCodeMask);
  const bool shift = (keyAndModifiers & kKeyTranslateShift) != 0;
  for (const KeyCharacter& entry : kUsLayout) {
    if (entry.key != key) continue;
    const bool letter = entry.character >= 'a' && entry.character <= 'z';
    return static_cast<uint8_t>(letter && shift ? entry.character - kCaseDistance
                                                : entry.character);
  }
  return 0;
}

int32_t KeyInputToWindows(const uint8_t* input, int32_t count, uint8_t* output, int32_t room) {
  if (!input || !output || count <= 0 || room <= 0) return 0;
  const int32_t copied = std::min(count, room);
  // memmove allows input and output to overlap, so a buffer can be converted in place.
  std::memmove(output, input, static_cast<size_t>(copied));
  return copied;
}

// The text must reach at least to offset, since no length is passed and that byte is read.
int16_t CharacterByteType(const uint8_t* text, int32_t offset) {
  if (!text || offset < 0) return kSingleByte;
  int32_t position = 0;
  // A trail byte can have a lead byte's value, so only a scan from the start can tell. With three
  // 0x82 bytes under code page 932, offset 1 is a trail, while for offset 2 the scan jumps from 0
  // to 2 and finds a lead.
  while (position < offset) {
    if (!w32::IsDBCSLeadByte(text[position])) {
      ++position;
      continue;
    }
    if (position + 1 == offset) return kLastByte;
    position += 2;
  }
  return w32::IsDBCSLeadByte(text[offset]) ? kFirstByte : kSingleByte;
}

namespace hooks {

int32_t KeyOfCharacter(uint8_t character) {
  const bool capital = character >= 'A' && character <= 'Z';
  // The table holds small letters only, so a capital is lowered before the search.
  const char wanted = static_cast<char>(capital ? character + kCaseDistance : character);
  for (const KeyCharacter& entry : kUsLayout) {
    if (entry.character == wanted) return entry.key;
  }
  return -1;
}

}  // namespace hooks
}  // namespace tbport
