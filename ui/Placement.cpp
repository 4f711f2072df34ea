#include "ui/Placement.h"

#include "ui/LayoutRules.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

bool PlacedByCompositor() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Shrinks the window to its screen's available area where it is larger, then moves it to where
// `place` puts a frame of its outer size, kept inside that area. The native window's frame margins
// are used, since the widget's copy of the frame follows only at its next move or resize.
template <typename TPlace> void FitInto(QWidget& window, TPlace place) {
    QWindow* native = window.windowHandle();
    const QScreen* screen = native ? native->screen() : nullptr;
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = native->frameMargins();
    const QSize client = ClientFitting(window.size(), frame, area.size());
    if (client != window.size())
        window.resize(client);
    const QSize outer = client.grownBy(frame);
    native->setFramePosition(KeptInside(place(*screen, *native, outer), outer, area));
}

} // namespace

// A window manager frames a window when the program maps it, and only then can the program learn
// the frame's size (on X11 from _NET_FRAME_EXTENTS, or by walking up to the frame window). The
// window is therefore placed twice: when it is shown, by the size known then, so that the window
// manager maps it close to its place (without a window manager that is already the final place);
// and at its first exposure, when the window manager has framed and mapped it, by its outer size,
// which moves it by about half the frame's height. Both times a window larger than its screen's
// available area (on a dense screen: 1177 × 714 at 192 pixels per inch is 1883 × 1142) is first
// made small enough to fit it, the second time with its frame. After that the window stays where
// the user puts it.
TPlacement::TPlacement(QWidget* window) : QObject(window), fWindow(window) {
    // A Wayland compositor places every window itself and ignores where a client asks for it.
    if (PlacedByCompositor())
        return;
    fWindow->installEventFilter(this);
}

bool TPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fWindow && event->type() == QEvent::Show) {
        // The native window exists from the show on.
        Centre();
        fWindow->windowHandle()->installEventFilter(this);
    } else if (watched != fWindow && event->type() == QEvent::Expose &&
               fWindow->windowHandle()->isExposed()) {
        Centre();
        Finish();
    }
    return false;
}

void TPlacement::Centre() {
    FitInto(*fWindow, [](const QScreen& screen, const QWindow&, const QSize& outer) {
        return DesktopCentre(screen.virtualGeometry(), outer);
    });
}

void TPlacement::KeepOnScreen(QWidget& window) {
    if (PlacedByCompositor() || !window.isVisible() ||
        (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    FitInto(window, [](const QScreen&, const QWindow& native, const QSize&) {
        return native.framePosition();
    });
}

QSize TPlacement::ClientRoom(const QWidget& window) {
    const QWindow* native = window.windowHandle();
    const QScreen* screen = native ? native->screen() : nullptr;
    if (screen == nullptr)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size().shrunkBy(native->frameMargins());
}

void TPlacement::Finish() {
    fWindow->removeEventFilter(this);
    if (QWindow* native = fWindow->windowHandle())
        native->removeEventFilter(this);
}
