// The chart's context menu in the main window: when it opens and when it does not, what each entry
// puts on the clipboard, and that it leaves the chart's ranges, its mouse and the window's keys as
// they were. Mouse and keys go to the window, so that Qt routes them as it routes the platform's:
// to the focused control after the window's key preview, and to the menu while it is open.
#include "chart/Chart.h"
#include "engine/WaveTables.h"
#include "tests/ui/ShownWindow.h"
#include "ui/ChartMenu.h"
#include "ui/CheckBox.h"
#include "ui/RadioButton.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <stdexcept>

namespace {

// Two axis limits with a defaulted ==, so that QCOMPARE can check that a gesture left an axis's
// span exactly as it found it, both ends at once.
struct Range {
    double min;
    double max;
    friend bool operator==(const Range&, const Range&) = default;
};

// Takes a copy of the axis's limits at the time of the call, so a later zoom or pan does not
// change a range that was saved earlier.
Range rangeOf(const TChartAxis& axis) {
    return {axis.Minimum(), axis.Maximum()};
}

// Converts to one pixel format before comparing, so that a clipboard image and the chart's picture
// with the same pixels but different formats, such as with and without alpha, still compare equal.
QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// The window, active so that it takes keys, with its chart painted and the clipboard empty.
struct Window : ShownWindow {
    // The fields are set after the ShownWindow base has been built, so form already exists when
    // they read it.
    TChart* chart = form->Chart1;
    // The form's own menu is held by address, so every isVisible check looks at the same menu that
    // the gestures open.
    TChartMenu* menu = &form->ChartMenu();
    // The mouse and key helpers send their events to this QWindow, not to the chart widget, so
    // that Qt delivers them through its own routing: to the focused control, to a mouse grab, or
    // to an open popup.
    QWindow* window = form->windowHandle();

    // The repaint leaves Picture holding a current frame, and clearing the clipboard means each
    // test sees only what its own actions put there.
    Window() : ShownWindow(TWaitFor::Active) {
        chart->repaint();
        QGuiApplication::clipboard()->clear();
    }

    // The centre of the plot area, in chart coordinates; most gestures start here.
    QPoint centre() const { return chart->PlotRect().center(); }
    // QTest's window events take positions local to the window, so points on the chart are mapped
    // up to the form first.
    QPoint inWindow(QPoint onChart) const { return chart->mapTo(form.get(), onChart); }
    void press(Qt::MouseButton button, QPoint at) const {
        QTest::mousePress(window, button, {}, inWindow(at));
    }
    void move(QPoint to) const { QTest::mouseMove(window, inWindow(to)); }
    void release(Qt::MouseButton button, QPoint at) const {
        QTest::mouseRelease(window, button, {}, inWindow(at));
    }
    // Press and release at the same point, with no move in between, so the chart sees a click and
    // not a drag.
    void click(Qt::MouseButton button, QPoint at) const {
        press(button, at);
        release(button, at);
    }
    // A drag has a single move, straight to the end point. The repaint after the release makes
    // Picture and the redraw count reflect the new axes.
    void drag(Qt::MouseButton button, QPoint from, QPoint to) const {
        press(button, from);
        move(to);
        release(button, to);
        chart->repaint();
    }
    // keyClick sends a press and then a release to the window, which passes them on to whichever
    // control has the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(window, key, modifiers);
    }
    // Calls the form's Button1 click handler k times directly, with no mouse events. In
    // copyPicture, steps made without a paint leave a redraw pending.
    void steps(int k) const {
        for (int i = 0; i < k; ++i)
            form->Button1Click(form->Button1);
    }

    // A linear search by exact text that returns the first action that matches. If none does, it
    // logs a warning and returns null.
    QAction* entry(const QString& text) const {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        qWarning("no entry %s", qPrintable(text));
        return nullptr;
    }
    // On failure, QVERIFY records it and returns from this helper only, not from the test that
    // called it.
    void openByRightClick() const {
        click(Qt::RightButton, centre());
        QVERIFY(menu->isVisible());
    }
    // Chooses the entry in the open menu as a screen reader does.
    void press(const QString& text) const {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(menu);
        // Every accessible child whose name matches gets the press action, not just the first one.
        // If no child matches, the menu stays open and the check below fails.
        for (int i = 0; i < view->childCount(); ++i) {
            if (view->child(i)->text(QAccessible::Name) == text)
                view->child(i)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
        }
        QVERIFY(!menu->isVisible());
    }
    // The menu must be closed beforehand, because the right click here is what opens it.
    void choose(const QString& text) const {
        openByRightClick();
        press(text);
    }
};

// Returns the clipboard's plain text, which is empty when the clipboard holds no text.
QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

} // namespace

// Qt Test runs each _data slot before the slot of the same name, and then runs that slot once per
// row. Each slot builds a fresh Window, so no state carries over between rows or tests.
class TestChartMenu : public QObject {
    Q_OBJECT
private slots:
    void opens_data();
    void opens();
    void escClosesItAndTheMouseWorksAsBefore();
    void entriesOnTheAccessibilityBus();
    void copyPicture_data();
    void copyPicture();
    void copySamples_data();
    void copySamples();
    void copyWaveTableCompiles_data();
    void copyWaveTableCompiles();
    void keysStillGoThroughTheWindowFirst();
    void menuKeyMidDragEndsTheDrag();
    void entryAddedFromOutside();
};

// The gesture strings are dispatched in opens(). Key gestures are written in QKeySequence's text
// form, except for "Menu".
void TestChartMenu::opens_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("focus"); // the control that has the focus before the gesture
    QTest::addColumn<bool>("opens");
    QTest::newRow("right click on the plot") << "right click"
                                             << "Chart1" << true;
    QTest::newRow("right click on the labels") << "right click on labels"
                                               << "Chart1" << true;
    QTest::newRow("right click, another control focused") << "right click"
                                                          << "btnZoom" << true;
    QTest::newRow("right drag") << "right drag"
                                << "Chart1" << false;
    QTest::newRow("right drag back to its start") << "right drag and back"
                                                  << "Chart1" << false;
    QTest::newRow("right drag from the labels") << "right drag on labels"
                                                << "Chart1" << false;
    QTest::newRow("left click during a right press") << "left inside right"
                                                     << "Chart1" << false;
    QTest::newRow("right click during a zoom drag") << "right inside left"
                                                    << "Chart1" << false;
    QTest::newRow("left click") << "left click"
                                << "Chart1" << false;
    QTest::newRow("Menu key on the chart") << "Menu"
                                           << "Chart1" << true;
    QTest::newRow("Shift+F10 on the chart") << "Shift+F10"
                                            << "Chart1" << true;
    QTest::newRow("F10 alone") << "F10"
                               << "Chart1" << false;
    QTest::newRow("Ctrl+Shift+F10") << "Ctrl+Shift+F10"
                                    << "Chart1" << false;
    QTest::newRow("Menu key on 1:1") << "Menu"
                                     << "btnZoom" << false;
    QTest::newRow("Shift+F10 on Clear") << "Shift+F10"
                                        << "btnClearChart" << false;
    QTest::newRow("Menu key on SIN") << "Menu"
                                     << "rbSin" << false;
}

void TestChartMenu::opens() {
    QFETCH(QString, gesture);
    QFETCH(QString, focus);
    QFETCH(bool, opens);
    Window w;
    // Looks up the control by its object name. The TabFocusReason gives it the focus as keyboard
    // navigation would.
    w->findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
    const Range bottom = rangeOf(w.chart->BottomAxis());
    const Range left = rangeOf(w.chart->LeftAxis());
    const QPoint c = w.centre();
    // 40 pixels right of the plot's bottom-left corner and 12 below it, since y grows downward.
    // This lands under the plot, among the bottom axis's labels.
    const QPoint onLabels = w.chart->PlotRect().bottomLeft() + QPoint(40, 12);

    if (gesture == "right click") {
        w.click(Qt::RightButton, c);
    } else if (gesture == "right click on labels") {
        w.click(Qt::RightButton, onLabels);
    } else if (gesture == "right drag") {
        w.drag(Qt::RightButton, c, c + QPoint(30, 20));
    } else if (gesture == "right drag and back") {
        // This drag ends where it began. Its expected false shows that any movement during the
        // press keeps the menu shut, not only a gap between the press and the release.
        w.press(Qt::RightButton, c);
        w.move(c + QPoint(30, 20));
        w.move(c);
        w.release(Qt::RightButton, c);
    } else if (gesture == "right drag on labels") {
        w.drag(Qt::RightButton, onLabels, onLabels + QPoint(30, 0));
    } else if (gesture == "left inside right") {
        // A left click inside a held right button: the right release that follows must not open
        // the menu.
        w.press(Qt::RightButton, c);
        w.click(Qt::LeftButton, c);
        w.release(Qt::RightButton, c);
    } else if (gesture == "right inside left") {
        // A right click while the left button is held for a zoom: the menu stays shut and the zoom
        // carries on.
        w.press(Qt::LeftButton, c);
        w.click(Qt::RightButton, c);
        QVERIFY(w.chart->ZoomPan().Zooming()); // the zoom drag goes on
        w.release(Qt::LeftButton, c);
    } else if (gesture == "left click") {
        w.click(Qt::LeftButton, c);
    } else {
        // For example, "Shift+F10" gives Key_F10 with ShiftModifier. Only the first key
        // combination of the sequence is sent.
        const QKeySequence keys(gesture == "Menu" ? QKeySequence(Qt::Key_Menu)
                                                  : QKeySequence::fromString(gesture));
        w.key(keys[0].key(), keys[0].keyboardModifiers());
    }

    QCOMPARE(w.menu->isVisible(), opens);
    // Once every button has been released, no zoom or pan may still be active, whichever gesture
    // ran.
    QVERIFY(!w.chart->ZoomPan().Zooming() && !w.chart->ZoomPan().Panning());
    if (!gesture.contains("drag")) { // a drag on the plot pans, as it did
        QCOMPARE(rangeOf(w.chart->BottomAxis()), bottom);
        QCOMPARE(rangeOf(w.chart->LeftAxis()), left);
        QVERIFY(w.chart->RestoredAxisScales());
    }
}

// The menu is opened twice, first by a right click and then by the Menu key, and each time it is
// closed with Escape.
void TestChartMenu::escClosesItAndTheMouseWorksAsBefore() {
    Window w;
    const QPoint c = w.centre();
    for (const bool byKey : {false, true}) {
        // After a repaint the count must be unchanged, so opening and closing the menu must not
        // cause a full redraw of the chart.
        const long long redraws = w.chart->FullRedrawCount();
        if (byKey)
            w.key(Qt::Key_Menu);
        else
            w.click(Qt::RightButton, c);
        QVERIFY(w.menu->isVisible());
        w.key(Qt::Key_Escape);
        QVERIFY(!w.menu->isVisible());
        w.chart->repaint();
        QCOMPARE(w.chart->FullRedrawCount(), redraws);
        // 0 to 255 on both axes is the view at start-up.
        QCOMPARE(rangeOf(w.chart->BottomAxis()), (Range{0, 255}));
        QCOMPARE(rangeOf(w.chart->LeftAxis()), (Range{0, 255}));
        QVERIFY(w.chart->RestoredAxisScales());
    }

    // A left drag zooms, a right drag pans, the wheel scrolls, "1:1" undoes them.
    w.drag(Qt::LeftButton, c - QPoint(60, 40), c + QPoint(60, 40));
    // A span below the start-up 255 shows that the left drag zoomed in.
    QVERIFY(w.chart->BottomAxis().Range() < 255);
    const Range zoomed = rangeOf(w.chart->BottomAxis());
    // Dragging 40 pixels to the right with the right button pans toward lower X, so the bottom
    // axis's minimum falls below its zoomed value.
    w.drag(Qt::RightButton, c, c + QPoint(40, 0));
    QVERIFY(w.chart->BottomAxis().Minimum() < zoomed.min);
    QVERIFY(!w.menu->isVisible());
    const Range panned = rangeOf(w.chart->LeftAxis());
    // One wheel notch (an angle delta of 120) is sent straight to the chart, with its position in
    // chart coordinates; the left axis's minimum must rise.
    QWheelEvent wheel(c, w.chart->mapToGlobal(c), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.chart, &wheel);
    QVERIFY(w.chart->LeftAxis().Minimum() > panned.min);
    // The 1:1 button brings both axes back to 0 to 255, whatever zoom, pan and scroll came before.
    QTest::mouseClick(w->btnZoom, Qt::LeftButton);
    QCOMPARE(rangeOf(w.chart->BottomAxis()), (Range{0, 255}));
    QCOMPARE(rangeOf(w.chart->LeftAxis()), (Range{0, 255}));
}

void TestChartMenu::entriesOnTheAccessibilityBus() {
    Window w;
    w.click(Qt::RightButton, w.centre());
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(w.menu);
    QVERIFY(view);
    QCOMPARE(view->role(), QAccessible::PopupMenu);
    // The menu reports its accessible name.
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("DAC output"));
    // The separator before the projector zoom's entries is no item.
    const QStringList names{"Copy picture",   "Copy samples",    "Copy wave table as C array",
                            "Zoom window in", "Zoom window out", "Zoom window to 100 %"};
    // The separators are left out, so that names[i] lines up with the i-th real entry.
    QList<QAccessibleInterface*> items;
    for (int i = 0; i < view->childCount(); ++i)
        if (view->child(i)->role() != QAccessible::Separator)
            items.append(view->child(i));
    QCOMPARE(items.size(), names.size());
    for (int i = 0; i < items.size(); ++i) {
        QAccessibleInterface* item = items[i];
        QCOMPARE(item->role(), QAccessible::MenuItem);
        QCOMPARE(item->text(QAccessible::Name), names[i]);
        QVERIFY(item->actionInterface());
        // Each entry offers exactly one action, press.
        QCOMPARE(item->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
    }
    // Press chooses the entry and closes the menu, as a click does.
    view->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!w.menu->isVisible());
    QCOMPARE(clipboardText(), QStringLiteral("X\tSample\n0\t128\n"));
}

// state is what the chart is like at the moment of the copy; how is whether the copy comes from
// the menu or from Ctrl+C.
void TestChartMenu::copyPicture_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("as shown, from the menu")           << "painted"        << "menu";
    QTest::newRow("as shown, by Ctrl+C")               << "painted"        << "Ctrl+C";
    QTest::newRow("points added since the last paint") << "redraw pending" << "menu";
    QTest::newRow("points added, by Ctrl+C")           << "redraw pending" << "Ctrl+C";
    QTest::newRow("resized since the last paint")      << "resized"        << "menu";
    QTest::newRow("rubber band shown, by Ctrl+C")      << "rubber band"    << "Ctrl+C";
    // clang-format on
}

void TestChartMenu::copyPicture() {
    QFETCH(QString, state);
    QFETCH(QString, how);
    Window w;
    // Sixty steps and a repaint give the picture real content to compare against.
    w.steps(60);
    w.chart->repaint();
    // The step clock and the window's size go on while the menu is open.
    if (how == "menu")
        w.openByRightClick();
    // Thirty more steps without a paint leave the chart with a redraw pending.
    if (state == "redraw pending") {
        w.steps(30);
        QVERIFY(w.chart->RedrawPending());
    } else if (state == "resized") {
        // Shrinks the chart by 150 by 40 pixels. Picture keeps its old size until the next paint.
        w.chart->resize(w.chart->width() - 150, w.chart->height() - 40);
        QVERIFY(w.chart->Picture().size() != w.chart->size());
    } else if (state == "rubber band") {
        // A left press and a move without a release leave the zoom rectangle on screen.
        w.press(Qt::LeftButton, w.centre());
        w.move(w.centre() + QPoint(80, 60));
    }

    if (how == "menu") {
        w.press(QStringLiteral("Copy picture"));
    } else {
        // Straight to the chart: QTest's keys to the window let the chart paint first.
        QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        // sendEvent delivers the key at once and to the chart alone, bypassing the window's key
        // preview.
        QApplication::sendEvent(w.chart, &ctrlC);
    }

    // The copy must match the chart's current size (the new one after a resize) at a device pixel
    // ratio of 1, and copying must have painted away any pending redraw.
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), w.chart->size());
    QCOMPARE(copied.devicePixelRatio(), 1.0);
    QVERIFY(!w.chart->RedrawPending());
    QCOMPARE(rgb(copied), rgb(w.chart->Picture()));
    if (state == "rubber band") {
        QVERIFY(rgb(copied) != rgb(w.chart->grab().toImage())); // the band is only on screen
        w.release(Qt::LeftButton, w.centre() + QPoint(80, 60));
        QVERIFY(!w.chart->RestoredAxisScales()); // the copy did not disturb the drag
    } else {
        // Without a band, the picture copied equals what the chart shows after a fresh repaint.
        w.chart->repaint();
        QCOMPARE(rgb(copied), rgb(w.chart->grab().toImage()));
    }
}

// width is set as the bottom axis's maximum before any step; the last row raises it to 3000 for
// its 2500 steps.
void TestChartMenu::copySamples_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("width"); // of the chart in samples
    QTest::newRow("after start-up") << 0 << false << 255;
    QTest::newRow("a sweep of SIN") << 200 << false << 255;
    QTest::newRow("cleared") << 20 << true << 255;
    QTest::newRow("thousands of points") << 2500 << false << 3000;
}

void TestChartMenu::copySamples() {
    QFETCH(int, steps);
    QFETCH(bool, clear);
    QFETCH(int, width);
    Window w;
    w.chart->BottomAxis().SetMaximum(width);
    w.steps(steps);
    if (clear)
        w->btnClearChartClick(w->btnClearChart);
    w.choose(QStringLiteral("Copy samples"));

    const QString text = clipboardText();
    // Lines end in LF only, and the last line ends in one too.
    QVERIFY(!text.contains(QLatin1Char('\r')));
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    // chopped(1) drops the final newline so that split yields no empty last item:
    // "X\tSample\n0\t128\n" becomes ["X\tSample", "0\t128"].
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("X\tSample"));
    const TChartSeries& trace = *w->Series1;
    // Exactly one line per point of the trace follows the header.
    QCOMPARE(lines.size() - 1, trace.Count());
    for (int i = 0; i < trace.Count(); ++i) {
        // The X and Y values are written as whole numbers, cut to qint64.
        const QString expected = QStringLiteral("%1\t%2")
                                     .arg(qint64(trace.XValues()[i]))
                                     .arg(qint64(trace.YValues()[i]));
        if (lines[i + 1] != expected)
            QFAIL(qPrintable(
                QStringLiteral("line %1 is %2, not %3").arg(i + 2).arg(lines[i + 1], expected)));
    }
}

// Registers the pointer type so that it can serve as a column of test data.
Q_DECLARE_METATYPE(const TWaveTable*)

void TestChartMenu::copyWaveTableCompiles_data() {
    QTest::addColumn<QString>("waveforms"); // the radio buttons clicked, in order
    QTest::addColumn<QString>("name");
    QTest::addColumn<const TWaveTable*>("table");
    // An empty string clicks nothing, so this row checks SIN, the waveform at start-up.
    QTest::newRow("SIN at start-up") << ""
                                     << "sin" << &SinTable;
    QTest::newRow("SAW") << "rbSaw"
                         << "saw" << &SawTable;
    QTest::newRow("RSAW") << "rbRSaw"
                          << "rsaw" << &RSawTable;
    QTest::newRow("TRI") << "rbTri"
                         << "tri" << &TriTable;
    QTest::newRow("SQR") << "rbSqr"
                         << "sqr" << &SqrTable;
    QTest::newRow("ECG") << "rbEcg"
                         << "ecg" << &EcgTable;
    // Picking ECG and then SIN checks that the table follows the latest choice.
    QTest::newRow("SIN again after ECG") << "rbEcg rbSin"
                                         << "sin" << &SinTable;
}

// The text as a C compiler reads it: compiled with a main that prints the 256 values.
void TestChartMenu::copyWaveTableCompiles() {
    QFETCH(QString, waveforms);
    QFETCH(QString, name);
    QFETCH(const TWaveTable*, table);
    // Looks for cc first and then gcc on the PATH, and skips the row when neither is found.
    QString compiler = QStandardPaths::findExecutable(QStringLiteral("cc"));
    if (compiler.isEmpty())
        compiler = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    if (compiler.isEmpty())
        QSKIP("no C compiler (cc or gcc) on the PATH; tools/install-deps installs gcc");

    Window w;
    // SkipEmptyParts lets an empty waveforms string click nothing.
    for (const QString& button : waveforms.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QTest::mouseClick(w->findChild<TRadioButton*>(button), Qt::LeftButton);
    w.choose(QStringLiteral("Copy wave table as C array"));
    const QString source = clipboardText();
    const QStringList lines = source.split(QLatin1Char('\n'));
    QVERIFY2(lines[0].startsWith(QLatin1String("/* ")) && lines[0].contains(name.toUpper()),
             qPrintable(lines[0]));
    const QString array = QStringLiteral("wave_table_") + name;
    QCOMPARE(lines[1], QStringLiteral("const unsigned char %1[256] = {").arg(array));

    // The temporary directory and its files are removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("table.c")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(source.toUtf8());
    // The main appended here prints each element with %d, one per line; each unsigned char is
    // promoted to int.
    file.write(QStringLiteral("\n#include <stdio.h>\n"
                              "int main(void) {\n"
                              "    int i;\n"
                              "    for (i = 0; i < 256; ++i)\n"
                              "        printf(\"%d\\n\", %1[i]);\n"
                              "    return 0;\n"
                              "}\n")
                   .arg(array)
                   .toUtf8());
    file.close();
    QProcess cc;
    cc.setProcessChannelMode(QProcess::MergedChannels);
    // C89 with pedantic errors, and every warning turned into an error, so the text must compile
    // without a single diagnostic.
    cc.start(compiler, {"-std=c89", "-pedantic-errors", "-Wall", "-Wextra", "-Werror", "-o",
                        dir.filePath(QStringLiteral("table")), file.fileName()});
    QVERIFY(cc.waitForFinished(60000));
    // Merged channels put the compiler's diagnostics into the failure message.
    QVERIFY2(cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0,
             cc.readAll().constData());
    QProcess program;
    program.start(dir.filePath(QStringLiteral("table")), {});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    const QStringList printed =
        QString::fromLatin1(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), 256);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(printed[i].toInt(), int((*table)[i]));
}

// The window previews the chart's keys as it does every key, before the chart acts on them; the
// space bar still toggles automatic stepping with the chart focused.
void TestChartMenu::keysStillGoThroughTheWindowFirst() {
    Window w;
    QList<int> previewed;
    // The form's own handler is saved and wrapped, so keys are recorded and then passed on and the
    // form behaves as before.
    const auto formKeyDown = w->OnKeyDown;
    w->OnKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        if (key != Qt::Key_Control && key != Qt::Key_Shift) // key-downs of their own, too
            previewed << key;
        formKeyDown(sender, key, shift);
    };
    w.chart->setFocus(Qt::MouseFocusReason);
    // Ctrl+C through the window copies the chart's picture, so the clipboard image has the chart's
    // size.
    w.key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), w.chart->size());
    w.key(Qt::Key_Menu);
    QVERIFY(w.menu->isVisible());
    w.key(Qt::Key_Escape); // the menu's own: the window's preview is for its own controls
    w.key(Qt::Key_F10, Qt::ShiftModifier);
    w.key(Qt::Key_Escape);
    // Neither Escape is recorded, because the open menu takes it; only C, Menu and F10 reach the
    // preview.
    QCOMPARE(previewed, (QList<int>{Qt::Key_C, Qt::Key_Menu, Qt::Key_F10}));
    // Space checks the Auto box while the focus stays on the chart.
    w.key(Qt::Key_Space);
    QVERIFY(w->cbAuto->Checked());
    QCOMPARE(w->focusWidget(), w.chart);
}

// The menu is a popup, which takes the mouse: a drag it interrupts ends at once.
void TestChartMenu::menuKeyMidDragEndsTheDrag() {
    Window w;
    // Forty steps and a repaint give a picture to compare the screen against once the menu has
    // closed.
    w.steps(40);
    w.chart->repaint();
    // a and b span a 120 by 90 rectangle around the plot's centre.
    const QPoint a = w.centre() - QPoint(80, 50);
    const QPoint b = a + QPoint(120, 90);
    w.press(Qt::LeftButton, a);
    w.move(b);
    // The Menu key in the middle of the drag opens the popup, and the zoom stops at once.
    w.key(Qt::Key_Menu);
    QVERIFY(w.menu->isVisible());
    QVERIFY(!w.chart->ZoomPan().Zooming());
    w.release(Qt::LeftButton, b); // to the menu, which ignores it
    QVERIFY(w.menu->isVisible());
    w.key(Qt::Key_Escape);
    // The axes are still restored, so the interrupted zoom was never applied.
    QVERIFY(w.chart->RestoredAxisScales());
    QCOMPARE(rgb(w.chart->grab().toImage()), rgb(w.chart->Picture())); // no band left behind
    // A fresh left drag after the menu has closed zooms as usual.
    w.drag(Qt::LeftButton, a, b);
    QVERIFY(!w.chart->RestoredAxisScales());
}

void TestChartMenu::entryAddedFromOutside() {
    Window w;
    int chosen = 0;
    // The lambda captures chosen by reference, so each time the entry is chosen the count here
    // goes up.
    w->ChartMenu().AddEntry(QStringLiteral("Signal lab…"), [&chosen] { ++chosen; });
    w->ChartMenu().AddEntry(QStringLiteral("Failing"),
                            [] { throw std::runtime_error("it went wrong"); });
    // After the three copies, a separator and the projector zoom's three entries.
    QCOMPARE(w.menu->actions().size(), 9);
    // Entries 0 to 6 are the three copies, the separator and the three zoom entries, so the first
    // added entry is at 7 and the second at 8, making 9 in all.
    QCOMPARE(w.menu->actions().at(7)->text(), QStringLiteral("Signal lab…"));
    w.choose(QStringLiteral("Signal lab…"));
    QCOMPARE(chosen, 1);
    // An error in an entry goes the way of every handler's: shown, and the program goes on.
    w.choose(QStringLiteral("Failing"));
    // The error is shown in a modal message box, which is the active modal widget once the entry
    // has been chosen.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("it went wrong"));
    // Closing the box leaves no modal dialog open when the test ends.
    box->close();
}

// QTEST_MAIN creates the QApplication and runs every private slot. The moc file is included here
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestChartMenu)
#include "tst_chartmenu.moc"
