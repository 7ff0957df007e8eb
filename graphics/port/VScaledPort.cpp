/*
 * Builds scaled ports over a context, passing given factors through SetScale.
 */
#include "graphics/port/VScaledPort.h"

VScaledPort::VScaledPort(w32::HDC dc) : VGraphicsPort(dc) {}

VScaledPort::VScaledPort(w32::HDC dc, double scaleX, double scaleY) : VGraphicsPort(dc) {
  SetScale(scaleX, scaleY);
}
