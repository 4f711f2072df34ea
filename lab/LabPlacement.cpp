#include "lab/LabPlacement.h"

#include <algorithm>

QRect PlaceBeside(const QRect& available, const QRect& mainFrame, QSize wanted, QSize minimum,
                  const QMargins& frame) {
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The outer size: as wanted, but no larger than the area, and no smaller than the minimum
    // (which may then reach beyond the area; the title bar still stays inside it).
    QSize outer = (wanted + frameSize).boundedTo(available.size()).expandedTo(minimum + frameSize);
    const int rightRoom = available.right() - mainFrame.right();
    const int leftRoom = mainFrame.left() - available.left();

    int left = 0;
    if (outer.width() <= rightRoom) {
        left = mainFrame.right() + 1;
    } else if (outer.width() <= leftRoom) {
        left = mainFrame.left() - outer.width();
    } else if (std::max(rightRoom, leftRoom) >= minimum.width() + frameSize.width()) {
        // Narrowed into the wider side.
        outer.setWidth(std::max(rightRoom, leftRoom));
        left = rightRoom >= leftRoom ? mainFrame.right() + 1 : available.left();
    } else {
        // No room beside it: against the area's right edge, over the chart rather than the
        // controls, which sit at the main window's left.
        left = std::max(available.left(), available.right() + 1 - outer.width());
    }
    const int lowestTop = std::max(available.top(), available.bottom() + 1 - outer.height());
    const int top = std::clamp(mainFrame.top(), available.top(), lowestTop);
    return QRect(QPoint(left, top), outer).marginsRemoved(frame);
}
