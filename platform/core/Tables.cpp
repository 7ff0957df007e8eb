/*
 * Holds the process-wide handle and token tables, each built on its first call.
 */
#include "platform/core/HandleTable.h"
#include "platform/core/TokenRegistry.h"

namespace standin {

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

TokenRegistry& Tokens() {
  static TokenRegistry registry;
  return registry;
}

}  // namespace standin
