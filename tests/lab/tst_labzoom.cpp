// The lab at a projector zoom looks exactly as it does on a monitor that much denser, and back at
// 100 % exactly as it did. CTest runs it on an offscreen screen of 96 pixels per inch; the pictures
// to compare with are made by the same program run at the denser density.
#include "lab/LabSource.h"
#include "lab/LabWindow.h"
#include "lab/SoundOutput.h"
#include "tests/lab/FixedSource.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The lab's size at 96 pixels per inch; at a denser monitor the same scaled.
constexpr QSize SizeAt96(720, 540);

QSize SizeAt(int density) {
    return {(2 * SizeAt96.width() * density + 96) / 192,
            (2 * SizeAt96.height() * density + 96) / 192};
}

// The lab shown, its analysis made and the sound output's search over, so that two runs agree.
void Prepare(TLabWindow& lab, QSize size) {
    lab.resize(size);
    lab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lab));
    lab.AnalyseNow();
    QTRY_COMPARE(lab.Sound().Status(), TSoundOutput::TStatus::Unavailable);
}

// The layouts a change of density asked for, made now as the event loop would make them.
void LayOut() {
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QImage Picture(TLabWindow& lab) {
    LayOut();
    return lab.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString Size(const QImage& image) {
    return QStringLiteral("%1 × %2").arg(image.width()).arg(image.height());
}

// Where two pictures of one size first differ, for the failure message.
QString FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return Size(a) + QStringLiteral(" against ") + Size(b);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first difference at (%1, %2)").arg(x).arg(y);
    return QString();
}

} // namespace

class TestLabZoom : public QObject {
    Q_OBJECT
private slots:
    void zoomedLabEqualsTheDenserMonitors_data();
    void zoomedLabEqualsTheDenserMonitors();
    void referencePicture();
};

void TestLabZoom::zoomedLabEqualsTheDenserMonitors_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("density");
    QTest::newRow("125 %: the design's 120") << 125 << 120;
    QTest::newRow("150 %: 144") << 150 << 144;
    QTest::newRow("200 %: 192") << 200 << 192;
}

void TestLabZoom::zoomedLabEqualsTheDenserMonitors() {
    QFETCH(int, percent);
    QFETCH(int, density);
    TFixedSource source{SqrTable, true};
    TLabWindow lab(source);
    if (qRound(lab.screen()->logicalDotsPerInch()) != 96)
        QSKIP("the zoomed pictures are compared on a 96-pixels-per-inch screen");
    Prepare(lab, SizeAt96);
    const QImage unzoomed = Picture(lab);

    QTemporaryDir folder;
    QProcess reference;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(density));
    environment.insert(QStringLiteral("WAWE_LAB_ZOOM_REFERENCE"), folder.path());
    reference.setProcessEnvironment(environment);
    reference.setProcessChannelMode(QProcess::MergedChannels);
    reference.start(QCoreApplication::applicationFilePath(), {QStringLiteral("referencePicture")});
    QVERIFY(reference.waitForFinished(60000));
    QVERIFY2(reference.exitCode() == 0, reference.readAll().constData());
    const QImage dense =
        QImage(folder.filePath(QStringLiteral("lab.png"))).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!dense.isNull());

    lab.SetZoom(percent);
    QCOMPARE(lab.Density(), density);
    QCOMPARE(lab.size(), SizeAt(density));
    const QImage zoomed = Picture(lab);
    QVERIFY2(zoomed == dense, qPrintable(FirstDifference(zoomed, dense)));

    // Back to the monitor's own density, as it started.
    lab.SetZoom(100);
    QCOMPARE(lab.size(), SizeAt96);
    const QImage back = Picture(lab);
    QVERIFY2(back == unzoomed, qPrintable(FirstDifference(back, unzoomed)));
}

// Run by zoomedLabEqualsTheDenserMonitors in a process of its own, at the denser density.
void TestLabZoom::referencePicture() {
    const QString folder = qEnvironmentVariable("WAWE_LAB_ZOOM_REFERENCE");
    if (folder.isEmpty())
        QSKIP("makes the picture for zoomedLabEqualsTheDenserMonitors when it asks");
    TFixedSource source{SqrTable, true};
    TLabWindow lab(source);
    Prepare(lab, SizeAt(qRound(lab.screen()->logicalDotsPerInch())));
    QVERIFY(Picture(lab).save(QDir(folder).filePath(QStringLiteral("lab.png"))));
}

QTEST_MAIN(TestLabZoom)
#include "tst_labzoom.moc"
