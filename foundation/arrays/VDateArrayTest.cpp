/*
 * Checks ordering, conversion and streaming of an array of dates. Two helpers carry dates between
 * the array and a plain struct that can be compared, so a test can state a whole array as a list
 * in day, month, year order.
 */
#include "foundation/arrays/VDateArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"

namespace vdate_array_test {

namespace {

using namespace arraytest;

struct Date {
  int16_t day;
  int16_t month;
  int16_t year;
  bool operator==(const Date& other) const {
    return day == other.day && month == other.month && year == other.year;
  }
};

void PutDates(VDateArray& array, const std::vector<Date>& dates) {
  array.SetCount(static_cast<int32_t>(dates.size()), false);
  int32_t position = 1;
  for (const Date& d : dates) array.SetDate(VDateRecord{d.day, d.month, d.year}, position++);
}

// Reads each element by its one-based index into a vector, so that a failed comparison covers
// count, order and content at once.
std::vector<Date> DatesOf(VDateArray& array) {
  std::vector<Date> dates;
  for (int32_t i = 1; i <= array.Count(); ++i) {
    VDateRecord date;
    array.GetDate(date, i);
    dates.push_back(Date{date.day, date.month, date.year});
  }
  return dates;
}

TEST(VDateArrayOrder, DatesOrderByYearMonthAndDay) {
  VDateArray array;
  // The days and months are chosen so that comparing by day first would give another order: 31
  // January 2000 must come before 1 February 2000.
  PutDates(array, {{1, 2, 2000}, {31, 1, 2000}, {2, 1, 1999}, {1, 1, 1999}});
  array.Sort(false);
  EXPECT_EQ(DatesOf(array),
            (std::vector<Date>{{1, 1, 1999}, {2, 1, 1999}, {31, 1, 2000}, {1, 2, 2000}}));
  EXPECT_EQ(array.BinarySearch(VDateRecord{31, 1, 2000}), 3);
  // 15 January 2000 is absent. Kind -1 going forward stops at the first later date, position 3;
  // kind 1 going backward from 4 stops at the first earlier one, position 2.
  EXPECT_EQ(array.Find(VDateRecord{15, 1, 2000}, 1, true, -1), 3);
  EXPECT_EQ(array.Find(VDateRecord{15, 1, 2000}, 4, false, 1), 2);
  VDate search(VDateRecord{1, 1, 1999});
  EXPECT_EQ(array.FindValue(search, 1, true, 0), 1);
  EXPECT_EQ(array.Compare(search, false, 2), 1);
  EXPECT_EQ(array.Compare(search, false, 1), 0);
}

TEST(VDateArrayOrder, SettingADateNeverReSorts) {
  VDateArray array;
  PutDates(array, {{1, 1, 2001}, {1, 1, 2002}});
  // The dates are already in order here; the two stores below then break that order without moving
  // anything.
  array.SetSorted(true);
  array.SetDate(VDateRecord{1, 1, 2003}, 1);
  VDate earlier(VDateRecord{1, 1, 1990});
  array.AssignFrom(earlier, 2);
  EXPECT_EQ(DatesOf(array), (std::vector<Date>{{1, 1, 2003}, {1, 1, 1990}}));
  // Nor does the array, out of order now, bisect.
  EXPECT_EQ(array.Find(VDateRecord{1, 1, 1990}, 1, true, 0), 2);
}

TEST(VDateArrayConvert, OnlyDatesGoInAndOut) {
  VDateArray array;
  PutDates(array, {{24, 12, 2026}});
  VLong number(5);
  // These setters have no date to offer, so the element must survive them unchanged.
  array.SetLong(5, 1);
  array.SetReal(5.0, 1);
  array.SetBoolean(true, 1);
  array.AssignFromValue(number, 1);
  EXPECT_EQ(DatesOf(array), (std::vector<Date>{{24, 12, 2026}}));
  EXPECT_EQ(array.GetLong(1), 0);
  EXPECT_EQ(array.GetReal(1), 0.0);
  EXPECT_FALSE(array.GetBoolean(1));
  RecordingText destination;
  array.CopyTo(destination, 1);
  array.GetText(destination, nullptr, 1);
  // The whole array is offered to the destination.
  array.ConvertTo(destination, 1);
  EXPECT_EQ(destination.calls,
            (std::vector<std::string>{"SetDate(24/12/2026)", "SetDate(24/12/2026)",
                                      "AssignFrom(kind 106)"}));
  // Starts non-zero, so the zeros expected below can only come from GetDate, which was asked for
  // an element past the count.
  VDateRecord none{1, 1, 1};
  array.GetDate(none, 2);
  EXPECT_EQ((Date{none.day, none.month, none.year}), (Date{0, 0, 0}));
}

// Elements travel day, month, year: the reverse of a single date's form.
TEST(VDateArrayStream, ElementsTravelDayMonthYear) {
  VDateArray array;
  PutDates(array, {{31, 12, 1999}, {1, 2, 3}});
  const Bytes image = Join({Be32(106), Be32(2), Be16(31), Be16(12), Be16(1999), Be16(1), Be16(2),
                            Be16(3)});
  EXPECT_EQ(Written(array, kValueStreamTag), image);
  // Skips the four bytes of the kind, because reading starts at the count.
  Reader reader(Bytes(image.begin() + 4, image.end()));
  VDateArray read;
  EXPECT_EQ(read.ReadFrom(reader.stream(), 0), kStreamOK);
  EXPECT_EQ(DatesOf(read), (std::vector<Date>{{31, 12, 1999}, {1, 2, 3}}));
  // Six bytes an element: five announced elements need 30.
  Reader hostile(Join({Be32(5), Bytes(29, 0)}));
  EXPECT_EQ(read.ReadFrom(hostile.stream(), 0), kStreamEndOfData);
  // The failed read leaves the two dates from the earlier read in place.
  EXPECT_EQ(read.Count(), 2);
}

}  // namespace

}  // namespace vdate_array_test
