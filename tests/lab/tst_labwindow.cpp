#include "export/DesignFile.h"
#include "export/GeneratorSource.h"
#include "export/SpectrumText.h"
#include "lab/Designer.h"
#include "lab/GeneratorPanel.h"
#include "lab/LabSource.h"
#include "lab/LabText.h"
#include "lab/LabWindow.h"
#include "lab/OutputPlot.h"
#include "lab/SoundOutput.h"
#include "lab/SpectrumPlot.h"
#include "lab/TablePlot.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(const TWaveTable*)

namespace {

// The generator's state as a test sets it, in place of a main window.
class TFakeSource : public TLabSource {
public:
    TWaveTable table = SinTable;
    int intervalMs = 1;
    bool stepping = false;

    TWaveTable Table() const override { return table; }
    int StepIntervalMs() const override { return intervalMs; }
    bool Stepping() const override { return stepping; }

    void Set(const TWaveTable& newTable, int newInterval, bool newStepping) {
        table = newTable;
        intervalMs = newInterval;
        stepping = newStepping;
        emit Changed();
    }
};

struct Lab {
    TFakeSource source;
    TLabWindow window{source};

    template <typename T> T* find(const char* name) const {
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        if (found == nullptr)
            qFatal("the lab has no %s", name);
        return found;
    }
    QString text(const char* label) const { return find<QLabel>(label)->text(); }
    const TDesign& design() const { return window.Design(); }
    // Types into a field and leaves it, as Tab would.
    void type(const char* field, const QString& text) const {
        auto* edit = find<QLineEdit>(field);
        edit->setText(text);
        emit edit->editingFinished();
    }
    QString refusal(const char* field) const {
        return find<TGeneratorPanel>("generator")->Refusal(QString::fromLatin1(field));
    }
    QString spectrum() const {
        return QAccessible::queryAccessibleInterface(find<TSpectrumPlot>("spectrum"))
            ->text(QAccessible::Description);
    }
    // The THD after the filter as shown, in percent.
    double filteredThd() const {
        const QString shown = text("thd");
        return shown.section(QStringLiteral("after the filter "), 1).section(' ', 0, 0).toDouble();
    }
};

} // namespace

Q_DECLARE_METATYPE(TDesignFields)

// The window on its own, driven by a fake source: what it shows for a table, a speed and a run
// state, what the cutoff does, the generator's fields and what they refuse, the output and table
// plots, design files and the C copy, and what it says without a sound output.
class TestLabWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void showsTheTable_data();
    void showsTheTable();
    void frequencyFollowsSpeedAndRunState_data();
    void frequencyFollowsSpeedAndRunState();
    void cutoffMovesTheFilteredThd();
    void curveFitsThePlot_data();
    void curveFitsThePlot();
    void fieldsChangeTheDesign_data();
    void fieldsChangeTheDesign();
    void outputFrequencyPicksTheNearestTuningWord();
    void followingAndLeaving();
    void everyPresetIsADesign();
    void analysesCoalesce();
    void outputWindowZoomsAndPans_data();
    void outputWindowZoomsAndPans();
    void tableMarksTheVisitedEntries();
    void designFiles();
    void copiesTheGeneratorAsC();
    void spectrumReadsTheAnalysis();
    void pointingAtALineSaysWhatItIs();
    void copiesTheSpectrum();
    void listenPlaysTheDesignOrThePitch();
    void fontFollowsTheDensity();
    void listenSaysWhyThereIsNoSound();
    void everyControlIsNamed();
    void everyControlSaysWhatItDoes();
    void keysOpenAndSaveWhileTheLabIsActive();
};

void TestLabWindow::initTestCase() {
    QAccessible::setActive(true);
}

void TestLabWindow::showsTheTable_data() {
    QTest::addColumn<const TWaveTable*>("table");
    QTest::addColumn<QString>("dc");
    QTest::addColumn<QStringList>("lines");   // among the strongest, as the plot describes them
    QTest::addColumn<QStringList>("missing"); // not among them
    // The codes' spectrum: SQR's odd harmonics at 1/m, no even ones; SAW's every harmonic at 1/m
    // (nearly: the table's steps); TRI's odd ones at 1/m^2.
    QTest::newRow("SQR") << &SqrTable << "DC: 127.5 of 0 .. 255"
                         << QStringList{"0.39 Hz fundamental 0.0 dBc",
                                        "1.17 Hz table harmonic 3 -9.5 dBc",
                                        "1.95 Hz table harmonic 5 -14.0 dBc"}
                         << QStringList{"table harmonic 2 ", "table harmonic 4 "};
    QTest::newRow("SAW") << &SawTable << "DC: 127.5 of 0 .. 255"
                         << QStringList{"0.78 Hz table harmonic 2 -6.0 dBc",
                                        "1.17 Hz table harmonic 3 -9.5 dBc"}
                         << QStringList{};
    QTest::newRow("TRI") << &TriTable << "DC: 127.5 of 0 .. 255"
                         << QStringList{"1.17 Hz table harmonic 3 -19.1 dBc"}
                         << QStringList{"table harmonic 2 "};
}

// The spectrum, as the plot's description reads it, and the DC level follow the source's table.
void TestLabWindow::showsTheTable() {
    QFETCH(const TWaveTable*, table);
    QFETCH(QString, dc);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, missing);
    Lab lab;
    QVERIFY(!lab.spectrum().contains(lines.back()));
    lab.source.Set(*table, 1, false);
    QTRY_VERIFY2(lab.spectrum().contains(lines.back()), qPrintable(lab.spectrum()));
    for (const QString& line : lines)
        QVERIFY2(lab.spectrum().contains(line), qPrintable(lab.spectrum()));
    for (const QString& line : missing)
        QVERIFY2(!lab.spectrum().contains(line), qPrintable(lab.spectrum()));
    QCOMPARE(lab.text("dc"), dc);
    QVERIFY(lab.text("thd").startsWith("THD: codes "));
}

void TestLabWindow::frequencyFollowsSpeedAndRunState_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("stepping");
    QTest::addColumn<QString>("shown");
    // The speed slider's right end asks for 1 ms; the clock runs at 10 ms, 100 steps a second.
    QTest::newRow("fastest, running") << 1 << true << "0.39 Hz at 100 steps a second";
    QTest::newRow("fastest, stopped")
        << 1 << false << "stopped (0.39 Hz at 100 steps a second once started)";
    QTest::newRow("10 ms") << 10 << true << "0.39 Hz at 100 steps a second";
    QTest::newRow("400 ms") << 400 << true << "0.0098 Hz at 2.5 steps a second";
    QTest::newRow("slowest") << 500 << true << "0.0078 Hz at 2 steps a second";
    // A clock that never ticks has no rate: the design keeps the last one.
    QTest::newRow("no ticks") << 0 << true << "0.39 Hz at 100 steps a second";
}

void TestLabWindow::frequencyFollowsSpeedAndRunState() {
    QFETCH(int, interval);
    QFETCH(bool, stepping);
    QFETCH(QString, shown);
    Lab lab;
    lab.source.Set(SinTable, interval, stepping);
    QCOMPARE(lab.text("frequency"), "Output frequency: " + shown);
    QCOMPARE(lab.text("step rate"), "Step rate for the pitch: 56,320 steps a second for 220 Hz");
    lab.find<QSlider>("Pitch")->setValue(1000);
    QCOMPARE(lab.text("step rate"), "Step rate for the pitch: 256,000 steps a second for 1000 Hz");
    QCOMPARE(lab.text("pitch"), "1000 Hz");
}

// A lower cutoff leaves less of the stairs' images, which are most of SIN's distortion: the
// filtered THD falls, the stairs' stays.
void TestLabWindow::cutoffMovesTheFilteredThd() {
    Lab lab;
    auto* cutoff = lab.find<QSlider>("Filter cutoff");
    QCOMPARE(cutoff->minimum(), 5);
    QCOMPARE(cutoff->maximum(), 50);
    const QString stairs = lab.text("thd");
    cutoff->setValue(50);
    lab.window.AnalyseNow();
    const double wide = lab.filteredThd();
    const std::vector<double> wideCurve = lab.find<TOutputPlot>("output")->Window().curve;
    cutoff->setValue(5);
    lab.window.AnalyseNow();
    QCOMPARE(lab.text("cutoff"), "0.05 of the clock, 5 Hz");
    QCOMPARE(*lab.design().FilterCutoffHz(), 5.0);
    QVERIFY2(lab.filteredThd() < wide / 2, qPrintable(lab.text("thd")));
    QCOMPARE(lab.text("thd").section(", after", 0, 0), stairs.section(", after", 0, 0));
    QVERIFY(lab.find<TOutputPlot>("output")->Window().curve != wideCurve);

    // Without the filter there is no curve, and nothing to listen through.
    lab.find<QCheckBox>("Reconstruction filter")->setChecked(false);
    lab.window.AnalyseNow();
    QVERIFY(!lab.design().FilterCutoffHz());
    QVERIFY(lab.find<TOutputPlot>("output")->Window().curve.empty());
    QVERIFY(!lab.find<QCheckBox>("Through the filter")->isEnabled());
    QVERIFY(!cutoff->isEnabled());
    lab.find<QCheckBox>("Reconstruction filter")->setChecked(true);
    QCOMPARE(*lab.design().FilterCutoffHz(), 5.0);
}

void TestLabWindow::curveFitsThePlot_data() {
    QTest::addColumn<const TWaveTable*>("table");
    QTest::addColumn<double>("cutoff");
    const std::pair<const char*, const TWaveTable*> tables[] = {
        {"SIN", &SinTable}, {"SAW", &SawTable}, {"RSAW", &RSawTable},
        {"TRI", &TriTable}, {"SQR", &SqrTable}, {"ECG", &EcgTable}};
    for (const auto& [name, table] : tables)
        for (double cutoff : {0.05, 0.2, 0.5})
            QTest::addRow("%s at %g", name, cutoff) << table << cutoff;
}

// The filter overshoots the codes' range; the plot's range holds the whole curve.
void TestLabWindow::curveFitsThePlot() {
    QFETCH(const TWaveTable*, table);
    QFETCH(double, cutoff);
    TDesignFields fields = TDesign::MainWindow(*table, 100).Fields();
    fields.filterCutoffHz = cutoff * 100;
    TOutputPlot plot;
    plot.SetDesign(TDesign(fields));
    const std::vector<double>& curve = plot.Window().curve;
    QCOMPARE(curve.size(), std::size_t(256 * TOutputPlot::PointsPerClock));
    const auto [low, high] = std::minmax_element(curve.begin(), curve.end());
    QVERIFY2(*low > plot.LeftAxis().Minimum(), qPrintable(QString::number(*low)));
    QVERIFY2(*high < plot.LeftAxis().Maximum(), qPrintable(QString::number(*high)));
}

void TestLabWindow::fieldsChangeTheDesign_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // typed, or the combo box's text, or the spin box's value
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<TDesignFields>("fields"); // the design after it, from the main window's SIN

    TDesignFields main = TDesign::MainWindow(SinTable, 100).Fields();
    main.filterCutoffHz = 10;
    const auto with = [&](auto change) {
        TDesignFields fields = main;
        change(fields);
        return fields;
    };
    QTest::newRow("Table SQR") << "Table"
                               << "SQR"
                               << "" << with([](TDesignFields& f) { f.table = TTableShape::Sqr; });
    QTest::newRow("a table of 4096 entries needs 12 accumulator bits")
        << "Table length"
        << "4096"
        << "Accumulator bits must be from 12 (the table's 4096 entries need 12) to 48; 8 is not."
        << main;
    QTest::newRow("Table length 16") << "Table length"
                                     << "16"
                                     << "" << with([](TDesignFields& f) { f.tableLength = 16; });
    QTest::newRow("DAC bits 12") << "DAC bits"
                                 << "12"
                                 << "" << with([](TDesignFields& f) { f.dacBits = 12; });
    QTest::newRow("an accumulator narrower than the table")
        << "Accumulator bits"
        << "7"
        << "Accumulator bits must be from 8 (the table's 256 entries need 8) to 48; 7 is not."
        << main;
    QTest::newRow("a wider accumulator keeps the output frequency")
        << "Accumulator bits"
        << "24"
        << "" << with([](TDesignFields& f) {
               f.accumulatorBits = 24;
               f.tuningWord = 1 << 16;
           });
    QTest::newRow("tuning word 255") << "Tuning word"
                                     << "255"
                                     << "" << with([](TDesignFields& f) { f.tuningWord = 255; });
    QTest::newRow("tuning word in hexadecimal")
        << "Tuning word"
        << "0x1F"
        << "" << with([](TDesignFields& f) { f.tuningWord = 31; });
    QTest::newRow("tuning word 2^N") << "Tuning word"
                                     << "256"
                                     << "Tuning word must be from 1 to 255; 256 is not." << main;
    QTest::newRow("tuning word beyond 64 bits")
        << "Tuning word"
        << "99999999999999999999999"
        << "Tuning word must be from 1 to 255; 99999999999999999999999 is not." << main;
    QTest::newRow("tuning word as a word")
        << "Tuning word"
        << "many"
        << "Tuning word must be a whole number from 1 to 255; \"many\" is not." << main;
    QTest::newRow("tuning word 0") << "Tuning word"
                                   << "0"
                                   << "Tuning word must be from 1 to 255; 0 is not." << main;
    QTest::newRow("clock 32 kHz: the filter keeps its fraction of it")
        << "Clock"
        << "32 kHz"
        << "" << with([](TDesignFields& f) {
               f.clockHz = 32000;
               f.filterCutoffHz = 3200;
           });
    QTest::newRow("clock with digit groups") << "Clock"
                                             << "1,000,000"
                                             << "" << with([](TDesignFields& f) {
                                                    f.clockHz = 1e6;
                                                    f.filterCutoffHz = 1e5;
                                                });
    QTest::newRow("a clock above 10 GHz")
        << "Clock"
        << "20 GHz"
        << "Clock must be from 0.001 Hz to 10 GHz; 20000000000 Hz is not." << main;
    QTest::newRow("a clock that is no frequency")
        << "Clock"
        << "fast"
        << "Clock: \"fast\" is not a frequency; write a number of hertz, such as 32000 or 32 kHz."
        << main;
    QTest::newRow("an output frequency of nothing")
        << "Output frequency"
        << "-3 Hz"
        << "Output frequency: \"-3 Hz\" is not a frequency above 0 Hz; write a number of hertz, "
           "such as 440 or 1.5 kHz."
        << main;
}

// Each field changes the design and makes it the lab's own, or refuses beside itself, leaving the
// design and the following as they were.
void TestLabWindow::fieldsChangeTheDesign() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    QFETCH(TDesignFields, fields);
    Lab lab;
    const QByteArray name = field.toLatin1();
    QWidget* control = lab.find<QWidget>(name.constData());
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        const int index = combo->findText(value);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        spin->setValue(value.toInt());
    } else {
        lab.type(name.constData(), value);
    }
    QCOMPARE(lab.refusal(name.constData()), refusal);
    QVERIFY(lab.find<QLabel>(qPrintable(field + " refusal"))->isVisibleTo(&lab.window) ==
            !refusal.isEmpty());
    QVERIFY(lab.design().Fields() == fields);
    QCOMPARE(lab.window.Designer().Following(), !refusal.isEmpty());
    QCOMPARE(lab.find<QCheckBox>("Follow the main window")->isChecked(), !refusal.isEmpty());
    // The fields show the design as it is, not what was refused.
    QCOMPARE(lab.find<QLineEdit>("Tuning word")->text(), LabText::Grouped(fields.tuningWord));
    QCOMPARE(lab.find<QSpinBox>("Accumulator bits")->value(), fields.accumulatorBits);
    QCOMPARE(lab.find<QComboBox>("Table length")->currentText(),
             QString::number(lab.design().TableLength()));
}

// Typing a frequency picks the nearest tuning word and says how near it is.
void TestLabWindow::outputFrequencyPicksTheNearestTuningWord() {
    Lab lab;
    lab.type("Clock", "32000");
    auto* bits = lab.find<QSpinBox>("Accumulator bits");
    bits->setValue(16);
    lab.type("Output frequency", "440");
    QCOMPARE(lab.design().TuningWord(), std::uint64_t(901)); // 440 / 32000 * 2^16 = 901.12
    QCOMPARE(lab.find<QLineEdit>("Output frequency")->text(), "439.94 Hz");
    QCOMPARE(lab.text("requested frequency"),
             "Requested 440 Hz; tuning word 901 gives 439.94 Hz, 0.0586 Hz below (-0.013 %)");
    QCOMPARE(lab.text("frequency"), "Output frequency: 439.94 Hz at a clock of 32 kHz");
    QCOMPARE(lab.text("resolution"), "Resolution: 0.488281 Hz (the clock / 2^16)");
    QCOMPARE(lab.text("period"), "Period: 65,536 clocks, 2.048 s");
    // Another change of the tuning word ends the request.
    lab.type("Tuning word", "902");
    QVERIFY(!lab.find<QLabel>("requested frequency")->isVisibleTo(&lab.window));

    // 48 bits: a tuning word beyond 32 bits, exactly.
    bits->setValue(48);
    lab.type("Clock", "100 MHz");
    lab.type("Output frequency", "12.345678 MHz");
    QCOMPARE(lab.design().TuningWord(), std::uint64_t(34'749'994'275'273));
    QCOMPARE(lab.find<QLineEdit>("Tuning word")->text(), "34,749,994,275,273");
    QCOMPARE(lab.text("period"), "Period: 281,474,976,710,656 clocks, 32.58 days");
}

// Unchecked, the design stays as it was and no longer follows; checked again, it is the main
// window's generator once more, as it is now.
void TestLabWindow::followingAndLeaving() {
    Lab lab;
    auto* follow = lab.find<QCheckBox>("Follow the main window");
    QVERIFY(follow->isChecked());
    follow->setChecked(false);
    const TDesign own = lab.design();
    lab.source.Set(SqrTable, 500, true);
    QVERIFY(lab.design() == own);
    QCOMPARE(lab.text("frequency"), "Output frequency: 0.39 Hz at a clock of 100 Hz");
    follow->setChecked(true);
    QCOMPARE(lab.design().Shape(), TTableShape::Sqr);
    QCOMPARE(lab.design().ClockHz(), 2.0);
    QCOMPARE(*lab.design().FilterCutoffHz(), 0.2); // still a tenth of the clock
    QCOMPARE(lab.text("frequency"), "Output frequency: 0.0078 Hz at 2 steps a second");
}

void TestLabWindow::everyPresetIsADesign() {
    Lab lab;
    auto* presets = lab.find<QComboBox>("Presets");
    const QStringList names = TGeneratorPanel::PresetNames();
    QCOMPARE(presets->count(), names.size() + 1);
    for (int i = 1; i < presets->count(); ++i) {
        emit presets->activated(i);
        QVERIFY2(!lab.window.Designer().Following(), qPrintable(names[i - 1]));
        QCOMPARE(presets->currentIndex(), 0); // the list is a menu, not a state
        QCOMPARE(lab.refusal("Table"), QString());
    }
    emit presets->activated(2);
    QCOMPARE(lab.design().AccumulatorBits(), 16);
    QCOMPARE(lab.design().TableLength(), std::uint64_t(256));
    QCOMPARE(lab.design().DacBits(), 8);
    // The main window's generator, as the lab's own.
    lab.source.Set(EcgTable, 10, false);
    emit presets->activated(1);
    QVERIFY(!lab.window.Designer().Following());
    QCOMPARE(lab.design().Table(), TDesign::MainWindow(EcgTable, 100).Table());
}

// Twenty steps of a slider before the events are processed make one analysis.
void TestLabWindow::analysesCoalesce() {
    Lab lab;
    const int before = lab.window.AnalysisCount();
    auto* cutoff = lab.find<QSlider>("Filter cutoff");
    for (int value = 30; value < 50; ++value)
        cutoff->setValue(value);
    QCOMPARE(lab.window.AnalysisCount(), before);
    QTRY_COMPARE(lab.window.AnalysisCount(), before + 1);
    lab.window.AnalyseNow(); // makes a second analysis if one were still due
    QCOMPARE(lab.window.AnalysisCount(), before + 1);
    QCOMPARE(lab.find<TOutputPlot>("output")->Window().curve,
             MakeClockWindow(lab.design(), 0, 256, TOutputPlot::PointsPerClock).curve);
}

void TestLabWindow::outputWindowZoomsAndPans_data() {
    QTest::addColumn<TDesignFields>("fields");
    QTest::addColumn<quint64>("clocks"); // shown at first
    TDesignFields fields;
    fields.filterCutoffHz = 10;
    QTest::newRow("the main window's period, whole") << fields << quint64(256);
    fields.accumulatorBits = 20;
    fields.tuningWord = 1 << 8;
    QTest::newRow("a period of 4096 clocks, whole") << fields << quint64(4096);
    fields.tuningWord = 1 << 7;
    QTest::newRow("8192 clocks: a window") << fields << quint64(4096);
    fields.accumulatorBits = 16;
    fields.tableLength = 32;
    fields.tuningWord = 2080; // 2048 clocks, 65 of the output's periods: three of them shown
    QTest::newRow("a period of many output periods: three of them") << fields << quint64(95);
    fields.tableLength = 256;
    fields.clockHz = 1e6;
    fields.accumulatorBits = 32;
    fields.tuningWord = TDesign::NearestTuningWord(1000, 1e6, 32);
    QTest::newRow("three periods of 1 kHz at 1 MHz") << fields << quint64(3000);
    fields.tuningWord = TDesign::NearestTuningWord(400e3, 1e6, 32);
    QTest::newRow("at least 64 clocks") << fields << quint64(64);
}

// A long period is seen through a window; a left drag to the right zooms into it and one to the
// left undoes the zoom, a right drag pans along the clocks.
void TestLabWindow::outputWindowZoomsAndPans() {
    QFETCH(TDesignFields, fields);
    QFETCH(quint64, clocks);
    TOutputPlot plot;
    plot.resize(600, 300);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.SetDesign(TDesign(fields));
    QCOMPARE(TOutputPlot::DefaultClocks(TDesign(fields)), clocks);
    QCOMPARE(plot.Window().codes.size(), std::size_t(clocks));
    const QRect area = plot.PlotRect();

    QTest::mousePress(&plot, Qt::LeftButton, {}, area.topLeft() + QPoint(area.width() / 4, 5));
    QTest::mouseMove(&plot, area.topLeft() + QPoint(area.width() / 2, area.height() - 5));
    QTest::mouseRelease(&plot, Qt::LeftButton, {},
                        area.topLeft() + QPoint(area.width() / 2, area.height() - 5));
    QVERIFY(plot.Zoomed());
    const std::size_t zoomed = plot.Window().codes.size();
    QVERIFY2(zoomed < clocks / 3 + 3, qPrintable(QString::number(zoomed)));
    QCOMPARE(plot.Window().first, std::uint64_t(std::floor(plot.BottomAxis().Minimum())));

    // Panned to the right by half the width: the window moves on along the clocks.
    const std::uint64_t first = plot.Window().first;
    QTest::mousePress(&plot, Qt::RightButton, {}, area.center());
    QTest::mouseMove(&plot, area.center() - QPoint(area.width() / 2, 0));
    QTest::mouseRelease(&plot, Qt::RightButton, {}, area.center() - QPoint(area.width() / 2, 0));
    QVERIFY(plot.Window().first > first);
    for (std::size_t i = 0; i < plot.Window().codes.size(); ++i)
        QCOMPARE(plot.Window().codes[i], TDesign(fields).CodeAt(plot.Window().first + i));

    QTest::mousePress(&plot, Qt::LeftButton, {}, area.center());
    QTest::mouseMove(&plot, area.topLeft() + QPoint(2, 2));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, area.topLeft() + QPoint(2, 2));
    QVERIFY(!plot.Zoomed());
    QCOMPARE(plot.Window().codes.size(), std::size_t(clocks));
}

void TestLabWindow::tableMarksTheVisitedEntries() {
    Lab lab;
    auto* table = lab.find<TTablePlot>("table");
    QCOMPARE(table->Stride(), std::uint64_t(1));
    lab.type("Tuning word", "4");
    lab.window.AnalyseNow();
    QCOMPARE(table->Stride(), std::uint64_t(4));
    QCOMPARE(QAccessible::queryAccessibleInterface(table)->text(QAccessible::Description),
             "The table's 256 entries, of which every 4th is visited, 64 in all");
}

// Saved and opened again, the design is the same; a broken file is refused with one message
// box, and the design stays.
void TestLabWindow::designFiles() {
    Lab lab;
    QTemporaryDir dir;
    emit lab.find<QComboBox>("Presets")->activated(4);
    lab.type("Tuning word", "281474976710655"); // refused: the preset has 24 bits
    lab.find<QSpinBox>("Accumulator bits")->setValue(48);
    lab.type("Tuning word", "281,474,976,710,655");
    const TDesign saved = lab.design();
    QCOMPARE(saved.TuningWord(), (std::uint64_t{1} << 48) - 1);
    const QString path = dir.filePath("design.wawe");
    QCOMPARE(lab.window.SaveDesign(path), std::nullopt);

    lab.find<QCheckBox>("Follow the main window")->setChecked(true);
    QCOMPARE(lab.window.OpenDesign(path), std::nullopt);
    QVERIFY(lab.design() == saved);
    QVERIFY(!lab.window.Designer().Following());

    QFile broken(dir.filePath("broken.wawe"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(DesignToJson(saved).replace("\"dacBits\": 10", "\"dacBits\": 17"));
    broken.close();
    const std::optional<QString> message = lab.window.OpenDesign(broken.fileName());
    QCOMPARE(message.value_or(QString()),
             QStringLiteral("Cannot open the design \"%1\": \"dacBits\": DAC bits must be from 1 "
                            "to 16; 17 is not.")
                 .arg(broken.fileName()));
    QVERIFY(lab.design() == saved);
    QMessageBox* box = nullptr;
    for (QMessageBox* shown : lab.window.findChildren<QMessageBox*>())
        if (shown->isVisible())
            box = shown;
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), *message);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    box->close();

    const std::optional<QString> unsaved = lab.window.SaveDesign(dir.filePath("none/x.wawe"));
    QVERIFY(unsaved && unsaved->startsWith("Cannot save the design to"));
}

void TestLabWindow::copiesTheGeneratorAsC() {
    Lab lab;
    emit lab.find<QComboBox>("Presets")->activated(3);
    lab.find<QPushButton>("Copy generator as C")->click();
    QCOMPARE(QApplication::clipboard()->text(),
             QString::fromStdString(GeneratorSource(lab.design())));
}

// The read-outs and the plot say what the analysis of the design says.
void TestLabWindow::spectrumReadsTheAnalysis() {
    Lab lab;
    emit lab.find<QComboBox>("Presets")->activated(3); // 32 x 4-bit SIN at 32 kHz
    lab.window.AnalyseNow();
    const TExactSpectrum& spectrum = lab.window.Spectrum();
    QVERIFY(spectrum.spur.has_value());
    QVERIFY2(lab.text("sfdr").startsWith(
                 QStringLiteral("SFDR: %1 dB, to the spur at ").arg(spectrum.sfdrDb, 0, 'f', 2)),
             qPrintable(lab.text("sfdr")));
    QVERIFY(
        lab.text("sfdr").endsWith(QString::fromStdString(LineOriginText(spectrum.spur->origin))));
    QCOMPARE(lab.text("sinad"), QStringLiteral("SINAD: %1 dB, ENOB %2 bits")
                                    .arg(*spectrum.sinadDb, 0, 'f', 2)
                                    .arg(*spectrum.enobBits, 0, 'f', 2));
    auto* plot = lab.find<TSpectrumPlot>("spectrum");
    QCOMPARE(plot->BottomTitle(), "Frequency (kHz)");
    QCOMPARE(plot->LeftTitle(), "Level (dBc)");
    QCOMPARE(plot->BottomAxis().Maximum(), 16.0);
    QCOMPARE(plot->LeftAxis().Minimum(), -100.0);

    lab.find<QCheckBox>("Images up to 3 × the clock")->setChecked(true);
    QCOMPARE(plot->BottomAxis().Maximum(), 96.0);
    const auto count = [&] {
        return plot->accessibleDescription().section(' ', 0, 0).remove(',').toInt();
    };
    const int many = count();
    lab.find<QSpinBox>("Floor")->setValue(-40);
    QCOMPARE(plot->LeftAxis().Minimum(), -40.0);
    QVERIFY2(count() < many, qPrintable(plot->accessibleDescription()));

    // A 100 MHz clock is written in MHz; an ECG's harmonics above the fundamental are in view.
    lab.type("Clock", "100 MHz");
    lab.window.AnalyseNow();
    QCOMPARE(plot->BottomTitle(), "Frequency (MHz)");
    emit lab.find<QComboBox>("Table")->activated(5); // ECG
    lab.window.AnalyseNow();
    double strongest = -1000;
    for (const TSpectrumLine& line : lab.window.Spectrum().lines)
        strongest = std::max(strongest, line.levelDb);
    QVERIFY(strongest > 0);
    QVERIFY(plot->LeftAxis().Maximum() > strongest);
}

void TestLabWindow::pointingAtALineSaysWhatItIs() {
    Lab lab;
    emit lab.find<QComboBox>("Presets")->activated(3);
    lab.window.AnalyseNow();
    auto* plot = lab.find<TSpectrumPlot>("spectrum");
    plot->resize(800, 300);
    const QRect area = plot->PlotRect();
    const TExactSpectrum& spectrum = lab.window.Spectrum();
    const int x = plot->BottomAxis().ValueToPixel(spectrum.outputHz / plot->UnitHz());
    const std::optional<QString> words = plot->Pointed(QPoint(x, area.center().y()));
    QVERIFY(words.has_value());
    QVERIFY2(words->endsWith(QStringLiteral("0.00 dBc, fundamental")), qPrintable(*words));
    QVERIFY2(words->startsWith(LabText::HertzAtResolution(
                 spectrum.outputHz, spectrum.clockHz / double(spectrum.periodClocks))),
             qPrintable(*words));
    QVERIFY(!plot->Pointed(QPoint(area.right() + 40, area.center().y())));
}

void TestLabWindow::copiesTheSpectrum() {
    Lab lab;
    emit lab.find<QComboBox>("Presets")->activated(3);
    lab.find<QSpinBox>("Floor")->setValue(-60);
    lab.find<QPushButton>("Copy spectrum")->click();
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, QString::fromStdString(SpectrumText(
                         AnalyseSpectrum(lab.design(), TLabWindow::CopyOptions()), -60)));
    QVERIFY(copied.startsWith("Frequency (Hz)\tLevel (dBc)\tOutput (dBc)\tOrigin\n"));
}

// Following, Listen plays the table at the pitch; the lab's own design plays itself, its lines
// inside the band, held or through the filter.
void TestLabWindow::listenPlaysTheDesignOrThePitch() {
    Lab lab;
    QVERIFY(!lab.window.Sound().PlaysDesign());
    QVERIFY(lab.find<QSlider>("Pitch")->isEnabled());
    emit lab.find<QComboBox>("Presets")->activated(3);
    lab.window.AnalyseNow();
    QVERIFY(lab.window.Sound().PlaysDesign());
    QVERIFY(!lab.find<QSlider>("Pitch")->isEnabled());
    const TLineSynth::TLines held = lab.window.SoundLines();
    QVERIFY(held.count > 10);
    for (std::size_t i = 0; i < held.count; ++i)
        QVERIFY(held.lines[i].hz > 0 && held.lines[i].hz < 0.45 * 48000);
    lab.find<QCheckBox>("Through the filter")->setChecked(true);
    const TLineSynth::TLines filtered = lab.window.SoundLines();
    // The filter (a tenth of the clock, 3.2 kHz) takes the lines above it down.
    const auto at = [](const TLineSynth::TLines& lines, double hz) {
        for (std::size_t i = 0; i < lines.count; ++i)
            if (lines.lines[i].hz > hz)
                return lines.lines[i].amplitude;
        return 0.0;
    };
    QVERIFY(at(filtered, 10000) < at(held, 10000) / 10);
    lab.find<QCheckBox>("Follow the main window")->setChecked(true);
    lab.window.AnalyseNow();
    QVERIFY(!lab.window.Sound().PlaysDesign());
}

// As the main window's fonts: 15 pixels at the design's 120 pixels per inch, scaled.
void TestLabWindow::fontFollowsTheDensity() {
    Lab lab;
    lab.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lab.window));
    const double density = lab.window.screen()->logicalDotsPerInch();
    QCOMPARE(lab.window.font().pixelSize(), qRound(15 * density / 120));
    QCOMPARE(lab.find<QLabel>("frequency")->font().pixelSize(), qRound(15 * density / 120));
}

// Run with PULSE_SERVER pointing nowhere: Listen stays usable and says why there is no sound, to
// the eye and to a screen reader; checking it looks again, goes off when that fails too and says
// why at once. Nothing waits for the server.
void TestLabWindow::listenSaysWhyThereIsNoSound() {
    QVERIFY2(qEnvironmentVariable("PULSE_SERVER").startsWith("unix:/nonexistent"),
             "run by CTest with PULSE_SERVER pointing nowhere");
    Lab lab;
    lab.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lab.window));
    auto* listen = lab.find<QCheckBox>("Listen");
    TSoundOutput& sound = lab.window.Sound();
    QTRY_COMPARE(sound.Status(), TSoundOutput::TStatus::Unavailable);
    QVERIFY(listen->isEnabled());
    QVERIFY(!listen->isChecked());
    const QString reason = sound.UnavailableReason();
    QVERIFY(reason.startsWith("No sound output"));
    const auto describes = [&] {
        return listen->toolTip().startsWith(reason) &&
               QAccessible::queryAccessibleInterface(listen)->text(QAccessible::Description) ==
                   listen->toolTip();
    };
    QVERIFY(describes());

    QTest::mouseClick(listen, Qt::LeftButton);
    QVERIFY(listen->isChecked());
    QCOMPARE(sound.Status(), TSoundOutput::TStatus::Probing);
    QCOMPARE(listen->toolTip(), "Looking for a sound output");
    QTRY_COMPARE(sound.Status(), TSoundOutput::TStatus::Unavailable);
    QVERIFY(!listen->isChecked());
    QVERIFY(listen->isEnabled());
    QVERIFY(describes());
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), listen->toolTip());
}

void TestLabWindow::everyControlIsNamed() {
    Lab lab;
    lab.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lab.window));
    QStringList names;
    for (QWidget* widget : lab.window.findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(widget) == nullptr &&
            qobject_cast<QSlider*>(widget) == nullptr &&
            qobject_cast<QAbstractSpinBox*>(widget) == nullptr &&
            qobject_cast<QLineEdit*>(widget) == nullptr &&
            qobject_cast<QComboBox*>(widget) == nullptr &&
            qobject_cast<TLabPlot*>(widget) == nullptr)
            continue;
        if (qobject_cast<QLineEdit*>(widget->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
            continue; // a spin box's own editor
        if (widget->window() != &lab.window)
            continue; // a window of its own, such as the harmonics editor
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(view != nullptr);
        QVERIFY2(!view->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
        // On Linux Qt reads a combo box's name from the label it is the buddy of, and gives its
        // text as the name; its own accessible name is what that label says.
        names << (qobject_cast<QComboBox*>(widget) ? widget->accessibleName()
                                                   : view->text(QAccessible::Name));
        if (qobject_cast<TLabPlot*>(widget))
            QCOMPARE(view->role(), QAccessible::Chart);
    }
    names.sort();
    QCOMPARE(names, QStringList({"Accumulator bits",
                                 "Clock",
                                 "Copy generator as C",
                                 "Copy spectrum",
                                 "DAC bits",
                                 "Filter cutoff",
                                 "Floor",
                                 "Follow the main window",
                                 "Harmonics",
                                 "Images up to 3 × the clock",
                                 "Listen",
                                 "Open design",
                                 "Output",
                                 "Output frequency",
                                 "Paste table",
                                 "Pitch",
                                 "Presets",
                                 "Reconstruction filter",
                                 "Redo",
                                 "Save design",
                                 "Save sound",
                                 "Spectrum",
                                 "Start",
                                 "Start from",
                                 "Table",
                                 "Table",
                                 "Table length",
                                 "Through the filter",
                                 "Tuning word",
                                 "Undo",
                                 "Volume"}));
}

// Every control of the lab, including any added after these lines were written, says what it does
// in the generator's terms: one text as its tooltip, its "What's This?" text and what a screen
// reader says of it. A plot's description says what it shows, live, so only its tooltip and What's
// This text say what it is for.
void TestLabWindow::everyControlSaysWhatItDoes() {
    Lab lab;
    lab.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lab.window));
    int controls = 0;
    for (QWidget* widget : lab.window.findChildren<QWidget*>()) {
        const bool plot = qobject_cast<TLabPlot*>(widget) != nullptr;
        if (qobject_cast<QAbstractButton*>(widget) == nullptr &&
            qobject_cast<QSlider*>(widget) == nullptr &&
            qobject_cast<QAbstractSpinBox*>(widget) == nullptr &&
            qobject_cast<QLineEdit*>(widget) == nullptr &&
            qobject_cast<QComboBox*>(widget) == nullptr && !plot)
            continue;
        if (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) ||
            qobject_cast<QComboBox*>(widget->parentWidget()))
            continue; // a spin box's or a combo box's own editor
        const QString name = QStringLiteral("%1 \"%2\"")
                                 .arg(widget->metaObject()->className(), widget->objectName());
        ++controls;
        QVERIFY2(widget->toolTip().size() > 20, qPrintable(name + ": no tooltip"));
        QVERIFY2(widget->whatsThis() == widget->toolTip(),
                 qPrintable(name + ": What's This? says " + widget->whatsThis()));
        const QString description =
            QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
        if (!plot)
            QVERIFY2(description == widget->toolTip(),
                     qPrintable(name + ": a screen reader hears " + description));
    }
    QVERIFY(controls >= 24);
}

// Ctrl+O and Ctrl+S belong to the lab's window: the main window's keys stay its own. (The lab's
// own windows, such as Harmonics, may have keys of their own.)
void TestLabWindow::keysOpenAndSaveWhileTheLabIsActive() {
    Lab lab;
    QList<QKeySequence> keys;
    for (const QShortcut* shortcut : lab.window.findChildren<QShortcut*>()) {
        QCOMPARE(shortcut->context(), Qt::WindowShortcut);
        const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
        QVERIFY(owner == &lab.window || (owner != nullptr && owner->isWindow()));
        if (owner == &lab.window)
            keys << shortcut->key();
    }
    QVERIFY(keys.contains(QKeySequence(QKeySequence::Open)));
    QVERIFY(keys.contains(QKeySequence(QKeySequence::Save)));
    QCOMPARE(QKeySequence(QKeySequence::Open), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(QKeySequence(QKeySequence::Save), QKeySequence(QStringLiteral("Ctrl+S")));
}

QTEST_MAIN(TestLabWindow)
#include "tst_labwindow.moc"
