/*
 * Checks the registry calls on keys below HKEY_LOCAL_MACHINE: names matched without case, the
 * order of values, buffer sizes, denied writes and refused handles. The registry is shared by the
 * whole process, so the fixture empties it around each test and compares the number of live
 * handles to find keys left open. Small helpers open a key, set a value and read all values back,
 * so most tests compare whole lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/win32/Registry.h"

namespace w32 {
namespace {

// Three names deep, so opening it on an empty registry also makes the two keys on the way.
constexpr char kListKey[] = "SOFTWARE\\Norvo\\SharedMemory 6.7";

// The defaulted comparison covers name, type and data, so a changed spelling of a name shows up
// too.
struct Entry {
  std::string name;
  DWORD type;
  std::vector<uint8_t> data;
  bool operator==(const Entry&) const = default;
};

class Win32RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetRegistry();
    // Taken after the reset, so that keys the reset closes are not part of the count.
    handles_ = standin::Handles().LiveCount();
  }
  // The count comes before the reset, which would close a forgotten key and hide it.
  void TearDown() override {
    EXPECT_EQ(standin::Handles().LiveCount(), handles_) << "a test left a key open";
    hooks::ResetRegistry();
  }

  // The caller must close the key. A failed opening is reported and gives 0.
  static HKEY Open(const char* path) {
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, path, &key), ERROR_SUCCESS);
    return key;
  }

  static LONG Set(HKEY key, const char* name, std::vector<uint8_t> data, DWORD type = REG_SZ) {
    return RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  }

  // Every value of the key, in enumeration order.
  static std::vector<Entry> Values(HKEY key) {
    // Asks for one index after another until a call fails. Any failure but the end of the list,
    // such as data longer than 64 bytes, is reported and ends the loop with what was read so far.
    std::vector<Entry> entries;
    for (DWORD index = 0;; ++index) {
      char name[256];
      // Both lengths are set anew on each turn, because the call replaces them with the lengths it
      // found.
      DWORD nameLength = sizeof name;
      uint8_t data[64];
      DWORD dataLength = sizeof data;
      DWORD type = 0;
      const LONG result =
          RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength);
      if (result != ERROR_SUCCESS) {
        EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
        return entries;
      }
      EXPECT_EQ(nameLength, std::string(name).size());
      entries.push_back(Entry{name, type, std::vector<uint8_t>(data, data + dataLength)});
    }
  }

  size_t handles_ = 0;
};

TEST_F(Win32RegistryTest, CreatingAKeyTwiceOpensTheSameKey) {
  HKEY made = Open(kListKey);
  ASSERT_NE(made, 0u);
  ASSERT_EQ(Set(made, "block", {0}), ERROR_SUCCESS);
  // Differs from the first path in case only, so it must lead to the same node and show the value
  // set through the other handle.
  HKEY again = Open("software\\NORVO\\SharedMemory 6.7");
  EXPECT_NE(again, made) << "each opening is a handle of its own";
  EXPECT_EQ(Values(again), (std::vector<Entry>{{"block", REG_SZ, {0}}}))
      << "key names are matched without regard to case";
  HKEY parent = Open("SOFTWARE\\Norvo");
  EXPECT_TRUE(Values(parent).empty()) << "the value belongs to the key it was set in";
  RegCloseKey(parent);
  RegCloseKey(again);
  RegCloseKey(made);
}

TEST_F(Win32RegistryTest, ValuesKeepTheirOrderAndAreFoundWithoutRegardToCase) {
  HKEY key = Open(kListKey);
  ASSERT_EQ(Set(key, "First", {0}), ERROR_SUCCESS);
  // Type 3 differs from the REG_SZ of the later call, which shows that the type is replaced along
  // with the data.
  ASSERT_EQ(Set(key, "Second", {1, 2}, 3), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "Third", {0}), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "SECOND", {9}), ERROR_SUCCESS);
  EXPECT_EQ(
      Values(key),
      (std::vector<Entry>{{"First", REG_SZ, {0}}, {"Second", REG_SZ, {9}}, {"Third", REG_SZ, {0}}}))
      << "a value set again keeps its place and name";

  EXPECT_EQ(RegDeleteValueA(key, "first"), ERROR_SUCCESS);
  // The name was removed under another spelling just before, so it is not found.
  EXPECT_EQ(RegDeleteValueA(key, "First"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Values(key), (std::vector<Entry>{{"Second", REG_SZ, {9}}, {"Third", REG_SZ, {0}}}));
  RegCloseKey(key);
}

TEST_F(Win32RegistryTest, EnumerationSaysWhenABufferIsTooSmall) {
  HKEY key = Open(kListKey);
  ASSERT_EQ(Set(key, "abcd", {1, 2, 3}), ERROR_SUCCESS);
  struct Case {
    DWORD nameBytes;
    DWORD dataBytes;
    LONG result;
    DWORD dataLength;
  };
  // The name "abcd" needs 5 bytes with its 0. In the second case the call returns before it
  // touches dataLength, so the 3 is the value passed in; in the third it is the size needed.
  const Case kCases[] = {
      {5, 3, ERROR_SUCCESS, 3},    // name and 0 fit exactly
      {4, 3, ERROR_MORE_DATA, 3},  // no room for the 0
      {5, 2, ERROR_MORE_DATA, 3},  // the size needed comes back
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.nameBytes << " " << c.dataBytes);
    char name[8] = {};
    uint8_t data[8] = {};
    DWORD nameLength = c.nameBytes;
    DWORD dataLength = c.dataBytes;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameLength, nullptr, nullptr, data, &dataLength),
              c.result);
    EXPECT_EQ(dataLength, c.dataLength);
  }
  char name[8];
  DWORD nameLength = sizeof name;
  DWORD dataLength = 0;
  // A size of 0 is no error here, since nothing is to be copied.
  EXPECT_EQ(RegEnumValueA(key, 0, name, &nameLength, nullptr, nullptr, nullptr, &dataLength),
            ERROR_SUCCESS)
      << "without a data buffer only the size is asked";
  EXPECT_EQ(dataLength, 3u);
  // The key holds a single value, so index 1 is already past the end.
  EXPECT_EQ(RegEnumValueA(key, 1, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(Win32RegistryTest, DeniedWritesChangeNothing) {
  HKEY key = Open(kListKey);
  ASSERT_EQ(Set(key, "kept", {0}), ERROR_SUCCESS);
  hooks::DenyRegistryWrites(true);
  // Starts at 0 to show that a refused call leaves the result alone.
  HKEY missing = 0;
  EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Elsewhere", &missing),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(Set(key, "new", {0}), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(key, "kept"), ERROR_ACCESS_DENIED);
  HKEY existing = Open(kListKey);
  EXPECT_EQ(Values(existing), (std::vector<Entry>{{"kept", REG_SZ, {0}}}))
      << "existing keys still open";
  hooks::DenyRegistryWrites(false);
  HKEY made = 0;
  // The path refused before can be made once writing is allowed again.
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Elsewhere", &made), ERROR_SUCCESS);
  RegCloseKey(made);
  RegCloseKey(existing);
  RegCloseKey(key);
}

TEST_F(Win32RegistryTest, ClosedAndUnknownKeysAreRefused) {
  HKEY key = Open(kListKey);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The number left the open set with the first close, so closing and setting both refuse it.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Set(key, "late", {0}), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS) << "a root is never closed";
  HKEY child = 0;
  // 0x1234 is neither a root nor an opened key.
  EXPECT_EQ(RegCreateKeyA(0x1234, "x", &child), ERROR_INVALID_HANDLE);

  HKEY open = Open(kListKey);
  // The reset closes this key, so the test needs no RegCloseKey for the handle count to come out
  // even.
  hooks::ResetRegistry();
  EXPECT_EQ(Set(open, "after reset", {0}), ERROR_INVALID_HANDLE) << "a reset closes open keys";
}

}  // namespace
}  // namespace w32
