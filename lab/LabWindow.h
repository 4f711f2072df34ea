// The signal lab: a window beside the simulator where a student designs a table-lookup generator
// (the main window's at first) and sees, hears and takes away what it puts out. Its sections:
// the generator's design, the spectrum, the output over time with the table, and Listen; below
// them the design files and the copies. Every section reads one design, the designer's, and is
// recomputed once per change of it, after the events of the moment (a dragged slider's steps
// coalesce into one).
#pragma once

#include "signal/Design.h"
#include "signal/Spectrum.h"

#include "signal/LineSynth.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class TCustomTablePanel;
class QScreen;
class QScrollArea;
class TDesigner;
class TGeneratorPanel;
class TSpectrumPlot;
class TLabSource;
class TOutputPlot;
class TSoundOutput;
class TTablePlot;

class TLabWindow : public QWidget {
    Q_OBJECT
public:
    // The font's size in pixels at the layout's design density of 120 pixels per inch; it scales
    // with the monitor's density as the main window's fonts do.
    static constexpr int DesignFontPixels = 15;
    static constexpr int DesignDensity = 120;

    // The source must outlive the window.
    explicit TLabWindow(const TLabSource& source, QWidget* parent = nullptr);

    TDesigner& Designer() { return *fDesigner; }
    const TDesign& Design() const;

    // The filter's cutoff as a fraction of the clock, as the slider sets it.
    double Cutoff() const;
    double Pitch() const;
    // 0..1 of the generator's level.
    double Volume() const;

    TSoundOutput& Sound() { return *fSound; }
    // The "Custom table" section: the table of one's own, its editors and its undo history.
    TCustomTablePanel& CustomTable() { return *fCustomTable; }

    // The projector zoom, in per cent: the lab laid out as on a monitor that much denser, by the
    // same rule. A lab once shown grows or shrinks with it, within its screen's available area.
    void SetZoom(int percent);
    int Zoom() const { return fZoom; }
    // The density the lab is laid out at: the monitor's, times the zoom.
    int Density() const { return fDensity; }

    // What the window asks for: its sections without scrolling, and the size at which its plots
    // keep their minimum and the controls scroll. On a smaller screen it is made smaller and
    // scrolls as a whole (LabPlacement.h keeps its frame on the screen).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Opens a design file and makes it the lab's design; a file that holds none is reported in a
    // message box (and the result is its message), and the design stays as it was.
    std::optional<QString> OpenDesign(const QString& path);
    // Saves the design; a failure is reported the same way.
    std::optional<QString> SaveDesign(const QString& path);
    // Saves `seconds` of what Listen plays now as a WAV file at the output's sample rate (or
    // DefaultSoundFileRate while none is known); a failure is reported the same way, and a file
    // already at path stays as it was. Seconds outside 1..60 throw std::invalid_argument.
    std::optional<QString> SaveSound(const QString& path, int seconds);
    // The sample rate SaveSound writes at.
    int SoundFileRate() const;

    // The analyses made so far: one per change of the design, however many changes came at once.
    int AnalysisCount() const { return fAnalysisCount; }
    // The design's spectrum as the plot, the read-outs and "Copy spectrum" show it.
    const TExactSpectrum& Spectrum() const { return fSpectrum; }
    // The lines Listen plays of the lab's own design.
    const TLineSynth::TLines& SoundLines() const { return *fSoundLines; }
    // The analysis options for the plot and the read-outs: the strongest lines, and the images
    // up to three clocks; and for "Copy spectrum", every line up to a bound.
    static TSpectrumOptions PlotOptions();
    static TSpectrumOptions CopyOptions();
    // Makes any analysis that is due now, rather than after the events of the moment.
    void AnalyseNow();

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The sections, each a group of controls with the plots and read-outs that belong to it.
    QWidget* BuildGenerator();
    QWidget* BuildSpectrum();
    QWidget* BuildOutput();
    QWidget* BuildListen();
    QWidget* BuildCustomTable();
    QWidget* BuildActions();
    void Arrange(QWidget* generator, QWidget* spectrum, QWidget* output, QWidget* listen,
                 QWidget* actions);
    void ConnectControls();

    // The fonts for the monitor's density.
    void ApplyDensity();
    void ResizeForDensity(const QScreen& screen, int before);

    void ScheduleAnalysis();
    void Analyse();
    void ShowFilter();
    void ShowSpectrum();
    void ShowSound();
    void ShowPitch();
    void ShowVolume();
    void ShowSoundStatus();
    void ReportFileError(const QString& message,
                         const QString& boxName = QStringLiteral("design file error"));

    void ChooseAndOpen();
    void ChooseAndSave();
    void ChooseAndSaveSound();
    void CopyGeneratorSource();
    void CopySpectrum();

    TDesigner* fDesigner;
    TSoundOutput* fSound;
    QTimer fAnalysis;
    std::optional<TDesign> fAnalysed;
    TExactSpectrum fSpectrum;
    // Listen's analysis of the lab's own design, made for the output's sample rate.
    TExactSpectrum fSoundSpectrum;
    std::optional<TDesign> fSoundAnalysed;
    std::unique_ptr<TLineSynth::TLines> fSoundLines;
    int fSoundRate = 0;
    int fAnalysisCount = 0;
    int fDensity = 0;
    int fZoom = 100;
    // The size last given for a density, and the size (at its density) the window is to keep.
    QSize fGivenSize;
    QSize fWantedSize;
    int fWantedDensity = 0;
    QString fFolder; // where the last design file was opened or saved

    TGeneratorPanel* fGenerator;
    TSpectrumPlot* fSpectrumPlot;
    QSpinBox* fFloor;
    QCheckBox* fImages;
    QLabel* fPointed;
    QLabel* fDc;
    QLabel* fSfdr;
    QLabel* fSinad;
    QLabel* fThd;
    QPushButton* fCopySpectrum;
    TOutputPlot* fOutput;
    TTablePlot* fTable;
    TCustomTablePanel* fCustomTable;
    QCheckBox* fFilter;
    QSlider* fCutoff;
    QLabel* fCutoffValue;
    QLabel* fStepRate;
    QCheckBox* fListen;
    QCheckBox* fThroughFilter;
    QSlider* fPitch;
    QLabel* fPitchValue;
    QSlider* fVolume;
    QLabel* fVolumeValue;
    QPushButton* fSaveSound;
    QPushButton* fOpen;
    QPushButton* fSave;
    QPushButton* fCopySource;
    // The whole window's content, which scrolls where the screen is smaller than it.
    QScrollArea* fPage = nullptr;
};
