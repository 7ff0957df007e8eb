#pragma once

#include "platform/core/NumberedTable.h"

namespace standin {

/// What a token stands for. Kinds are added as the code that passes such
/// addresses through 32-bit fields arrives.
enum class TokenKind : uint32_t {};

/// Addresses that travel in 32-bit fields: the owner of the memory registers
/// it, the other side resolves the token, and the owner releases it when the
/// object dies.
using TokenRegistry = NumberedTable<TokenKind>;

/// The process-wide registry of the platform library.
TokenRegistry& Tokens();

}  // namespace standin
