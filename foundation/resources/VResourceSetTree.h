#pragma once

#include <cstdint>
#include <vector>

#include "foundation/memory/VMemoryHandle.h"

/// One resource of a VMemoryResourceSet: the fields of its entry header in
/// this machine's order, where its data lies in the image, and the handle
/// that holds its data once loaded.
struct VResourceSetEntry {
  static constexpr int32_t kNameFieldSize = 32;

  enum State : uint8_t {
    kLoadPending = 0x01,  // the own handle must still be filled from the image
    kConverted = 0x02,    // the own handle's data was byte-swapped on loading
    kChanged = 0x04,      // the own handle holds the true data: kept, and written
  };

  uint32_t type = 0;
  uint8_t name[kNameFieldSize] = {0};  // count byte, at most 31 Mac characters, zeros
  int32_t size = 0;
  int16_t id = 0;
  uint16_t reserved = 0;
  int32_t dataOffset = -1;  // from the image start; -1 when added since reading
  VMemoryHandle handle = 0;
  int32_t useCount = 0;
  uint8_t state = 0;
  bool held = false;  // on the set's held list
};

/// The entries of a resource set: a tree of types ordered as unsigned
/// numbers, each with a tree of its ids ordered as signed numbers. Neither
/// is balanced, so an image written in order reads back as a chain; every
/// walk is iterative. The tree owns the entries it holds, and an entry's own
/// handle goes with it.
class VResourceSetTree {
 public:
  enum InsertResult : int32_t {
    kInserted = 0,
    kDuplicate = 1,  // that type and id are present already
    kNoRoom = 2,     // the block heap ran out
  };

  VResourceSetTree() = default;
  VResourceSetTree(const VResourceSetTree&) = delete;
  VResourceSetTree& operator=(const VResourceSetTree&) = delete;
  ~VResourceSetTree() { Clear(); }

  /// A blank entry from the block heap; null when none can be had.
  static VResourceSetEntry* NewEntry();
  /// Frees an entry the tree does not hold, disposing of its own handle.
  static void FreeEntry(VResourceSetEntry* entry);

  /// On kInserted the tree owns the entry; otherwise the caller still does.
  InsertResult Insert(VResourceSetEntry* entry);
  /// Takes the entry out and frees it.
  void Remove(uint32_t type, int16_t id);
  /// Frees every entry and node.
  void Clear();

  VResourceSetEntry* Find(uint32_t type, int16_t id) const;
  bool IsEmpty() const { return types_ == nullptr; }
  /// 0 when the type is absent.
  int32_t CountIds(uint32_t type) const;

  /// The type's entries by ascending id until visit answers false; false
  /// when it did.
  template <typename Visit>
  bool ForEachId(uint32_t type, Visit visit) const;
  /// Every type present, ascending.
  template <typename Visit>
  void ForEachType(Visit visit) const;
  /// Every entry, by type and then by id.
  template <typename Visit>
  void ForEachEntry(Visit visit) const;
  /// The first of the type's entries that accept answers true for, taking
  /// each node before its left and then its right subtree; null when none.
  template <typename Accept>
  VResourceSetEntry* FindFirst(uint32_t type, Accept accept) const;

 private:
  struct IdNode {
    IdNode* left = nullptr;
    IdNode* right = nullptr;
    VResourceSetEntry* entry = nullptr;
  };

  // A type's value is read from the entry at the root of its id tree, so a
  // type node exists exactly while its id tree is not empty.
  struct TypeNode {
    TypeNode* left = nullptr;
    TypeNode* right = nullptr;
    IdNode* ids = nullptr;
    int32_t idCount = 0;

    uint32_t Type() const { return ids->entry->type; }
  };

  /// The link that holds the type's node, or where it would hang.
  TypeNode** TypeLink(uint32_t type);
  TypeNode* FindType(uint32_t type) const;

  template <typename Node, typename Visit>
  static bool InOrder(Node* root, Visit visit);

  TypeNode* types_ = nullptr;
};

template <typename Node, typename Visit>
bool VResourceSetTree::InOrder(Node* root, Visit visit) {
  std::vector<Node*> stack;
  for (Node* node = root; node || !stack.empty();) {
    for (; node; node = node->left) stack.push_back(node);
    node = stack.back();
    stack.pop_back();
    if (!visit(*node)) return false;
    node = node->right;
  }
  return true;
}

template <typename Visit>
bool VResourceSetTree::ForEachId(uint32_t type, Visit visit) const {
  const TypeNode* typeNode = FindType(type);
  if (!typeNode) return true;
  return InOrder(typeNode->ids, [&visit](IdNode& node) { return visit(*node.entry); });
}

template <typename Visit>
void VResourceSetTree::ForEachType(Visit visit) const {
  InOrder(types_, [&visit](TypeNode& node) {
    visit(node.Type());
    return true;
  });
}

template <typename Visit>
void VResourceSetTree::ForEachEntry(Visit visit) const {
  InOrder(types_, [&visit](TypeNode& type) {
    return InOrder(type.ids, [&visit](IdNode& node) {
      visit(*node.entry);
      return true;
    });
  });
}

template <typename Accept>
VResourceSetEntry* VResourceSetTree::FindFirst(uint32_t type, Accept accept) const {
  const TypeNode* typeNode = FindType(type);
  if (!typeNode) return nullptr;
  std::vector<const IdNode*> stack{typeNode->ids};
  while (!stack.empty()) {
    const IdNode* node = stack.back();
    stack.pop_back();
    if (accept(*node->entry)) return node->entry;
    if (node->right) stack.push_back(node->right);
    if (node->left) stack.push_back(node->left);
  }
  return nullptr;
}
