/*
 * Undo-history commands that switch the custom table and its DAC bits between a before state and
 * an after state. The constructor takes the model's current table as the before state and checks
 * the after state. Redo and undo only call Set. Commands that share a nonzero merge key and model
 * fold into the first one: it keeps its own before state and takes the latest after state. A
 * command whose after state equals its before state is marked obsolete, which QUndoStack removes
 * from the history.
 */
#include "tables/TableCommands.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

// One id for every table command; whether two merge is their keys' business.
constexpr int TableCommandId = 0x7461626c;

} // namespace

int TTableCommand::NewMergeKey() {
    // The first key is 1 and each later one is higher, so the default 0 is never handed out.
    static std::atomic<int> last{0};
    return ++last;
}

TTableCommand::TTableCommand(TCustomTable& model, TCodeTable after, int afterBits,
                             const QString& text, int mergeKey)
    : QUndoCommand(text), fModel(&model), fBefore(model.Table()), fBeforeBits(model.DacBits()),
      fAfter(std::move(after)), fAfterBits(afterBits), fMergeKey(mergeKey) {
    // Refused here rather than in redo(), where QUndoStack::push could not report it.
    TCustomTable::Check(fAfter, fAfterBits);
    // A command that changes nothing is dropped by QUndoStack::push instead of leaving an empty
    // undo step.
    setObsolete(fAfter == fBefore && fAfterBits == fBeforeBits);
}

void TTableCommand::redo() {
    fModel->Set(fAfter, fAfterBits);
}

void TTableCommand::undo() {
    fModel->Set(fBefore, fBeforeBits);
}

int TTableCommand::id() const {
    // All keyed commands share one id, so QUndoStack offers them to mergeWith, which decides by
    // key and model. An id of -1 is never merged.
    return fMergeKey != 0 ? TableCommandId : -1;
}

bool TTableCommand::mergeWith(const QUndoCommand* other) {
    // The id is shared, so the cast checks that the other command is one of these.
    const auto* next = dynamic_cast<const TTableCommand*>(other);
    if (next == nullptr || next->fMergeKey != fMergeKey || next->fModel != fModel)
        return false;
    fAfter = next->fAfter;
    fAfterBits = next->fAfterBits;
    // A drag that comes back to where it began becomes obsolete, and the merged step leaves the
    // history.
    setObsolete(fAfter == fBefore && fAfterBits == fBeforeBits);
    return true;
}

namespace {

TCodeTable WithEntries(const TCodeTable& table, std::span<const TEntryCode> entries) {
    TCodeTable after = table;
    for (const TEntryCode& e : entries) {
        // The index is checked before the entry is written. If an entry appears twice, the later
        // code wins.
        if (e.entry >= after.size())
            throw std::out_of_range("Entry " + std::to_string(e.entry) + " is beyond the table's " +
                                    std::to_string(after.size()) + " entries.");
        after[e.entry] = e.code;
    }
    return after;
}

} // namespace

TSetEntriesCommand::TSetEntriesCommand(TCustomTable& model, std::span<const TEntryCode> entries,
                                       int mergeKey, const QString& text)
    : TTableCommand(model, WithEntries(model.Table(), entries), model.DacBits(), text, mergeKey) {}

TReplaceTableCommand::TReplaceTableCommand(TCustomTable& model, TCodeTable table, int dacBits,
                                           const QString& text, int mergeKey)
    : TTableCommand(model, std::move(table), dacBits, text, mergeKey) {}

TReplaceTableCommand* TReplaceTableCommand::StartFrom(TCustomTable& model, TTableShape shape) {
    if (shape == TTableShape::Custom)
        throw std::invalid_argument("Start from takes one of the six named tables.");
    // The caller passes the raw pointer to QUndoStack::push, which takes ownership.
    return new TReplaceTableCommand(
        model, MakeTable(shape, model.TableBits(), model.DacBits()), model.DacBits(),
        QStringLiteral("Start from %1").arg(QString::fromUtf8(ShapeName(shape))));
}
