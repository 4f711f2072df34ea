/*
 * Pure geometry rules, with no widgets: integer scaling between densities, anchoring a rectangle
 * to a resized parent, and fitting a window's client size and position into a screen area. Each
 * result depends only on its arguments; nothing is kept between calls.
 */
#include "ui/LayoutRules.h"

#include <algorithm>
#include <cstdlib>

int ScaleLength(int v, int to, int from) {
    // Multiplying in long long keeps v × to from overflowing int.
    const long long n = static_cast<long long>(v) * to;
    // For example, v=5, to=3, from=2: n=15, q=(30+2)/4=8, so 7.5 becomes 8, and v=-5 gives -8.
    const long long q = (std::llabs(n) * 2 + from) / (2LL * from); // half away from zero
    return static_cast<int>(n < 0 ? -q : q);
}

QRect ScaleEdges(const QRect& r, int to, int from) {
    const int left = ScaleLength(r.x(), to, from);
    const int top = ScaleLength(r.y(), to, from);
    // The right edge is scaled, not the width: x=1, width 1, scaled by 3/2, gives left 2 and right
    // 3.
    const int right = ScaleLength(r.x() + r.width(), to, from);
    const int bottom = ScaleLength(r.y() + r.height(), to, from);
    return QRect(left, top, right - left, bottom - top);
}

QRect Anchored(const QRect& current, const QRect& atRecorded, const QSize& parentRecorded,
               const QSize& parent, TAnchors anchors) {
    QRect r = current;
    if (anchors & akRight) {
        // A parent grown from 100 to 150 gives dw=50: a right-only control at left 80 moves to
        // 130.
        const int dw = parent.width() - parentRecorded.width();
        if (anchors & akLeft)
            r.setWidth(std::max(0, atRecorded.width() + dw));
        else
            r.moveLeft(atRecorded.left() + dw);
    }
    if (anchors & akBottom) {
        const int dh = parent.height() - parentRecorded.height();
        if (anchors & akTop)
            r.setHeight(std::max(0, atRecorded.height() + dh));
        else
            r.moveTop(atRecorded.top() + dh);
    }
    return r;
}

QPoint DesktopCentre(const QRect& desktop, const QSize& outer) {
    // Integer division truncates, as the centring rule expects.
    const int left = desktop.x() + desktop.width() / 2 - outer.width() / 2;
    const int top = desktop.y() + desktop.height() / 2 - outer.height() / 2;
    // The clamp keeps a window wider than the desktop at the desktop's left edge.
    return QPoint(std::max(left, desktop.x()), std::max(top, desktop.y()));
}

QSize ClientFitting(const QSize& client, const QMargins& frame, const QSize& area) {
    const QSize room = area.shrunkBy(frame);
    return QSize(std::max(0, std::min(client.width(), room.width())),
                 std::max(0, std::min(client.height(), room.height())));
}

QPoint KeptInside(const QPoint& at, const QSize& outer, const QRect& area) {
    const int right = area.x() + area.width() - outer.width();
    const int bottom = area.y() + area.height() - outer.height();
    return QPoint(std::max(area.x(), std::min(at.x(), right)),
                  std::max(area.y(), std::min(at.y(), bottom)));
}
