#pragma once

// What the stand-in host's conversion warning form shows the user.

#include <cstdint>
#include <string>

#include "testing/host/StandInHost.h"

namespace conversion_warning {

/// The warning the form shows before a sheet read from an older format is
/// saved in the current one.
inline constexpr char kText[] =
    "This sheet comes from an older version and will be saved in the current format.";

/// The objects of the open form as the user first sees them.
struct Shown {
  std::string form;
  std::string warning;
  int32_t box = -1;
};

/// A step that notes what the open form shows.
inline standin::FormRunModel::Step Note(standin::StandInHost& host, Shown& shown) {
  return standin::FormRunModel::Check([&host, &shown] {
    for (const auto& [reference, instance] : host.FormRuns().Instances()) {
      shown.form = instance.name;
      standin::FormInstance& open = host.Forms().Instance(reference);
      shown.warning = open.Object("txtWarning").text;
      shown.box = open.Object("chkDisplayNextTime").value;
    }
  });
}

}  // namespace conversion_warning
