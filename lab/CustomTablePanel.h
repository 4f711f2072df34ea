// The lab's "Custom table" section: a table of the user's own, drawn on the table plot, built from
// harmonics, pasted from the clipboard or started from one of the six, with an undo history of its
// changes. The custom table is a model beside the designer: every change of it makes the design's
// table Custom with its codes and DAC bits, and a design that brings a custom table of its own (a
// file opened, the table's length or DAC bits changed in the generator's fields) is taken into
// the model as one step of the history, so that the design and the table always agree.
//
// While the design's table is one of the six, the custom table follows it until its history has a
// first step; after that it keeps what the user made, and the next "Start from" (or "Custom"
// chosen as the table) is a step that Undo takes back to it. Undo and Redo act while the design's
// table is Custom; drawing too.
#pragma once

#include "signal/Design.h"
#include "tables/CustomTable.h"
#include "tables/DrawStroke.h"
#include "tables/HarmonicTable.h"

#include <QGroupBox>
#include <QPointer>
#include <QUndoStack>
#include <vector>

class QComboBox;
class QLabel;
class QMessageBox;
class QPushButton;
class TDesigner;
struct THarmonicSet;
class THarmonicsEditor;
class TTableCommand;
class TTablePlot;

class TCustomTablePanel : public QGroupBox {
    Q_OBJECT
public:
    // The designer and the plot must outlive the panel; the shortcuts (Ctrl+Z, Ctrl+Shift+Z,
    // Ctrl+Y, Ctrl+V) belong to the window `keys`.
    TCustomTablePanel(TDesigner& designer, TTablePlot& plot, QWidget* keys,
                      QWidget* parent = nullptr);
    ~TCustomTablePanel() override;

    const TCustomTable& Model() const { return fModel; }
    QUndoStack& History() { return fHistory; }
    THarmonicsEditor& Harmonics() { return *fHarmonics; }

    // Reads text as a table for the design's DAC bits: a table as it stands is one step; one that
    // needs a transformation is offered in a box ("paste offer") and becomes a step only when
    // accepted; anything else is refused in a box ("paste refusal") naming the line, and nothing
    // changes.
    void Paste(const QString& text);
    // The next step a design brings is called text (a file's name) instead of what changed.
    void NameNextStep(const QString& text);

private:
    QWidget* BuildButtons();
    void Connect(QWidget* keys);

    // Pushes an edit of the model, then makes the design agree with the model.
    void Commit(TTableCommand* command);
    // The design made to agree with the model: its table Custom, the model's codes and DAC bits
    // (the accumulator widened, keeping the output frequency, where the table has outgrown it).
    void ShowInDesign();
    // The design changed: its custom table taken into the model, or followed while nothing has
    // been made, and the controls brought up to date.
    void DesignChanged();
    bool Agrees(const TDesign& design) const;
    QString StepText(const TDesign& before, const TDesign& after) const;

    void StartFrom();
    void Draw(const std::vector<TEntryCode>& changes, int mergeKey);
    void BuildFromHarmonics(const THarmonicSet& harmonics, const QString& what, int mergeKey);
    void PasteClipboard();
    void Offer(const TCodeTable& table, int dacBits, const QString& transformation);
    void Refuse(const QString& message);
    void ShowPointed(qint64 entry);
    void ShowState();
    void ShowHarmonicsOfStep();

    TDesigner& fDesigner;
    TTablePlot& fPlot;
    TCustomTable fModel;
    QUndoStack fHistory;
    TDesign fLastDesign;
    QString fNextStep;
    bool fFollowingDesign = false; // while the model is set from the design without a step
    qint64 fPointed = -1;

    QComboBox* fStartShape;
    QPushButton* fStart;
    QLabel* fDrawn;
    QPushButton* fOpenHarmonics;
    QPushButton* fPaste;
    QPushButton* fUndo;
    QPushButton* fRedo;
    THarmonicsEditor* fHarmonics;
    THarmonicSet fStartHarmonics;
    QPointer<QMessageBox> fOffer;
};
