// Centres a top-level window on the desktop when it is first shown, by its outer size, frame
// included, once the frame is known; a window larger than its screen's available area is made
// small enough to fit it first, and its anchors lay its controls out in what room there is.
#pragma once

#include <QObject>
#include <QSize>

class QWidget;

class TPlacement : public QObject {
    Q_OBJECT
public:
    // Becomes a child of window and watches it until it has been placed.
    explicit TPlacement(QWidget* window);

    // Makes a shown window no larger than its screen's available area, frame included, and moves
    // it as little as needed to lie inside that area. A maximised or full-screen window, and one
    // on Wayland, is left to the window manager.
    static void KeepOnScreen(QWidget& window);
    // The largest client size a window can have on its screen with its frame; unlimited while it
    // has no screen.
    static QSize ClientRoom(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Centre();
    void Finish();

    QWidget* fWindow;
};
