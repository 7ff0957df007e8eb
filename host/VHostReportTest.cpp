#include "host/VHostReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "host/VHostBridgeTestSupport.h"
#include "host/VHostValueTestSupport.h"
#include "platform/core/TokenRegistry.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vhost_report_test {

namespace {

using host_bridge_test::Selectors;
using host_value_test::LiveHandles;
using host_value_test::Put;
using host_value_test::Text;
using standin::HostKind;
using standin::HostValue;

constexpr int16_t kTable = 1;
// These codes are written out apart from VHostReport::Command, so a changed value there shows up
// as a failed comparison.
constexpr uint32_t kStat = 0x53544154;  // 'STAT'
constexpr uint32_t kHide = 0x48494445;  // 'HIDE'
constexpr uint32_t kTitl = 0x5449544C;  // 'TITL'
constexpr uint32_t kRept = 0x52455054;  // 'REPT'

class VHostReportTest : public ::testing::Test {
 protected:
  // Record 0 becomes Ann with count 7 and record 1 becomes Bob with count 8; both have the rate
  // 1.5.
  void MakeTable() {
    auto& tables = host_.Tables();
    tables.AddField(kTable, 1, HostKind::kString, "Name");
    tables.AddField(kTable, 2, HostKind::kLong, "Count");
    tables.AddField(kTable, 3, HostKind::kReal, "Rate");
    const char* names[] = {"Ann", "Bob"};
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t record = tables.AddRecord(kTable);
      tables.SetRecordField(kTable, record, 1, HostValue::String(names[i]));
      tables.SetRecordField(kTable, record, 2, HostValue::Long(7 + i));
      tables.SetRecordField(kTable, record, 3, HostValue::Real(1.5));
    }
    // The selection names record 1 before record 0, so the report text has to begin with Bob. Text
    // in plain record order would fail the test.
    tables.SetSelection(kTable, {1, 0});
  }

  // Must stay above session_, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  standin::StandInHost host_;
  HostSession session_{host_};
};

TEST_F(VHostReportTest, TheReportsCallsReachTheHostInOrder) {
  MakeTable();
  // Taken before the report and the strings exist, and compared again once the inner scope has
  // destroyed them.
  const size_t before = LiveHandles();
  uint32_t reference = 0;
  {
    VHostReport report;
    report.SetTable(kTable);
    EXPECT_TRUE(host_.Calls().empty()) << "setting the table makes no call";
    report.AddColumn(kTable, 1, 1, 0);
    report.AddColumn(kTable, 2, 0, 1);
    report.AddColumn(kTable, 3, 0, 0);
    reference = report.GetReport();
    ASSERT_NE(reference, 0u);
    // Only the first AddColumn finds no report, so a single 526 precedes the three 527 calls.
    EXPECT_EQ(Selectors(host_), (std::vector<int32_t>{526, 527, 527, 527}));
    EXPECT_EQ(host_.Calls()[0].fields.at0, kTable);
    // Call 0 is the 526, so index 2 is the second column added: field 2 with flags 0 and 1.
    const standin::BlockFields& column = host_.Calls()[2].fields;
    EXPECT_EQ(column.at266, reference);
    EXPECT_EQ(column.at0, kTable);
    EXPECT_EQ(column.at2, 2);
    EXPECT_EQ(column.at8, 0);
    EXPECT_EQ(column.at9, 1);

    host_.ClearCalls();
    report.SetStatistics(1, 2, 3);
    report.ShowHide(3, false);
    VUniHandleString title;
    Put(title, u"Total");
    report.SetTitle(2, 4, title);
    report.SetRepeat(5, true);
    EXPECT_EQ(Selectors(host_), (std::vector<int32_t>{530, 530, 530, 530}));
    struct Sent {
      uint32_t code;
      int32_t at276, at280, at284;
      std::string text;
    };
    // Kind 3 goes out as 8, and the repeat flag true arrives as 1 at 280. Only the title carries
    // text.
    const Sent kSent[] = {{kStat, 1, 2, 8, ""},
                          {kHide, 3, 0, 0, ""},
                          {kTitl, 2, 4, 0, "Total"},
                          {kRept, 5, 1, 0, ""}};
    for (size_t i = 0; i < std::size(kSent); ++i) {
      const standin::BlockFields& f = host_.Calls()[i].fields;
      EXPECT_EQ(f.at266, reference);
      EXPECT_EQ(static_cast<uint32_t>(f.at272), kSent[i].code) << i;
      EXPECT_EQ(f.at276, kSent[i].at276) << i;
      EXPECT_EQ(f.at280, kSent[i].at280) << i;
      EXPECT_EQ(f.at284, kSent[i].at284) << i;
      EXPECT_EQ(f.text10, kSent[i].text) << i;
    }

    host_.ClearCalls();
    VUniHandleString text;
    EXPECT_TRUE(report.Run(text));
    // Run sends 519 although a report is already held; the held reference goes along at 266.
    EXPECT_EQ(Selectors(host_), (std::vector<int32_t>{519, 522}));
    EXPECT_EQ(host_.Calls()[0].fields.at266, reference);
    EXPECT_EQ(host_.Calls()[0].fields.at0, kTable);
    // Columns 1 and 2 (3 is hidden) of records 1 and 0.
    EXPECT_EQ(Text(text),
              u"ID;PNorvo\r\n"
              u"C;Y1;X1;K\"Bob\"\r\nC;Y1;X2;K8\r\n"
              u"C;Y2;X1;K\"Ann\"\r\nC;Y2;X2;K7\r\n"
              u"E\r\n");
    // Cleared just before the scope ends, so that what is recorded next comes from the destructors
    // alone.
    host_.ClearCalls();
  }
  EXPECT_EQ(Selectors(host_), (std::vector<int32_t>{521}));
  EXPECT_EQ(host_.LastCall().fields.at266, reference);
  EXPECT_EQ(host_.Requests().LiveReports(), 0);
  EXPECT_EQ(LiveHandles(), before) << "the text's handle is freed";
}

TEST_F(VHostReportTest, StatisticKindsSendTheirCodes) {
  VHostReport report;
  ASSERT_TRUE(report.Create());
  // Pairs of kind and expected code. The kinds 5 and -1 lie just outside the range on either side
  // and must give 0.
  const int32_t kCodes[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 0}, {-1, 0}};
  for (const auto& c : kCodes) {
    report.SetStatistics(1, 1, c[0]);
    EXPECT_EQ(host_.LastCall().fields.at284, c[1]) << "kind " << c[0];
  }
}

TEST_F(VHostReportTest, WithoutAReportNothingIsSentAndRunFailsWithTheHost) {
  {
    VHostReport report;
    VUniHandleString title;
    report.ShowHide(1, true);
    report.SetStatistics(1, 1, 0);
    report.SetTitle(1, 1, title);
    report.SetRepeat(1, false);
    EXPECT_TRUE(host_.Calls().empty());

    // An error of 1 makes the create call fail; setting 0 below lifts it again.
    host_.FailSelector(VHostReport::kCreateSelector, 1);
    EXPECT_FALSE(report.Create());
    EXPECT_EQ(report.GetReport(), 0u) << "a failed call leaves no report";
    host_.FailSelector(VHostReport::kCreateSelector, 0);
  }
  EXPECT_EQ(Selectors(host_), (std::vector<int32_t>{519})) << "no 521 without a report";
}

TEST_F(VHostReportTest, LoadReleasesTheHeldReportAndLendsTheData) {
  // The zero inside the data shows that the length is taken from the argument: all 5 bytes must
  // arrive, not the 3 before the zero.
  const uint8_t data[] = {'R', 'P', 'T', 0, 9};
  VHostReport report;
  report.SetTable(kTable);
  ASSERT_TRUE(report.Create());
  const uint32_t first = report.GetReport();
  host_.ClearCalls();
  EXPECT_TRUE(report.Load(data, sizeof data));
  EXPECT_EQ(Selectors(host_), (std::vector<int32_t>{521, 520}));
  // The release has to carry the old reference, which is why it was saved before Load replaced it.
  EXPECT_EQ(host_.Calls()[0].fields.at266, first);
  const standin::BlockFields& load = host_.Calls()[1].fields;
  EXPECT_EQ(load.at272, 5);
  EXPECT_EQ(load.at0, kTable);
  const standin::RequestModel::Report* loaded = host_.Requests().FindReport(report.GetReport());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->loaded, std::vector<uint8_t>(data, data + sizeof data));
  EXPECT_EQ(standin::Tokens().LiveCount(standin::TokenKind::kHostDataBuffer), 0u)
      << "the data is lent for the call only";

  host_.FailSelector(VHostReport::kLoadSelector, 3);
  // The earlier load left a report held. Load releases it before asking for the new one, so a
  // failure leaves none at all.
  EXPECT_FALSE(report.Load(data, sizeof data));
  EXPECT_EQ(report.GetReport(), 0u);
  host_.FailSelector(VHostReport::kLoadSelector, 0);
}

TEST_F(VHostReportTest, Call441PlacesItsArgumentsBothWays) {
  // The answer depends on byte 8, so 41 or 42 proves both which form was sent and that the result
  // is read from 304.
  host_.Override(VHostReport::kCall441Selector, [](standin::BlockView b) {
    b.SetI32(304, b.U8(8) ? 41 : 42);
  });
  EXPECT_EQ(VHostReport::Call441(1, 2, 3, 4), 41);
  standin::BlockFields f = host_.LastCall().fields;
  EXPECT_EQ(f.at8, 1);
  EXPECT_EQ(f.at266, 1u);
  EXPECT_EQ(f.at272, 2);
  EXPECT_EQ(f.at276, 3);
  EXPECT_EQ(f.at280, 4);
  EXPECT_EQ(f.at284, 0);

  EXPECT_EQ(VHostReport::Call441Swapped(1, 2, 3, 4, 5), 42);
  f = host_.LastCall().fields;
  EXPECT_EQ(f.at8, 0);
  EXPECT_EQ(f.at266, 1u);
  // With a to e as 1 to 5, d is at 272, e at 276, b at 280 and c at 284.
  EXPECT_EQ(f.at272, 4);
  EXPECT_EQ(f.at276, 5);
  EXPECT_EQ(f.at280, 2);
  EXPECT_EQ(f.at284, 3);
}

}  // namespace

}  // namespace vhost_report_test
