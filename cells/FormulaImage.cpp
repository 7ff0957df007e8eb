/*
 * Shares one counted byte image among several refs and protects it from changes while it is
 * shared. Copying a ref adds a hold, resetting it gives one up, and the last hold to go deletes
 * the image. Share trades a ref's image for an equal one in the table, while Mutable goes the
 * other way and leaves the ref with an unlisted image.
 */
#include "cells/FormulaImage.h"

#include <string_view>
#include <utility>

FormulaImage::FormulaImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) { Rehash(); }

FormulaImage::~FormulaImage() = default;

void FormulaImage::Rehash() {
  const std::string_view view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
  hash_ = std::hash<std::string_view>{}(view);
}

FormulaImageRef::FormulaImageRef(std::vector<uint8_t> bytes) {
  if (!bytes.empty()) image_ = new FormulaImage(std::move(bytes));
}

FormulaImageRef::FormulaImageRef(const FormulaImageRef& other) : image_(other.image_) {
  if (image_) ++image_->holders_;
}

FormulaImageRef& FormulaImageRef::operator=(const FormulaImageRef& other) {
  if (other.image_) ++other.image_->holders_;
  Reset();
  image_ = other.image_;
  return *this;
}

FormulaImageRef& FormulaImageRef::operator=(FormulaImageRef&& other) noexcept {
  if (this != &other) {
    Reset();
    image_ = std::exchange(other.image_, nullptr);
  }
  return *this;
}

void FormulaImageRef::Reset() {
  FormulaImage* image = std::exchange(image_, nullptr);
  if (!image || --image->holders_ != 0) return;
  // The erase hashes and compares through this pointer, so it has to come before the delete.
  if (image->table_) image->table_->images_.erase(image);
  delete image;
}

const std::vector<uint8_t>& FormulaImageRef::Bytes() const {
  static const std::vector<uint8_t> kNone;
  return image_ ? image_->bytes_ : kNone;
}

std::vector<uint8_t>& FormulaImageRef::Mutable() {
  if (!image_) {
    image_ = new FormulaImage({});
  } else if (image_->holders_ > 1 || image_->table_) {
    // With two holders the copy starts at one and the old image drops to one; a sole holder's
    // listed image leaves its table and is deleted.
    FormulaImageRef own(image_->bytes_);
    if (!own) own.image_ = new FormulaImage({});
    *this = std::move(own);
  } else {
    image_->derived_.reset();
    image_->references_.reset();
    image_->derivedKnown_ = false;
  }
  // The caller changes the bytes; an image of its own is in no table, and
  // it is hashed again when it is shared.
  return image_->bytes_;
}

FormulaImageTable::~FormulaImageTable() {
  // Surviving images must forget the table, or their last Reset would erase from a destroyed set.
  for (FormulaImage* image : images_) image->table_ = nullptr;
}

void FormulaImageTable::Share(FormulaImageRef& ref) {
  FormulaImage* image = ref.image_;
  if (!image || image->table_ == this) return;
  if (image->bytes_.empty()) {
    ref.Reset();
    return;
  }
  // Bytes of an unlisted image may have changed through Mutable since the last hash; listed ones
  // cannot have.
  if (!image->table_) image->Rehash();
  const auto found = images_.find(image);
  if (found != images_.end()) {
    FormulaImage* shared = *found;
    ++shared->holders_;
    ref.Reset();
    ref.image_ = shared;
    return;
  }
  if (image->table_) {
    // Another area finds it by its table: this area's cells share a copy.
    FormulaImageRef own(image->bytes_);
    ref = std::move(own);
    image = ref.image_;
  }
  image->table_ = this;
  images_.insert(image);
}
