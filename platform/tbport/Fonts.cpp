#include "platform/tbport/Fonts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Fonts.h"
#include "platform/win32/Windows.h"

namespace tbport {
namespace {

constexpr size_t kLongestName = 255;
constexpr w32::BYTE kFamilyMask = 0xF0;
constexpr int32_t kNotNumbered = -1;
constexpr int16_t kUnknownFaceNumber = 0;

/// A face as the enumeration reports it.
struct Face {
  std::string name;
  bool raster;
  bool sansSerif;
};

struct FontNumbers {
  std::vector<std::string> names;  // index = number
  int32_t requests = 0;
};

FontNumbers& Numbers() {
  static FontNumbers numbers;
  return numbers;
}

int32_t CollectFace(const w32::LOGFONTA* font, const w32::TEXTMETRICA*, w32::DWORD type,
                    w32::LPARAM param) {
  auto* faces = reinterpret_cast<std::vector<Face>*>(param);
  const char* end = std::find(font->lfFaceName, font->lfFaceName + w32::LF_FACESIZE, '\0');
  faces->push_back({std::string(font->lfFaceName, end), (type & w32::TRUETYPE_FONTTYPE) == 0,
                    (font->lfPitchAndFamily & kFamilyMask) == w32::FF_SWISS});
  return 1;
}

/// The faces of the GDI stand-in's table, in its order.
std::vector<Face> ListFaces() {
  std::vector<Face> faces;
  const w32::HDC screen = w32::GetDC(w32::HWND());
  if (!screen) return faces;
  w32::EnumFontFamiliesA(screen, nullptr, CollectFace, reinterpret_cast<w32::LPARAM>(&faces));
  w32::ReleaseDC(w32::HWND(), screen);
  return faces;
}

bool SameName(const std::string& a, const std::string& b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

/// The name of the first face that passes the test; empty when none does.
template <typename Test>
std::string FirstFace(const std::vector<Face>& faces, Test&& test) {
  const auto found = std::find_if(faces.begin(), faces.end(), test);
  return found == faces.end() ? std::string() : found->name;
}

/// Numbers every face not numbered yet; the first pass gives 0 and 1 to the
/// system and application faces.
void NumberNewFaces() {
  std::vector<std::string>& names = Numbers().names;
  const std::vector<Face> faces = ListFaces();
  if (names.empty()) {
    names.push_back(FirstFace(faces, [](const Face& f) { return f.raster && f.sansSerif; }));
    names.push_back(FirstFace(faces, [](const Face& f) { return !f.raster && f.sansSerif; }));
  }
  for (const Face& face : faces) {
    const bool numbered = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return SameName(name, face.name);
    });
    if (!numbered) names.push_back(face.name);
  }
}

/// The number of a face name already numbered; -1 when none is.
int32_t FindNumber(const std::string& name) {
  const std::vector<std::string>& names = Numbers().names;
  for (size_t number = 0; number < names.size(); ++number) {
    if (SameName(names[number], name)) return static_cast<int32_t>(number);
  }
  return kNotNumbered;
}

}  // namespace

void GetFontName(int16_t familyId, uint8_t* name) {
  ++Numbers().requests;
  name[0] = 0;
  if (familyId < 0) return;
  const auto number = static_cast<size_t>(familyId);
  if (number >= Numbers().names.size()) NumberNewFaces();
  if (number >= Numbers().names.size()) return;
  const std::string& face = Numbers().names[number];
  const size_t length = std::min(face.size(), kLongestName);
  name[0] = static_cast<uint8_t>(length);
  std::memcpy(name + 1, face.data(), length);
}

int16_t GetFontNumber(std::string_view name) {
  const std::string wanted(name);
  // An empty name would match a role face the table lacks.
  if (wanted.empty()) return kUnknownFaceNumber;
  int32_t number = FindNumber(wanted);
  if (number == kNotNumbered) {
    NumberNewFaces();
    number = FindNumber(wanted);
  }
  if (number == kNotNumbered) return kUnknownFaceNumber;
  return static_cast<int16_t>(number);
}

namespace hooks {

int32_t FontNameRequestCount() { return Numbers().requests; }

void ResetFontNumbers() { Numbers() = FontNumbers(); }

}  // namespace hooks
}  // namespace tbport
