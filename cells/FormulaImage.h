#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class FormulaImageTable;

/// What a formula's evaluator derives from a compiled block and keeps
/// beside it; the formula floor says what.
class FormulaImageDerived {
 public:
  virtual ~FormulaImageDerived() = default;
};

/// A compiled formula block (its little-endian byte image), shared by the
/// formula cells whose blocks are the same byte for byte, with what was
/// derived from it. Relative references are stored as offsets, so a
/// formula filled down a column is one image. An image never changes
/// while it is shared; a holder that must change one takes its own copy
/// first (`FormulaImageRef::Mutable`).
class FormulaImage {
 public:
  FormulaImage(const FormulaImage&) = delete;
  FormulaImage& operator=(const FormulaImage&) = delete;

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  /// Null until the evaluator leaves something; derivedKnown tells that it
  /// looked, even when it left nothing.
  FormulaImageDerived* Derived() const { return derived_.get(); }
  bool IsDerivedKnown() const { return derivedKnown_; }
  void SetDerived(std::unique_ptr<FormulaImageDerived> derived) {
    derived_ = std::move(derived);
    derivedKnown_ = true;
  }
  /// What the formula floor derives from the block for registering the
  /// cell's references; null until it leaves it.
  FormulaImageDerived* References() const { return references_.get(); }
  void SetReferences(std::unique_ptr<FormulaImageDerived> references) {
    references_ = std::move(references);
  }
  /// The holders of the image.
  uint32_t HolderCount() const { return holders_; }
  /// The table the image is found by, null when none.
  const FormulaImageTable* Table() const { return table_; }

 private:
  friend class FormulaImageRef;
  friend class FormulaImageTable;

  explicit FormulaImage(std::vector<uint8_t> bytes);
  ~FormulaImage();

  struct Hash {
    size_t operator()(const FormulaImage* image) const { return image->hash_; }
  };
  struct Same {
    bool operator()(const FormulaImage* a, const FormulaImage* b) const {
      return a->bytes_ == b->bytes_;
    }
  };

  void Rehash();

  std::vector<uint8_t> bytes_;
  std::unique_ptr<FormulaImageDerived> derived_;
  std::unique_ptr<FormulaImageDerived> references_;
  size_t hash_ = 0;
  FormulaImageTable* table_ = nullptr;
  uint32_t holders_ = 1;
  bool derivedKnown_ = false;
};

/// One holder's hold on an image; empty when the holder has no block.
class FormulaImageRef {
 public:
  FormulaImageRef() = default;
  /// A new image of its own holding the bytes (none when they are empty).
  explicit FormulaImageRef(std::vector<uint8_t> bytes);
  FormulaImageRef(const FormulaImageRef& other);
  FormulaImageRef(FormulaImageRef&& other) noexcept : image_(other.image_) { other.image_ = nullptr; }
  FormulaImageRef& operator=(const FormulaImageRef& other);
  FormulaImageRef& operator=(FormulaImageRef&& other) noexcept;
  ~FormulaImageRef() { Reset(); }

  explicit operator bool() const { return image_ != nullptr; }
  const FormulaImage* Get() const { return image_; }
  FormulaImage* Get() { return image_; }
  /// The bytes; an empty vector without an image.
  const std::vector<uint8_t>& Bytes() const;
  /// The bytes for changing: a copy of the image of its own first when the
  /// image is shared or found by a table; what was derived is dropped.
  /// Without an image, an empty one is made.
  std::vector<uint8_t>& Mutable();
  void Reset();

 private:
  friend class FormulaImageTable;
  FormulaImage* image_ = nullptr;
};

/// The images of one area's formula cells, found by their bytes so that
/// cells with the same block share one. An image leaves the table with its
/// last holder; images still held when the table goes are simply no
/// longer found.
class FormulaImageTable {
 public:
  FormulaImageTable() = default;
  FormulaImageTable(const FormulaImageTable&) = delete;
  FormulaImageTable& operator=(const FormulaImageTable&) = delete;
  ~FormulaImageTable();

  /// Makes ref hold the table's image with the same bytes, entering its
  /// own image when there is none yet. An empty ref stays empty.
  void Share(FormulaImageRef& ref);
  /// How many different images the table finds.
  size_t Count() const { return images_.size(); }

 private:
  friend class FormulaImageRef;
  std::unordered_set<FormulaImage*, FormulaImage::Hash, FormulaImage::Same> images_;
};
