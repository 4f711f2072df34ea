// Help where the pointer is: every control says what it does in the generator's terms, as its
// tooltip, its "What's This?" text (Shift+F1) and its accessible description; F1 opens the
// teacher's guide.
#include "tests/ui/ShownWindow.h"
#include "ui/ControlRow.h"
#include "ui/ControlTable.h"
#include "ui/Help.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <QWhatsThis>
#include <stdexcept>

namespace {

// Stands in for the desktop's browser.
class TBrowser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

QWidget* Control(const TForm1& form, const char* name) {
    return form.findChild<QWidget*>(QString::fromLatin1(name));
}

// The "What's This?" popup Qt shows, if one is open.
QWidget* WhatsThisPopup() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->inherits("QWhatsThat"))
            return widget;
    return nullptr;
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyControlSaysWhatItDoes();
    void textsInTheGeneratorsTerms_data();
    void textsInTheGeneratorsTerms();
    void shiftF1ShowsTheTextWhereThePointerIs();
    void f1OpensTheGuide();
    void aMissingGuideSaysWhereItLooked();
};

void TestHelp::initTestCase() {
    QAccessible::setActive(true);
}

// The same text three ways, for the mouse, the keyboard and a screen reader. The chart's
// accessible description reads what it shows instead (its points and ranges).
void TestHelp::everyControlSaysWhatItDoes() {
    TForm1 form;
    for (const TControlRow& row : ControlTable()) {
        QWidget* control = Control(form, row.name);
        QVERIFY(control);
        const QString help = control->whatsThis();
        QVERIFY2(help.size() > 20, row.name);
        QCOMPARE(control->toolTip(), help);
        QCOMPARE(control->accessibleDescription(), help);
        if (qstrcmp(row.name, "Chart1") != 0)
            QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description),
                     help);
    }
}

void TestHelp::textsInTheGeneratorsTerms_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("help");
    QTest::newRow("+1") << "Button1"
                        << "+1: advance the table pointer by one and send the byte it points to "
                           "to the DAC.";
    QTest::newRow("Reset") << "Button2"
                           << "Reset: set the table pointer back to 0 without sending anything to "
                              "the DAC; the next step sends the byte at index 1.";
}

void TestHelp::textsInTheGeneratorsTerms() {
    QFETCH(QString, control);
    QFETCH(QString, help);
    TForm1 form;
    QCOMPARE(Control(form, control.toLatin1().constData())->whatsThis(), help);
}

void TestHelp::shiftF1ShowsTheTextWhereThePointerIs() {
    ShownWindow w(ShownWindow::TWaitFor::Active);
    // The pointer away from the window: the focused control's text.
    QCursor::setPos(w->mapToGlobal(QPoint(w->width() + 50, 10)));
    w->Button2->setFocus();
    QCOMPARE(WhatsThisTarget(*w.form), w->Button2);
    QTest::keyClick(w->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    QTRY_VERIFY(WhatsThisPopup() != nullptr);
    QWhatsThis::hideText();
    QTRY_VERIFY(WhatsThisPopup() == nullptr);

    // The pointer on "+1" while Reset has the focus: "+1"'s; on a panel's free space: the panel's.
    QCursor::setPos(w->Button1->mapToGlobal(w->Button1->rect().center()));
    QCOMPARE(WhatsThisTarget(*w.form), w->Button1);
    QCursor::setPos(w->Panel4->mapToGlobal(QPoint(w->Panel4->width() - 4, 4)));
    QCOMPARE(WhatsThisTarget(*w.form), w->Panel4);
    // The window's key preview still sees Shift+F1, and nothing toggles.
    QVERIFY(!w->cbAuto->Checked());
}

void TestHelp::f1OpensTheGuide() {
    TBrowser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "Open");
    ShownWindow w(ShownWindow::TWaitFor::Active);
    QTest::keyClick(w->windowHandle(), Qt::Key_F1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(browser.opened.size(), 1);
    const QFileInfo guide(browser.opened.first().toLocalFile());
    QCOMPARE(guide.fileName(), QStringLiteral("guide.html"));
    QVERIFY2(guide.isFile(), qPrintable(guide.filePath()));
}

void TestHelp::aMissingGuideSaysWhereItLooked() {
    try {
        FindGuide(
            {QStringLiteral("/nowhere/a/guide.html"), QStringLiteral("/nowhere/b/guide.html")});
        QFAIL("no error");
    } catch (const std::runtime_error& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("The teacher's guide is not installed: there is no "
                                "/nowhere/a/guide.html and no /nowhere/b/guide.html"));
    }
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
