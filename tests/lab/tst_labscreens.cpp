// The main window and the lab beside it on the screens classrooms have: projectors of 1280 × 800,
// laptops of 1366 × 768 and 1920 × 1080, a monitor of 3840 × 2160, each at 96, 120, 144, 192 and
// 288 pixels per inch. Both frames lie inside the screen's available area and no plot of the lab
// is squashed below its readable minimum: the lab scrolls instead. Each row runs the program's
// windows in a process of its own on an offscreen screen of that size and density, and prints the
// lab's size there.
#include "lab/LabPlot.h"
#include "lab/LabWindow.h"
#include "lab/SignalLab.h"
#include "tests/ui/ShownWindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

QString Describe(const QRect& r) {
    return QStringLiteral("%1 × %2 at (%3, %4)")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y());
}

QString Describe(QSize s) {
    return QStringLiteral("%1 × %2").arg(s.width()).arg(s.height());
}

// No plot of the lab smaller than its readable minimum.
void VerifyPlots(const TLabWindow& lab, const char* when) {
    for (const TLabPlot* plot : lab.findChildren<TLabPlot*>()) {
        const QSize minimum = plot->minimumSizeHint();
        QVERIFY2(plot->width() >= minimum.width() && plot->height() >= minimum.height(),
                 qPrintable(QStringLiteral("%1: the plot \"%2\" is %3, its minimum %4")
                                .arg(QLatin1String(when), plot->objectName(),
                                     Describe(plot->size()), Describe(minimum))));
    }
}

} // namespace

class TestLabScreens : public QObject {
    Q_OBJECT
private slots:
    void bothWindowsFitAndEveryPlotIsReadable_data();
    void bothWindowsFitAndEveryPlotIsReadable();
    void onThisScreen();
};

void TestLabScreens::bothWindowsFitAndEveryPlotIsReadable_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("density");
    for (const QSize screen :
         {QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080), QSize(3840, 2160)})
        for (const int density : {96, 120, 144, 192, 288})
            QTest::addRow("%d x %d at %d ppi", screen.width(), screen.height(), density)
                << screen << density;
}

void TestLabScreens::bothWindowsFitAndEveryPlotIsReadable() {
    QFETCH(QSize, screen);
    QFETCH(int, density);
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("{ \"screens\": [ { \"name\": \"screen\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2 } ] }\n")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    file.close();

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(density));
    environment.insert(QStringLiteral("WAWE_LAB_SCREEN"), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("onThisScreen")});
    QVERIFY(run.waitForFinished(60000));
    const QString output = QString::fromUtf8(run.readAll());
    QVERIFY2(run.exitCode() == 0, qPrintable(output));
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("lab client")))
            qInfo().noquote() << line.section(QLatin1String("onThisScreen() "), 1);
}

// Run by the test above in a process of its own, on the screen and at the density it asks for.
void TestLabScreens::onThisScreen() {
    if (qEnvironmentVariableIsEmpty("WAWE_LAB_SCREEN"))
        QSKIP("run by bothWindowsFitAndEveryPlotIsReadable on each screen");
    ShownWindow main;
    TSignalLab signalLab(*main.form);
    signalLab.Show();
    TLabWindow* lab = signalLab.Window();
    QVERIFY(QTest::qWaitForWindowExposed(lab));
    const QRect area = lab->screen()->availableGeometry();
    for (const QWidget* window :
         {static_cast<const QWidget*>(main.form.get()), static_cast<const QWidget*>(lab)}) {
        const QRect frame = window->windowHandle()->frameGeometry();
        QVERIFY2(area.contains(frame),
                 qPrintable(QStringLiteral("%1's frame is %2 on %3")
                                .arg(window->windowTitle(), Describe(frame), Describe(area))));
    }
    VerifyPlots(*lab, "as placed");
    if (QTest::currentTestFailed())
        return;
    qInfo().noquote() << QStringLiteral("%1 at %2 ppi: lab client %3, frame %4, wants %5")
                             .arg(Describe(lab->screen()->geometry().size()))
                             .arg(lab->Density())
                             .arg(Describe(lab->size()),
                                  Describe(lab->windowHandle()->frameGeometry()),
                                  Describe(lab->sizeHint()));
    // Made as small as the window manager lets a user make it, the lab scrolls.
    lab->resize(lab->minimumSize());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    VerifyPlots(*lab, "at the window's minimum size");
}

QTEST_MAIN(TestLabScreens)
#include "tst_labscreens.moc"
