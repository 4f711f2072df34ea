#include "chart/Chart.h"
#include "lab/LabWindow.h"
#include "lab/SignalLab.h"
#include "lab/SpectrumPlot.h"
#include "tests/ui/ShownWindow.h"
#include "ui/ChartMenu.h"
#include "ui/CheckBox.h"
#include "ui/Help.h"
#include "ui/IntervalTimer.h"
#include "ui/RadioButton.h"
#include "ui/TrackBar.h"
#include "ui/Unit1.h"
#include "ui/Zoom.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWhatsThis>
#include <map>

namespace {

// Counts the times the lab is shown and hidden, whoever does it.
class TVisibilityChanges : public QObject {
public:
    int changes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
            watched->objectName() == QLatin1String("SignalLab"))
            ++changes;
        return false;
    }
};

// The main window with the lab attached, as the program starts it; the keys the window's key
// preview is given are counted.
struct Window : ShownWindow {
    TSignalLab* lab;
    std::map<int, int> previewed;

    Window() : ShownWindow(TWaitFor::Active), lab(new TSignalLab(*form)) {
        form->Chart1->setFocus();
        auto preview = form->OnKeyDown;
        form->OnKeyDown = [this, preview](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
            ++previewed[Key];
            preview(Sender, Key, Shift);
        };
    }
    bool shown() const { return lab->Window() != nullptr && lab->Window()->isVisible(); }
    QString labText(const char* label) const {
        return lab->Window()->findChild<QLabel*>(QString::fromLatin1(label))->text();
    }
    QString spectrum() const {
        return QAccessible::queryAccessibleInterface(
                   lab->Window()->findChild<TSpectrumPlot*>("spectrum"))
            ->text(QAccessible::Description);
    }
    // Where every control of the main window is.
    std::map<QString, QRect> geometry() const {
        std::map<QString, QRect> places{{"Form1", form->geometry()}};
        for (const QWidget* widget : form->findChildren<QWidget*>())
            if (widget->window() == form.get())
                places[widget->objectName()] = widget->geometry();
        return places;
    }
};

// Stands in for the desktop's browser.
class TBrowser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

// The "What's This?" popup Qt shows, if one is open.
QWidget* WhatsThisPopup() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->inherits("QWhatsThat"))
            return widget;
    return nullptr;
}

} // namespace

// The lab beside the real main window: opened and hidden by F2, following the window's state,
// and leaving the window's keys, layout and closing as they were.
class TestSignalLab : public QObject {
    Q_OBJECT
private slots:
    void f2OpensAndHidesTheLab_data();
    void f2OpensAndHidesTheLab();
    void spaceBarStillTogglesWithTheLabOpen();
    void chartMenuEntryOpensTheLab();
    void followsTheMainWindow();
    void closesWithTheMainWindow();
    void zoomKeysInTheLabZoomBothWindows_data();
    void zoomKeysInTheLabZoomBothWindows();
    void helpKeysInTheLab();
};

void TestSignalLab::f2OpensAndHidesTheLab_data() {
    QTest::addColumn<bool>("throughTheWindowSystem");
    QTest::newRow("to the focused control") << false;
    QTest::newRow("through the window system") << true;
}

void TestSignalLab::f2OpensAndHidesTheLab() {
    QFETCH(bool, throughTheWindowSystem);
    Window w;
    // The arrow's pulse changes its height every 300 ms, also while a key is being processed; it
    // is held here, so that the places compared are the ones the lab leaves.
    w->Timer2->SetEnabled(false);
    const auto f2 = [&](QWidget* window, bool repeat = false) {
        if (throughTheWindowSystem && !repeat)
            QTest::keyClick(window->windowHandle(), Qt::Key_F2);
        else
            QTest::simulateEvent(window->focusWidget() ? window->focusWidget() : window, true,
                                 Qt::Key_F2, {}, QString(), repeat);
    };
    const auto before = w.geometry();
    QVERIFY(w.lab->Window() == nullptr);
    TVisibilityChanges visibility;
    qApp->installEventFilter(&visibility);

    f2(w.form.get());
    QVERIFY(w.shown());
    // The key preview still sees F2, once, and leaves it to go on.
    QCOMPARE(w.previewed[Qt::Key_F2], 1);
    QCOMPARE(visibility.changes, 1); // one toggle, though the chart hands the key on to its parents
    QCOMPARE(w.geometry(), before);

    // Held down, it does not flicker: repeats are not toggles.
    f2(w.form.get(), true);
    QVERIFY(w.shown());

    f2(w.lab->Window());
    QVERIFY(!w.shown());
    QCOMPARE(w.previewed[Qt::Key_F2], 2); // the lab's own keys are not the main window's
    f2(w.form.get());
    QVERIFY(w.shown());
    f2(w.form.get());
    QVERIFY(!w.shown());
    QCOMPARE(visibility.changes, 4);
    QCOMPARE(w.geometry(), before);
}

void TestSignalLab::spaceBarStillTogglesWithTheLabOpen() {
    Window w;
    w.lab->Toggle();
    QVERIFY(w.shown());
    QTest::keyClick(w->Chart1, Qt::Key_Space);
    QVERIFY(w->cbAuto->Checked());
    QCOMPARE(w.previewed[Qt::Key_Space], 1);
    QTest::keyClick(w->Chart1, Qt::Key_Space);
    QVERIFY(!w->cbAuto->Checked());
}

// "Signal lab…" opens the lab, or brings it to the front; it never hides it.
void TestSignalLab::chartMenuEntryOpensTheLab() {
    Window w;
    QAction* entry = nullptr;
    for (QAction* action : w->ChartMenu().actions())
        if (action->text() == QStringLiteral("Signal lab…"))
            entry = action;
    QVERIFY(entry != nullptr);
    QCOMPARE(w->ChartMenu().actions().back(), entry);
    entry->trigger();
    QVERIFY(w.shown());
    entry->trigger();
    QVERIFY(w.shown());
    w.lab->Toggle();
    QVERIFY(!w.shown());
    entry->trigger();
    QVERIFY(w.shown());
}

void TestSignalLab::followsTheMainWindow() {
    Window w;
    // A change made before the lab first opens is there when it does.
    QTest::mouseClick(w->rbSqr, Qt::LeftButton);
    w.lab->Toggle();
    QTRY_VERIFY2(w.spectrum().contains("table harmonic 3 -9.5 dBc"), qPrintable(w.spectrum()));
    QVERIFY2(!w.spectrum().contains("table harmonic 2 "), qPrintable(w.spectrum()));
    QCOMPARE(w.labText("frequency"),
             "Output frequency: stopped (0.39 Hz at 100 steps a second once started)");

    QTest::mouseClick(w->rbSaw, Qt::LeftButton);
    QTRY_VERIFY2(w.spectrum().contains("table harmonic 2 -6.0 dBc"), qPrintable(w.spectrum()));
    w->TrackBar1->SetPosition(1);
    QCOMPARE(w.labText("frequency"),
             "Output frequency: stopped (0.0078 Hz at 2 steps a second once started)");
    QTest::mouseClick(w->cbAuto, Qt::LeftButton);
    QCOMPARE(w.labText("frequency"), "Output frequency: 0.0078 Hz at 2 steps a second");
    w->TrackBar1->SetPosition(451);
    QCOMPARE(w.labText("frequency"), "Output frequency: 0.078 Hz at 20 steps a second");
    QTest::mouseClick(w->cbAuto, Qt::LeftButton);
    QCOMPARE(w.labText("frequency"),
             "Output frequency: stopped (0.078 Hz at 20 steps a second once started)");
}

// Closing the main window hides the lab and ends the event loop, as it does without the lab.
void TestSignalLab::closesWithTheMainWindow() {
    Window w;
    w.lab->Toggle();
    QVERIFY(w.shown());
    QTimer::singleShot(0, w.form.get(), [&] { w->close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!w.shown());
}

using TKeys = QList<QPair<int, Qt::KeyboardModifiers>>;

// Each row: keys pressed in the lab (or, with a negative key, in the main window) and the zoom
// after each, which both windows have.
void TestSignalLab::zoomKeysInTheLabZoomBothWindows_data() {
    QTest::addColumn<TKeys>("keys");
    QTest::addColumn<QList<int>>("percents");
    QTest::addColumn<bool>("typed"); // the focused field got a key
    constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+Plus in the lab, then Ctrl+Minus")
        << TKeys{{Qt::Key_Plus, ctrl}, {Qt::Key_Plus, ctrl}, {Qt::Key_Minus, ctrl}}
        << QList<int>{125, 150, 125} << false;
    QTest::newRow("Ctrl+0 in the lab undoes the main window's zoom")
        << TKeys{{-Qt::Key_Plus, ctrl}, {-Qt::Key_Plus, ctrl}, {Qt::Key_0, ctrl}}
        << QList<int>{125, 150, 100} << false;
    QTest::newRow("a zoom key without Ctrl is the focused field's")
        << TKeys{{Qt::Key_Plus, Qt::NoModifier}} << QList<int>{100} << true;
}

void TestSignalLab::zoomKeysInTheLabZoomBothWindows() {
    QFETCH(TKeys, keys);
    QFETCH(QList<int>, percents);
    QFETCH(bool, typed);
    Window w;
    w.lab->Show();
    TLabWindow* lab = w.lab->Window();
    QVERIFY(QTest::qWaitForWindowExposed(lab));
    const int monitor = qRound(lab->screen()->logicalDotsPerInch());
    auto* field = lab->findChild<QLineEdit*>(QStringLiteral("Tuning word"));
    field->setFocus();
    const QString before = field->text();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const int key = std::abs(keys[i].first);
        QWidget* target = keys[i].first < 0 ? w->focusWidget() : field;
        QTest::keyClick(target ? target : w.form.get(), Qt::Key(key), keys[i].second);
        QCOMPARE(w->Zoom().Percent(), percents[i]);
        QCOMPARE(lab->Zoom(), percents[i]);
        QCOMPARE(lab->Density(), monitor * percents[i] / 100);
    }
    QCOMPARE(field->text() != before, typed);
}

// Shift+F1 in the lab says what the focused control does when the pointer is away from it; F1
// opens the guide.
void TestSignalLab::helpKeysInTheLab() {
    Window w;
    w.lab->Show();
    TLabWindow* lab = w.lab->Window();
    QVERIFY(QTest::qWaitForWindowExposed(lab));
    auto* field = lab->findChild<QLineEdit*>(QStringLiteral("Tuning word"));
    field->setFocus();
    QCursor::setPos(lab->frameGeometry().topLeft() - QPoint(40, 40));
    QCOMPARE(WhatsThisTarget(*lab), field);
    QTest::keyClick(field, Qt::Key_F1, Qt::ShiftModifier);
    QTRY_VERIFY(WhatsThisPopup() != nullptr);
    QWhatsThis::hideText();
    QTRY_VERIFY(WhatsThisPopup() == nullptr);

    TBrowser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "Open");
    QTest::keyClick(field, Qt::Key_F1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(browser.opened.size(), 1);
    QCOMPARE(QFileInfo(browser.opened.first().toLocalFile()).fileName(), "guide.html");
    QCOMPARE(w.previewed[Qt::Key_F1], 0); // the lab's keys are not the main window's
}

QTEST_MAIN(TestSignalLab)
#include "tst_signallab.moc"
