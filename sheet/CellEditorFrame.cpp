/*
 * Sets up a bare scroller pane to hold a text editor.
 */
#include "sheet/CellEditorFrame.h"

CellEditorFrame::CellEditorFrame(VContainerPane* parent) : VScrollerPane(parent, false, false) {}

CellEditorFrame::~CellEditorFrame() = default;
