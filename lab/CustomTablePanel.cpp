/*
 * Keeps a custom table model and an undo history of its edits beside the designer, and makes the
 * two agree. Starting from a shape, drawing on the plot, building from harmonics and pasting each
 * become a command that Commit pushes; Commit then calls ShowInDesign to make the design's table
 * Custom with the model's codes. A design changed elsewhere reaches DesignChanged. While the
 * history is empty and the table is not Custom, the model follows the design silently, with
 * fFollowingDesign set. Otherwise a custom table that differs is pushed as a replace step. Undo
 * and redo set the model, whose Changed signal leads to ShowInDesign, and every history index
 * change refreshes the controls through ShowState.
 */
#include "lab/CustomTablePanel.h"

#include "lab/Designer.h"
#include "lab/HarmonicsEditor.h"
#include "lab/LabHelp.h"
#include "lab/TablePlot.h"
#include "tables/HarmonicTable.h"
#include "tables/PastedTable.h"
#include "tables/TableCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>

namespace {

// A table built from harmonics that remembers them, so that the Harmonics window can show the
// harmonics of the step the history stands at after an undo or a redo.
class THarmonicsCommand : public TReplaceTableCommand {
public:
    THarmonicsCommand(TCustomTable& model, TCodeTable table, int dacBits, const QString& text,
                      int mergeKey, const THarmonicSet& harmonics)
        : TReplaceTableCommand(model, std::move(table), dacBits, text, mergeKey),
          fHarmonics(harmonics) {}

    // Only after the base class accepts the merge does this take the later command's harmonics. A
    // merged run of slider edits then shows the harmonics of its last edit.
    bool mergeWith(const QUndoCommand* other) override {
        if (!TReplaceTableCommand::mergeWith(other))
            return false;
        // When the other command is not a harmonics command, the harmonics already held stay.
        if (const auto* next = dynamic_cast<const THarmonicsCommand*>(other))
            fHarmonics = next->fHarmonics;
        return true;
    }

    const THarmonicSet& Harmonics() const { return fHarmonics; }

private:
    THarmonicSet fHarmonics;
};

// The order here is the order of the "Start from" items, and StartFrom indexes this array by the
// combo box's current index.
constexpr TTableShape NamedShapes[] = {TTableShape::Sin, TTableShape::Saw, TTableShape::RSaw,
                                       TTableShape::Tri, TTableShape::Sqr, TTableShape::Ecg};

QString Name(TTableShape shape) {
    return QString::fromLatin1(ShapeName(shape).data(), qsizetype(ShapeName(shape).size()));
}

// The object name and the accessible name are both set to name.
QPushButton* MakeButton(const QString& caption, const QString& name, const QString& help) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAccessibleName(name);
    SetHelp(button, help);
    return button;
}

// Shown when the pointer is over no entry: a space keeps the line's height.
const QString NothingPointed = QStringLiteral(" ");

} // namespace

// fStartHarmonics reads fHarmonics, so it relies on fHarmonics being declared before it in the
// class, which it is.
TCustomTablePanel::TCustomTablePanel(TDesigner& designer, TTablePlot& plot, QWidget* keys,
                                     QWidget* parent)
    : QGroupBox(QStringLiteral("Custom table"), parent), fDesigner(designer), fPlot(plot),
      fLastDesign(designer.Design()), fStartShape(new QComboBox),
      fStart(MakeButton(QStringLiteral("Start"), QStringLiteral("Start"),
                        QStringLiteral("Copies the table chosen in \"Start from\", at the design's "
                                       "table length and DAC bits, into the custom table and "
                                       "makes the design's table Custom"))),
      fDrawn(new QLabel(NothingPointed)),
      fOpenHarmonics(MakeButton(QStringLiteral("Harmonics…"), QStringLiteral("Harmonics"),
                                QStringLiteral("Builds the custom table as a sum of harmonics 1 to "
                                               "16 and a DC offset, each with its amplitude and "
                                               "phase, scaled to the DAC's full range"))),
      fPaste(MakeButton(QStringLiteral("Paste table"), QStringLiteral("Paste table"),
                        QStringLiteral("Takes the custom table from the clipboard (Ctrl+V): the "
                                       "chart's copied samples or C array, the lab's C source, a "
                                       "spreadsheet column, numbers separated by commas, spaces "
                                       "or lines; its length becomes the table length"))),
      fUndo(MakeButton(QStringLiteral("Undo"), QStringLiteral("Undo"),
                       QStringLiteral("Takes back the custom table's last change (Ctrl+Z)"))),
      fRedo(MakeButton(QStringLiteral("Redo"), QStringLiteral("Redo"),
                       QStringLiteral("Makes the change Undo took back again (Ctrl+Shift+Z)"))),
      fHarmonics(new THarmonicsEditor(keys)), fStartHarmonics(fHarmonics->Harmonics()) {
    setObjectName(QStringLiteral("customTable"));
    fStartShape->setObjectName(QStringLiteral("Start from"));
    fStartShape->setAccessibleName(QStringLiteral("Start from"));
    for (const TTableShape shape : NamedShapes)
        fStartShape->addItem(Name(shape));
    SetHelp(fStartShape, QStringLiteral("One of the six tables, for \"Start\" to copy into the "
                                        "custom table"));
    fDrawn->setObjectName(QStringLiteral("drawn"));
    fDrawn->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The grid gets this panel as its parent and becomes the panel's layout. Its rows are the
    // start controls, then Harmonics and Paste, then Undo and Redo, then the pointed-entry line.
    auto* grid = new QGridLayout(this);
    auto* startLabel = new QLabel(QStringLiteral("Start from"));
    startLabel->setBuddy(fStartShape);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(fStartShape, 0, 1);
    grid->addWidget(fStart, 0, 2);
    grid->addWidget(fOpenHarmonics, 1, 0);
    grid->addWidget(fPaste, 1, 1, 1, 2);
    grid->addWidget(fUndo, 2, 0);
    grid->addWidget(fRedo, 2, 1, 1, 2);
    grid->addWidget(fDrawn, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    {
        // The first contents are taken from the design with the guard set, so they are not a
        // history step and do not feed back into the design.
        const QScopedValueRollback following(fFollowingDesign, true);
        fModel.Set(designer.Design().Table(), designer.Design().DacBits());
    }
    // The connections are made only once the model holds the design's table.
    Connect(keys);
    ShowState();
}

// The history announces its clearing as it is destroyed, after the designer and the plot may
// have gone with the window: nothing here may hear it.
TCustomTablePanel::~TCustomTablePanel() {
    disconnect(&fHistory, nullptr, this, nullptr);
    disconnect(&fModel, nullptr, this, nullptr);
}

void TCustomTablePanel::Connect(QWidget* keys) {
    connect(&fDesigner, &TDesigner::Changed, this, &TCustomTablePanel::DesignChanged);
    // When the model changes through a step or through undo or redo, the design is made to follow.
    // When the model is being set from the design, nothing is sent back.
    connect(&fModel, &TCustomTable::Changed, this, [this] {
        if (!fFollowingDesign)
            ShowInDesign();
    });
    // indexChanged fires on every push, undo and redo, so the buttons, the plot and the harmonics
    // window follow the history.
    connect(&fHistory, &QUndoStack::indexChanged, this, &TCustomTablePanel::ShowState);
    connect(&fPlot, &TTablePlot::Drawn, this, &TCustomTablePanel::Draw);
    connect(&fPlot, &TTablePlot::PointedEntry, this, &TCustomTablePanel::ShowPointed);
    connect(fStart, &QPushButton::clicked, this, &TCustomTablePanel::StartFrom);
    connect(fOpenHarmonics, &QPushButton::clicked, this, [this] {
        fHarmonics->show();
        fHarmonics->raise();
        fHarmonics->activateWindow();
    });
    connect(fHarmonics, &THarmonicsEditor::Edited, this, &TCustomTablePanel::BuildFromHarmonics);
    connect(fPaste, &QPushButton::clicked, this, &TCustomTablePanel::PasteClipboard);
    connect(fUndo, &QPushButton::clicked, &fHistory, &QUndoStack::undo);
    connect(fRedo, &QPushButton::clicked, &fHistory, &QUndoStack::redo);

    // The window's keys; a text field that has the focus keeps them for its own text. Undo and
    // redo work from the Harmonics window as well, where a student tries a slider and takes it
    // back.
    const auto shortcut = [](QWidget* window, const QList<QKeySequence>& sequences,
                             QPushButton* button) {
        auto* key = new QShortcut(window);
        key->setKeys(sequences);
        connect(key, &QShortcut::activated, button, [button] {
            // A disabled button ignores its key, so Ctrl+Z does nothing while the table is not
            // Custom or the history is at its start.
            if (button->isEnabled())
                button->click();
        });
    };
    const QList<QKeySequence> undo{QKeySequence(QKeySequence::Undo)};
    // Both Ctrl+Shift+Z and Ctrl+Y redo.
    const QList<QKeySequence> redo{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                   QKeySequence(QStringLiteral("Ctrl+Y"))};
    for (QWidget* window : {keys, static_cast<QWidget*>(fHarmonics)}) {
        shortcut(window, undo, fUndo);
        shortcut(window, redo, fRedo);
    }
    // Paste is bound only to the keys window, not to the Harmonics window.
    shortcut(keys, {QKeySequence(QKeySequence::Paste)}, fPaste);
}

bool TCustomTablePanel::Agrees(const TDesign& design) const {
    // The design agrees with the model only when its table is Custom and both its codes and its
    // DAC bits equal the model's.
    return design.Shape() == TTableShape::Custom && design.Table() == fModel.Table() &&
           design.DacBits() == fModel.DacBits();
}

void TCustomTablePanel::Commit(TTableCommand* command) {
    fHistory.push(command);
    ShowInDesign(); // a step that changed nothing still makes the table Custom
}

// Returning early when the design already agrees ends the loop in which the design's change
// reaches DesignChanged.
void TCustomTablePanel::ShowInDesign() {
    const TDesign& design = fDesigner.Design();
    if (Agrees(design))
        return;
    const int tableBits = fModel.TableBits();
    // The output frequency is read before the edit, so that a widened accumulator can keep it.
    const double hz = design.OutputFrequencyHz();
    fDesigner.Change([&](TDesignFields& fields) {
        fields.table = TTableShape::Custom;
        fields.customTable = fModel.Table();
        fields.tableLength = fModel.Table().size();
        fields.dacBits = fModel.DacBits();
        // For example, an 8-bit accumulator with a model of 10 table bits becomes 10 bits, and the
        // tuning word is recomputed for the same frequency at the new width.
        if (fields.accumulatorBits < tableBits) {
            fields.accumulatorBits = tableBits;
            fields.tuningWord = TDesign::NearestTuningWord(hz, fields.clockHz, tableBits);
        }
    });
}

void TCustomTablePanel::DesignChanged() {
    const TDesign& design = fDesigner.Design();
    if (design.Shape() != TTableShape::Custom) {
        // Until the history has a first step, the model follows the shapes chosen in the design;
        // after that it keeps what the user made.
        if (fHistory.count() == 0) {
            const QScopedValueRollback following(fFollowingDesign, true);
            fModel.Set(design.Table(), design.DacBits());
        }
    } else if (!Agrees(design)) {
        // A name given by NameNextStep wins; otherwise the label is derived from what changed.
        const QString text = fNextStep.isEmpty() ? StepText(fLastDesign, design) : fNextStep;
        // Its redo sets the model, which then agrees with the design: nothing more to change.
        fHistory.push(new TReplaceTableCommand(fModel, design.Table(), design.DacBits(), text));
    }
    // A name applies to one design change only, whether or not that change became a step.
    fNextStep.clear();
    // The design is remembered so that StepText can compare it with the next one.
    fLastDesign = design;
    // A drag starts from the table the plot shows: the plot has it now, not after the analysis.
    if (!(fPlot.Design() == design))
        fPlot.SetDesign(design);
    ShowState();
}

QString TCustomTablePanel::StepText(const TDesign& before, const TDesign& after) const {
    // Checks run in order: following the main window, leaving a shape, then a change of only the
    // length or only the DAC bits. For example, Custom 256 entries at 8 bits becoming 512 entries
    // at 8 bits gives "Table length 512", and a change of both gives "Table from the design".
    if (fDesigner.Following())
        return QStringLiteral("The main window's table");
    if (before.Shape() != TTableShape::Custom)
        return QStringLiteral("Start from %1").arg(Name(before.Shape()));
    if (before.TableLength() != after.TableLength() && before.DacBits() == after.DacBits())
        return QStringLiteral("Table length %1").arg(after.TableLength());
    if (before.DacBits() != after.DacBits() && before.TableLength() == after.TableLength())
        return QStringLiteral("DAC bits %1").arg(after.DacBits());
    return QStringLiteral("Table from the design");
}

void TCustomTablePanel::NameNextStep(const QString& text) {
    fNextStep = text;
}

void TCustomTablePanel::StartFrom() {
    // currentIndex is -1 when nothing is current, and max turns that into the first shape.
    const TTableShape shape = NamedShapes[std::max(0, fStartShape->currentIndex())];
    const TDesign& design = fDesigner.Design();
    // The shape is made at the design's current table bits and DAC bits.
    Commit(new TReplaceTableCommand(fModel, MakeTable(shape, design.TableBits(), design.DacBits()),
                                    design.DacBits(),
                                    QStringLiteral("Start from %1").arg(Name(shape))));
}

void TCustomTablePanel::Draw(const std::vector<TEntryCode>& changes, int mergeKey) {
    // The plot draws on the design's table, which is the model's while the table is Custom.
    if (!Agrees(fDesigner.Design()))
        return;
    // The mergeKey lets the command merge a stroke's successive changes.
    Commit(new TSetEntriesCommand(fModel, changes, mergeKey));
}

void TCustomTablePanel::BuildFromHarmonics(const THarmonicSet& harmonics, const QString& what,
                                           int mergeKey) {
    const TDesign& design = fDesigner.Design();
    // The table is built at the design's current sizes, and the harmonics are kept with the step
    // for ShowHarmonicsOfStep.
    Commit(new THarmonicsCommand(fModel,
                                 HarmonicTable(harmonics, design.TableBits(), design.DacBits()),
                                 design.DacBits(), what, mergeKey, harmonics));
}

void TCustomTablePanel::PasteClipboard() {
    Paste(QApplication::clipboard()->text());
}

void TCustomTablePanel::Paste(const QString& text) {
    const int dacBits = fDesigner.Design().DacBits();
    // The string_view points into utf8, which outlives the call, and the result holds its own
    // table.
    const QByteArray utf8 = text.toUtf8();
    const TPastedTable pasted =
        ReadPastedTable(std::string_view(utf8.constData(), std::size_t(utf8.size())), dacBits);
    // Only a table as it stands is committed at once. An offer waits for the user, and a refusal
    // changes nothing.
    switch (pasted.verdict) {
    case TPastedTable::TVerdict::AsItStands:
        Commit(new TReplaceTableCommand(fModel, pasted.table, dacBits, QStringLiteral("Paste")));
        break;
    case TPastedTable::TVerdict::Offer:
        Offer(pasted.table, dacBits, QString::fromStdString(pasted.message));
        break;
    case TPastedTable::TVerdict::Refused:
        Refuse(QString::fromStdString(pasted.message));
        break;
    }
}

// A box of the lab's window that waits for the answer without blocking the program: the table
// changes only when it is accepted.
void TCustomTablePanel::Offer(const TCodeTable& table, int dacBits, const QString& transformation) {
    // An earlier offer that is still open is closed, so at most one offer waits. fOffer is a
    // QPointer and becomes null once the box deletes itself.
    if (fOffer)
        fOffer->close();
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Paste table"),
                                QStringLiteral("The clipboard holds no table as it stands. It "
                                               "makes one this way: %1.")
                                    .arg(transformation),
                                QMessageBox::Apply | QMessageBox::Cancel, window());
    box->setObjectName(QStringLiteral("paste offer"));
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Apply);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box blocks only the lab's window, and open() returns at once. The table and the DAC bits
    // are copied into the lambda, so Apply commits the table as it was pasted.
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::finished, this, [this, box, table, dacBits] {
        if (box->clickedButton() == box->button(QMessageBox::Apply))
            Commit(new TReplaceTableCommand(fModel, table, dacBits, QStringLiteral("Paste")));
    });
    fOffer = box;
    box->open();
}

void TCustomTablePanel::Refuse(const QString& message) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Paste table"),
                                QStringLiteral("Cannot paste a table: %1").arg(message),
                                QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("paste refusal"));
    // A non-modal warning needs no answer and deletes itself when closed.
    box->setTextFormat(Qt::PlainText); // the clipboard's text is never markup
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void TCustomTablePanel::ShowPointed(qint64 entry) {
    // The entry is stored so that ShowState can rewrite the line after the table changes. An entry
    // of -1, or one outside the design's table, shows the blank line.
    fPointed = entry;
    const TCodeTable& table = fDesigner.Design().Table();
    fDrawn->setText(entry >= 0 && std::size_t(entry) < table.size()
                        ? QStringLiteral("entry %1: %2").arg(entry).arg(table[std::size_t(entry)])
                        : NothingPointed);
}

void TCustomTablePanel::ShowState() {
    const bool custom = fDesigner.Design().Shape() == TTableShape::Custom;
    // Drawing, Undo and Redo are enabled only while the design's table is Custom.
    fPlot.SetDrawable(custom);
    fUndo->setEnabled(custom && fHistory.canUndo());
    fRedo->setEnabled(custom && fHistory.canRedo());
    ShowPointed(fPointed);
    ShowHarmonicsOfStep();
}

// The harmonics of the last step in effect that built the table from them; those the window
// started with when none does. A step the window itself just made shows what it shows already,
// and is left alone: a number being typed keeps its text.
void TCustomTablePanel::ShowHarmonicsOfStep() {
    const THarmonicSet* shown = &fStartHarmonics;
    // The loop walks back from the last step in effect. For example, with the history Start,
    // Harmonics A, Draw at index 3, the loop finds A. After two undos the index is 1, only Start
    // is checked, and the start harmonics are shown.
    for (int i = fHistory.index() - 1; i >= 0; --i)
        if (const auto* built = dynamic_cast<const THarmonicsCommand*>(fHistory.command(i))) {
            shown = &built->Harmonics();
            break;
        }
    // The editor is set only when its harmonics differ from the ones to show.
    if (*shown != fHarmonics->Harmonics())
        fHarmonics->SetHarmonics(*shown);
}
