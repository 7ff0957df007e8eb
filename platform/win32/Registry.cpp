/*
 * Keeps a registry tree in memory behind the advapi32 calls. A key is either one of the predefined
 * roots or a number from the shared handle table that leads to a node of the tree; FindKey turns
 * both into the node that a call then works on. One mutex guards the tree, the set of open keys
 * and the write switch. Only a reset removes nodes, so an opened key keeps its node until then.
 */
#include "platform/win32/Registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/HandleTable.h"

namespace w32 {
namespace {

using standin::HandleKind;

// The name keeps the spelling it was first set with; it is folded only for comparing.
struct Value {
  std::string name;
  DWORD type = 0;
  std::vector<uint8_t> data;
};

// The handle table holds plain pointers to these nodes, so a node must stay at its address while
// others are added. Both the unique_ptr here and the map of roots see to that.
struct Key {
  std::map<std::string, std::unique_ptr<Key>> children;  // by folded name
  std::vector<Value> values;                             // in the order they were added
};

struct State {
  std::mutex mutex;
  std::map<HKEY, Key> roots;
  std::set<HKEY> open;
  bool denyWrites = false;
};

State& Global() {
  static State state;
  return state;
}

// The four roots are consecutive numbers, 0x80000000 to 0x80000003, so a range check finds them.
bool IsRoot(HKEY key) { return key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS; }

// Folds ASCII letters only; other bytes must match exactly.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

// Call with the mutex held. A root's node is made on first use. Any other key must be in the open
// set before the handle table is asked, so closed or foreign numbers give null.
Key* FindKey(State& s, HKEY key) {
  if (IsRoot(key)) return &s.roots[key];
  if (!s.open.contains(key)) return nullptr;
  return static_cast<Key*>(standin::Handles().Resolve(key, HandleKind::RegistryKey));
}

// A null name means the default value, stored under the empty name. Gives end() when nothing
// matches.
std::vector<Value>::iterator FindValue(Key& key, const char* name) {
  const std::string folded = Folded(name ? name : "");
  return std::find_if(key.values.begin(), key.values.end(),
                      [&](const Value& value) { return Folded(value.name) == folded; });
}

}  // namespace

// Walks the path one name at a time. Empty names, from a doubled or trailing backslash, are
// skipped, and an empty path opens the key itself again.
LONG RegCreateKeyA(HKEY key, const char* subKey, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Key* node = FindKey(s, key);
  if (!node) return ERROR_INVALID_HANDLE;
  std::string_view path = subKey ? subKey : "";
  while (!path.empty()) {
    // Without a backslash find gives npos, which min cuts to the path's length. "A\\B" thus yields
    // "A", then "B".
    const size_t end = std::min(path.find('\\'), path.size());
    const std::string name = Folded(path.substr(0, end));
    path.remove_prefix(std::min(end + 1, path.size()));
    if (name.empty()) continue;
    // Looking up a missing name inserts an empty entry, which the refusal below has to take out
    // again.
    auto& child = node->children[name];
    if (!child && s.denyWrites) {
      node->children.erase(name);
      return ERROR_ACCESS_DENIED;
    }
    if (!child) child = std::make_unique<Key>();
    node = child.get();
  }
  *result = standin::Handles().Issue(HandleKind::RegistryKey, node);
  // FindKey refuses a handle that is not recorded here.
  s.open.insert(*result);
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type,
                    const uint8_t* data, DWORD size) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Key* node = FindKey(s, key);
  if (!node) return ERROR_INVALID_HANDLE;
  if (reserved != 0 || (!data && size != 0)) return ERROR_INVALID_PARAMETER;
  if (s.denyWrites) return ERROR_ACCESS_DENIED;
  auto it = FindValue(*node, valueName);
  if (it == node->values.end()) {
    node->values.push_back(Value{valueName ? valueName : "", 0, {}});
    it = node->values.end() - 1;
  }
  it->type = type;
  it->data.assign(data, data + size);
  return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Key* node = FindKey(s, key);
  if (!node) return ERROR_INVALID_HANDLE;
  if (s.denyWrites) return ERROR_ACCESS_DENIED;
  auto it = FindValue(*node, valueName);
  if (it == node->values.end()) return ERROR_FILE_NOT_FOUND;
  // Later values move down by one, so an index from an enumeration in progress then means another
  // value.
  node->values.erase(it);
  return ERROR_SUCCESS;
}

LONG RegEnumValueA(HKEY key, DWORD index, char* valueName, DWORD* valueNameLength, DWORD* reserved,
                   DWORD* type, uint8_t* data, DWORD* dataLength) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Key* node = FindKey(s, key);
  if (!node) return ERROR_INVALID_HANDLE;
  if (!valueName || !valueNameLength || reserved || (data && !dataLength))
    return ERROR_INVALID_PARAMETER;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& value = node->values[index];
  // The terminating 0 needs room as well: "abcd" takes 5 bytes. Nothing has been written at this
  // point.
  if (value.name.size() + 1 > *valueNameLength) return ERROR_MORE_DATA;
  std::memcpy(valueName, value.name.c_str(), value.name.size() + 1);
  *valueNameLength = static_cast<DWORD>(value.name.size());
  if (type) *type = value.type;
  if (!dataLength) return ERROR_SUCCESS;
  const auto needed = static_cast<DWORD>(value.data.size());
  // Compared before dataLength is overwritten, as it carries the buffer's size in and the needed
  // size out.
  const bool fits = needed <= *dataLength;
  *dataLength = needed;
  if (!data) return ERROR_SUCCESS;
  if (!fits) return ERROR_MORE_DATA;
  std::copy(value.data.begin(), value.data.end(), data);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  // Roots are never in the open set, so without this they would be refused as invalid.
  if (IsRoot(key)) return ERROR_SUCCESS;
  State& s = Global();
  std::lock_guard lock(s.mutex);
  // Erasing first makes a second close fail here, before the handle table is reached.
  if (s.open.erase(key) == 0) return ERROR_INVALID_HANDLE;
  standin::Handles().Release(key);
  return ERROR_SUCCESS;
}

namespace hooks {

void DenyRegistryWrites(bool deny) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.denyWrites = deny;
}

void ResetRegistry() {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  // Keys opened before point into the tree that goes: they are closed.
  for (HKEY key : s.open) standin::Handles().Release(key);
  s.open.clear();
  s.roots.clear();
  s.denyWrites = false;
}

}  // namespace hooks
}  // namespace w32
