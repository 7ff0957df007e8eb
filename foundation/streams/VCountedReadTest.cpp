/*
 * Runs counted reads over small memory streams and checks which entries are kept and what status
 * the stream ends with. One test compares counts with what ten bytes can hold; the other fails the
 * stream between two calls.
 */
#include "foundation/streams/VCountedRead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/streams/VMemoryStream.h"

namespace {

// Reads 4-byte entries after a 4-byte count the way the table readers do,
// answering the entries kept.
std::vector<int32_t> ReadEntries(VStream& stream, int32_t count) {
  std::vector<int32_t> kept;
  VCountedRead entries(stream, count, 4);
  for (int32_t i = 0; entries.More(i); ++i) {
    const int32_t value = stream.GetLong();
    // More looked at the status before this read; if the read itself fails, its value must not be
    // kept.
    if (stream.GetStatus() != kStreamOK) break;
    kept.push_back(value);
  }
  entries.Finish();
  return kept;
}

TEST(VCountedReadTest, HoldsTheCountToWhatTheBytesLeftCanHold) {
  // Ten bytes: two whole 4-byte entries and two stray bytes.
  const uint8_t kBytes[10] = {1, 0, 0, 0, 2, 0, 0, 0, 9, 9};
  struct Case {
    const char* name;
    int32_t count;
    std::vector<int32_t> kept;
    bool cut;
    int32_t status;
  };
  const Case kCases[] = {
      {"a count the bytes hold", 2, {1, 2}, false, kStreamOK},
      {"fewer than the bytes hold", 1, {1}, false, kStreamOK},
      {"no entries", 0, {}, false, kStreamOK},
      {"a negative count reads as none", -5, {}, false, kStreamOK},
      {"one more than the bytes hold", 3, {1, 2}, true, kStreamEndOfData},
      {"the largest count", INT32_MAX, {1, 2}, true, kStreamEndOfData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VMemoryStream stream(kBytes, sizeof kBytes);
    ASSERT_EQ(stream.OpenForReading(), kStreamOK);
    // This temporary reads no entry and never calls Finish, so position and status are unchanged
    // for ReadEntries.
    EXPECT_EQ(VCountedRead(stream, c.count, 4).IsCut(), c.cut);
    EXPECT_EQ(ReadEntries(stream, c.count), c.kept);
    EXPECT_EQ(stream.GetStatus(), c.status);
    stream.CloseReading();
  }
}

TEST(VCountedReadTest, StopsAtAFailedStreamAndKeepsItsStatus) {
  const uint8_t kBytes[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  VMemoryStream stream(kBytes, sizeof kBytes);
  ASSERT_EQ(stream.OpenForReading(), kStreamOK);
  VCountedRead entries(stream, INT32_MAX, 4);
  EXPECT_EQ(entries.Count(), 2);
  EXPECT_TRUE(entries.More(0));
  // Count still allows two entries, so only the status can make More refuse.
  stream.SetStatus(kStreamAborted);
  EXPECT_FALSE(entries.More(0));
  // The count was cut, yet the earlier failure must not be replaced by kStreamEndOfData.
  entries.Finish();
  EXPECT_EQ(stream.GetStatus(), kStreamAborted);
  stream.CloseReading();
}

}  // namespace
