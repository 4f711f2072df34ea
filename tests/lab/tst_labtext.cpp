// The lab's numbers in the user's locale, as the plots' axes write theirs, and read back from what
// the fields show; what the lab copies stays locale-free; and the plots' axis labels never run
// together, whatever the locale's digits and separators.
#include "lab/Designer.h"
#include "lab/GeneratorPanel.h"
#include "lab/LabPlot.h"
#include "lab/LabSource.h"
#include "lab/LabText.h"
#include "lab/LabWindow.h"
#include "lab/OutputPlot.h"
#include "lab/SpectrumPlot.h"
#include "lab/TablePlot.h"
#include "tests/lab/FixedSource.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<std::uint64_t>)

namespace {

// The default locale for the life of a case.
struct TLocale {
    // Every QLocale built with no argument from here on, in the test and in any code it calls,
    // takes this locale until the destructor runs.
    explicit TLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    // Putting back C when the guard leaves scope keeps one row's locale out of the next, even when
    // a failed QCOMPARE returns from the case early.
    ~TLocale() { QLocale::setDefault(QLocale::c()); }
    // With no copies there is only one guard, so the default is put back just once.
    TLocale(const TLocale&) = delete;
    TLocale& operator=(const TLocale&) = delete;
};

// Arabic-Indic digits, as ar_EG writes them.
QString Arabic(const char* digits) {
    // Each ASCII digit becomes the Arabic-Indic digit U+0660 plus its value, so "56" becomes
    // U+0665 U+0666; any other character is kept as it is.
    QString text;
    for (const char* c = digits; *c != '\0'; ++c)
        text +=
            *c >= '0' && *c <= '9' ? QChar(char16_t(0x0660 + (*c - '0'))) : QChar::fromLatin1(*c);
    return text;
}

} // namespace

// QtTest runs each private slot as a case; a slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row.
class TestLabText : public QObject {
    Q_OBJECT
private slots:
    void numbersInTheLocale_data();
    void numbersInTheLocale();
    void frequenciesAsTyped_data();
    void frequenciesAsTyped();
    void wholeNumbersAsTyped_data();
    void wholeNumbersAsTyped();
    void whatIsShownReadsBack_data();
    void whatIsShownReadsBack();
    void windowInTheLocaleCopiesInC();
    void axisLabelsKeepApart_data();
    void axisLabelsKeepApart();
};

// The shown column holds a kind and a value in C form, so the rows are built before any locale is
// set.
void TestLabText::numbersInTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown"); // what the case shows, in the locale
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, const char* locale, const QString& shown,
                        const QString& expected) {
        QTest::newRow(name) << QString::fromLatin1(locale) << shown << expected;
    };
    // Each row's shown text is made under its locale in numbersInTheLocale.
    row("C: grouped", "C", "grouped 56320", "56,320");
    row("de_DE: grouped", "de_DE", "grouped 56320", "56.320");
    row("de_DE: hertz", "de_DE", "hertz 450560", "450,56 kHz");
    row("de_DE: DC level", "de_DE", "general 127.5", "127,5");
    row("de_DE: a negative level", "de_DE", "level -6", "-6,0 dB");
    row("de_DE: a duration", "de_DE", "duration 2.048", "2,048 s");
    row("fr_FR: grouped with a narrow space", "fr_FR", "grouped 56320",
        QStringLiteral("56\u202f320"));
    row("ar_EG: grouped in Arabic-Indic digits", "ar_EG", "grouped 56320",
        Arabic("56") + QChar(0x066C) + Arabic("320"));
    row("ar_EG: hertz", "ar_EG", "hertz 450560",
        Arabic("450") + QChar(0x066B) + Arabic("56") + QStringLiteral(" kHz"));
}

void TestLabText::numbersInTheLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    const TLocale inLocale(locale.toLatin1().constData());
    const QString what = shown.section(' ', 0, 0);
    const double value = shown.section(' ', 1).toDouble();
    QString text;
    // An unknown kind leaves the text empty, so the compare fails. For example, "grouped 56320"
    // under de_DE calls Grouped(56320), which must give "56.320".
    if (what == "grouped")
        text = LabText::Grouped(std::uint64_t(value));
    else if (what == "hertz")
        text = LabText::Hertz(value);
    else if (what == "general")
        text = LabText::General(value, 6);
    else if (what == "level")
        text = LabText::Level(value);
    else if (what == "duration")
        text = LabText::Duration(value);
    QCOMPARE(text, expected);
}

void TestLabText::frequenciesAsTyped_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<double>>("hz");
    // A nullopt hz means the text must be refused rather than read as some frequency.
    const auto row = [](const char* locale, const QString& typed, std::optional<double> hz) {
        QTest::addRow("%s: %s", locale, qPrintable(typed))
            << QString::fromLatin1(locale) << typed << hz;
    };
    row("C", "32,000 Hz", 32000);
    row("C", "1.5 kHz", 1500);
    row("C", "1,5 kHz", 15000); // C's digit groups were always loose
    row("de_DE", "32.000 Hz", 32000);
    row("de_DE", "1,5 kHz", 1500);
    row("de_DE", "1.500,25 Hz", 1500.25);
    // Not the locale's way (no group of three after the point), so read the C way.
    row("de_DE", "1.5 kHz", 1500);
    row("de_DE", "100MHz", 1e8);
    // Both ways read it, differently: the locale's, as the fields show it.
    row("de_DE", "32,000", 32);
    // A group of fewer than three digits after a separator is read neither way, so the parse is
    // refused.
    row("de_DE", "32,5,0 Hz", std::nullopt);
    row("de_DE", "1.23.4 Hz", std::nullopt);
    row("fr_FR", QStringLiteral("32\u202f000 Hz"), 32000);
    // A plain space is taken as the group separator as well as the narrow no-break space.
    row("fr_FR", "32 000 Hz", 32000);
    row("fr_FR", "2,5 MHz", 2.5e6);
    row("ar_EG", Arabic("32") + QChar(0x066C) + Arabic("000"), 32000);
    row("ar_EG", Arabic("1") + QChar(0x066B) + Arabic("5") + " kHz", 1500);
    // Plain ASCII digits still read under a locale with digits of its own.
    row("ar_EG", "440", 440);
}

void TestLabText::frequenciesAsTyped() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(std::optional<double>, hz);
    const TLocale inLocale(locale.toLatin1().constData());
    // QCOMPARE of two optionals checks that both are set or both are empty, and then compares the
    // values.
    QCOMPARE(LabText::ParseHertz(typed), hz);
}

void TestLabText::wholeNumbersAsTyped_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<std::uint64_t>>("value");
    const auto row = [](const char* locale, const QString& typed,
                        std::optional<std::uint64_t> value) {
        QTest::addRow("%s: %s", locale, qPrintable(typed))
            << QString::fromLatin1(locale) << typed << value;
    };
    row("C", "1,234,567", 1234567);
    // A 0x prefix reads the rest as hexadecimal: 0x1F is 31.
    row("C", "0x1F", 31);
    row("de_DE", "1.234.567", 1234567);
    row("de_DE", "1234567", 1234567);
    row("de_DE", "1,5", std::nullopt); // a decimal comma, not a digit group
    row("fr_FR", QStringLiteral("1\u202f234"), 1234);
    row("ar_EG", Arabic("1") + QChar(0x066C) + Arabic("234"), 1234);
}

void TestLabText::wholeNumbersAsTyped() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(std::optional<std::uint64_t>, value);
    const TLocale inLocale(locale.toLatin1().constData());
    QCOMPARE(LabText::ParseWhole(typed), value);
}

// There is one row per locale, so each round trip below runs under six locales.
void TestLabText::whatIsShownReadsBack_data() {
    QTest::addColumn<QString>("locale");
    for (const char* locale : {"C", "en_US", "de_DE", "fr_FR", "ar_EG", "hi_IN"})
        QTest::newRow(locale) << QString::fromLatin1(locale);
}

// The fields show the design in the locale; Tab through them changes nothing.
void TestLabText::whatIsShownReadsBack() {
    QFETCH(QString, locale);
    const TLocale inLocale(locale.toLatin1().constData());
    // The values are compared exactly, so the text Hertz gives with 15 as its second argument must
    // carry enough digits to read back as the very same double.
    for (const double hz : {0.39, 100.0, 32000.0, 1234567.5, 1e8, 10.7e6})
        QCOMPARE(LabText::ParseHertz(LabText::Hertz(hz, 15)), hz);
    // The largest value is 2^48 - 1, which needs five groups of digits.
    for (const std::uint64_t word : {std::uint64_t{1}, std::uint64_t{2080}, std::uint64_t{1234567},
                                     std::uint64_t{281474976710655}})
        QCOMPARE(LabText::ParseWhole(LabText::Grouped(word)), word);

    TFixedSource source{SqrTable, true};
    TLabWindow lab(source);
    lab.Designer().SetDesign(lab.findChild<TGeneratorPanel*>()->Preset(3));
    lab.AnalyseNow();
    // The design is kept as a whole, so any field that rereads its own text differently shows up
    // as a change.
    const TDesign before = lab.Design();
    for (const char* field : {"Tuning word", "Clock", "Output frequency"}) {
        auto* edit = lab.findChild<QLineEdit*>(QString::fromLatin1(field));
        // Emitting editingFinished with the text untouched is what leaving the field by Tab does;
        // the field reparses exactly what it shows.
        emit edit->editingFinished();
        QVERIFY2(lab.Design() == before, field);
    }
}

// Under de_DE the read-outs write "127,5" as the axes write "10.000"; the copies stay C's.
void TestLabText::windowInTheLocaleCopiesInC() {
    const TLocale german("de_DE");
    TFixedSource source{SqrTable, true};
    TLabWindow lab(source);
    lab.AnalyseNow();
    // Under de_DE the DC read-out uses a decimal comma, while the field for the clock keeps its
    // plain "100 Hz".
    QCOMPARE(lab.findChild<QLabel*>("dc")->text(), "DC: 127,5 of 0 .. 255");
    QVERIFY(lab.findChild<QLabel*>("sfdr")->text().startsWith("SFDR: 9,54 dB"));
    QCOMPARE(lab.findChild<QLineEdit*>("Clock")->text(), "100 Hz");
    lab.findChild<QPushButton*>("Copy spectrum")->click();
    const QString copied = QApplication::clipboard()->text();
    // A copied line begins with a frequency written with a decimal point and ends it with a tab;
    // the next check finds no comma anywhere, so there are neither decimal commas nor digit
    // groups.
    QVERIFY2(copied.contains("\n1.171875\t"), qPrintable(copied.left(200)));
    QVERIFY(!copied.contains(','));
}

// The rows are three locales by four widths by two periods, 24 in all; the narrow widths are where
// labels crowd.
void TestLabText::axisLabelsKeepApart_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("clocks"); // the output plot's design: a period of this many clocks
    for (const char* locale : {"C", "de_DE", "ar_EG"})
        for (const int width : {240, 330, 560, 900})
            for (const int clocks : {256, 4096})
                QTest::addRow("%s, %d px, %d clocks", locale, width, clocks)
                    << QString::fromLatin1(locale) << width << clocks;
}

// No two labels of an axis overlap, nor come closer than a digit's width, which would make them
// read as one number, on any of the plots.
void TestLabText::axisLabelsKeepApart() {
    QFETCH(QString, locale);
    QFETCH(int, width);
    QFETCH(int, clocks);
    const TLocale inLocale(locale.toLatin1().constData());
    TDesignFields fields;
    fields.tableLength = 256;
    // With a tuning word of 1, the period is 2^bits clocks: 2^8 = 256 and 2^12 = 4096.
    fields.accumulatorBits = clocks == 256 ? 8 : 12;
    fields.tuningWord = 1;
    fields.clockHz = 48000;
    fields.filterCutoffHz = 12000;
    const TDesign design(fields);
    TOutputPlot output;
    output.SetDesign(design);
    TTablePlot table;
    table.SetDesign(design);
    TSpectrumPlot spectrum;
    spectrum.SetSpectrum(AnalyseSpectrum(design, TLabWindow::PlotOptions()),
                         design.FilterCutoffHz());
    // Taking each plot through its TLabPlot base runs the same layout checks on all three.
    for (TLabPlot* plot : std::initializer_list<TLabPlot*>{&output, &table, &spectrum}) {
        plot->SetDensity(96);
        plot->resize(width, 200);
        plot->PlotRect();
        const TChartLayout& layout = plot->AxesLayout();
        const int height = layout.Metrics().height();
        // The gap is measured with the locale's own zero digit, so under ar_EG it is the width of
        // an Arabic-Indic digit.
        const int digit = layout.Metrics().horizontalAdvance(QLocale().zeroDigit());
        // A bottom label's box is centred on its pixel and widened by one digit to the right, so
        // neighbours need at least a digit's width between them. A left label's box is centred on
        // its pixel, one line high. Only neighbours in the list are compared, so the labels are
        // taken to come in order along the axis.
        const auto verify = [&](const std::vector<TChartLayout::TLabel>& labels, bool bottom) {
            std::vector<QRect> rects;
            for (const TChartLayout::TLabel& label : labels)
                rects.push_back(
                    bottom ? QRect(label.pixel - label.width / 2, 0, label.width + digit, height)
                           : QRect(0, label.pixel - height / 2, label.width, height));
            for (std::size_t i = 1; i < rects.size(); ++i)
                QVERIFY2(
                    !rects[i].intersects(rects[i - 1]),
                    qPrintable(QStringLiteral("%1: \"%2\" and \"%3\" run together")
                                   .arg(plot->objectName(), labels[i - 1].text, labels[i].text)));
        };
        // Naming the plot after its accessible name lets a failure message say which plot it was.
        plot->setObjectName(plot->accessibleName());
        verify(layout.BottomLabels(), true);
        verify(layout.LeftLabels(), false);
        // Requiring at least two bottom labels stops a layout from passing by dropping all its
        // labels but one.
        QVERIFY2(layout.BottomLabels().size() >= 2, qPrintable(plot->objectName()));
    }
}

// QTEST_MAIN builds the application object that the widgets and the clipboard need, then runs
// every case in order.
QTEST_MAIN(TestLabText)
#include "tst_labtext.moc"
