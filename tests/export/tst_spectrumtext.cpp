// "Copy spectrum" as text: the header, one line per line at or above the floor up to half the
// clock, by frequency, each frequency telling its neighbours apart and reading back exactly, the
// levels to 0.001 dB, locale-free; and each line's origin in words.
#include "export/SpectrumText.h"
#include "tests/export/DesignFieldsOf.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <cmath>
#include <map>
#include <numbers>

// Both types must be metatypes to serve as QTest data columns.
Q_DECLARE_METATYPE(TDesignFields)
Q_DECLARE_METATYPE(TLineOrigin)

namespace {} // namespace

class TestSpectrumText : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void origins_data();
    void origins();
};

void TestSpectrumText::lines_data() {
    QTest::addColumn<TDesignFields>("fields");
    QTest::addColumn<double>("floor");
    using S = TTableShape;
    QTest::newRow("audio rate, lines 15.625 Hz apart, no filter")
        << Fields(S::Sin, 32, 4, 16, 2080, 32000, std::nullopt) << -100.0;
    QTest::newRow("lines 0.49 Hz apart, through a filter")
        << Fields(S::Sin, 32, 4, 16, 2049, 32000, 8000) << -80.0;
    QTest::newRow("48 bits at 100 MHz: lines 3.6e-7 Hz apart")
        << Fields(S::Sin, 4096, 12, 48, (std::uint64_t{1} << 47) - 12345, 1e8, 4e7) << -130.0;
    QTest::newRow("ECG's harmonics above the fundamental, in German")
        << Fields(S::Ecg, 256, 8, 8, 1, 100, 10) << -60.0;
}

void TestSpectrumText::lines() {
    QFETCH(TDesignFields, fields);
    QFETCH(double, floor);
    const TDesign design(fields);
    TSpectrumOptions options;
    options.maxLines = 5000;
    options.imageMultiple = 1;
    const TExactSpectrum spectrum = AnalyseSpectrum(design, options);
    // The current default is kept so that only the German row runs under a German locale, where a
    // locale-following formatter would write decimal commas. It is restored right after
    // formatting, before any check runs.
    const QLocale before;
    if (QString::fromLatin1(QTest::currentDataTag()).contains("German"))
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = QString::fromStdString(SpectrumText(spectrum, floor));
    QLocale::setDefault(before);

    QVERIFY(text.endsWith('\n'));
    QVERIFY(!text.contains('\r'));
    // chopped(1) drops the final newline, so split gives no empty last row.
    const QStringList rows = text.chopped(1).split('\n');
    QCOMPARE(rows.front(), "Frequency (Hz)\tLevel (dBc)\tOutput (dBc)\tOrigin");
    // Keying by bin orders the expected lines by ascending frequency; a later line with the same
    // bin replaces an earlier one.
    std::map<std::uint64_t, const TSpectrumLine*> expected;
    for (const TSpectrumLine& line : spectrum.lines)
        if (line.levelDb >= floor)
            expected[line.frequency.bin] = &line;
    QCOMPARE(rows.size() - 1, qsizetype(expected.size()));
    auto next = expected.begin();
    // Row r is matched with the map's (r-1)th entry, so the text must list its lines in ascending
    // bin order.
    for (qsizetype r = 1; r < rows.size(); ++r, ++next) {
        const QStringList columns = rows[r].split('\t');
        QCOMPARE(columns.size(), 4);
        const TSpectrumLine& line = *next->second;
        // The frequency reads back as the line's own double; a level to 0.001 dB.
        QCOMPARE(columns[0].toDouble(), line.frequency.hz);
        QVERIFY(!columns[0].contains(',') && !columns[0].contains('e'));
        // The level has exactly three decimals, e.g. -42.12345 gives "-42.123".
        QCOMPARE(columns[1], QString::number(line.levelDb, 'f', 3));
        QVERIFY(columns[2].contains(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d{3}$"))));
        QCOMPARE(columns[3], QString::fromStdString(LineOriginText(line.origin)));
        // Without a filter, the output is the codes held: their level and the hold's sinc.
        if (!fields.filterCutoffHz && line.frequency.bin != 0) {
            // For a line at a quarter of the clock, x = pi/4 and sin(x)/x = 0.7071/0.7854 =
            // 0.9003, so the output should be the level minus 0.912 dB.
            const double x = std::numbers::pi * line.frequency.PerClock();
            // 0.0011 allows for both printed columns being rounded to 0.001.
            QVERIFY(std::fabs(columns[2].toDouble() -
                              (line.levelDb + 20 * std::log10(std::sin(x) / x))) < 0.0011);
        }
        QVERIFY(line.frequency.hz <= design.ClockHz() / 2);
    }
}

void TestSpectrumText::origins_data() {
    QTest::addColumn<TLineOrigin>("origin");
    QTest::addColumn<QString>("words");
    // The first member is the table harmonic and the second the alias index m. {0, 0} reads DC,
    // {1, 0} fundamental, other harmonics with m = 0 table harmonics, and any non-zero m a
    // truncation alias.
    QTest::newRow("DC") << TLineOrigin{0, 0} << "DC";
    QTest::newRow("fundamental") << TLineOrigin{1, 0} << "fundamental";
    QTest::newRow("harmonic") << TLineOrigin{3, 0} << "table harmonic 3";
    QTest::newRow("truncation") << TLineOrigin{1, -2} << "truncation alias of harmonic 1, m = -2";
    QTest::newRow("truncation above")
        << TLineOrigin{5, 3} << "truncation alias of harmonic 5, m = 3";
}

void TestSpectrumText::origins() {
    QFETCH(TLineOrigin, origin);
    QFETCH(QString, words);
    QCOMPARE(QString::fromStdString(LineOriginText(origin)), words);
}

QTEST_APPLESS_MAIN(TestSpectrumText)
#include "tst_spectrumtext.moc"
