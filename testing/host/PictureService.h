#pragma once

#include <cstdint>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's pictures, as the stand-in plays them.
class PictureService {
 public:
  explicit PictureService(StandInHost& host) : host_(host) {}
  PictureService(const PictureService&) = delete;
  PictureService& operator=(const PictureService&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

 private:
  StandInHost& host_;
};

}  // namespace standin
