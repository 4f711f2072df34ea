#include "../tables/TableDifference.h"
#include "export/DesignFile.h"
#include "lab/CustomTablePanel.h"
#include "lab/Designer.h"
#include "lab/HarmonicsEditor.h"
#include "lab/LabSource.h"
#include "lab/LabWindow.h"
#include "lab/TablePlot.h"
#include "tables/HarmonicTable.h"
#include "tables/Resample.h"
#include "tests/lab/FixedSource.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <cmath>
#include <numbers>

namespace {

// A 64-entry 8-bit table read by a 16-bit accumulator at 32 kHz: large enough on the plot that
// every entry is several pixels wide, short enough to check entry by entry.
TDesign StartDesign() {
    TDesignFields fields;
    fields.table = TTableShape::Sin;
    fields.tableLength = 64;
    fields.dacBits = 8;
    fields.accumulatorBits = 16;
    fields.tuningWord = 901;
    fields.clockHz = 32000;
    return TDesign(fields);
}

struct Lab {
    TFixedSource source;
    TLabWindow window{source};

    Lab() {
        window.resize(1600, 1000);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the lab did not show");
        window.Designer().SetDesign(StartDesign());
        window.AnalyseNow();
    }

    template <typename T> T* find(const char* name) const {
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        if (found == nullptr)
            qFatal("the lab has no %s", name);
        return found;
    }
    const TDesign& design() const { return window.Design(); }
    TCustomTablePanel& panel() { return window.CustomTable(); }
    QUndoStack& history() { return panel().History(); }
    TTablePlot* plot() const { return find<TTablePlot>("table"); }
    void click(const char* button) const { find<QPushButton>(button)->click(); }
    void startFrom(const char* shape) const {
        find<QComboBox>("Start from")->setCurrentText(QString::fromLatin1(shape));
        click("Start");
    }
    // Picks a combo box's item as the user does.
    void choose(const char* combo, const QString& text) const {
        auto* box = find<QComboBox>(combo);
        const int index = box->findText(text);
        if (index < 0)
            qFatal("%s has no %s", combo, qPrintable(text));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Where on the plot entry `entry` reads `code`: the middle of the entry's bar, at the code.
    QPoint at(double entry, double code) const {
        TTablePlot* p = plot();
        p->PlotRect();
        return {p->BottomAxis().ValueToPixel(entry + 0.5), p->LeftAxis().ValueToPixel(code)};
    }
    void press(QPoint where) const { QTest::mousePress(plot(), Qt::LeftButton, {}, where); }
    void move(QPoint where, Qt::KeyboardModifiers keys = {}, bool held = true) const {
        QMouseEvent event(QEvent::MouseMove, QPointF(where), plot()->mapToGlobal(QPointF(where)),
                          Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton, keys);
        QApplication::sendEvent(plot(), &event);
    }
    void release(QPoint where) const { QTest::mouseRelease(plot(), Qt::LeftButton, {}, where); }
    void drag(std::initializer_list<QPoint> points, Qt::KeyboardModifiers keys = {}) const {
        auto point = points.begin();
        press(*point);
        QPoint last = *point;
        while (++point != points.end())
            move(last = *point, keys);
        release(last);
    }

    // The design and the custom table agree: the design's table is Custom, with the model's
    // codes and DAC bits.
    QString disagreement() {
        if (design().Shape() != TTableShape::Custom)
            return QStringLiteral("the design's table is %1")
                .arg(QString::fromLatin1(ShapeName(design().Shape()).data()));
        if (design().DacBits() != panel().Model().DacBits())
            return QStringLiteral("the design has %1 DAC bits, the table %2")
                .arg(design().DacBits())
                .arg(panel().Model().DacBits());
        return TableDifference(design().Table(), panel().Model().Table());
    }

    // The level of table harmonic h in dBc as the lab's spectrum shows it, or the floor.
    double harmonicDb(std::uint64_t h) {
        window.AnalyseNow();
        for (const TSpectrumLine& line : window.Spectrum().lines)
            if (line.origin.harmonic == h && line.origin.IsTableHarmonic())
                return line.levelDb;
        return TExactSpectrum::FloorDb;
    }

    QMessageBox* box(const char* name) const {
        for (QMessageBox* shown : window.findChildren<QMessageBox*>(QString::fromUtf8(name)))
            if (shown->isVisible())
                return shown;
        return nullptr;
    }
};

#define AGREE(lab)                                                                                 \
    do {                                                                                           \
        const QString why_ = (lab).disagreement();                                                 \
        QVERIFY2(why_.isEmpty(), qPrintable(why_));                                                \
    } while (false)

// The line through two (entry, code) points at entry i, clipped to the DAC's codes.
double LineAt(double i, QPointF from, QPointF to, double full) {
    const double t = to.x() == from.x() ? 1 : (i - from.x()) / (to.x() - from.x());
    return std::clamp(from.y() + t * (to.y() - from.y()), 0.0, full);
}

} // namespace

// The custom table in the lab: drawing on the table plot, the harmonics, pasting, the undo
// history, and the design (the spectrum, the files) always agreeing with the table.
class TestCustomTable : public QObject {
    Q_OBJECT
private slots:
    void drawing_data();
    void drawing();
    void aDragIsOneStep();
    void anUndoEndsTheDragUnderWay();
    void drawsOnlyOnACustomTable();
    void startFromAndChoosingCustom();
    void harmonicSeries_data();
    void harmonicSeries();
    void aHeldSliderIsOneStep();
    void paste_data();
    void paste();
    void pasteKeepsTheOutputFrequency();
    void keys();
    void lengthAndDacBitsResizeTheTable_data();
    void lengthAndDacBitsResizeTheTable();
    void undoAndRedoKeepTheDesignInStep();
    void fileRoundTrip();
    void everyControlHasHelp();
};

void TestCustomTable::drawing_data() {
    QTest::addColumn<QList<QPointF>>("path"); // (entry, code) the pointer passes, press first
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QPointF>("lineFrom"); // the line the entries between end up on
    QTest::addColumn<QPointF>("lineTo");

    QTest::newRow("a slow drag sets each entry it passes")
        << QList<QPointF>{{10, 40}, {11, 60}, {12, 80}, {13, 100}} << false << QPointF(10, 40)
        << QPointF(13, 100);
    QTest::newRow("a fast drag leaves no gaps")
        << QList<QPointF>{{5, 20}, {50, 200}} << false << QPointF(5, 20) << QPointF(50, 200);
    QTest::newRow("a fast drag to the left")
        << QList<QPointF>{{60, 250}, {3, 10}} << false << QPointF(3, 10) << QPointF(60, 250);
    QTest::newRow("above the range gives the top code, below it 0")
        << QList<QPointF>{{20, 260}, {30, -40}} << false << QPointF(20, 260) << QPointF(30, -40);
    QTest::newRow("Shift: the straight line from the press, whatever the path")
        << QList<QPointF>{{8, 30}, {20, 250}, {40, 0}, {30, 90}} << true << QPointF(8, 30)
        << QPointF(30, 90);
}

// Every entry between the press and the last position lies on the line through them, to the
// pixel's share of a code; every other entry keeps its code.
void TestCustomTable::drawing() {
    QFETCH(QList<QPointF>, path);
    QFETCH(bool, shift);
    QFETCH(QPointF, lineFrom);
    QFETCH(QPointF, lineTo);
    Lab lab;
    lab.startFrom("SIN");
    const TCodeTable before = lab.design().Table();
    lab.press(lab.at(path[0].x(), path[0].y()));
    for (qsizetype i = 1; i < path.size(); ++i)
        lab.move(lab.at(path[i].x(), path[i].y()), shift ? Qt::ShiftModifier : Qt::NoModifier);
    lab.release(lab.at(path.back().x(), path.back().y()));

    AGREE(lab);
    const TCodeTable& table = lab.design().Table();
    // The press and the last position are whole pixels, each a share of a code off the line's
    // ends, and the codes are rounded: they lie within a pixel's codes and one more of the line.
    const double full = lab.design().FullScale();
    const double pixelCodes =
        std::abs(lab.plot()->LeftAxis().PixelToValue(0) - lab.plot()->LeftAxis().PixelToValue(1));
    const double tolerance = pixelCodes + 1;
    const double first = std::min(lineFrom.x(), lineTo.x());
    const double last = std::max(lineFrom.x(), lineTo.x());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const double entry = static_cast<double>(i);
        if (entry >= first && entry <= last) {
            const double expected = LineAt(entry, lineFrom, lineTo, full);
            QVERIFY2(std::abs(table[i] - expected) <= tolerance,
                     qPrintable(QStringLiteral("entry %1 is %2, the line %3")
                                    .arg(i)
                                    .arg(table[i])
                                    .arg(expected)));
        } else {
            QVERIFY2(table[i] == before[i], qPrintable(QStringLiteral("entry %1 changed").arg(i)));
        }
    }
}

// A drag of many moves is one step: Undo takes all of it back, Redo puts all of it again; the read-
// out shows the entry under the pointer and its code as drawn.
void TestCustomTable::aDragIsOneStep() {
    Lab lab;
    lab.startFrom("SQR");
    const TCodeTable before = lab.design().Table();
    const int steps = lab.history().count();
    lab.drag({lab.at(10, 50), lab.at(20, 90), lab.at(30, 10), lab.at(37, 201)});
    const TCodeTable drawn = lab.design().Table();
    QVERIFY(drawn != before);
    QCOMPARE(lab.history().count(), steps + 1);
    QCOMPARE(lab.history().undoText(), QStringLiteral("Draw"));
    const QString readout = lab.find<QLabel>("drawn")->text();
    QVERIFY2(readout.startsWith("entry 37: "), qPrintable(readout));
    QVERIFY(std::abs(readout.section(' ', 2).toInt() - 201) <= 2);
    QCOMPARE(readout.section(' ', 2).toInt(), int(drawn[37]));

    QVERIFY(lab.find<QPushButton>("Undo")->isEnabled());
    lab.click("Undo");
    AGREE(lab);
    COMPARE_TABLES(lab.design().Table(), before);
    QVERIFY(lab.find<QPushButton>("Redo")->isEnabled());
    lab.click("Redo");
    AGREE(lab);
    COMPARE_TABLES(lab.design().Table(), drawn);

    // Two drags, two steps.
    lab.drag({lab.at(40, 0), lab.at(45, 0)});
    lab.drag({lab.at(50, 255), lab.at(55, 255)});
    QCOMPARE(lab.history().count(), steps + 3);
}

// Ctrl+Z while the button is still down takes back the drag so far and ends it: the pointer's
// further moves draw nothing over the table Undo gave back.
void TestCustomTable::anUndoEndsTheDragUnderWay() {
    Lab lab;
    lab.startFrom("SQR");
    const TCodeTable before = lab.design().Table();
    lab.press(lab.at(10, 50));
    lab.move(lab.at(20, 90));
    QVERIFY(lab.design().Table() != before);
    lab.click("Undo");
    COMPARE_TABLES(lab.design().Table(), before);
    lab.move(lab.at(30, 10));
    lab.move(lab.at(40, 200));
    lab.release(lab.at(40, 200));
    AGREE(lab);
    COMPARE_TABLES(lab.design().Table(), before);
    QVERIFY(lab.find<QPushButton>("Redo")->isEnabled());
}

// On one of the six tables the plot only shows: no drawing, the ordinary pointer, no Undo; the
// read-out still names the entry under the pointer.
void TestCustomTable::drawsOnlyOnACustomTable() {
    Lab lab;
    QCOMPARE(lab.plot()->cursor().shape(), Qt::ArrowCursor);
    const TDesign before = lab.design();
    lab.drag({lab.at(10, 0), lab.at(30, 0)});
    QVERIFY(lab.design() == before);
    QCOMPARE(lab.history().count(), 0);
    lab.move(lab.at(12, 0), {}, false);
    QCOMPARE(lab.find<QLabel>("drawn")->text(),
             QStringLiteral("entry 12: %1").arg(before.Table()[12]));

    lab.startFrom("SIN");
    QCOMPARE(lab.plot()->cursor().shape(), Qt::CrossCursor);
    lab.drag({lab.at(10, 0), lab.at(30, 0)});
    QVERIFY(lab.find<QPushButton>("Undo")->isEnabled());
    lab.choose("Table", "SAW");
    QCOMPARE(lab.design().Shape(), TTableShape::Saw);
    QCOMPARE(lab.plot()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!lab.find<QPushButton>("Undo")->isEnabled());
    QVERIFY(!lab.find<QPushButton>("Redo")->isEnabled());
}

// "Start" copies a shape at the design's length and DAC bits; "Custom" chosen as the table starts
// from the table shown. Once something has been made, each is a step that Undo takes back to it.
void TestCustomTable::startFromAndChoosingCustom() {
    Lab lab;
    lab.find<QSpinBox>("DAC bits")->setValue(6);
    lab.choose("Table", "Custom");
    AGREE(lab);
    COMPARE_TABLES(lab.design().Table(), MakeTable(TTableShape::Sin, 6, 6));
    QCOMPARE(lab.find<QComboBox>("Table")->currentText(), QStringLiteral("Custom"));
    QCOMPARE(lab.history().count(), 0); // the same codes: nothing to take back

    lab.startFrom("ECG");
    AGREE(lab);
    COMPARE_TABLES(lab.design().Table(), MakeTable(TTableShape::Ecg, 6, 6));
    QCOMPARE(lab.history().undoText(), QStringLiteral("Start from ECG"));
    lab.drag({lab.at(0, 0), lab.at(63, 63)});
    const TCodeTable drawn = lab.design().Table();

    lab.choose("Table", "TRI");
    lab.choose("Table", "Custom");
    AGREE(lab);
    COMPARE_TABLES(lab.design().Table(), MakeTable(TTableShape::Tri, 6, 6));
    QCOMPARE(lab.history().undoText(), QStringLiteral("Start from TRI"));
    lab.click("Undo");
    AGREE(lab);
    COMPARE_TABLES(lab.design().Table(), drawn);
}

void TestCustomTable::harmonicSeries_data() {
    QTest::addColumn<QString>("series");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("present"); // harmonics above -40 dBc
    QTest::addColumn<QList<int>>("absent");  // harmonics below it

    QTest::newRow("square, 5 harmonics")
        << "Square" << 5 << QList<int>{1, 3, 5} << QList<int>{2, 4, 6, 7, 9};
    QTest::newRow("square, 16 harmonics")
        << "Square" << 16 << QList<int>{1, 3, 5, 7, 9, 11, 13, 15} << QList<int>{2, 8, 17, 19};
    QTest::newRow("triangle, 3 harmonics")
        << "Triangle" << 3 << QList<int>{1, 3} << QList<int>{2, 5, 7};
    QTest::newRow("sawtooth, 4 harmonics")
        << "Sawtooth" << 4 << QList<int>{1, 2, 3, 4} << QList<int>{5, 6, 8};
    QTest::newRow("one harmonic is a sine")
        << "Square" << 1 << QList<int>{1} << QList<int>{2, 3, 5};
}

// "Apply series" makes the table the series' sum at the design's length and DAC bits, in one step,
// and the spectrum at once has the series' harmonics and no others.
void TestCustomTable::harmonicSeries() {
    QFETCH(QString, series);
    QFETCH(int, count);
    QFETCH(QList<int>, present);
    QFETCH(QList<int>, absent);
    Lab lab;
    lab.choose("Table length", "256");
    lab.find<QSpinBox>("DAC bits")->setValue(12);
    lab.click("Harmonics");
    THarmonicsEditor& editor = lab.panel().Harmonics();
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.windowTitle(), QStringLiteral("Harmonics"));
    editor.findChild<QComboBox*>("Series")->setCurrentText(series);
    editor.findChild<QSpinBox*>("Harmonics")->setValue(count);
    editor.findChild<QPushButton*>("Apply series")->click();

    AGREE(lab);
    QCOMPARE(lab.history().count(), 1);
    const auto kind = series == "Square"     ? THarmonicSeries::Square
                      : series == "Triangle" ? THarmonicSeries::Triangle
                                             : THarmonicSeries::Sawtooth;
    COMPARE_TABLES(lab.design().Table(), HarmonicTable(SeriesHarmonics(kind, count), 8, 12));
    for (const int h : present)
        QVERIFY2(lab.harmonicDb(std::uint64_t(h)) > -40, qPrintable(QString::number(h)));
    for (const int h : absent)
        QVERIFY2(lab.harmonicDb(std::uint64_t(h)) < -40, qPrintable(QString::number(h)));
    // The controls show the series: harmonic 3's amplitude a third of the fundamental's (square
    // and sawtooth) or a ninth (triangle).
    if (count >= 3) {
        const double third =
            editor.findChild<QDoubleSpinBox*>("Harmonic 3 amplitude number")->value();
        QCOMPARE(third, series == "Triangle" ? 0.111 : 0.333);
    }
}

// A slider held down and moved is one step; each number typed is a step of its own; either
// changes the table at once.
void TestCustomTable::aHeldSliderIsOneStep() {
    Lab lab;
    lab.startFrom("SIN");
    const int steps = lab.history().count();
    THarmonicsEditor& editor = lab.panel().Harmonics();
    auto* slider = editor.findChild<QSlider*>("Harmonic 2 amplitude");
    QVERIFY(slider != nullptr);
    editor.findChild<QDoubleSpinBox*>("Harmonic 1 amplitude number")->setValue(1);
    QCOMPARE(lab.history().count(), steps + 1);
    const TCodeTable sine = lab.design().Table();
    slider->setSliderDown(true);
    for (int value = 100; value <= 500; value += 100) {
        slider->setValue(value);
        AGREE(lab);
    }
    slider->setSliderDown(false);
    QCOMPARE(lab.history().count(), steps + 2);
    QCOMPARE(lab.history().undoText(), QStringLiteral("Harmonic 2 amplitude"));
    THarmonicSet expected;
    expected.amplitude[0] = 1;
    expected.amplitude[1] = 0.5;
    COMPARE_TABLES(lab.design().Table(), HarmonicTable(expected, 6, 8));
    QVERIFY(lab.harmonicDb(2) > -7 && lab.harmonicDb(2) < -5);
    // Ctrl+Z and Ctrl+Shift+Z in the Harmonics window, where the slider was moved.
    editor.show();
    QApplication::setActiveWindow(&editor);
    QTRY_COMPARE(QApplication::activeWindow(), &editor);
    slider->setFocus();
    const TCodeTable withSecond = lab.design().Table();
    QTest::keyClick(slider, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_TABLES(lab.design().Table(), sine);
    // The window shows the harmonics of the step the history stands at.
    QCOMPARE(slider->value(), 0);
    QCOMPARE(editor.Harmonics().amplitude[1], 0.0);
    QTest::keyClick(slider, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    COMPARE_TABLES(lab.design().Table(), withSecond);
    QCOMPARE(slider->value(), 500);
    QCOMPARE(editor.Harmonics().amplitude[1], 0.5);
    lab.click("Undo");
    COMPARE_TABLES(lab.design().Table(), sine);
    AGREE(lab);
}

void TestCustomTable::paste_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box"); // "", "paste offer" or "paste refusal"
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("message");  // what the box says, in part
    QTest::addColumn<TCodeTable>("table"); // the design's table after; empty: unchanged

    TCodeTable ramp(16);
    QStringList column;
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = TDacCode(i * 17);
        column << QString::number(ramp[i]);
    }
    QTest::newRow("a spreadsheet column as it stands") << "Code\n" + column.join('\n') + "\n"
                                                       << "" << false << "" << ramp;
    QTest::newRow("a C array as it stands")
        << "const unsigned char t[16] = {" + column.join(", ") + "};"
        << "" << false << "" << ramp;
    QStringList decimals;
    for (int i = 0; i < 32; ++i)
        decimals << QString::number(std::sin(2 * std::numbers::pi * i / 32), 'f', 4);
    TCodeTable scaled(32);
    {
        double low = 1, high = -1;
        for (const QString& d : decimals) {
            low = std::min(low, d.toDouble());
            high = std::max(high, d.toDouble());
        }
        for (int i = 0; i < 32; ++i)
            scaled[std::size_t(i)] =
                TDacCode(std::floor((decimals[i].toDouble() - low) / (high - low) * 255 + 0.5));
    }
    QTest::newRow("decimals offered scaled, accepted")
        << decimals.join(", ") << "paste offer" << true << "scale to 0..255" << scaled;
    QTest::newRow("decimals offered scaled, declined")
        << decimals.join(", ") << "paste offer" << false << "scale to 0..255" << TCodeTable{};
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QString::number(100);
    QTest::newRow("twenty values offered resampled to 16, accepted")
        << twenty.join(' ') << "paste offer" << true << "resample to 16 entries"
        << TCodeTable(16, 100);
    QTest::newRow("a word on line 3 is refused")
        << "1\n2\nabc\n4"
        << "paste refusal" << false << "Cannot paste a table: line 3: 'abc' is not a number"
        << TCodeTable{};
    QTest::newRow("nothing on the clipboard is refused")
        << ""
        << "paste refusal" << false << "Cannot paste a table: " << TCodeTable{};
}

// A table as it stands is taken at once, one step; an offer says what it would do and changes the
// table only when accepted; a refusal names the line and changes nothing.
void TestCustomTable::paste() {
    QFETCH(QString, text);
    QFETCH(QString, box);
    QFETCH(bool, accept);
    QFETCH(QString, message);
    QFETCH(TCodeTable, table);
    Lab lab;
    const TDesign before = lab.design();
    QApplication::clipboard()->setText(text);
    lab.click("Paste table");
    if (!box.isEmpty()) {
        QMessageBox* shown = lab.box(qPrintable(box));
        QVERIFY(shown != nullptr);
        QVERIFY2(shown->text().contains(message), qPrintable(shown->text()));
        QVERIFY(lab.design() == before); // nothing changes while the box asks
        if (box == "paste offer")
            shown->button(accept ? QMessageBox::Apply : QMessageBox::Cancel)->click();
        else
            shown->button(QMessageBox::Ok)->click();
    }
    if (table.empty()) {
        QVERIFY(lab.design() == before);
        QCOMPARE(lab.history().count(), 0);
        return;
    }
    AGREE(lab);
    COMPARE_TABLES(lab.design().Table(), table);
    QCOMPARE(lab.find<QComboBox>("Table length")->currentText(), QString::number(table.size()));
    QCOMPARE(lab.history().count(), 1);
    QCOMPARE(lab.history().undoText(), QStringLiteral("Paste"));
}

// A table longer than the accumulator can address widens the accumulator, keeping the output
// frequency as near as it can; Undo gives the table back and leaves the design whole.
void TestCustomTable::pasteKeepsTheOutputFrequency() {
    Lab lab;
    TDesignFields narrow = StartDesign().Fields();
    narrow.accumulatorBits = 8;
    narrow.tuningWord = 3;
    lab.window.Designer().SetDesign(TDesign(narrow));
    const double hz = lab.design().OutputFrequencyHz();
    QStringList codes;
    for (int i = 0; i < 1024; ++i)
        codes << QString::number(i % 256);
    lab.panel().Paste(codes.join('\n'));
    AGREE(lab);
    QCOMPARE(lab.design().TableLength(), std::uint64_t(1024));
    QCOMPARE(lab.design().AccumulatorBits(), 10);
    QCOMPARE(lab.design().OutputFrequencyHz(), hz);
    lab.click("Undo");
    AGREE(lab);
    QCOMPARE(lab.design().TableLength(), std::uint64_t(64));
}

// Ctrl+V pastes, Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo while the lab is active; in a text
// field they are the field's own.
void TestCustomTable::keys() {
    Lab lab;
    lab.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&lab.window));
    lab.find<QPushButton>("Paste table")->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"));
    QTest::keyClick(&lab.window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(lab.design().TableLength(), std::uint64_t(16));
    const TCodeTable pasted = lab.design().Table();
    lab.startFrom("SQR");
    QTest::keyClick(&lab.window, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_TABLES(lab.design().Table(), pasted);
    QTest::keyClick(&lab.window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    COMPARE_TABLES(lab.design().Table(), MakeTable(TTableShape::Sqr, 4, 8));
    QTest::keyClick(&lab.window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&lab.window, Qt::Key_Y, Qt::ControlModifier);
    COMPARE_TABLES(lab.design().Table(), MakeTable(TTableShape::Sqr, 4, 8));

    auto* clock = lab.find<QLineEdit>("Clock");
    clock->setFocus();
    clock->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("1 2 3"));
    QTest::keyClick(clock, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(clock->text(), QStringLiteral("1 2 3"));
    QVERIFY(lab.box("paste refusal") == nullptr);
    QTest::keyClick(clock, Qt::Key_Z, Qt::ControlModifier);
    COMPARE_TABLES(lab.design().Table(), MakeTable(TTableShape::Sqr, 4, 8));
}

void TestCustomTable::lengthAndDacBitsResizeTheTable_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("step");

    QTest::newRow("shorter") << "Table length" << 16 << "Table length 16";
    QTest::newRow("longer") << "Table length" << 1024 << "Table length 1024";
    QTest::newRow("fewer DAC bits") << "DAC bits" << 3 << "DAC bits 3";
    QTest::newRow("more DAC bits") << "DAC bits" << 14 << "DAC bits 14";
}

// Under a custom table the generator's length and DAC bits resample or rescale the table as one
// step, which Undo takes back with the length or the bits.
void TestCustomTable::lengthAndDacBitsResizeTheTable() {
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(QString, step);
    Lab lab;
    lab.startFrom("TRI");
    lab.drag({lab.at(0, 255), lab.at(10, 255)});
    const TDesign before = lab.design();
    const int steps = lab.history().count();
    if (field == "DAC bits")
        lab.find<QSpinBox>("DAC bits")->setValue(value);
    else
        lab.choose("Table length", QString::number(value));
    AGREE(lab);
    const std::size_t length = field == "DAC bits" ? 64 : std::size_t(value);
    const int bits = field == "DAC bits" ? value : 8;
    COMPARE_TABLES(lab.design().Table(), ResizedTable(before.Table(), 8, length, bits));
    QCOMPARE(lab.history().count(), steps + 1);
    QCOMPARE(lab.history().undoText(), step);
    QCOMPARE(lab.design().DacBits(), bits);

    lab.click("Undo");
    AGREE(lab);
    QVERIFY(lab.design() == before);
    QCOMPARE(lab.find<QSpinBox>("DAC bits")->value(), 8);
    QCOMPARE(lab.find<QComboBox>("Table length")->currentText(), QStringLiteral("64"));
}

// Through a run of every kind of step, and back and forth through the history, the design's table
// is the custom table's at every point, and each point is what it was.
void TestCustomTable::undoAndRedoKeepTheDesignInStep() {
    Lab lab;
    std::vector<TDesign> states;
    const auto record = [&] {
        states.push_back(lab.design());
        return lab.disagreement();
    };
    const auto check = [&](std::size_t index) {
        AGREE(lab);
        const TDesignFields got = lab.design().Fields(), expected = states[index].Fields();
        COMPARE_TABLES(got.customTable, expected.customTable);
        QCOMPARE(got.dacBits, expected.dacBits);
        QCOMPARE(lab.history().index(), int(index));
    };
    lab.startFrom("SAW");
    lab.history().clear(); // the history from here on: states[i] is the design at index i
    QVERIFY(record().isEmpty());
    lab.drag({lab.at(3, 0), lab.at(40, 200)});
    QVERIFY(record().isEmpty());
    lab.find<QSpinBox>("DAC bits")->setValue(10);
    QVERIFY(record().isEmpty());
    lab.choose("Table length", "128");
    QVERIFY(record().isEmpty());
    lab.panel().Harmonics().findChild<QDoubleSpinBox*>("Harmonic 4 amplitude number")->setValue(1);
    QVERIFY(record().isEmpty());
    lab.panel().Paste(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"));
    QVERIFY(record().isEmpty());
    lab.drag({lab.at(2, 1000), lab.at(9, 0)}, Qt::ShiftModifier);
    QVERIFY(record().isEmpty());
    QCOMPARE(lab.history().count(), int(states.size()) - 1);

    for (std::size_t i = states.size() - 1; i-- > 0;) {
        lab.click("Undo");
        check(i);
    }
    QVERIFY(!lab.find<QPushButton>("Undo")->isEnabled());
    for (std::size_t i = 1; i < states.size(); ++i) {
        lab.click("Redo");
        check(i);
    }
    QVERIFY(!lab.find<QPushButton>("Redo")->isEnabled());
}

// A drawn table is saved as its array and opened again exactly; opening is a step, so that the
// table it replaced is one Undo away.
void TestCustomTable::fileRoundTrip() {
    Lab lab;
    QTemporaryDir dir;
    lab.startFrom("RSAW");
    lab.drag({lab.at(5, 0), lab.at(25, 250), lab.at(45, 3)});
    const TDesign drawn = lab.design();
    const QString path = dir.filePath("drawn.wawe");
    QCOMPARE(lab.window.SaveDesign(path), std::nullopt);
    QVERIFY(DesignFromJson(DesignToJson(drawn)) == drawn);

    lab.startFrom("ECG");
    lab.find<QSpinBox>("DAC bits")->setValue(12);
    const TCodeTable before = lab.design().Table();
    QCOMPARE(lab.window.OpenDesign(path), std::nullopt);
    QVERIFY(lab.design() == drawn);
    AGREE(lab);
    QCOMPARE(lab.history().undoText(), QStringLiteral("Open drawn.wawe"));
    lab.click("Undo");
    AGREE(lab);
    COMPARE_TABLES(lab.design().Table(), before);
    QCOMPARE(lab.design().DacBits(), 12);
}

// Every control of the section and of the harmonics window says what it does, the same text as
// tooltip, "What's This?" and for a screen reader, and has a name.
void TestCustomTable::everyControlHasHelp() {
    Lab lab;
    QList<QWidget*> controls = lab.panel().findChildren<QWidget*>();
    controls += lab.panel().Harmonics().findChildren<QWidget*>();
    int checked = 0;
    for (QWidget* widget : controls) {
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QComboBox*>(widget) &&
            !qobject_cast<QAbstractSpinBox*>(widget) && !qobject_cast<QSlider*>(widget))
            continue;
        if (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
            continue;
        ++checked;
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        QVERIFY2(!widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
        QCOMPARE(widget->whatsThis(), widget->toolTip());
        QCOMPARE(widget->accessibleDescription(), widget->toolTip());
    }
    // Start from, Start, Harmonics, Paste table, Undo, Redo; 16 x 4 and 2 for the DC offset;
    // Series, Harmonics, Apply series.
    QCOMPARE(checked, 6 + 66 + 3);
}

QTEST_MAIN(TestCustomTable)
#include "tst_customtable.moc"
