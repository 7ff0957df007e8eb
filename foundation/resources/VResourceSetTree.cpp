/*
 * Keeps resource entries in a binary tree of types whose nodes each root a second tree of ids.
 * Changes work on the address of the link that leads to a node, so a root and a child are handled
 * alike. Insert and Remove keep each type node's count and id tree in step, because a type node
 * has no key of its own and reads it from its root entry.
 */
#include "foundation/resources/VResourceSetTree.h"

#include <new>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VMemoryManager.h"

namespace {

/// Entries and nodes come from the block heap, as list nodes do.
template <typename T>
T* NewBlock() {
  void* block = gBlockHeap ? gBlockHeap->Allocate(static_cast<int32_t>(sizeof(T)), 0) : nullptr;
  // The braces value-initialise the object, so links start null and counts zero.
  return block ? ::new (block) T{} : nullptr;
}

template <typename T>
void FreeBlock(T* object) {
  if (!object) return;
  object->~T();
  gBlockHeap->Free(object);
}

/// Takes the node at *link out of its tree: one child takes its place; with
/// two, the right subtree does and the left hangs below its leftmost node.
template <typename Node>
void Unlink(Node** link) {
  Node* node = *link;
  if (!node->left || !node->right) {
    *link = node->left ? node->left : node->right;
    return;
  }
  // Everything on the left is smaller than the whole right subtree, so order holds. Removing 5
  // with children 3 and 8, where 8 has left child 6, puts 8 in its place and 3 below 6.
  Node* leftmost = node->right;
  while (leftmost->left) leftmost = leftmost->left;
  leftmost->left = node->left;
  *link = node->right;
}

}  // namespace

VResourceSetEntry* VResourceSetTree::NewEntry() { return NewBlock<VResourceSetEntry>(); }

void VResourceSetTree::FreeEntry(VResourceSetEntry* entry) {
  if (!entry) return;
  if (entry->handle != 0) gMemoryManager->DisposeHandle(entry->handle);
  FreeBlock(entry);
}

// A null link in the answer means the type is absent, and is where Insert hangs a new node.
VResourceSetTree::TypeNode** VResourceSetTree::TypeLink(uint32_t type) {
  TypeNode** link = &types_;
  while (*link && (*link)->Type() != type) {
    link = (*link)->Type() > type ? &(*link)->left : &(*link)->right;
  }
  return link;
}

VResourceSetTree::TypeNode* VResourceSetTree::FindType(uint32_t type) const {
  TypeNode* node = types_;
  while (node && node->Type() != type) node = node->Type() > type ? node->left : node->right;
  return node;
}

VResourceSetEntry* VResourceSetTree::Find(uint32_t type, int16_t id) const {
  const TypeNode* typeNode = FindType(type);
  const IdNode* node = typeNode ? typeNode->ids : nullptr;
  while (node && node->entry->id != id) node = node->entry->id > id ? node->left : node->right;
  return node ? node->entry : nullptr;
}

int32_t VResourceSetTree::CountIds(uint32_t type) const {
  const TypeNode* typeNode = FindType(type);
  return typeNode ? typeNode->idCount : 0;
}

VResourceSetTree::InsertResult VResourceSetTree::Insert(VResourceSetEntry* entry) {
  TypeNode** typeLink = TypeLink(entry->type);
  TypeNode* typeNode = *typeLink;
  IdNode** idLink = typeNode ? &typeNode->ids : nullptr;
  while (idLink && *idLink) {
    const int16_t id = (*idLink)->entry->id;
    if (id == entry->id) return kDuplicate;
    idLink = id > entry->id ? &(*idLink)->left : &(*idLink)->right;
  }
  // Both nodes are allocated before any link changes, so running out of room leaves the tree as it
  // was and the entry with the caller.
  IdNode* idNode = NewBlock<IdNode>();
  if (!idNode) return kNoRoom;
  idNode->entry = entry;
  if (!typeNode) {
    typeNode = NewBlock<TypeNode>();
    if (!typeNode) {
      FreeBlock(idNode);
      return kNoRoom;
    }
    *typeLink = typeNode;
    idLink = &typeNode->ids;
  }
  *idLink = idNode;
  ++typeNode->idCount;
  return kInserted;
}

void VResourceSetTree::Remove(uint32_t type, int16_t id) {
  TypeNode** typeLink = TypeLink(type);
  TypeNode* typeNode = *typeLink;
  if (!typeNode) return;
  IdNode** idLink = &typeNode->ids;
  while (*idLink && (*idLink)->entry->id != id) {
    idLink = (*idLink)->entry->id > id ? &(*idLink)->left : &(*idLink)->right;
  }
  IdNode* idNode = *idLink;
  if (!idNode) return;
  // The last id takes its type node along, since Type() could not read a key from an empty id
  // tree.
  if (typeNode->idCount == 1) {
    Unlink(typeLink);
    FreeBlock(typeNode);
  } else {
    Unlink(idLink);
    --typeNode->idCount;
  }
  // Freed only after unlinking.
  FreeEntry(idNode->entry);
  FreeBlock(idNode);
}

void VResourceSetTree::Clear() {
  std::vector<TypeNode*> types;
  std::vector<IdNode*> ids;
  if (types_) types.push_back(types_);
  while (!types.empty()) {
    TypeNode* type = types.back();
    types.pop_back();
    // Children are stacked before their node is freed, as its links are gone afterwards. Explicit
    // stacks keep a long chain from deepening the call stack.
    if (type->left) types.push_back(type->left);
    if (type->right) types.push_back(type->right);
    if (type->ids) ids.push_back(type->ids);
    while (!ids.empty()) {
      IdNode* node = ids.back();
      ids.pop_back();
      if (node->left) ids.push_back(node->left);
      if (node->right) ids.push_back(node->right);
      FreeEntry(node->entry);
      FreeBlock(node);
    }
    FreeBlock(type);
  }
  // Lets the tree be filled again, and makes a second Clear do nothing.
  types_ = nullptr;
}
