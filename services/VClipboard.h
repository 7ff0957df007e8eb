#pragma once

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"

class VMacHandleString;
class VPictData;
class VPictureData;
class VString;

/// The framework's access to the system clipboard, a scrap of typed data in
/// which each flavour is named by a four-character type. The one object keeps
/// the flavours the plug-in understands, with use counts, in the order they
/// were added.
class VClipboard : public VStreamable {
 public:
  /// Adds 'TEXT', then 'PICT'.
  VClipboard();
  VClipboard(const VClipboard&) = delete;
  VClipboard& operator=(const VClipboard&) = delete;
  /// Deletes every flavour record.
  ~VClipboard() override;

  /// One more user of the type: its count goes up, or a record is appended.
  virtual void AddFlavor(uint32_t type);
  /// One user less: the record goes when its count drops below 1. Types not
  /// in the list are ignored.
  virtual void RemoveFlavor(uint32_t type);
  /// The type of the index-th record (from 1, in list order) that the last
  /// refresh found available; 0 when there are fewer. Index 0 answers the
  /// first record's type, available or not.
  virtual uint32_t FlavorAt(int32_t index);

  // --- Availability ---
  /// Marks every record available or not by what the scrap holds now;
  /// answers how many are.
  virtual int32_t Refresh();
  /// The scrap holds a non-empty item of the type.
  virtual bool HasFlavor(uint32_t type);

  // --- Data ---
  /// A new framework handle (the caller's) with a copy of the type's bytes;
  /// 0 when the scrap has none, or memory fails.
  static VMemoryHandle GetData(uint32_t type);
  /// The length of the type's item; 0 when the scrap has none.
  static int32_t GetDataSize(uint32_t type);
  /// Puts the bytes as the type's item, replacing the one before; false
  /// when the scrap refuses them (a negative length, or no bytes for a
  /// length above 0).
  static bool PutData(uint32_t type, const void* bytes, int32_t length);
  /// Empties the scrap.
  static void Clear();

  // --- Pictures and text ---
  /// Puts the picture as 'PICT', converted first when it is not one; false
  /// when there is nothing to put.
  static bool PutPicture(VPictureData& picture);
  /// A new picture (the caller's) with a copy of the 'PICT' item; null
  /// when there is none, or its bytes are too few for a picture's head.
  static VPictData* GetPicture();
  /// A new Mac string (the caller's) with the 'TEXT' item; null when there
  /// is none.
  static VMacHandleString* GetText();
  /// The 'TEXT' item into the string, converted to its character set;
  /// false, the string unchanged, when there is none.
  static bool GetTextInto(VString& text);
  /// Puts the string as 'TEXT' in the Mac set, without a terminator; false
  /// only when no handle could be had for it.
  static bool PutText(VString& text);

 private:
  struct Flavor;

  /// The record of the type; null when it is not in the list.
  Flavor* Find(uint32_t type);

  PointerList flavors_;
};

/// The one clipboard; null before start-up and after shut-down.
extern VClipboard* gClipboard;
