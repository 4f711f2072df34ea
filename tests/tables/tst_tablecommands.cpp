/*
 * Checks the undo commands that edit a TCustomTable through a QUndoStack. Drags are replayed
 * through TDrawGesture: every push in one drag shares a merge key, so the whole drag collapses
 * into one undo step. TReplaceTableCommand swaps the whole table and DAC bits, either given
 * directly or built by StartFrom from a shape. Edits that change nothing add no step, and edits
 * the model cannot take throw when the command is constructed. QSignalSpy counts the model's
 * Changed signals to show how often views would be told to refresh.
 */
#include "tables/TableCommands.h"

#include "TableDifference.h"
#include "tables/HarmonicTable.h"
#include "tables/PastedTable.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {

// A model at 16 entries for an 8-bit DAC, SIN, and its history.
struct TFixture {
    // Sixteen SIN entries (4 table bits) for an 8-bit DAC.
    TFixture() { model.Set(MakeTable(TTableShape::Sin, 4, 8), 8); }
    TCustomTable model;
    QUndoStack stack;
    // Built by a separate MakeTable call, so undo can be checked against the table as it was at
    // the start.
    const TCodeTable before = MakeTable(TTableShape::Sin, 4, 8);
};

// One drag as the table plot would send it: a press, moves, each push a command with the drag's
// key.
void Drag(TFixture& f, std::initializer_list<TTablePoint> points, bool straightLine = false) {
    // The gesture starts from the model's current table and bits, and from the first point as the
    // press.
    auto at = points.begin();
    TDrawGesture drag(f.model.Table(), f.model.DacBits(), *at);
    // A fresh key for each drag: pushes within one drag merge, while two drags stay two steps.
    const int key = TTableCommand::NewMergeKey();
    const auto push = [&](const std::vector<TEntryCode>& changes) {
        f.stack.push(new TSetEntriesCommand(f.model, changes, key));
    };
    // The press's changes are pushed first, then one Move per later point; straightLine asks for a
    // straight line from the press, as with Shift held.
    push(drag.Press());
    while (++at != points.end())
        push(drag.Move(*at, straightLine));
}

} // namespace

class TestTableCommands : public QObject {
    Q_OBJECT
private slots:
    void aDragIsOneStep();
    void twoDragsAreTwoSteps();
    void aDragThatEndsWhereItBeganIsNoStep();
    void editsWithoutAKeyNeverMerge();
    void replaceTable_data();
    void replaceTable();
    void startFromTheSameTableIsNoStep();
    void refusedEditsChangeNothing_data();
    void refusedEditsChangeNothing();
};

void TestTableCommands::aDragIsOneStep() {
    TFixture f;
    QSignalSpy changed(&f.model, &TCustomTable::Changed);
    // A press and three moves make four pushes and four Changed signals, merged into one history
    // step.
    Drag(f, {{2, 0}, {6, 40}, {9, 255}, {12, 100}});
    QCOMPARE(f.stack.count(), 1);
    QCOMPARE(f.stack.undoText(), QString("Draw"));
    const TCodeTable drawn = f.model.Table();
    QCOMPARE(drawn[2], TDacCode(0));
    QCOMPARE(drawn[9], TDacCode(255));
    QCOMPARE(changed.count(), 4);

    changed.clear();
    f.stack.undo();
    COMPARE_TABLES(f.model.Table(), f.before);
    // Undo emits Changed once; after redo the count since the clear is two.
    QCOMPARE(changed.count(), 1);
    f.stack.redo();
    COMPARE_TABLES(f.model.Table(), drawn);
    QCOMPARE(changed.count(), 2);
}

void TestTableCommands::twoDragsAreTwoSteps() {
    TFixture f;
    Drag(f, {{1, 0}, {3, 0}});
    const TCodeTable first = f.model.Table();
    Drag(f, {{8, 255}, {10, 255}});
    QCOMPARE(f.stack.count(), 2);
    f.stack.undo();
    COMPARE_TABLES(f.model.Table(), first);
    f.stack.undo();
    COMPARE_TABLES(f.model.Table(), f.before);
}

// A line drawn with Shift and pulled back onto the press's own entry and value changes nothing:
// the history gets no empty step, and the next drag is a step of its own.
void TestTableCommands::aDragThatEndsWhereItBeganIsNoStep() {
    TFixture f;
    // The press uses the entry's current value, so the press itself changes nothing.
    const double start = f.before[3];
    // The line goes out to entry 9 and back onto entry 3, leaving the table as before; the merged
    // command must then leave the history empty.
    Drag(f, {{3, start}, {9, 0}, {3, start}}, true);
    COMPARE_TABLES(f.model.Table(), f.before);
    QCOMPARE(f.stack.count(), 0);
    QVERIFY(!f.stack.canUndo());
    // A drag of only a press, setting entry 5 to 0, makes one step of its own.
    Drag(f, {{5, 0}});
    QCOMPARE(f.stack.count(), 1);
    f.stack.undo();
    COMPARE_TABLES(f.model.Table(), f.before);
}

void TestTableCommands::editsWithoutAKeyNeverMerge() {
    TFixture f;
    const std::vector<TEntryCode> one{{1, 7}};
    const std::vector<TEntryCode> two{{2, 7}};
    // No merge key is given, so the two pushes stay two separate steps even though they come one
    // after the other.
    f.stack.push(new TSetEntriesCommand(f.model, one));
    f.stack.push(new TSetEntriesCommand(f.model, two));
    QCOMPARE(f.stack.count(), 2);
}

void TestTableCommands::replaceTable_data() {
    QTest::addColumn<TCodeTable>("table");
    QTest::addColumn<int>("dacBits");
    QTest::addColumn<QString>("text");
    // A header line and 32 values make a 32-entry table, twice the fixture's 16, at 8 DAC bits.
    const TPastedTable pasted = ReadPastedTable("Value\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n"
                                                "12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n"
                                                "24\n25\n26\n27\n28\n29\n30\n31\n",
                                                8);
    QTest::newRow("paste, a longer table") << pasted.table << 8 << QString("Paste");
    QTest::newRow("harmonics at 12 bits")
        << HarmonicTable(SeriesHarmonics(THarmonicSeries::Triangle, 5), 4, 12) << 12
        << QString("Harmonics");
    QTest::newRow("start from") << MakeTable(TTableShape::Ecg, 4, 8) << 8
                                << QString("Start from ECG");
}

// A whole table, with its DAC bits, is one step; undo gives the table and the bits back.
void TestTableCommands::replaceTable() {
    QFETCH(TCodeTable, table);
    QFETCH(int, dacBits);
    QFETCH(QString, text);
    TFixture f;
    QSignalSpy changed(&f.model, &TCustomTable::Changed);
    // StartFrom builds the command from the shape itself; the row's table is the same ECG shape,
    // so the table check below holds for both branches.
    if (text.startsWith("Start from"))
        f.stack.push(TReplaceTableCommand::StartFrom(f.model, TTableShape::Ecg));
    else
        f.stack.push(new TReplaceTableCommand(f.model, table, dacBits, text));
    QCOMPARE(f.stack.count(), 1);
    // Each command's text becomes the undo text: Paste, Harmonics, or Start from ECG.
    QCOMPARE(f.stack.undoText(), text);
    COMPARE_TABLES(f.model.Table(), table);
    QCOMPARE(f.model.DacBits(), dacBits);
    f.stack.undo();
    COMPARE_TABLES(f.model.Table(), f.before);
    // Undo restores 8 DAC bits and 4 table bits, even after the 32-entry paste or the 12-bit
    // harmonics.
    QCOMPARE(f.model.DacBits(), 8);
    QCOMPARE(f.model.TableBits(), 4);
    // One Changed for the push and one for the undo.
    QCOMPARE(changed.count(), 2);
}

void TestTableCommands::startFromTheSameTableIsNoStep() {
    TFixture f;
    QSignalSpy changed(&f.model, &TCustomTable::Changed);
    // The model already shows SIN, so the stack stays empty and no Changed is emitted.
    f.stack.push(TReplaceTableCommand::StartFrom(f.model, TTableShape::Sin));
    QCOMPARE(f.stack.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestTableCommands::refusedEditsChangeNothing_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("message");
    // The edit number selects a case in the switch below.
    QTest::newRow("300 entries") << 0
                                 << QString("Table length must be a power of two from 16 to "
                                            "4096; 300 is not.");
    QTest::newRow("a code above the DAC's range")
        << 1 << QString("Table: entry 3 is 256, above the 8-bit DAC's largest code 255.");
    QTest::newRow("17 DAC bits") << 2 << QString("DAC bits must be from 1 to 16; 17 is not.");
    QTest::newRow("an entry beyond the table")
        << 3 << QString("Entry 16 is beyond the table's 16 entries.");
}

// An edit the model cannot take is refused as the command is made, before it reaches the
// history: the message says why, and the table, the history and the views stay as they were.
void TestTableCommands::refusedEditsChangeNothing() {
    QFETCH(int, edit);
    QFETCH(QString, message);
    TFixture f;
    QSignalSpy changed(&f.model, &TCustomTable::Changed);
    try {
        TCodeTable table = f.before;
        switch (edit) {
        case 0:
            // 300 is not a power of two, so the length is refused.
            f.stack.push(new TReplaceTableCommand(f.model, TCodeTable(300, 1), 8, "Paste"));
            break;
        case 1: {
            // 256 is one above 255, the largest 8-bit code.
            const std::vector<TEntryCode> entries{{3, 256}};
            f.stack.push(new TSetEntriesCommand(f.model, entries));
            break;
        }
        case 2:
            // 17 is one above the 16-bit limit.
            f.stack.push(new TReplaceTableCommand(f.model, table, 17, "Harmonics"));
            break;
        case 3: {
            // Index 16 is one past the last index, 15, of the 16-entry table.
            const std::vector<TEntryCode> entries{{16, 1}};
            f.stack.push(new TSetEntriesCommand(f.model, entries));
            break;
        }
        }
        // Reached only if no command construction threw.
        QFAIL("not refused");
    } catch (const std::exception& e) {
        // Any std::exception is accepted here, and its text must be the row's message.
        QCOMPARE(QString(e.what()), message);
    }
    COMPARE_TABLES(f.model.Table(), f.before);
    QCOMPARE(f.model.DacBits(), 8);
    QCOMPARE(f.stack.count(), 0);
    QCOMPARE(changed.count(), 0);
}

QTEST_GUILESS_MAIN(TestTableCommands)
#include "tst_tablecommands.moc"
