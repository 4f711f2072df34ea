// The custom table being edited: its codes and its DAC's bits, with a signal on every change. The
// undo commands (TableCommands.h) change it, and views redraw from Changed, never from a command.
#pragma once

#include "signal/Design.h"

#include <QObject>

class TCustomTable : public QObject {
    Q_OBJECT
public:
    // SIN at 256 entries for an 8-bit DAC until something else is set.
    explicit TCustomTable(QObject* parent = nullptr);

    const TCodeTable& Table() const { return fTable; }
    int DacBits() const { return fDacBits; }
    // log2 of the table's length.
    int TableBits() const;

    // Takes `table` for a dacBits-bit DAC, with Changed when either differs from before. Throws
    // TDesignError, with the lab's message for the field, for a length that is not a power of two
    // from 16 to 4096, DAC bits outside 1..16 or a code above 2^D - 1; the table is then unchanged.
    // Edits the user can undo go through the commands instead.
    void Set(TCodeTable table, int dacBits);
    // The refusal Set would give, without setting anything.
    static void Check(const TCodeTable& table, int dacBits);

signals:
    void Changed();

private:
    TCodeTable fTable;
    int fDacBits = 8;
};
