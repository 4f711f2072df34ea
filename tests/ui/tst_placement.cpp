// Where a window lands when it is first shown: centred on the desktop by its outer size, frame
// included, and only then; no larger than its screen's available area.
// CTest also runs mainWindowFitsItsScreen on screens of 1280 × 800 to 3840 × 2160 pixels at 96 to
// 288 pixels per inch.
#include "ui/ControlRow.h"
#include "ui/ControlTable.h"
#include "ui/Layout.h"
#include "ui/LayoutRules.h"
#include "ui/Placement.h"
#include "ui/Unit1.h"

#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

QString Describe(const QRect& r) {
    return QStringLiteral("%1 × %2 at (%3, %4)")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y());
}

// The window's frame lies in its screen's available area, centred there as far as it can be.
void VerifyFrameInsideAndCentred(const QWidget& window) {
    const QWindow* native = window.windowHandle();
    const QRect area = native->screen()->availableGeometry();
    const QRect frame = native->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("the frame is %1 on a screen of %2")
                                                  .arg(Describe(frame), Describe(area))));
    QCOMPARE(frame.topLeft(), DesktopCentre(area, frame.size()));
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void fittingRules_data();
    void fittingRules();
    void centresTheOuterFrameOnce();
    void largerThanTheScreenIsMadeToFit_data();
    void largerThanTheScreenIsMadeToFit();
    void mainWindowFitsItsScreen();
};

void TestPlacement::fittingRules_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<QPoint>("kept");
    // A frame of 1, 20, 1, 5 (left, top, right, bottom) on an area of 1000 × 700 at (100, 50).
    QTest::newRow("fits where it is")
        << QSize(500, 300) << QPoint(200, 100) << QSize(500, 300) << QPoint(200, 100);
    QTest::newRow("fits exactly with its frame")
        << QSize(998, 675) << QPoint(100, 50) << QSize(998, 675) << QPoint(100, 50);
    QTest::newRow("too tall by one")
        << QSize(500, 676) << QPoint(300, 50) << QSize(500, 675) << QPoint(300, 50);
    QTest::newRow("too large both ways: the area's top-left")
        << QSize(1883, 1142) << QPoint(0, 0) << QSize(998, 675) << QPoint(100, 50);
    QTest::newRow("past the right and bottom: moved back")
        << QSize(500, 300) << QPoint(900, 600) << QSize(500, 300) << QPoint(598, 425);
    QTest::newRow("left of and above the area: moved in")
        << QSize(500, 300) << QPoint(-40, 10) << QSize(500, 300) << QPoint(100, 50);
}

void TestPlacement::fittingRules() {
    QFETCH(QSize, client);
    QFETCH(QPoint, at);
    QFETCH(QSize, fitted);
    QFETCH(QPoint, kept);
    const QMargins frame(1, 20, 1, 5);
    const QRect area(100, 50, 1000, 700);
    QCOMPARE(ClientFitting(client, frame, area.size()), fitted);
    QCOMPARE(KeptInside(at, fitted.grownBy(frame), area), kept);
}

void TestPlacement::centresTheOuterFrameOnce() {
    QWidget window;
    new TPlacement(&window);
    window.resize(301, 201); // odd, so that the frame's share of the centring shows
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QWindow* native = window.windowHandle();
    const QRect desktop = native->screen()->virtualGeometry();
    const QMargins frame = native->frameMargins();
    QVERIFY2(frame.top() > 0, "the offscreen platform gives windows a frame");
    QCOMPARE(native->framePosition(), DesktopCentre(desktop, native->frameGeometry().size()));
    QCOMPARE(native->frameGeometry().size(), QSize(301, 201).grownBy(frame));

    // Moved by the user, then hidden and shown again (minimised and restored): it stays.
    const QPoint moved = desktop.topLeft() + QPoint(20, 30);
    window.move(moved);
    QTRY_COMPARE(native->framePosition(), moved);
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(native->framePosition(), moved);
}

// Sizes in parts of the screen's available area, so that the cases hold on any screen.
void TestPlacement::largerThanTheScreenIsMadeToFit_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("half the screen: as it is") << 0.5 << 0.5;
    QTest::newRow("wider than the screen") << 1.3 << 0.5;
    QTest::newRow("taller than the screen") << 0.5 << 1.2;
    QTest::newRow("larger both ways") << 1.6 << 1.6;
}

void TestPlacement::largerThanTheScreenIsMadeToFit() {
    QFETCH(double, width);
    QFETCH(double, height);
    QWidget window;
    new TPlacement(&window);
    const QSize area = window.screen()->availableGeometry().size();
    const QSize wanted(qRound(area.width() * width), qRound(area.height() * height));
    window.resize(wanted);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    VerifyFrameInsideAndCentred(window);
    const QMargins frame = window.windowHandle()->frameMargins();
    QCOMPARE(window.size(), wanted.boundedTo(area.shrunkBy(frame)));
}

// The main window as a user finds it on the screen this run has: its frame on the screen, at its
// designed size where that fits and otherwise as large as the screen allows, with the chart and
// the controls above it still there.
void TestPlacement::mainWindowFitsItsScreen() {
    TForm1 form;
    const int density = TLayout::MonitorDensity(&form);
    const QSize designed(ScaleLength(FormDesign().clientWidth, density, DesignDensity),
                         ScaleLength(FormDesign().clientHeight, density, DesignDensity));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    VerifyFrameInsideAndCentred(form);
    const QMargins frame = form.windowHandle()->frameMargins();
    const QSize room = form.screen()->availableGeometry().size().shrunkBy(frame);
    QCOMPARE(form.size(), designed.boundedTo(room));
    // The anchors did the rest: the upper panel and the chart keep the distances to the window's
    // right edge that they have in a window of the designed size at this density.
    const TForm1 atDesignedSize;
    const auto fromRightEdge = [](const TForm1& window) {
        const auto right = [&window](const QWidget* control) {
            return window.width() - control->mapTo(&window, control->rect().topRight()).x();
        };
        return std::pair(right(window.Panel3), right(window.Chart1));
    };
    QCOMPARE(atDesignedSize.size(), designed);
    QCOMPARE(fromRightEdge(form), fromRightEdge(atDesignedSize));
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
