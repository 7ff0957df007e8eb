#include "panes/VTextEditPane.h"

// Unfinished: stub bodies so that the class links while it is built.

VTextEditPane::VTextEditPane(VContainerPane* parent, bool flagA, bool flagB, bool singleStyle)
    : VScrollablePane(parent), singleStyle_(singleStyle), flagA_(flagA), flagB_(flagB) {}
VTextEditPane::~VTextEditPane() { tbport::DisposeRecord(record_); }
void VTextEditPane::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  VScrollablePane::SetSize(width, height, redrawMode);
}
void VTextEditPane::UpdateOrigin(bool parentScrolls) { VScrollablePane::UpdateOrigin(parentScrolls); }
void VTextEditPane::DrawContent(VGraphicsPort*) {}
bool VTextEditPane::MouseDown(VEventState&) { return true; }
int32_t VTextEditPane::KeyDown(VKeyStroke& key) { return OwnKeyDown(key); }
void VTextEditPane::LoseFocus(VPane* newFocus) { VScrollablePane::LoseFocus(newFocus); }
void VTextEditPane::TakeFocus() { VScrollablePane::TakeFocus(); }
bool VTextEditPane::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  return VScrollablePane::HandleMessage(sender, code, argument);
}
void VTextEditPane::Activate(bool active) { VScrollablePane::Activate(active); }
void VTextEditPane::IdleTree(bool mouseDown) { VScrollablePane::IdleTree(mouseDown); }
bool VTextEditPane::AcceptsScrapType(uint32_t) { return false; }
int32_t VTextEditPane::GetEditFlags() { return 0; }
int32_t VTextEditPane::GetVerticalLineStep(bool) { return 20; }
void VTextEditPane::ScrollTo(int32_t x, int32_t y, bool notifyScroller, int32_t barRedrawMode) {
  VScrollablePane::ScrollTo(x, y, notifyScroller, barRedrawMode);
}
void VTextEditPane::SetImageSize(int32_t width, int32_t height, bool adjust, intptr_t argument) {
  VScrollablePane::SetImageSize(width, height, adjust, argument);
}
void VTextEditPane::OffsetScroll(int32_t dx, int32_t dy) { VScrollablePane::OffsetScroll(dx, dy); }
int32_t VTextEditPane::OwnKeyDown(VKeyStroke&) { return kKeyNotHandled; }
void VTextEditPane::SetText(VString&, bool) {}
void VTextEditPane::SetTextBytes(const uint8_t*, int32_t, bool) {}
void VTextEditPane::Clear(bool) {}
void VTextEditPane::GetText(VString&, bool) {}
int32_t VTextEditPane::CopyTextBytes(uint8_t*, int32_t, bool) { return 0; }
int32_t VTextEditPane::GetLength(bool) { return 0; }
void VTextEditPane::GetSelection(int32_t* start, int32_t* end) { *start = *end = 0; }
int32_t VTextEditPane::GetSelectionStart() { return 0; }
void VTextEditPane::SetSelection(int32_t, int32_t) {}
char16_t VTextEditPane::GetCharAt(int32_t) { return 0; }
bool VTextEditPane::GetLineAt(VString&, int32_t*, int32_t*) { return false; }
int32_t VTextEditPane::GetCaretEdges() { return 0; }
void VTextEditPane::SetPortFrom(VPane*) {}
void VTextEditPane::SetPlain(bool) {}
void VTextEditPane::SetBold(bool, bool) {}
void VTextEditPane::SetItalic(bool, bool) {}
void VTextEditPane::SetUnderline(bool, bool) {}
void VTextEditPane::SetOutline(bool, bool) {}
void VTextEditPane::SetShadow(bool, bool) {}
void VTextEditPane::SetCondensed(bool, bool) {}
void VTextEditPane::SetExtended(bool, bool) {}
void VTextEditPane::SetFace(uint8_t, bool) {}
void VTextEditPane::SetFontSize(int32_t, bool, bool) {}
void VTextEditPane::SetFontName(VString&, bool) {}
void VTextEditPane::SetFontNameCString(const char*, bool) {}
void VTextEditPane::SetFontNamePascal(const uint8_t*, bool) {}
void VTextEditPane::SetTextColor(uint32_t, bool) {}
void VTextEditPane::SetTextColorCode(int32_t, bool) {}
void VTextEditPane::SetTextColorRgb(uint8_t, uint8_t, uint8_t, bool) {}
void VTextEditPane::SetDefaultFont() {}
void VTextEditPane::SetAlignment(int32_t) {}
void VTextEditPane::SetLineHeight(int16_t, int16_t) {}
void VTextEditPane::SetInsets(int16_t, int16_t) {}
void VTextEditPane::SetBackground(uint32_t) {}
void VTextEditPane::SetBackgroundCode(int32_t) {}
bool VTextEditPane::GetFontSize(double* size, int32_t, int32_t) { *size = 0; return true; }
bool VTextEditPane::GetFontName(VString&, int32_t, int32_t) { return true; }
bool VTextEditPane::GetFace(uint8_t* face, int32_t, int32_t) { *face = 0; return true; }
bool VTextEditPane::GetTextColor(uint32_t* color, int32_t, int32_t) { *color = 0; return true; }
void VTextEditPane::SetKeyFilter(VKeyFilter* filter) { keyFilter_ = filter; }
void VTextEditPane::GetValue(VString& value, bool selectionOnly) { GetText(value, selectionOnly); }
void VTextEditPane::SetValue(VString& value, bool replaceAll) { SetText(value, replaceAll); }
void VTextEditPane::Click(VEventState&) {}
void VTextEditPane::GetInsets(int16_t* insetH, int16_t* insetV) const { *insetH = insetH_; *insetV = insetV_; }
void VTextEditPane::UpdateImageSize(bool) {}
void VTextEditPane::ScrollToSelection() {}
void VTextEditPane::SetSharingWorld(bool share) { sharesWorld_ = share; }
