#pragma once

// Helpers shared by the resource container tests.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"

namespace resource_test {

using Bytes = std::vector<uint8_t>;

// Resource types of the tests.
constexpr uint32_t kTestType = 0x54455354;  // TEST

/// A folder of its own for one test, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "SheetPackRes-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  /// The host path of a name in the folder.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

/// A length-prefixed 8-bit text.
inline Bytes Pascal(std::string_view text) {
  Bytes out(1 + text.size());
  out[0] = static_cast<uint8_t>(text.size());
  std::memcpy(out.data() + 1, text.data(), text.size());
  return out;
}

/// A STR# as the container delivers it: the count in this machine's order,
/// then the count-byte strings.
inline Bytes NativeStrList(int16_t count, const std::vector<std::string>& strings) {
  Bytes out(2);
  std::memcpy(out.data(), &count, 2);
  for (const std::string& s : strings) {
    const Bytes p = Pascal(s);
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

inline Bytes NativeStrList(const std::vector<std::string>& strings) {
  return NativeStrList(static_cast<int16_t>(strings.size()), strings);
}

/// A string holding ASCII text (the same in every character set).
template <class Str = VUniStr255>
Str Text(std::string_view ascii) {
  Str text;
  text.SetFromWinCString(std::string(ascii).c_str());
  return text;
}

/// The string's text as UTF-16.
inline std::u16string Uni(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

inline std::u16string Uni(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace resource_test
