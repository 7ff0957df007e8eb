#pragma once

#include <cstdint>

/// The integer exception the document readers throw; the routine, command or
/// formula boundary catches it and turns the kind into an error number.
struct LumoLanguageErrorKind {
  enum Kind : int32_t {
    kNoMemoryForTokens = 18,  // a formula's token block could not be allocated
    kCannotRead = 19,         // a file that cannot be opened or read to its end
    kUnknownData = 20,        // a document's tag names neither form
    kOtherEdition = 21,       // data of the other edition, or no document tag found
    kCannotOpenType = 23,     // a file of a type no reader opens
    kVersionTooNew = 24,      // the stored version is newer than the reader knows
    kUnknownTag = 25,         // a stored record's tag names nothing the reader knows
  };

  int32_t kind;
};
