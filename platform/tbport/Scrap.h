#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The scrap of the porting layer: one in-process store of typed data that
// cut, copy and paste go through. Each type (a four-character code, first
// character in the most significant byte) holds at most one item; putting a
// type again replaces its item. ZeroScrap empties the store and counts a new
// scrap generation, so a reader can tell whether what it saw is still there.
//
// Types the text records use: 'TEXT', Mac-character-set bytes without a
// terminator, and 'styl', a style scrap in the machine's order.
namespace tbport {

/// Scrap types of the text records.
enum ScrapType : uint32_t {
  kScrapText = 0x54455854,   // 'TEXT'
  kScrapStyle = 0x7374796C,  // 'styl'
};

/// Empties the scrap; answers the new change count.
int32_t ZeroScrap();
/// The change count: it grows with every ZeroScrap.
int32_t GetScrapCount();
/// Puts a copy of `length` bytes as the item of the type, replacing the
/// type's previous item. A null `bytes` puts an empty item.
void PutScrap(uint32_t type, const void* bytes, size_t length);
/// A copy of the type's item; nothing when the scrap holds none.
std::optional<std::vector<uint8_t>> GetScrap(uint32_t type);
/// The scrap holds an item of the type.
bool ScrapHas(uint32_t type);

/// Controls of the stand-in, for tests.
namespace hooks {

/// An empty scrap and a change count of 0.
void ResetScrap();

}  // namespace hooks
}  // namespace tbport
