#include <cstdint>

// Stands for the progress dialog's routine until it is built: nothing is
// shown and nothing is cancelled.
int16_t QuickTimeProgress(int16_t /*message*/, int32_t /*fraction*/, int32_t /*textNumber*/) {
  return 0;
}
