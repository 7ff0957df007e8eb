#pragma once

class VGraphicsPort;
class VPane;

/// The pane's port for drawing the pane at once: its clip saved and set to
/// the pane's visible region, attached to the pane. Null without a port.
/// The caller restores the clip when it is done.
VGraphicsPort* CheckOutClippedPort(VPane& pane);
