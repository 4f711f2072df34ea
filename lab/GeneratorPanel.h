// The lab's "Generator" section: whether the design follows the main window, its fields (table,
// table length, DAC bits, accumulator bits, tuning word, clock, output frequency), presets, and
// what the design comes to (the actual output frequency, the resolution, the period). A field
// that cannot take what it is given says why beside it and leaves the design as it was.
#pragma once

#include "signal/Design.h"

#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class TDesigner;

class TGeneratorPanel : public QWidget {
    Q_OBJECT
public:
    // The designer must outlive the panel.
    explicit TGeneratorPanel(TDesigner& designer, QWidget* parent = nullptr);

    // What a field, by its caption, said when it last refused something; empty once a change has
    // been made.
    QString Refusal(const QString& field) const;

    // The presets' names, in the order the list shows them.
    static QStringList PresetNames();
    // The design a preset stands for; the first, the main window's generator, comes from the
    // designer.
    TDesign Preset(int index) const;

private:
    // One field's row: its caption, the control, and under it the place for its refusal.
    void AddRow(QGridLayout* grid, const QString& caption, QWidget* field);
    void BuildFields(QGridLayout* grid);
    void BuildReadouts(QGridLayout* grid);
    void Connect();

    // Tries a change of the design; a refusal is shown beside `field` and the fields go back to
    // the design as it is.
    void Apply(const QString& field, const std::function<void(TDesignFields&)>& edit);
    void Refuse(const QString& field, const QString& message);
    void RefuseAndShow(const QString& field, const QString& message);
    void ClearRefusals();

    void CommitTuningWord();
    void CommitClock();
    void CommitOutputFrequency();

    // The fields and read-outs from the design as it is.
    void ShowDesign();

    TDesigner& fDesigner;
    QCheckBox* fFollow;
    QComboBox* fPresets;
    QComboBox* fTable;
    QComboBox* fLength;
    QSpinBox* fDacBits;
    QSpinBox* fAccumulatorBits;
    QLineEdit* fTuningWord;
    QLineEdit* fClock;
    QLineEdit* fOutputFrequency;
    QLabel* fRequested;
    QLabel* fFrequency;
    QLabel* fResolution;
    QLabel* fPeriod;
    std::map<QString, QLabel*> fRefusals;
    // The frequency last typed into "Output frequency", shown against the actual one until the
    // design changes otherwise.
    std::optional<double> fRequestedHz;
    bool fShowing = false; // while the fields are being set from the design
};
