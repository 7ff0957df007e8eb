#pragma once

#include <cstdint>

namespace standin {

class StandInHost;

/// The host's plug-in areas: it opens them, sends them events through the
/// plug-in's entry point and reads back the answers.
class AreaDriver {
 public:
  explicit AreaDriver(StandInHost& host) : host_(host) {}
  AreaDriver(const AreaDriver&) = delete;
  AreaDriver& operator=(const AreaDriver&) = delete;

 private:
  StandInHost& host_;
};

}  // namespace standin
