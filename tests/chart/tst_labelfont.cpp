// The chart's label face: Arial where the system has it or a face standing in for it, else the
// window's own face, so that the labels never turn into boxes. CTest runs it twice: with the
// system's fonts, and with a font configuration that has none (WAWE_NO_FONTS set).
#include "chart/Chart.h"
#include "chart/ChartLayout.h"
#include "ui/Fonts.h"
#include "ui/Unit1.h"

#include <QFontDatabase>
#include <QTest>

class TestLabelFont : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void labelsInAFaceThatIsThere();
};

void TestLabelFont::choice_data() {
    QTest::addColumn<bool>("arialKnown");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("family");
    QTest::newRow("Arial there") << true << "Tahoma"
                                 << "Arial";
    QTest::newRow("Arial missing: the window's face") << false << "Tahoma"
                                                      << "Tahoma";
    QTest::newRow("Arial missing, no fallback set") << false << ""
                                                    << "Arial";
}

void TestLabelFont::choice() {
    QFETCH(bool, arialKnown);
    QFETCH(QString, fallback);
    QFETCH(QString, family);
    QCOMPARE(TChartLayout::ChooseLabelFamily(arialKnown, fallback), family);
}

void TestLabelFont::labelsInAFaceThatIsThere() {
    TForm1 form;
    const QFont& font = form.Chart1->Layout().Font();
    if (qEnvironmentVariableIsSet("WAWE_NO_FONTS")) {
        QVERIFY2(!QFontDatabase::families().contains(QStringLiteral("Liberation Sans")),
                 "the empty font configuration still offers a face for Arial");
        QCOMPARE(font.family(), LayoutFontFamily());
    } else {
        QCOMPARE(font.family(), QStringLiteral("Arial"));
    }
    // Whichever face it is, the labels' digits are in it.
    QVERIFY(QFontMetrics(font).inFont(QLatin1Char('0')));
}

QTEST_MAIN(TestLabelFont)
#include "tst_labelfont.moc"
