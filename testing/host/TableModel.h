#pragma once

#include <cstdint>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's fields, as the stand-in plays them.
class TableModel {
 public:
  explicit TableModel(StandInHost& host) : host_(host) {}
  TableModel(const TableModel&) = delete;
  TableModel& operator=(const TableModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

 private:
  StandInHost& host_;
};

}  // namespace standin
