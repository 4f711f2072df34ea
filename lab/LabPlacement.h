// Where the lab opens: beside the main window, inside the screen's available area. Never over the
// main window where either side has room for the lab (narrowed to its minimum, if need be), never
// with its title bar above the available area, and never larger than the area.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// available: the screen's area for windows; mainFrame: the main window's outer rectangle;
// wanted and minimum: the lab's client sizes; frame: the lab's frame around its client area (the
// title bar is its top). Returns the lab's client rectangle.
QRect PlaceBeside(const QRect& available, const QRect& mainFrame, QSize wanted, QSize minimum,
                  const QMargins& frame);
