// The "Harmonics" window: a custom table built as a sum of sines, the way a Fourier series is
// taught. Harmonics 1..16 each have an amplitude and a phase, set with a slider or a number, and
// the table has a DC offset; presets give the square, triangle and sawtooth series from their
// first n harmonics. The editor holds the harmonics only: each change is announced, and what
// becomes of the table (HarmonicTable at the design's length and DAC bits) is its receiver's.
#pragma once

#include "tables/HarmonicTable.h"

#include <QDialog>
#include <array>

class QComboBox;
class QDoubleSpinBox;
class QSlider;
class QSpinBox;

class THarmonicsEditor : public QDialog {
    Q_OBJECT
public:
    explicit THarmonicsEditor(QWidget* parent = nullptr);

    const THarmonicSet& Harmonics() const { return fHarmonics; }
    // Shows harmonics without announcing them.
    void SetHarmonics(const THarmonicSet& harmonics);

    // The sliders count in these steps of their numbers.
    static constexpr int AmplitudeSteps = 1000; // per unit of amplitude
    static constexpr int PhaseRange = 180;      // degrees either side of 0

signals:
    // The harmonics changed: what changed, in words ("Harmonic 3 amplitude"), and a merge key
    // that is the same for every change while one slider is held down (0 otherwise), so that a
    // held slider makes one step of the table's history.
    void Edited(const THarmonicSet& harmonics, const QString& what, int mergeKey);

private:
    // One number of the harmonics: a slider and a spin box that show it and set it.
    struct TControl {
        QSlider* slider = nullptr;
        QDoubleSpinBox* number = nullptr;
        double scale = 1; // slider steps per unit of the number
    };
    TControl MakeControl(const QString& name, double minimum, double maximum, int decimals,
                         double scale, const QString& help);
    void Connect(const TControl& control, const QString& what, double& value);
    void Show();
    void ApplySeries();

    THarmonicSet fHarmonics;
    std::array<TControl, THarmonicSet::Count> fAmplitudes;
    std::array<TControl, THarmonicSet::Count> fPhases;
    TControl fDc;
    QComboBox* fSeries;
    QSpinBox* fSeriesCount;
    int fMergeKey = 0;     // while a slider is held down
    bool fShowing = false; // while the controls are being set from the harmonics
};
