#pragma once

// The tagged value forms read with each of their allocations failing: a
// table of byte images, each swept over both heap paths.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/VStream.h"
#include "foundation/values/VValue.h"
#include "testing/AllocationSweep.h"

namespace value_sweep {

struct Case {
  const char* name;
  stream_test::Bytes image;
};

/// Reads the image; a value read whole writes the image back, and a failed
/// read answers a status above 0.
inline bool ReadsWhole(const stream_test::Bytes& image) {
  stream_test::Reading reading(image);
  VStream& in = reading.stream();
  allocsweep::Begin();
  std::unique_ptr<VValue> value(in.GetValue());
  allocsweep::End();
  if (in.GetStatus() != kStreamOK) return false;
  EXPECT_NE(value, nullptr);
  if (!value) return false;
  stream_test::Writing writing;
  EXPECT_EQ(writing.stream().PutValue(*value, true), kStreamOK);
  EXPECT_EQ(writing.Close(), image) << "a success with missing data";
  return true;
}

inline void SweepEach(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    for (auto path : {allocsweep::HeapPath::kCurrent, allocsweep::HeapPath::kChunked}) {
      SCOPED_TRACE(testing::Message() << c->name << ", heap " << static_cast<int32_t>(path));
      allocsweep::Sweep([&] { return ReadsWhole(c->image); }, path);
    }
  }
}

}  // namespace value_sweep
