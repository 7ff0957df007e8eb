#pragma once

#include <cstdint>

#include "foundation/strings/VUniStr.h"
#include "panes/VPane.h"
#include "plugin/VHostBinding.h"

class VGraphicsPort;

/// The printing instance of a plug-in area: the area printed page by page (kind 5).
/// The package makes it on event 16 or 602 and deletes it after event 17.
/// So far its place in the package's printing list, its token in the area's
/// slot, the opening and closing events, the binding to the area's field
/// and the page hooks an application answers.
class VAreaPaneKind5 : public VPane {
 public:
  /// Enters the package's printing instances and stands in the area's slot;
  /// keeps the area's name, interprocess flag and table from the block.
  VAreaPaneKind5(int32_t windowId, void* hostAreaBlock);
  /// Leaves the package's printing instances, if it is still in them, and
  /// deletes the binding.
  ~VAreaPaneKind5() override;

  /// Events 16 and 602. Data is the area's stored document, or none.
  virtual void OnAreaOpened(void* data, int32_t length);
  /// Event 17, before the instance closes.
  virtual void OnAreaClosing();
  /// Every event the package sends the instance. Virtual, so that a derived
  /// instance sees the events before the base handles them.
  virtual void HandleHostEvent(void* hostAreaBlock);
  /// Makes the pane's host binding, owned by the caller; the base makes a
  /// plain VHostBinding.
  virtual VHostBinding* NewHostBinding() { return new VHostBinding; }
  /// Whether the area has pages to print.
  virtual bool HasPages() { return false; }
  /// The height in screen pixels still to print; restart starts again at
  /// the first page. 0 when there is no further page.
  virtual int32_t NextPageExtent(bool restart);
  /// Draws the next page, pageHeight screen pixels high.
  virtual void DrawPage(VGraphicsPort& port, int32_t pageHeight);

  /// Makes the binding through NewHostBinding when there is none, binds it
  /// to the area's field and loads the document through it.
  void BindAndLoad();
  /// The binding; null before BindAndLoad.
  VHostBinding* GetHostBinding() const { return binding_; }

  int32_t GetWindowId() const { return windowId_; }
  /// What the area's slot holds for this instance.
  uint32_t GetInstanceToken() const { return instanceToken_; }
  /// The area's name as the block gave it.
  VUniStr40& GetAreaName() { return areaName_; }
  bool IsInterprocess() const { return interprocess_ != 0; }
  /// The table of the area's form.
  int16_t GetTableNumber() const { return table_; }

 private:
  void ReadHostBlock(void* hostAreaBlock);

  int32_t windowId_;
  uint32_t instanceToken_ = 0;
  VHostBinding* binding_ = nullptr;  // owned
  VUniStr40 areaName_;
  uint8_t interprocess_ = 0;
  int16_t table_ = 0;
};
