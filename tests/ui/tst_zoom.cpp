// The projector zoom: its keys and the chart's menu entries step it through 100 to 200 %, and the
// window at a zoom looks exactly as it does on a monitor that much denser.
// CTest runs it on an offscreen screen of 96 pixels per inch; the pictures to compare with are
// made by the same program run at the denser density.
#include "chart/Chart.h"
#include "tests/ui/ShownWindow.h"
#include "ui/ChartMenu.h"
#include "ui/CheckBox.h"
#include "ui/IntervalTimer.h"
#include "ui/Layout.h"
#include "ui/Zoom.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using TKeys = QList<QPair<int, Qt::KeyboardModifiers>>;

constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

// The window in a state that two runs reproduce exactly: thirty steps drawn, the arrow's pulse
// stopped before it first ticks.
void Prepare(TForm1& form) {
    form.Timer2->SetEnabled(false);
    for (int i = 0; i < 30; ++i)
        form.Button1Click(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage WindowPicture(TForm1& form) {
    return Rgb(form.grab().toImage());
}

QImage ChartPicture(TForm1& form) {
    return Rgb(form.Chart1->grab().toImage());
}

QString Size(const QImage& image) {
    return QStringLiteral("%1 × %2").arg(image.width()).arg(image.height());
}

} // namespace

class TestZoom : public QObject {
    Q_OBJECT
private slots:
    void keysStepThroughTheZoom_data();
    void keysStepThroughTheZoom();
    void zoomKeysComeAfterThePreviewAndNeverToTheControl();
    void menuEntriesStepAndFollowTheEnds();
    void zoomedPictureEqualsTheDenserMonitors_data();
    void zoomedPictureEqualsTheDenserMonitors();
    void aResizedWindowKeepsItsSizeAcrossZooms();
    void referencePictures();
};

void TestZoom::keysStepThroughTheZoom_data() {
    QTest::addColumn<TKeys>("keys");
    QTest::addColumn<QList<int>>("percents"); // after each key
    const auto plus = qMakePair(int(Qt::Key_Plus), Ctrl | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Plus up to 200 % and no further")
        << TKeys{plus, plus, plus, plus, plus} << QList<int>{125, 150, 175, 200, 200};
    QTest::newRow("Ctrl+= and the keypad's plus")
        << TKeys{{Qt::Key_Equal, Ctrl}, {Qt::Key_Plus, Ctrl | Qt::KeypadModifier}}
        << QList<int>{125, 150};
    QTest::newRow("Ctrl+Minus down to 100 % and no further")
        << TKeys{plus, plus, {Qt::Key_Minus, Ctrl}, {Qt::Key_Minus, Ctrl}, {Qt::Key_Minus, Ctrl}}
        << QList<int>{125, 150, 125, 100, 100};
    QTest::newRow("Ctrl+0 back to 100 %")
        << TKeys{plus, plus, plus, {Qt::Key_0, Ctrl}} << QList<int>{125, 150, 175, 100};
    QTest::newRow("without Ctrl, or with Alt too, no zoom")
        << TKeys{{Qt::Key_Plus, Qt::ShiftModifier},
                 {Qt::Key_Minus, Qt::NoModifier},
                 {Qt::Key_Plus, Ctrl | Qt::AltModifier}}
        << QList<int>{100, 100, 100};
}

void TestZoom::keysStepThroughTheZoom() {
    QFETCH(TKeys, keys);
    QFETCH(QList<int>, percents);
    ShownWindow w(ShownWindow::TWaitFor::Active);
    const int monitor = TLayout::MonitorDensity(w.form.get());
    QSignalSpy changes(&w->Zoom(), &TZoom::Changed);
    int last = 100, changed = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QTest::keyClick(w->windowHandle(), Qt::Key(keys[i].first), keys[i].second);
        QCOMPARE(w->Zoom().Percent(), percents[i]);
        // As on a monitor that much denser: 120, 144, 168, 192 pixels per inch on a 96 one.
        QCOMPARE(w->findChild<TLayout*>()->Density(), monitor * percents[i] / 100);
        QCOMPARE(w->Chart1->Density(), monitor * percents[i] / 100);
        changed += percents[i] != last ? 1 : 0;
        last = percents[i];
        QCOMPARE(changes.size(), changed);
    }
    if (changed > 0)
        QCOMPARE(changes.last().at(0).toInt(), last);
}

// The window's key preview sees the zoom keys as it sees every key, and its space bar still
// toggles stepping with Ctrl held; the focused control gets no zoom key.
void TestZoom::zoomKeysComeAfterThePreviewAndNeverToTheControl() {
    ShownWindow w(ShownWindow::TWaitFor::Active);
    QList<int> previewed;
    const auto preview = w->OnKeyDown;
    w->OnKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        if (key != Qt::Key_Control)
            previewed.append(key);
        preview(sender, key, shift);
    };
    w->cbAutoClear->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key_0, Ctrl);
    QTest::keyClick(w->windowHandle(), Qt::Key_Plus, Ctrl);
    QCOMPARE(previewed, (QList<int>{Qt::Key_0, Qt::Key_Plus}));
    QCOMPARE(w->Zoom().Percent(), 125);
    QVERIFY2(w->cbAutoClear->Checked(), "a zoom key reached Auto Clear");
    QTest::keyClick(w->windowHandle(), Qt::Key_Space, Ctrl);
    QVERIFY(w->cbAuto->Checked());
}

void TestZoom::menuEntriesStepAndFollowTheEnds() {
    ShownWindow w;
    const auto entry = [&w](const char* text) -> QAction* {
        for (QAction* action : w->ChartMenu().actions())
            if (action->text() == QLatin1String(text))
                return action;
        return nullptr;
    };
    QAction* in = entry("Zoom window in");
    QAction* out = entry("Zoom window out");
    QAction* reset = entry("Zoom window to 100 %");
    QVERIFY(in && out && reset);
    QCOMPARE(in->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QVERIFY(in->isEnabled() && !out->isEnabled() && !reset->isEnabled());
    for (int i = 0; i < 4; ++i)
        in->trigger();
    QCOMPARE(w->Zoom().Percent(), 200);
    QVERIFY(!in->isEnabled() && out->isEnabled() && reset->isEnabled());
    out->trigger();
    QCOMPARE(w->Zoom().Percent(), 175);
    reset->trigger();
    QCOMPARE(w->Zoom().Percent(), 100);
    QVERIFY(in->isEnabled() && !out->isEnabled());
}

// Each row: a zoom on this run's 96-pixels-per-inch screen, and the density it stands for.
void TestZoom::zoomedPictureEqualsTheDenserMonitors_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("density");
    QTest::newRow("125 %: the design's 120") << 1 << 120;
    QTest::newRow("150 %: 144") << 2 << 144;
    QTest::newRow("200 %: 192") << 4 << 192;
}

void TestZoom::zoomedPictureEqualsTheDenserMonitors() {
    QFETCH(int, steps);
    QFETCH(int, density);
    TForm1 form;
    if (TLayout::MonitorDensity(&form) != 96)
        QSKIP("the zoomed pictures are compared on a 96-pixels-per-inch screen");
    Prepare(form);
    const QImage window = WindowPicture(form), chart = ChartPicture(form);

    // The same program at the denser density makes the pictures to compare with.
    QTemporaryDir folder;
    QProcess reference;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(density));
    environment.insert(QStringLiteral("WAWE_ZOOM_REFERENCE"), folder.path());
    reference.setProcessEnvironment(environment);
    reference.start(QCoreApplication::applicationFilePath(), {QStringLiteral("referencePictures")});
    QVERIFY(reference.waitForFinished(30000));
    QVERIFY2(reference.exitCode() == 0, reference.readAll().constData());
    const QImage denseWindow = Rgb(QImage(folder.filePath(QStringLiteral("window.png"))));
    const QImage denseChart = Rgb(QImage(folder.filePath(QStringLiteral("chart.png"))));
    QVERIFY(!denseWindow.isNull() && !denseChart.isNull());

    for (int i = 0; i < steps; ++i)
        form.Zoom().ZoomIn();
    const QImage zoomedWindow = WindowPicture(form), zoomedChart = ChartPicture(form);
    QVERIFY2(zoomedWindow == denseWindow,
             qPrintable(Size(zoomedWindow) + QStringLiteral(" against ") + Size(denseWindow)));
    QVERIFY2(zoomedChart == denseChart,
             qPrintable(Size(zoomedChart) + QStringLiteral(" against ") + Size(denseChart)));

    // And back to the monitor's own density, as it started.
    form.Zoom().Reset();
    QCOMPARE(WindowPicture(form), window);
    QCOMPARE(ChartPicture(form), chart);
}

// A window the user has resized keeps that size, scaled with the zoom, rather than the designed
// one; back at 100 % it has that size again.
void TestZoom::aResizedWindowKeepsItsSizeAcrossZooms() {
    ShownWindow w;
    const QSize user = w->size() + QSize(100, 60);
    w->resize(user);
    QTRY_COMPARE(w->size(), user);
    const int monitor = TLayout::MonitorDensity(w.form.get());
    w->Zoom().ZoomIn();
    w->Zoom().ZoomIn();
    const int dense = w->Zoom().Density(monitor);
    QCOMPARE(w->size(), QSize(ScaleLength(user.width(), dense, monitor),
                              ScaleLength(user.height(), dense, monitor)));
    w->Zoom().Reset();
    QCOMPARE(w->size(), user);
}

// Run by zoomedPictureEqualsTheDenserMonitors in a process of its own, at the denser density.
void TestZoom::referencePictures() {
    const QString folder = qEnvironmentVariable("WAWE_ZOOM_REFERENCE");
    if (folder.isEmpty())
        QSKIP("makes the pictures for zoomedPictureEqualsTheDenserMonitors when it asks");
    TForm1 form;
    Prepare(form);
    QVERIFY(WindowPicture(form).save(QDir(folder).filePath(QStringLiteral("window.png"))));
    QVERIFY(ChartPicture(form).save(QDir(folder).filePath(QStringLiteral("chart.png"))));
}

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
