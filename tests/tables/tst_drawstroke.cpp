/*
 * Checks how a drag over a 16-entry table of 8-bit codes turns into writes to table entries.
 * StrokeEntries turns two pointer positions into the entries between them, with values
 * interpolated, clipped to the DAC's range and rounded. TDrawGesture, built over a starting table
 * and a press position, turns Press and each later Move into the list of entries whose code
 * changed, and keeps the table as drawn so far in Table. Move's second argument picks between
 * freehand drawing from the previous position and one straight line from the press.
 */
#include "tables/DrawStroke.h"

#include "TableDifference.h"

#include <QTest>
#include <cmath>
#include <limits>

using TStroke = std::vector<TEntryCode>;
// Both declarations let QTest::addColumn and QFETCH carry these types in data rows.
Q_DECLARE_METATYPE(TTablePoint)
Q_DECLARE_METATYPE(TStroke)

namespace {

// Entry, code pairs as a test writes them.
TStroke Stroke(std::initializer_list<std::pair<int, int>> pairs) {
    TStroke stroke;
    for (const auto& [entry, code] : pairs)
        stroke.push_back({static_cast<std::size_t>(entry), static_cast<TDacCode>(code)});
    return stroke;
}

// Renders a stroke as entry:code pairs so that a failed QCOMPARE prints both strokes in a readable
// form.
QString Text(const TStroke& stroke) {
    QStringList parts;
    for (const TEntryCode& e : stroke)
        parts << QStringLiteral("%1:%2").arg(e.entry).arg(e.code);
    return parts.join(' ');
}

// Takes the table by value, so the caller's copy stays as it was; where an entry repeats in the
// stroke, the later pair wins.
TCodeTable With(TCodeTable table, const TStroke& stroke) {
    for (const TEntryCode& e : stroke)
        table[e.entry] = e.code;
    return table;
}

} // namespace

class TestDrawStroke : public QObject {
    Q_OBJECT
private slots:
    void strokeEntries_data();
    void strokeEntries();
    void freehandDrawsFromThePreviousPosition();
    void straightLineFromTheStart();
    void shiftMidDrag();
    void pressOnTheSameValueChangesNothing();
};

void TestDrawStroke::strokeEntries_data() {
    QTest::addColumn<TTablePoint>("from");
    QTest::addColumn<TTablePoint>("to");
    QTest::addColumn<TStroke>("expected");
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // With 16 entries and 8 bits (see strokeEntries), valid entries are 0 to 15 and codes are 0 to
    // 255; a position's entry is its X rounded to the nearest, so 5.2 lands on 5.
    QTest::newRow("a press: the entry under it")
        << TTablePoint{5.2, 100} << TTablePoint{5.2, 100} << Stroke({{5, 100}});
    QTest::newRow("within one entry: the later value")
        << TTablePoint{4.6, 10} << TTablePoint{5.4, 200} << Stroke({{5, 200}});
    QTest::newRow("a fast drag: every entry between")
        << TTablePoint{2, 0} << TTablePoint{6, 40}
        << Stroke({{2, 0}, {3, 10}, {4, 20}, {5, 30}, {6, 40}});
    QTest::newRow("leftwards, in the drag's order")
        << TTablePoint{6, 40} << TTablePoint{2, 0}
        << Stroke({{6, 40}, {5, 30}, {4, 20}, {3, 10}, {2, 0}});
    // The ends round to entries 2 and 4, which take the pointer's values exactly; entry 3, midway
    // between them, gets 45, not a value read off the line through X 1.6 and 4.4.
    QTest::newRow("the entries under the pointer take its values")
        << TTablePoint{1.6, 0} << TTablePoint{4.4, 90} << Stroke({{2, 0}, {3, 45}, {4, 90}});
    // The line rises 150 per entry, giving -50, 100, 250 and 400, and the two ends clip to 0 and
    // 255.
    QTest::newRow("values clipped to the DAC") << TTablePoint{0, -50} << TTablePoint{3, 400}
                                               << Stroke({{0, 0}, {1, 100}, {2, 250}, {3, 255}});
    QTest::newRow("values rounded to codes")
        << TTablePoint{0, 0} << TTablePoint{3, 1} << Stroke({{0, 0}, {1, 0}, {2, 1}, {3, 1}});
    // The line rises 10 per entry from X -3, so entry 0 takes 30; the positions before 0 are
    // dropped, not clamped onto entry 0.
    QTest::newRow("from before the table: the line's values inside it")
        << TTablePoint{-3, 0} << TTablePoint{2, 50} << Stroke({{0, 30}, {1, 40}, {2, 50}});
    QTest::newRow("past its end") << TTablePoint{14, 0} << TTablePoint{20, 60}
                                  << Stroke({{14, 0}, {15, 10}});
    // -0.6 rounds to entry -1, and 15.6 in the next row rounds to 16, both outside the table, so
    // neither stroke touches an entry.
    QTest::newRow("before the table entirely")
        << TTablePoint{-5, 1} << TTablePoint{-0.6, 2} << TStroke();
    QTest::newRow("past it entirely") << TTablePoint{15.6, 1} << TTablePoint{30, 2} << TStroke();
    // Every entry lies so near the middle of the line that its value is 127.5, which rounds up to
    // 128; the stroke visits only the 16 entries, never the span between the two ends.
    QTest::newRow("from far before to far past: bounded, the table only")
        << TTablePoint{-1e300, 0} << TTablePoint{1e300, 255}
        << Stroke({{0, 128},
                   {1, 128},
                   {2, 128},
                   {3, 128},
                   {4, 128},
                   {5, 128},
                   {6, 128},
                   {7, 128},
                   {8, 128},
                   {9, 128},
                   {10, 128},
                   {11, 128},
                   {12, 128},
                   {13, 128},
                   {14, 128},
                   {15, 128}});
    // A non-finite coordinate at either end gives no entries at all, not a partial stroke.
    QTest::newRow("a position at infinity")
        << TTablePoint{2, 0} << TTablePoint{inf, 0} << TStroke();
    QTest::newRow("a value that is not a number")
        << TTablePoint{2, nan} << TTablePoint{3, 0} << TStroke();
}

void TestDrawStroke::strokeEntries() {
    QFETCH(TTablePoint, from);
    QFETCH(TTablePoint, to);
    QFETCH(TStroke, expected);
    QCOMPARE(Text(StrokeEntries(from, to, 16, 8)), Text(expected));
}

void TestDrawStroke::freehandDrawsFromThePreviousPosition() {
    const TCodeTable before = MakeTable(TTableShape::Sin, 4, 8);
    TDrawGesture drag(before, 8, {2, 10});
    // The press writes the entry under the start position, here entry 2 with 10.
    QCOMPARE(Text(drag.Press()), Text(Stroke({{2, 10}})));
    // The move draws on from entry 2, which already holds 10, so entry 2 is not listed again.
    QCOMPARE(Text(drag.Move({6, 50}, false)), Text(Stroke({{3, 20}, {4, 30}, {5, 40}, {6, 50}})));
    // Back over part of it: those entries change again, the rest stays drawn.
    QCOMPARE(Text(drag.Move({4, 0}, false)), Text(Stroke({{4, 0}, {5, 25}})));
    COMPARE_TABLES(drag.Table(),
                   With(before, Stroke({{2, 10}, {3, 20}, {4, 0}, {5, 25}, {6, 50}})));
}

// Shift: one line from the press to the pointer over the table as it was; shortening the line
// gives back the entries it left.
void TestDrawStroke::straightLineFromTheStart() {
    const TCodeTable before = MakeTable(TTableShape::Sin, 4, 8);
    TDrawGesture drag(before, 8, {2, 0});
    drag.Press();
    // The line to (5, 200) is replaced, not added to: the next move redraws from the press over
    // the table as it was, so entries 3 to 5 end up with the second line's values.
    drag.Move({5, 200}, true);
    drag.Move({10, 80}, true);
    const TStroke line =
        Stroke({{2, 0}, {3, 10}, {4, 20}, {5, 30}, {6, 40}, {7, 50}, {8, 60}, {9, 70}, {10, 80}});
    COMPARE_TABLES(drag.Table(), With(before, line));
    // After shortening to (6, 40), entries 2 to 6 keep the values they already had, so only 7 to
    // 10 come back, each restored to its code in before.
    const TStroke back = drag.Move({6, 40}, true);
    QCOMPARE(Text(back),
             Text(Stroke({{7, before[7]}, {8, before[8]}, {9, before[9]}, {10, before[10]}})));
    COMPARE_TABLES(drag.Table(),
                   With(before, Stroke({{2, 0}, {3, 10}, {4, 20}, {5, 30}, {6, 40}})));
    // A position that is not a number leaves the line as it is.
    QVERIFY(drag.Move({std::nan(""), 10}, true).empty());
    COMPARE_TABLES(drag.Table(),
                   With(before, Stroke({{2, 0}, {3, 10}, {4, 20}, {5, 30}, {6, 40}})));
}

void TestDrawStroke::shiftMidDrag() {
    const TCodeTable before = MakeTable(TTableShape::Sin, 4, 8);
    TDrawGesture drag(before, 8, {0, 0});
    drag.Press();
    drag.Move({3, 255}, false);
    drag.Move({8, 0}, false);
    // Shift pressed: the scribble gives way to the line from the press.
    drag.Move({4, 40}, true);
    COMPARE_TABLES(drag.Table(),
                   With(before, Stroke({{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}})));
    // Shift released: drawing goes on from the pointer, over the line.
    drag.Move({6, 100}, false);
    COMPARE_TABLES(
        drag.Table(),
        With(before, Stroke({{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 70}, {6, 100}})));
}

void TestDrawStroke::pressOnTheSameValueChangesNothing() {
    const TCodeTable before = MakeTable(TTableShape::Sqr, 4, 8);
    // 255.2 clips to 255, which the square table already holds at entry 12, as it does at 13 and
    // 14 for the move below; a gesture that changes no code returns empty lists.
    TDrawGesture drag(before, 8, {12, 255.2});
    QVERIFY(drag.Press().empty());
    QVERIFY(drag.Move({14, 255}, false).empty());
    COMPARE_TABLES(drag.Table(), before);
}

// Runs the test object without creating a Qt application object.
QTEST_APPLESS_MAIN(TestDrawStroke)
#include "tst_drawstroke.moc"
