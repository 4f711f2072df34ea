/*
 * Builds the harmonics dialog: one row of slider and spin box pairs per harmonic, a DC offset row,
 * and a series chooser, all bound to one THarmonicSet held by the editor. Connect ties each pair
 * to a reference into fHarmonics. A user's change writes that value, redraws every control through
 * Show, and emits Edited with the new set. Show and SetHarmonics redraw under fShowing so the
 * widgets' own change signals are not taken as edits, and every change during one slider drag
 * carries the same merge key, from press to release.
 */
#include "lab/HarmonicsEditor.h"

#include "lab/LabHelp.h"
#include "tables/TableCommands.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

struct TSeriesRow {
    const char* name;
    THarmonicSeries series;
};

constexpr TSeriesRow SeriesRows[] = {
    {"Square", THarmonicSeries::Square},
    {"Triangle", THarmonicSeries::Triangle},
    {"Sawtooth", THarmonicSeries::Sawtooth},
};

template <typename T> T* Named(T* widget, const QString& name) {
    widget->setObjectName(name);
    widget->setAccessibleName(name);
    return widget;
}

} // namespace

// Row 0 is the heading, harmonic k is on row k, and the DC offset goes on row Count + 1. The final
// Show only fills the controls from the default harmonics; it does not open the dialog.
THarmonicsEditor::THarmonicsEditor(QWidget* parent)
    : QDialog(parent), fSeries(Named(new QComboBox, QStringLiteral("Series"))),
      fSeriesCount(Named(new QSpinBox, QStringLiteral("Harmonics"))) {
    setObjectName(QStringLiteral("harmonics"));
    setWindowTitle(QStringLiteral("Harmonics"));
    setModal(false);

    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    grid->addWidget(new QLabel(QStringLiteral("Harmonic")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Amplitude")), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Phase (degrees)")), 0, 3, 1, 2);
    // k counts from 1 as the harmonics are numbered, while the control arrays and the set's arrays
    // are indexed from k − 1.
    for (int k = 1; k <= THarmonicSet::Count; ++k) {
        const QString harmonic = QStringLiteral("Harmonic %1").arg(k);
        TControl& amplitude = fAmplitudes[k - 1];
        // Amplitudes run from 0 to 1 with three decimals on a slider of 0 to 1000 steps; phases
        // run from −180 to 180 degrees, one slider step per degree.
        amplitude = MakeControl(
            harmonic + QStringLiteral(" amplitude"), 0, 1, 3, AmplitudeSteps,
            QStringLiteral("How strong harmonic %1 (%1 times the output frequency) is in the "
                           "custom table, relative to the others; the table is the sum, scaled "
                           "to the DAC's full range")
                .arg(k));
        TControl& phase = fPhases[k - 1];
        phase = MakeControl(harmonic + QStringLiteral(" phase"), -PhaseRange, PhaseRange, 1, 1,
                            QStringLiteral("Where in the table harmonic %1's sine starts, in "
                                           "degrees of its own period")
                                .arg(k));
        const int row = k;
        auto* label = new QLabel(QString::number(k));
        label->setBuddy(amplitude.number);
        grid->addWidget(label, row, 0);
        grid->addWidget(amplitude.slider, row, 1);
        grid->addWidget(amplitude.number, row, 2);
        grid->addWidget(phase.slider, row, 3);
        grid->addWidget(phase.number, row, 4);
        // Each control is bound by reference to its member of fHarmonics. The reference stays
        // valid because SetHarmonics and ApplySeries only assign new values into fHarmonics, which
        // stays the same object.
        Connect(amplitude, harmonic + QStringLiteral(" amplitude"),
                fHarmonics.amplitude[std::size_t(k - 1)]);
        Connect(phase, harmonic + QStringLiteral(" phase"),
                fHarmonics.phaseDegrees[std::size_t(k - 1)]);
    }
    fDc = MakeControl(QStringLiteral("DC offset"), -1, 1, 3, AmplitudeSteps,
                      QStringLiteral("A constant added to the sum, in the harmonics' unit: it "
                                     "lifts the wave above the middle of the DAC's range or "
                                     "lowers it below"));
    const int dcRow = THarmonicSet::Count + 1;
    auto* dcLabel = new QLabel(QStringLiteral("DC offset"));
    dcLabel->setBuddy(fDc.number);
    grid->addWidget(dcLabel, dcRow, 0);
    grid->addWidget(fDc.slider, dcRow, 1);
    grid->addWidget(fDc.number, dcRow, 2);
    Connect(fDc, QStringLiteral("DC offset"), fHarmonics.dc);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* scroll = new QScrollArea;
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    for (const TSeriesRow& row : SeriesRows)
        fSeries->addItem(QString::fromUtf8(row.name));
    SetHelp(fSeries, QStringLiteral("A textbook series for \"Apply series\": square (odd "
                                    "harmonics at 1/k), triangle (odd harmonics at 1/k²) or "
                                    "sawtooth (every harmonic at 1/k)"));
    // The count runs from one harmonic up to all the set holds, and starts at all of them.
    fSeriesCount->setRange(1, THarmonicSet::Count);
    fSeriesCount->setValue(THarmonicSet::Count);
    SetHelp(fSeriesCount, QStringLiteral("How many of the series' first harmonics make the table: "
                                         "the fewer, the larger the overshoot's ripple beside "
                                         "each jump (the Gibbs phenomenon) looks"));
    auto* apply =
        Named(new QPushButton(QStringLiteral("Apply series")), QStringLiteral("Apply series"));
    SetHelp(apply, QStringLiteral("Sets every harmonic to the chosen series' first harmonics and "
                                  "builds the custom table from them"));
    connect(apply, &QPushButton::clicked, this, &THarmonicsEditor::ApplySeries);
    auto* presets = new QHBoxLayout;
    auto* seriesLabel = new QLabel(QStringLiteral("Series"));
    seriesLabel->setBuddy(fSeries);
    auto* countLabel = new QLabel(QStringLiteral("Harmonics"));
    countLabel->setBuddy(fSeriesCount);
    presets->addWidget(seriesLabel);
    presets->addWidget(fSeries);
    presets->addWidget(countLabel);
    presets->addWidget(fSeriesCount);
    presets->addWidget(apply);
    presets->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(presets);
    Show();
}

// The slider works in integer steps of value × scale. The amplitude's 0..1 at scale 1000 becomes
// 0..1000 with a page step of 100, and the phase's −180..180 at scale 1 gets a page step of 36.
// Spin boxes with more than one decimal step by 0.01, the others by 1.
THarmonicsEditor::TControl THarmonicsEditor::MakeControl(const QString& name, double minimum,
                                                         double maximum, int decimals, double scale,
                                                         const QString& help) {
    TControl control;
    control.scale = scale;
    control.slider = Named(new QSlider(Qt::Horizontal), name);
    control.slider->setRange(int(std::lround(minimum * scale)), int(std::lround(maximum * scale)));
    control.slider->setPageStep(int(std::lround((maximum - minimum) * scale / 10)));
    control.slider->setMinimumWidth(80);
    control.number = new QDoubleSpinBox;
    control.number->setObjectName(name + QStringLiteral(" number"));
    control.number->setAccessibleName(name);
    control.number->setRange(minimum, maximum);
    control.number->setDecimals(decimals);
    control.number->setSingleStep(decimals > 1 ? 0.01 : 1);
    // Without keyboard tracking the spin box reports once typing is done, not at each keystroke,
    // so a typed number makes one Edited.
    control.number->setKeyboardTracking(false);
    SetHelp(control.slider, help);
    SetHelp(control.number, help);
    return control;
}

// control is captured by copy, since it holds only two pointers and the scale. A slider press
// takes a fresh merge key and release sets it back to 0, so every step of one drag carries the
// same key. Clicks and keys on an unpressed slider carry 0, and the spin box always sends 0.
void THarmonicsEditor::Connect(const TControl& control, const QString& what, double& value) {
    connect(control.slider, &QSlider::sliderPressed, this,
            [this] { fMergeKey = TTableCommand::NewMergeKey(); });
    connect(control.slider, &QSlider::sliderReleased, this, [this] { fMergeKey = 0; });
    connect(control.slider, &QSlider::valueChanged, this, [this, control, what, &value](int step) {
        if (fShowing)
            return;
        // A slider step becomes a value by dividing by the scale: step 333 of an amplitude is
        // 0.333. Show then moves the spin box to match, and fShowing makes its handler ignore the
        // signal this causes.
        value = step / control.scale;
        Show();
        emit Edited(fHarmonics, what, fMergeKey);
    });
    connect(control.number, &QDoubleSpinBox::valueChanged, this,
            [this, what, &value](double number) {
                if (fShowing)
                    return;
                value = number;
                Show();
                emit Edited(fHarmonics, what, 0);
            });
}

void THarmonicsEditor::SetHarmonics(const THarmonicSet& harmonics) {
    fHarmonics = harmonics;
    Show();
}

void THarmonicsEditor::Show() {
    fShowing = true;
    const auto show = [](const TControl& control, double value) {
        // Values are rounded to the nearest slider step: an amplitude of 0.3336 puts the slider at
        // 334 while the spin box shows three decimals.
        control.slider->setValue(int(std::lround(value * control.scale)));
        control.number->setValue(value);
    };
    for (std::size_t i = 0; i < THarmonicSet::Count; ++i) {
        show(fAmplitudes[i], fHarmonics.amplitude[i]);
        show(fPhases[i], fHarmonics.phaseDegrees[i]);
    }
    show(fDc, fHarmonics.dc);
    fShowing = false;
}

void THarmonicsEditor::ApplySeries() {
    // A current index of −1, when no item is chosen, falls back to the first series. The
    // description reads, for example, "Triangle series, 5 harmonics".
    const TSeriesRow& row = SeriesRows[std::max(0, fSeries->currentIndex())];
    const int count = fSeriesCount->value();
    fHarmonics = SeriesHarmonics(row.series, count);
    Show();
    emit Edited(
        fHarmonics,
        QStringLiteral("%1 series, %2 harmonics").arg(QString::fromUtf8(row.name)).arg(count), 0);
}
