// The program's run in process: a start that fails for want of a timer is reported and ends the
// program with 1; a window closed while stepping runs ends it at once; a design file opens the lab
// with its design, and one that holds none is reported while the program runs on.
#include "app/Startup.h"
#include "chart/Series.h"
#include "lab/LabWindow.h"
#include "ui/CheckBox.h"
#include "ui/IntervalTimer.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <optional>
#include <sstream>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
};

void TestStartup::run_data() {
    QTest::addColumn<bool>("timersAvailable");
    QTest::addColumn<bool>("stepping"); // started once the window shows, then the window closed
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardError");
    QTest::addColumn<QString>("messageBox");
    QTest::addColumn<QByteArray>("designFile"); // its text; null for none
    QTest::addColumn<int>("labTableLength");    // 0: the lab stays closed
    QTest::newRow("closed while stopped") << true << false << 0 << ""
                                          << "" << QByteArray() << 0;
    QTest::newRow("closed while stepping runs: no tick after") << true << true << 0 << ""
                                                               << "" << QByteArray() << 0;
    QTest::newRow("no timer to be had while the window is made")
        << false << false << 1 << "wawetable: Not enough timers available\n"
        << "Not enough timers available" << QByteArray() << 0;
    const QByteArray design = R"({"wawetable-design": 1, "table": "SQR", "tableLength": 32,
        "dacBits": 4, "accumulatorBits": 16, "tuningWord": 2049, "clockHz": 32000,
        "filterCutoffHz": null})";
    QTest::newRow("a design file opens the lab with it") << true << false << 0 << ""
                                                         << "" << design << 32;
    QTest::newRow("a file of a later version: a message, and the program runs on")
        << true << false << 0
        << "wawetable: Cannot open the design \"%1\": \"wawetable-design\" is 2: the design was "
           "saved by a later version of the program, and this one reads version 1.\n"
        << "Cannot open the design \"%1\": \"wawetable-design\" is 2: the design was saved by a "
           "later version of the program, and this one reads version 1."
        << QByteArray(design).replace("\"wawetable-design\": 1", "\"wawetable-design\": 2") << 0;
}

void TestStartup::run() {
    QFETCH(bool, timersAvailable);
    QFETCH(bool, stepping);
    QFETCH(int, exitCode);
    QFETCH(QString, standardError);
    QFETCH(QString, messageBox);
    QFETCH(QByteArray, designFile);
    QFETCH(int, labTableLength);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("design.wawe"));
    if (!designFile.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(designFile);
    }
    standardError = standardError.arg(path);
    messageBox = messageBox.arg(path);

    std::optional<TIntervalTimer::TNoTimersAvailable> noTimers;
    if (!timersAvailable)
        noTimers.emplace();

    // Plays the user while the program runs: closes an error box once it shows, or starts stepping
    // in the shown window and closes the window after a few steps.
    QString boxText;
    int labLength = 0;
    int ticksAfterClose = 0;
    bool started = false;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                boxText = box->text();
                box->close();
                return;
            }
        if (Form1 == nullptr || !Form1->isVisible())
            return;
        if (auto* lab = Form1->findChild<TLabWindow*>(); lab && lab->isVisible())
            labLength = int(lab->Design().TableLength());
        if (labTableLength > 0 && labLength == 0)
            return; // the lab shows once the window is on the screen
        if (stepping && !started) {
            const auto step = Form1->Timer1->OnTimer;
            Form1->Timer1->OnTimer = [step, &ticksAfterClose](QObject* Sender) {
                if (!Form1->isVisible())
                    ++ticksAfterClose;
                step(Sender);
            };
            Form1->cbAuto->SetChecked(true);
            started = true;
        }
        if (!stepping || Form1->Series1->Count() > 3) {
            // The step clock falls due while the window closes, as it does now and then on a busy
            // machine: the tick that is due must not run once the window is gone.
            if (stepping)
                QThread::msleep(2 * TIntervalTimer::MinimumPeriod);
            Form1->close();
        }
    });
    user.start(5);

    std::ostringstream err;
    QCOMPARE(RunMainWindow(err, designFile.isNull() ? std::string() : path.toStdString()),
             exitCode);
    QCOMPARE(QString::fromStdString(err.str()), standardError);
    QCOMPARE(boxText, messageBox);
    QCOMPARE(labLength, labTableLength);
    QCOMPARE(ticksAfterClose, 0);
    QVERIFY(Form1 == nullptr);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
