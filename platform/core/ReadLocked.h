#pragma once

#include <mutex>

namespace standin {

/// A copy of one field of a stand-in's process-wide state, taken while the
/// state's own `mutex` is held.
template <typename State, typename Field>
Field ReadLocked(State& state, Field State::*field) {
  std::lock_guard lock(state.mutex);
  return state.*field;
}

}  // namespace standin
