#pragma once

// Fixtures of the tests of numbers, dates, times and values as text: the
// environment with the locale a test sets, and the stand-in host answering
// the call-back.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "foundation/strings/VStringTextTestSupport.h"
#include "host/HostFormatters.h"
#include "host/VHostBridge.h"
#include "platform/win32/Locale.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace text_test {

/// Makes gEnvironment from the locale settings it is given (United States
/// English for the rest) and removes it afterwards.
class LocaleTest : public ::testing::Test {
 protected:
  using Settings = std::map<w32::LCTYPE, std::string>;

  void SetUp() override { StartEnvironment({}); }
  void TearDown() override {
    delete gEnvironment;
    gEnvironment = nullptr;
    w32::hooks::ResetLocales();
    w32::hooks::ResetClock();
  }

  static void StartEnvironment(const Settings& settings) {
    w32::hooks::ResetLocales();
    for (const auto& [type, text] : settings) w32::hooks::SetLocaleInfo(type, text);
    delete gEnvironment;
    gEnvironment = new VEnvironment();
  }

  static void SetYear(uint16_t year) {
    w32::SYSTEMTIME now;
    now.wYear = year;
    now.wMonth = 6;
    now.wDay = 15;
    w32::hooks::SetLocalTime(now);
  }
};

/// LocaleTest with the stand-in host installed as the call-back. The
/// formatting table is given up afterwards, so each test asks afresh.
class HostTextTest : public LocaleTest {
 protected:
  void SetUp() override {
    LocaleTest::SetUp();
    session_.emplace(host_);
  }
  void TearDown() override {
    ReleaseHostFormatters();
    session_.reset();
    LocaleTest::TearDown();
  }

  int32_t CallsOf(int32_t selector) const {
    int32_t count = 0;
    for (const standin::HostCall& call : host_.Calls())
      if (call.selector == selector) ++count;
    return count;
  }

  standin::StandInHost host_;
  std::optional<HostSession> session_;
};

}  // namespace text_test
