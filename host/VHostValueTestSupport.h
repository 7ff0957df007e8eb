#pragma once

// What the tests of host values, variables, fields, references, arrays and
// pictures share: a bridge over the stand-in host, texts as UTF-16, owned
// values, byte images and the porting layer's handles. Included by tests
// only.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "host/VHostBridge.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace host_value_test {

using Value = std::unique_ptr<VValue>;

inline std::u16string Text(VString& string) {
  std::u16string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position)
    text.push_back(string.GetCharAt(position));
  return text;
}

/// The value's text as UTF-16; empty for no value.
inline std::u16string TextOf(VValue* value) {
  if (!value) return {};
  VUniHandleString text;
  value->GetText(text, nullptr, -1);
  return Text(text);
}

/// The string's text as UTF-16.
inline std::u16string TextOf(VString& string) { return Text(string); }

inline void Put(VString& string, std::u16string_view text) {
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
}

/// Porting-layer handles and other global-memory blocks alive now.
inline size_t LiveHandles() { return w32::hooks::LiveBlockCount(); }

inline std::vector<uint8_t> BytesOf(const uint8_t* bytes, size_t count) {
  return std::vector<uint8_t>(bytes, bytes + count);
}

/// The handle's bytes; none for no handle or an empty one.
inline std::vector<uint8_t> HandleBytes(ToolboxHandle handle) {
  const int32_t size = tbport::GetHandleSize(handle);
  if (size == 0) return {};
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(handle));
  std::vector<uint8_t> bytes(data, data + size);
  tbport::HUnlock(handle);
  return bytes;
}

/// The parts' bytes one after the other.
inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// A bridge over the stand-in host, made in SetUp unless the test makes
/// it itself (to set the host's flags first). No record may stay lent to
/// the host, and the host's models let go of their handles before the
/// count is compared.
class HostValueTest : public ::testing::Test {
 protected:
  void StartBridge() { session_.emplace(host_); }
  void TearDown() override {
    session_.reset();
    EXPECT_EQ(standin::Tokens().LiveCount(standin::TokenKind::kHostValueRecord), 0u)
        << "a value record stayed lent to the host";
  }

  standin::StandInHost host_;
  std::optional<HostSession> session_;
};

}  // namespace host_value_test
