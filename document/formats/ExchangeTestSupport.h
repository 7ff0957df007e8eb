#pragma once

// What the SYLK and text exchange tests share: the bytes an area writes,
// a locale of their choosing and the plug-in's resource file replaced by
// the lists a test names. Included by tests only.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VString.h"
#include "sheet/SheetArea.h"

namespace exchange_test {

/// What a writer of the area puts into a fresh stream, as a string of bytes.
template <typename Write>
std::string Written(Write write) {
  VMemoryHandle handle = 0;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    write(static_cast<VStream&>(out));
    out.CloseWriting(true);
  }
  std::string bytes(static_cast<size_t>(gMemoryManager->GetHandleSize(handle)), '\0');
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

/// The bytes with CR and LF made visible, for failure messages.
inline std::string Visible(const std::string& bytes) {
  std::string shown;
  for (const char byte : bytes) {
    if (byte == '\r') {
      shown += "<CR>";
    } else if (byte == '\n') {
      shown += "<LF>\n";
    } else {
      shown += byte;
    }
  }
  return shown;
}

/// The installed locale with the decimal separator and the boolean texts
/// replaced, for the life of the object; everything else is the locale's.
class ScopedLocale : public VLocale {
 public:
  ScopedLocale(char16_t decimalSeparator, const char* trueText, const char* falseText)
      : previous_(GetLocale()), decimalSeparator_(decimalSeparator),
        trueText_(trueText), falseText_(falseText) {
    SetLocale(this);
  }
  ~ScopedLocale() { SetLocale(previous_); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  char16_t GetDecimalSeparator() const override { return decimalSeparator_; }
  char16_t GetGroupingSeparator() const override {
    return previous_ ? previous_->GetGroupingSeparator() : u',';
  }
  char16_t GetDateSeparator() const override {
    return previous_ ? previous_->GetDateSeparator() : u'/';
  }
  char16_t GetTimeSeparator() const override {
    return previous_ ? previous_->GetTimeSeparator() : u':';
  }
  int32_t GetDateOrder() const override { return previous_ ? previous_->GetDateOrder() : 0; }
  VUniStr8& GetAmSuffix() override { return previous_ ? previous_->GetAmSuffix() : none_; }
  VUniStr8& GetPmSuffix() override { return previous_ ? previous_->GetPmSuffix() : none_; }
  void GetLocalDateTime(VDateTimeRecord& record) override {
    if (previous_) previous_->GetLocalDateTime(record);
  }
  void GetBooleanText(VString& text, bool value) override {
    text.SetFromCString8(value ? trueText_ : falseText_, kWindowsCharset);
  }

 private:
  VLocale* previous_;
  char16_t decimalSeparator_;
  const char* trueText_;
  const char* falseText_;
  VUniStr8 none_;
};

/// The plug-in's resource file replaced by a set holding only the
/// resources a test adds, for the life of the object.
class ScopedResources {
 public:
  static constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'
  static constexpr uint32_t kSylkType = 0x53594C4B;        // 'SYLK'

  ScopedResources() : shipped_(GetPlugInResourceFile()) {
    image_ = gMemoryManager->NewHandle(0, 0);
    set_ = new VMemoryResourceSet(image_, true);
    SetPlugInResourceFile(set_);
  }
  ~ScopedResources() {
    SetPlugInResourceFile(shipped_);
    delete set_;
    gMemoryManager->DisposeHandle(image_);
  }
  ScopedResources(const ScopedResources&) = delete;
  ScopedResources& operator=(const ScopedResources&) = delete;

  /// A string list in the machine's order: the count, then count-byte
  /// texts.
  void AddList(int16_t id, const std::vector<std::string>& items) {
    std::vector<uint8_t> image(2);
    const auto count = static_cast<int16_t>(items.size());
    std::memcpy(image.data(), &count, sizeof count);
    for (const std::string& item : items) {
      image.push_back(static_cast<uint8_t>(item.size()));
      image.insert(image.end(), item.begin(), item.end());
    }
    Add(kStringListType, id, image);
  }
  void Add(uint32_t type, int16_t id, const std::vector<uint8_t>& data) {
    ASSERT_EQ(set_->AddResource(type, id, nullptr, data.data(), static_cast<int32_t>(data.size())),
              id);
  }

 private:
  VResourceFile* shipped_;
  VMemoryHandle image_ = 0;
  VMemoryResourceSet* set_ = nullptr;
};

}  // namespace exchange_test
