// The edits of the custom table as steps of an undo history (QUndoStack): each holds the table and
// its DAC bits before and after, and its redo and undo set the model, nothing else. Commands given
// the same merge key (one drag, one slider held down) become one step as they are pushed, and a
// step that ends where it began leaves the history. The model must outlive the commands' use.
#pragma once

#include "tables/CustomTable.h"
#include "tables/DrawStroke.h"

#include <QUndoCommand>
#include <span>

class TTableCommand : public QUndoCommand {
public:
    // A key no command has had yet: take one at the start of a drag and give it to each of its
    // commands. 0, the default, merges with nothing.
    static int NewMergeKey();

    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    const TCodeTable& TableAfter() const { return fAfter; }

protected:
    // Throws TDesignError, as TCustomTable::Set, for a table the model cannot take.
    TTableCommand(TCustomTable& model, TCodeTable after, int afterBits, const QString& text,
                  int mergeKey);

private:
    TCustomTable* fModel;
    TCodeTable fBefore;
    int fBeforeBits;
    TCodeTable fAfter;
    int fAfterBits;
    int fMergeKey;
};

// Entries set to codes, as drawing sets them (TDrawGesture's changes). Throws std::out_of_range for
// an entry beyond the table, TDesignError for a code above 2^D - 1.
class TSetEntriesCommand : public TTableCommand {
public:
    TSetEntriesCommand(TCustomTable& model, std::span<const TEntryCode> entries, int mergeKey = 0,
                       const QString& text = QStringLiteral("Draw"));
};

// The whole table, and its DAC bits, replaced: a paste, the harmonics, "Start from", a new length.
class TReplaceTableCommand : public TTableCommand {
public:
    TReplaceTableCommand(TCustomTable& model, TCodeTable table, int dacBits, const QString& text,
                         int mergeKey = 0);
    // The model's table replaced by one of the six named shapes at its length and DAC bits,
    // "Start from SQR"; for QUndoStack::push, which takes it.
    static TReplaceTableCommand* StartFrom(TCustomTable& model, TTableShape shape);
};
