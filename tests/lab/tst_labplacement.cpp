// Where the lab opens beside the main window, and that it stays readable on a small screen: run on
// one offscreen screen of 1280 x 800 pixels at 96 pixels per inch.
#include "lab/LabPlacement.h"
#include "lab/LabSource.h"
#include "lab/LabWindow.h"
#include "tests/lab/FixedSource.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {} // namespace

// QtTest runs each private slot as a test function, and the function with the _data suffix
// supplies the rows that placeBeside runs once each.
class TestLabPlacement : public QObject {
    Q_OBJECT
private slots:
    void placeBeside_data();
    void placeBeside();
    void readableOnASmallScreen();
};

void TestLabPlacement::placeBeside_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("placed"); // the client rectangle
    // openbox's frame at 96 ppi: 1 pixel at the sides, a 20-pixel title bar, 5 at the bottom.
    const QRect wide(0, 0, 2560, 1440);
    // Worked example: the main frame's right edge is 100 + 1000 - 1 = 1099, so the lab's frame
    // starts at 1100 and its client at 1101. The frame's top of 100 plus the 20-pixel title bar
    // gives a client top of 120.
    QTest::newRow("room on the right: beside it, tops level")
        << wide << QRect(100, 100, 1000, 700) << QSize(800, 700) << QSize(500, 400)
        << QRect(1101, 120, 800, 700);
    QTest::newRow("room on the left only") << wide << QRect(1500, 300, 1000, 700) << QSize(800, 700)
                                           << QSize(500, 400) << QRect(699, 320, 800, 700);
    QTest::newRow("narrowed into the wider side")
        << wide << QRect(691, 351, 1179, 739) << QSize(1045, 782) << QSize(600, 473)
        << QRect(1, 371, 689, 782);
    // The right side has 1279 - 1111 = 168 pixels and the left side has 168, both short of the 807
    // + 2 needed. The client's right edge, 435 + 844 - 1 = 1278, plus one pixel of frame reaches
    // the area's right edge at 1279.
    QTest::newRow("no room beside it: against the right edge, over the chart")
        << QRect(0, 0, 1280, 800) << QRect(168, 102, 944, 596) << QSize(844, 736) << QSize(807, 473)
        << QRect(435, 59, 844, 736);
    // A client height of 775 is 800 minus the 20 + 5 of title bar and bottom border, so the frame
    // spans the whole area from its top at 0.
    QTest::newRow("taller than the area: as tall as it, title bar at its top")
        << QRect(0, 0, 1280, 800) << QRect(168, 102, 944, 596) << QSize(600, 2000)
        << QSize(400, 300) << QRect(679, 20, 600, 775);
    // The minimum of 900 wins over the area's height, so the lab runs off the bottom while its
    // title bar stays reachable.
    QTest::newRow("a minimum taller than the area: the title bar still on the screen")
        << QRect(0, 0, 1280, 800) << QRect(168, 102, 944, 596) << QSize(600, 900) << QSize(400, 900)
        << QRect(679, 20, 600, 900);
    QTest::newRow("a panel above the area")
        << QRect(0, 32, 1920, 1048) << QRect(700, 40, 600, 500) << QSize(600, 1200)
        << QSize(400, 300) << QRect(1301, 52, 600, 1023);
    QTest::newRow("a second screen to the right of the first")
        << QRect(1920, 0, 1920, 1080) << QRect(2000, 100, 900, 600) << QSize(800, 700)
        << QSize(500, 400) << QRect(2901, 120, 800, 700);
}

void TestLabPlacement::placeBeside() {
    QFETCH(QRect, available);
    QFETCH(QRect, mainFrame);
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, placed);
    const QMargins frame(1, 20, 1, 5);
    const QRect result = PlaceBeside(available, mainFrame, wanted, minimum, frame);
    QCOMPARE(result, placed);
    // The expected rectangle is the client area, so the frame margins are added back to get the
    // outer rectangle the window manager draws.
    const QRect outer = result.marginsAdded(frame);
    QVERIFY(outer.top() >= available.top()); // the title bar
    QVERIFY(outer.left() >= available.left());
    // Beside the main window wherever a side has room for the minimum.
    const bool room = available.right() - mainFrame.right() >= minimum.width() + 2 ||
                      mainFrame.left() - available.left() >= minimum.width() + 2;
    // The frame stays clear of the main window exactly when a side has room, and overlaps it
    // otherwise.
    QCOMPARE(!outer.intersects(mainFrame), room);
}

// Everything gets at least the room it asks for, and the text is 12 pixels high.
void TestLabPlacement::readableOnASmallScreen() {
    TFixedSource source;
    TLabWindow lab(source);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // These checks make the test fail outright when it runs under any other screen, instead of
    // measuring a different layout.
    QCOMPARE(screen->geometry(), QRect(0, 0, 1280, 800));
    QCOMPARE(qRound(screen->logicalDotsPerInch()), 96);
    const QMargins frame(1, 20, 1, 5);
    // Uses the same main frame as the data rows that have no room beside it, so on this screen the
    // lab is expected to overlap the main window.
    const QRect placed = PlaceBeside(screen->availableGeometry(), QRect(168, 102, 944, 596),
                                     lab.sizeHint(), lab.minimumSizeHint(), frame);
    // On failure, the message reports the lab's minimum size hint, which is the size that did not
    // fit.
    QVERIFY2(screen->availableGeometry().contains(placed.marginsAdded(frame)),
             qPrintable(QStringLiteral("%1 x %2")
                            .arg(lab.minimumSizeHint().width())
                            .arg(lab.minimumSizeHint().height())));
    lab.setGeometry(placed);
    lab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lab));
    // QFont::pixelSize gives -1 for a font set in points, so this also requires that the size was
    // set in pixels.
    QCOMPARE(lab.font().pixelSize(), 12);
    // findChildren searches recursively, so widgets nested inside inner layouts and group widgets
    // are checked too.
    for (QWidget* widget : lab.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        // Only widgets that show text or take input are checked, because these are the ones whose
        // minimum size hint depends on the font.
        if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QAbstractButton*>(widget) &&
            !qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget) &&
            !qobject_cast<QAbstractSpinBox*>(widget))
            continue;
        if (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
            continue; // the spin box's own editor, laid out inside its frame
        const QSize needed = widget->minimumSizeHint();
        QVERIFY2(widget->height() >= needed.height() && widget->width() >= needed.width(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3 x %4 of %5 x %6")
                                .arg(widget->metaObject()->className(), widget->objectName())
                                .arg(widget->width())
                                .arg(widget->height())
                                .arg(needed.width())
                                .arg(needed.height())));
    }
}

QTEST_MAIN(TestLabPlacement)
#include "tst_labplacement.moc"
