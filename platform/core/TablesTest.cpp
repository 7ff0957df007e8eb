/*
 * Checks that numbers stay unique and bound to their kind across issue and release, and that each
 * process-wide accessor returns one object.
 */
#include <gtest/gtest.h>

#include "platform/core/HandleTable.h"
#include "platform/core/TokenRegistry.h"

namespace standin {
namespace {

TEST(NumberedTableTest, NumbersAreNeverReusedAndCheckTheirKind) {
  enum class Kind : uint8_t { A = 1, B = 2 };
  NumberedTable<Kind> table;
  int x = 0, y = 0;
  const uint32_t first = table.Issue(Kind::A, &x);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(table.Resolve(first, Kind::A), &x);
  EXPECT_EQ(table.Resolve(first, Kind::B), nullptr) << "wrong kind resolves to null";
  EXPECT_EQ(table.Issue(Kind::A, nullptr), 0u);

  // The address is already live, yet Issue does not look for duplicates and takes the next number.
  const uint32_t second = table.Issue(Kind::A, &x);
  EXPECT_NE(second, first) << "each registration gets a token of its own";
  EXPECT_EQ(table.LiveCount(Kind::A), 2u);
  EXPECT_TRUE(table.Release(first));
  EXPECT_FALSE(table.Release(first));
  EXPECT_EQ(table.Resolve(first, Kind::A), nullptr);

  // With first released, second (A) and third (B) are the two live entries counted below.
  const uint32_t third = table.Issue(Kind::B, &y);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(table.LiveCount(), 2u);
  EXPECT_EQ(table.LiveCount(Kind::B), 1u);
  // Numbers start at 1, so 0 never matches.
  EXPECT_EQ(table.Resolve(0, Kind::A), nullptr);
}

TEST(NumberedTableTest, ProcessTablesAreSingletons) {
  EXPECT_EQ(&Handles(), &Handles());
  EXPECT_EQ(&Tokens(), &Tokens());
}

}  // namespace
}  // namespace standin
