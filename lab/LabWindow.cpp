/*
 * Puts a signal generator's design on screen and lets the user change it, hear it and save it. A
 * TDesigner holds the design; each Changed signal starts a zero-interval single-shot timer, so a
 * burst of changes within one event-loop pass leads to one Analyse. Analyse works out the exact
 * spectrum and passes it to the spectrum, output and table plots, the read-outs and the sound
 * generator. Pitch, volume and the floor skip the designer and go straight to the sound output or
 * the plot. ApplyDensity scales the font and plots to the screen's dots per inch times the zoom,
 * and rescales the window from the size it remembers. File actions report failures in boxes that
 * do not block.
 */
#include "lab/LabWindow.h"

#include "export/DesignFile.h"
#include "export/GeneratorSource.h"
#include "export/SpectrumText.h"
#include "lab/CustomTablePanel.h"
#include "lab/Designer.h"
#include "lab/GeneratorPanel.h"
#include "lab/LabHelp.h"
#include "lab/LabSource.h"
#include "lab/LabText.h"
#include "lab/OutputPlot.h"
#include "lab/SoundOutput.h"
#include "lab/SoundRecording.h"
#include "lab/SpectrumPlot.h"
#include "lab/TablePlot.h"
#include "tables/SoundFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace {

// The cutoff slider counts in hundredths of the clock.
constexpr int CutoffScale = 100;
// Start values for the Listen sliders: the pitch slider counts whole hertz, and the volume slider
// counts percent, so Volume() turns 50 into 0.5.
constexpr int StartPitch = 220;
constexpr int StartVolume = 50;

// The name serves as both object name and accessible name. pageStep is how far Page Up, Page Down
// or a click on the groove moves the value.
QSlider* MakeSlider(const QString& name, int minimum, int maximum, int value, int pageStep) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    slider->setAccessibleName(name);
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setPageStep(pageStep);
    return slider;
}

// Word-wrapped by default; Arrange then lets every word-wrapped label in the controls' column
// ignore its width hint. Read-outs that must keep their width turn wrapping off after this.
QLabel* MakeLabel(const QString& objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// The caption doubles as the object name, so a caption change also changes the name.
QCheckBox* MakeCheckBox(const QString& name) {
    auto* box = new QCheckBox(name);
    box->setObjectName(name);
    return box;
}

// Caption and name are kept apart so that a caption's trailing ellipsis ("Save sound…") stays out
// of the name.
QPushButton* MakeButton(const QString& caption, const QString& name) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAccessibleName(name);
    return button;
}

// A slider with its caption before it and its value after it, on one row of a grid.
void AddSliderRow(QGridLayout* grid, const QString& caption, QSlider* slider, QLabel* value) {
    // rowCount() appends the row below the ones already filled. After BuildListen's Listen row,
    // for instance, Pitch goes one row lower and Volume one lower still.
    const int row = grid->rowCount();
    auto* label = new QLabel(caption);
    // As the slider's buddy, the caption passes a mnemonic's focus on to the slider.
    label->setBuddy(slider);
    grid->addWidget(label, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(value, row, 2);
}

} // namespace

// fDesigner and fSound are children of the window; fSoundLines is owned through the unique_ptr. A
// single-shot timer with a zero interval fires once, on the event loop's next pass, however often
// start() is called before then.
TLabWindow::TLabWindow(const TLabSource& source, QWidget* parent)
    : QWidget(parent, Qt::Window), fDesigner(new TDesigner(source, this)),
      fSound(new TSoundOutput(this)), fSoundLines(std::make_unique<TLineSynth::TLines>()) {
    setObjectName(QStringLiteral("SignalLab"));
    setWindowTitle(QStringLiteral("Signal lab"));
    fAnalysis.setSingleShot(true);
    fAnalysis.setInterval(0);
    connect(&fAnalysis, &QTimer::timeout, this, &TLabWindow::Analyse);

    // The order matters: BuildCustomTable needs fTable, which BuildOutput creates. Arrange takes
    // the custom table from fCustomTable rather than from a returned pointer.
    QWidget* generator = BuildGenerator();
    QWidget* spectrum = BuildSpectrum();
    QWidget* output = BuildOutput();
    BuildCustomTable();
    QWidget* listen = BuildListen();
    QWidget* actions = BuildActions();
    Arrange(generator, spectrum, output, listen, actions);
    // Connections are made only once every widget exists. ApplyDensity then sets the first font;
    // the window is resized only when a window handle exists and a density was applied before.
    ConnectControls();
    ApplyDensity();

    // The sound output starts from the sliders' and the check box's values. Analyse is called
    // directly rather than scheduled, so the plots and read-outs are filled before the first
    // showing.
    TToneGenerator& tone = fSound->Generator();
    tone.SetPitch(Pitch());
    tone.SetVolume(Volume());
    fSound->Synth().SetVolume(Volume());
    tone.SetThroughFilter(fThroughFilter->isChecked());
    Analyse();
    ShowPitch();
    ShowVolume();
    ShowSoundStatus();
}

// The panel edits the design through the designer, so its changes arrive at Analyse through
// Changed.
QWidget* TLabWindow::BuildGenerator() {
    fGenerator = new TGeneratorPanel(*fDesigner);
    fGenerator->setObjectName(QStringLiteral("generator"));
    auto* group = new QGroupBox(QStringLiteral("Generator"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(fGenerator);
    return group;
}

// The floor spans -300 to -20 dB in steps of 10. Keyboard tracking is off, so valueChanged, and
// with it the plot's redraw, comes when typing is confirmed rather than with each digit.
QWidget* TLabWindow::BuildSpectrum() {
    fSpectrumPlot = new TSpectrumPlot;
    fSpectrumPlot->setObjectName(QStringLiteral("spectrum"));
    fFloor = new QSpinBox;
    fFloor->setObjectName(QStringLiteral("Floor"));
    fFloor->setAccessibleName(QStringLiteral("Floor"));
    fFloor->setRange(-300, -20);
    fFloor->setSingleStep(10);
    fFloor->setValue(int(TSpectrumPlot::StartFloorDb));
    fFloor->setSuffix(QStringLiteral(" dB"));
    fFloor->setKeyboardTracking(false);
    fImages = MakeCheckBox(QStringLiteral("Images up to 3 × the clock"));
    // The accessible name is taken from the caption, because MakeCheckBox sets only the object
    // name.
    fImages->setAccessibleName(fImages->text());
    SetHelp(fImages, QStringLiteral("Images up to 3 × the clock: show what the DAC holds, not only "
                                    "its codes: the images of every line around each multiple of "
                                    "the clock, the hold's sinc envelope that shapes them and the "
                                    "reconstruction filter's response over them."));
    fCopySpectrum = MakeButton(QStringLiteral("Copy spectrum"), QStringLiteral("Copy spectrum"));
    SetHelp(fCopySpectrum,
            QStringLiteral("Copy spectrum: put the lines at or above the floor from 0 to half the "
                           "clock on the clipboard as tab-separated text for a spreadsheet: "
                           "frequency, level of the DAC codes, level after the hold and the "
                           "filter, and where each line comes from."));
    SetHelp(fFloor, QStringLiteral("Floor: the lowest level the spectrum shows, in dB below the "
                                   "fundamental; weaker lines (quantisation noise, small spurs) "
                                   "are left out of the plot and of Copy spectrum."));
    fSpectrumPlot->setToolTip(
        QStringLiteral("Spectrum: the exact lines the generator puts out, each at a fraction of "
                       "the clock, in dB below the fundamental. Point at a line to learn its "
                       "frequency, level and origin (a harmonic of the table, or a "
                       "phase-truncation alias). Left drag to the right and down zooms, to the "
                       "left undoes; right drag pans; the wheel scrolls."));
    // What's This gives the same text as the tooltip.
    fSpectrumPlot->setWhatsThis(fSpectrumPlot->toolTip());
    fPointed = MakeLabel(QStringLiteral("pointed"));
    fDc = MakeLabel(QStringLiteral("dc"));
    fSfdr = MakeLabel(QStringLiteral("sfdr"));
    fSinad = MakeLabel(QStringLiteral("sinad"));
    fThd = MakeLabel(QStringLiteral("thd"));
    // Selectable, so the user can copy a read-out's text.
    for (QLabel* label : {fPointed, fDc, fSfdr, fSinad, fThd})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* group = new QGroupBox(QStringLiteral("Spectrum"));
    auto* layout = new QGridLayout(group);
    // The plot spans all four columns and takes the extra height (row stretch 0); column 2,
    // holding the images box, takes the extra width.
    layout->addWidget(fSpectrumPlot, 0, 0, 1, 4);
    layout->addWidget(fPointed, 1, 0, 1, 4);
    auto* floorLabel = new QLabel(QStringLiteral("Floor"));
    floorLabel->setBuddy(fFloor);
    layout->addWidget(floorLabel, 2, 0);
    layout->addWidget(fFloor, 2, 1);
    layout->addWidget(fImages, 2, 2);
    layout->addWidget(fCopySpectrum, 2, 3);
    layout->addWidget(fSfdr, 3, 0, 1, 4);
    layout->addWidget(fSinad, 4, 0, 1, 3);
    layout->addWidget(fDc, 4, 3);
    layout->addWidget(fThd, 5, 0, 1, 4);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(2, 1);
    return group;
}

// The output group holds the output plot and the table plot, with the filter's controls below
// them.
QWidget* TLabWindow::BuildOutput() {
    fOutput = new TOutputPlot;
    fOutput->setObjectName(QStringLiteral("output"));
    fTable = new TTablePlot;
    fTable->setObjectName(QStringLiteral("table"));
    fFilter = MakeCheckBox(QStringLiteral("Reconstruction filter"));
    fFilter->setAccessibleName(fFilter->text());
    SetHelp(fFilter, QStringLiteral("Reconstruction filter: a second-order Butterworth low-pass "
                                    "after the DAC that smooths its stairs into a curve and "
                                    "weakens the images of the clock; its output is drawn over "
                                    "the codes."));
    // Each slider unit is a hundredth of the clock, so a page step of 5 moves the cutoff by 0.05
    // of the clock.
    fCutoff = MakeSlider(QStringLiteral("Filter cutoff"),
                         qRound(TToneGenerator::MinimumCutoff * CutoffScale),
                         qRound(TToneGenerator::MaximumCutoff * CutoffScale),
                         qRound(TDesigner::StartCutoffPerClock * CutoffScale), 5);
    SetHelp(fCutoff, QStringLiteral("Filter cutoff: the reconstruction filter's corner frequency, "
                                    "from 0.05 to 0.5 of the clock; lower smooths the stairs more "
                                    "but weakens high output frequencies too."));
    fCutoffValue = MakeLabel(QStringLiteral("cutoff"));
    // Unwrapped, this label keeps its width policy through Arrange's loop, so the cutoff text sets
    // its own width.
    fCutoffValue->setWordWrap(false);
    fOutput->setToolTip(
        QStringLiteral("Output: the DAC code of every clock as a stair, with the reconstruction "
                       "filter's output over them, across one period or a few of the output's "
                       "periods. Left drag to the right and down zooms, to the left undoes; "
                       "right drag pans; the wheel scrolls along the clocks."));
    fOutput->setWhatsThis(fOutput->toolTip());
    fTable->setToolTip(
        QStringLiteral("Table: the design's table, one bar per entry, the DAC code it holds. "
                       "Entries the phase accumulator's top bits ever address are dark; those "
                       "an even tuning word skips are pale."));
    fTable->setWhatsThis(fTable->toolTip());

    auto* group = new QGroupBox(QStringLiteral("Output"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(fOutput, 0, 0, 1, 4);
    layout->addWidget(fTable, 1, 0, 1, 4);
    // One row: the filter, its cutoff and the cutoff in words.
    layout->addWidget(fFilter, 2, 0);
    auto* cutoffLabel = new QLabel(QStringLiteral("cutoff"));
    cutoffLabel->setBuddy(fCutoff);
    layout->addWidget(cutoffLabel, 2, 1);
    layout->addWidget(fCutoff, 2, 2);
    layout->addWidget(fCutoffValue, 2, 3);
    // The output plot gets three parts of the extra height to the table plot's two.
    layout->setRowStretch(0, 3);
    layout->setRowStretch(1, 2);
    layout->setColumnStretch(2, 1);
    return group;
}

// The panel works on the designer and draws into the table plot; it is a child of the window, and
// Arrange places it in the controls' column.
QWidget* TLabWindow::BuildCustomTable() {
    fCustomTable = new TCustomTablePanel(*fDesigner, *fTable, this);
    return fCustomTable;
}

// The pitch slider runs over the tone generator's pitch range in whole hertz, starting at 220, and
// a page step moves it by 55 Hz.
QWidget* TLabWindow::BuildListen() {
    fListen = MakeCheckBox(QStringLiteral("Listen"));
    fThroughFilter = MakeCheckBox(QStringLiteral("Through the filter"));
    fPitch = MakeSlider(QStringLiteral("Pitch"), int(TToneGenerator::MinimumPitch),
                        int(TToneGenerator::MaximumPitch), StartPitch, 55);
    fPitchValue = MakeLabel(QStringLiteral("pitch"));
    // Like the cutoff's, the pitch and volume read-outs are unwrapped and keep their own width.
    fPitchValue->setWordWrap(false);
    fVolume = MakeSlider(QStringLiteral("Volume"), 0, 100, StartVolume, 10);
    fVolumeValue = MakeLabel(QStringLiteral("volume"));
    fVolumeValue->setWordWrap(false);
    fStepRate = MakeLabel(QStringLiteral("step rate"));
    SetHelp(fThroughFilter,
            QStringLiteral("Through the filter: listen after the reconstruction filter rather "
                           "than to the DAC's held stairs, as a loudspeaker behind the filter "
                           "would play them."));
    SetHelp(fPitch, QStringLiteral("Pitch: while the lab follows the main window, the frequency "
                                   "its table is played at; the line below gives the step rate a "
                                   "generator needs for that pitch (256 steps a period)."));
    SetHelp(fVolume, QStringLiteral("Volume: how loud Listen plays, from silence to the "
                                    "generator's full level."));
    fSaveSound = MakeButton(QStringLiteral("Save sound…"), QStringLiteral("Save sound"));
    SetHelp(fSaveSound,
            QStringLiteral("Save sound: write what Listen plays (the design, or the table at the "
                           "pitch; through the filter or not; at the volume) for 1 to 60 seconds "
                           "to a 16-bit WAV file at the sound output's sample rate."));

    auto* group = new QGroupBox(QStringLiteral("Listen"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(fListen, 0, 0);
    layout->addWidget(fThroughFilter, 0, 1, 1, 2);
    AddSliderRow(layout, QStringLiteral("Pitch"), fPitch, fPitchValue);
    AddSliderRow(layout, QStringLiteral("Volume"), fVolume, fVolumeValue);
    // The step rate spans all three columns of the row below the sliders, and Save sound goes on
    // the row under that.
    layout->addWidget(fStepRate, layout->rowCount(), 0, 1, 3);
    layout->addWidget(fSaveSound, layout->rowCount(), 0);
    layout->setColumnStretch(1, 1);
    return group;
}

// The group has no margins of its own. Open and Save sit side by side, with Copy generator as C
// spanning both beneath them.
QWidget* TLabWindow::BuildActions() {
    fOpen = MakeButton(QStringLiteral("Open design…"), QStringLiteral("Open design"));
    fSave = MakeButton(QStringLiteral("Save design…"), QStringLiteral("Save design"));
    fCopySource =
        MakeButton(QStringLiteral("Copy generator as C"), QStringLiteral("Copy generator as C"));
    SetHelp(fOpen, QStringLiteral("Open design (Ctrl+O): read a generator's design from a "
                                  ".wawe file and make it the lab's."));
    SetHelp(fSave, QStringLiteral("Save design (Ctrl+S): write the design (table, table length, "
                                  "DAC bits, accumulator bits, tuning word, clock and filter) to "
                                  "a .wawe file."));
    SetHelp(fCopySource,
            QStringLiteral("Copy generator as C: put C99 source for a microcontroller on the "
                           "clipboard: the table, the phase accumulator and wavegen_next(), which "
                           "adds the tuning word and returns the DAC code of the next clock."));
    auto* actions = new QWidget;
    auto* layout = new QGridLayout(actions);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fOpen, 0, 0);
    layout->addWidget(fSave, 0, 1);
    layout->addWidget(fCopySource, 1, 0, 1, 2);
    return actions;
}

// Two columns: the controls on the left, in a column that scrolls where the screen is short of
// room for it, and the plots on the right, which take whatever room the window has.
void TLabWindow::Arrange(QWidget* generator, QWidget* spectrum, QWidget* output, QWidget* listen,
                         QWidget* actions) {
    // From top to bottom: generator, custom table, Listen, actions. The final stretch keeps the
    // groups packed at the top when the column is taller than they need.
    auto* controls = new QWidget;
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(generator);
    column->addWidget(fCustomTable);
    column->addWidget(listen);
    column->addWidget(actions);
    column->addStretch(1);
    // Word-wrapped read-outs take the column's width rather than set it: the column is as wide as
    // its controls, whatever the read-outs happen to say when it is measured.
    for (QLabel* label : controls->findChildren<QLabel*>())
        if (label->wordWrap()) {
            QSizePolicy policy = label->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            label->setSizePolicy(policy);
        }
    // Because the scroll area is resizable, the controls widget takes the scroll area's width.
    // With the horizontal bar turned off, ApplyDensity sets a minimum width so that nothing is cut
    // off.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("controls"));
    scroll->setWidget(controls);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* plots = new QVBoxLayout;
    plots->addWidget(spectrum, 1);
    plots->addWidget(output, 1);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    auto* layout = new QHBoxLayout(content);
    // The controls get stretch 0 and the plots stretch 1, so all the extra width goes to the
    // plots.
    layout->addWidget(scroll, 0);
    layout->addLayout(plots, 1);
    // The whole of it scrolls where the window is smaller than the plots' minimum with the
    // controls beside them: on a small screen, or a dense one.
    fPage = new QScrollArea;
    // The page keeps the default scroll bar policies, so bars appear in either direction only when
    // the window is smaller than the content.
    fPage->setObjectName(QStringLiteral("page"));
    fPage->setWidget(content);
    fPage->setWidgetResizable(true);
    fPage->setFrameShape(QFrame::NoFrame);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(fPage);
}

// The window asks for what its content asks for, not for the hint of the scroll area wrapped
// around it.
QSize TLabWindow::sizeHint() const {
    return fPage->widget()->sizeHint();
}

// Likewise, the minimum hint is the content's: the controls beside the plots at their smallest.
QSize TLabWindow::minimumSizeHint() const {
    return fPage->widget()->minimumSizeHint();
}

// Filter, cutoff and image controls reach the design or the plot; pitch, volume and Through the
// filter reach the sound output directly and start no analysis. ShowFilter blocks the filter's and
// cutoff's signals while it copies the design back into them, so that copying does not call Change
// again.
void TLabWindow::ConnectControls() {
    connect(fDesigner, &TDesigner::Changed, this, &TLabWindow::ScheduleAnalysis);
    // Turning the filter on sets the cutoff from the slider and the clock: slider 25 with a 32 kHz
    // clock gives 0.25 × 32000 = 8000 Hz. Turning it off leaves the cutoff reset.
    connect(fFilter, &QCheckBox::toggled, this, [this](bool on) {
        fDesigner->Change([this, on](TDesignFields& fields) {
            fields.filterCutoffHz.reset();
            if (on)
                fields.filterCutoffHz = Cutoff() * fields.clockHz;
        });
    });
    // The slider changes the design only while the design has a filter; otherwise it just moves,
    // and its value applies when the filter is turned on.
    connect(fCutoff, &QSlider::valueChanged, this, [this] {
        if (fDesigner->Design().FilterCutoffHz())
            fDesigner->Change([this](TDesignFields& fields) {
                fields.filterCutoffHz = Cutoff() * fields.clockHz;
            });
    });
    connect(fPitch, &QSlider::valueChanged, this, [this] {
        fSound->Generator().SetPitch(Pitch());
        ShowPitch();
    });
    // The volume goes to both sources: the tone generator plays the table at the pitch, and the
    // synth plays the design's lines.
    connect(fVolume, &QSlider::valueChanged, this, [this] {
        fSound->Generator().SetVolume(Volume());
        fSound->Synth().SetVolume(Volume());
        ShowVolume();
    });
    // ShowSound rebuilds the synth's lines, which depend on whether they pass through the filter.
    connect(fThroughFilter, &QCheckBox::toggled, this, [this](bool through) {
        fSound->Generator().SetThroughFilter(through);
        ShowSound();
    });
    // The floor changes only what the plot draws and which lines Copy spectrum takes, not the
    // analysis itself.
    connect(fFloor, &QSpinBox::valueChanged, this, [this](int db) { fSpectrumPlot->SetFloor(db); });
    connect(fImages, &QCheckBox::toggled, fSpectrumPlot, &TSpectrumPlot::SetImages);
    connect(fSpectrumPlot, &TSpectrumPlot::PointedAt, fPointed, &QLabel::setText);
    connect(fCopySpectrum, &QPushButton::clicked, this, &TLabWindow::CopySpectrum);
    // The sound output reports the result through StatusChanged, which ShowSoundStatus handles.
    connect(fListen, &QCheckBox::toggled, this, [this](bool on) { fSound->SetListening(on); });
    connect(fSound, &TSoundOutput::StatusChanged, this, &TLabWindow::ShowSoundStatus);
    connect(fOpen, &QPushButton::clicked, this, &TLabWindow::ChooseAndOpen);
    connect(fSave, &QPushButton::clicked, this, &TLabWindow::ChooseAndSave);
    connect(fCopySource, &QPushButton::clicked, this, &TLabWindow::CopyGeneratorSource);
    connect(fSaveSound, &QPushButton::clicked, this, &TLabWindow::ChooseAndSaveSound);
    // While the lab is the active window.
    auto* open = new QShortcut(QKeySequence::Open, this);
    // Both shortcuts go to the same slots as the Open and Save buttons.
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(open, &QShortcut::activated, this, &TLabWindow::ChooseAndOpen);
    connect(save, &QShortcut::activated, this, &TLabWindow::ChooseAndSave);
}

const TDesign& TLabWindow::Design() const {
    return fDesigner->Design();
}

// Slider value 25 gives 0.25 of the clock.
double TLabWindow::Cutoff() const {
    return double(fCutoff->value()) / CutoffScale;
}

// Whole hertz, as the slider counts them.
double TLabWindow::Pitch() const {
    return fPitch->value();
}

// 0 to 100 percent becomes 0.0 to 1.0.
double TLabWindow::Volume() const {
    return fVolume->value() / 100.0;
}

// Qt sends ScreenChangeInternal when the window moves to another screen, which may have a
// different density; ApplyDensity returns early if it does not.
bool TLabWindow::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal)
        ApplyDensity();
    return QWidget::event(event);
}

// Only a hide by the program or the user's close stops the sound; a minimised window plays on.
void TLabWindow::hideEvent(QHideEvent* event) {
    // Unchecking Listen emits toggled, which calls SetListening(false). A spontaneous hide, one
    // coming from the window system, leaves the check box alone.
    if (!event->spontaneous())
        fListen->setChecked(false);
    QWidget::hideEvent(event);
}

// percent is a zoom where 100 means none; the density is worked out from it and the screen again.
void TLabWindow::SetZoom(int percent) {
    fZoom = percent;
    ApplyDensity();
}

namespace {

// A length at another density, halves away from zero, as the main window's layout rule scales.
int Rescaled(int length, int to, int from) {
    // For positive values this rounds length × to / from to the nearest whole number, halves
    // upward. For example, 101 from 100 to 150: (2·101·150 + 100) / 200 = 30400 / 200 = 152, where
    // the exact value is 151.5.
    return (2 * length * to + from) / (2 * from);
}

} // namespace

// density is the screen's logical dots per inch times the zoom: 96 at zoom 125 gives Rescaled(96,
// 125, 100) = 120. Without a screen, DesignDensity stands in. An unchanged density returns at
// once, so repeated screen or zoom events cost nothing.
void TLabWindow::ApplyDensity() {
    const QScreen* screen = this->screen();
    const int monitor = screen ? qRound(screen->logicalDotsPerInch()) : DesignDensity;
    const int density = Rescaled(monitor, fZoom, 100);
    if (density == fDensity)
        return;
    const int before = fDensity;
    fDensity = density;
    QFont face = font();
    // The pixel size grows in proportion: at twice DesignDensity it is twice DesignFontPixels, and
    // it is never below 1.
    face.setPixelSize(std::max(1, qRound(double(DesignFontPixels) * density / DesignDensity)));
    setFont(face);
    // Some widgets keep sizes worked out for the old font (a word-wrapped label's height for its
    // width); a style change has every widget work its sizes out again, as at a first showing.
    QEvent styleChange(QEvent::StyleChange);
    // The event goes to every descendant, not only to direct children.
    for (QWidget* widget : findChildren<QWidget*>())
        QApplication::sendEvent(widget, &styleChange);
    // The plots draw their lines and text at the same density as the widgets around them.
    for (TLabPlot* plot : findChildren<TLabPlot*>())
        plot->SetDensity(density);
    // Once the lab has been shown, hidden or not: it comes back at the size for the zoom.
    if (before > 0 && windowHandle() != nullptr && screen != nullptr)
        ResizeForDensity(*screen, before);
    // The controls' column is as wide as its widest control needs, beside a scroll bar.
    if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("controls")))
        scroll->setMinimumWidth(scroll->widget()->sizeHint().width() +
                                scroll->verticalScrollBar()->sizeHint().width());
}

// The window keeps the size it had, scaled to the new density: the size it was given at the last
// change, or the user's since; either way from that size's own density, so that zooming back
// gives it back exactly. No larger than its screen's available area, and inside it.
void TLabWindow::ResizeForDensity(const QScreen& screen, int before) {
    // A size other than the one given at the last change means the user resized the window, or
    // this is the first rescale; that size is recorded along with the density it was made at.
    // Otherwise the size recorded earlier stays, so rounding and a cap at the screen's edge do not
    // pile up over several zoom steps.
    if (size() != fGivenSize || !fWantedSize.isValid()) {
        fWantedSize = size();
        fWantedDensity = before;
    }
    const QWindow* native = windowHandle();
    // The frame margins are taken off the available area, so that the framed window, not only its
    // inside, fits the screen.
    const QMargins frame = native ? native->frameMargins() : QMargins();
    const QRect area = screen.availableGeometry();
    // 800 × 600 wanted at 96 and shown at 120 gives Rescaled(800, 120, 96) = (192000 + 96) / 192 =
    // 1000 and 750.
    const QSize wanted(Rescaled(fWantedSize.width(), fDensity, fWantedDensity),
                       Rescaled(fWantedSize.height(), fDensity, fWantedDensity));
    // boundedTo takes the smaller of the two in each direction. Because of this bound,
    // std::clamp's upper limit below is never under its lower one.
    fGivenSize = wanted.boundedTo(area.size().shrunkBy(frame));
    resize(fGivenSize);
    // For a window, pos() is the frame's top-left corner, so the frame-grown size gives the outer
    // rectangle.
    const QRect outer = QRect(pos(), fGivenSize.grownBy(frame));
    // Each corner coordinate is held so that the rectangle's far edge stays within the area: the
    // right edge may reach area.right() and no further.
    const QPoint inside(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()),
                        std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    if (inside != outer.topLeft())
        move(inside);
}

// Restarting a pending timer leaves one timeout, so several changes in one event-loop pass lead to
// one Analyse.
void TLabWindow::ScheduleAnalysis() {
    fAnalysis.start();
}

// Runs a pending analysis at once; when none is pending, nothing happens.
void TLabWindow::AnalyseNow() {
    if (fAnalysis.isActive()) {
        fAnalysis.stop();
        Analyse();
    }
}

// The plot draws each pixel column's strongest line: 2000 lines fill it, and keep an analysis of
// a 48-bit design to a few milliseconds while a slider is dragged.
TSpectrumOptions TLabWindow::PlotOptions() {
    // The plot's images reach ImageClocks times the clock, as the images box offers.
    TSpectrumOptions options;
    options.maxLines = 2000;
    options.imageMultiple = TSpectrumPlot::ImageClocks;
    return options;
}

// Every line at or above the floor, up to a bound that a click waits for well under a second;
// the images' first band gives each line's own level after the hold and the filter.
TSpectrumOptions TLabWindow::CopyOptions() {
    // An image multiple of 1 is enough for each line's own level after the hold and the filter,
    // which is all the copied text needs.
    TSpectrumOptions options;
    options.maxLines = 100000;
    options.imageMultiple = 1;
    return options;
}

// ShowFilter and ShowSound run even when the design matches the last one analysed, so the filter
// controls and the sound stay in step with the design whether or not the spectrum is worked out
// again.
void TLabWindow::Analyse() {
    const TDesign& design = fDesigner->Design();
    ShowFilter();
    ShowSound();
    if (fAnalysed && *fAnalysed == design)
        return;
    // Compares every field except the filter cutoff, by copying the current cutoff into the old
    // fields. Since equal designs returned above, true means only the filter changed: the plot
    // keeps its view, and the output plot redraws only the filter's curve.
    const bool sameGenerator = fAnalysed && [&] {
        TDesignFields before = fAnalysed->Fields(), now = design.Fields();
        before.filterCutoffHz = now.filterCutoffHz;
        return before == now;
    }();
    // fAnalysed is set before the work, and fAnalysisCount counts only the analyses that run.
    fAnalysed = design;
    ++fAnalysisCount;

    fSound->Generator().SetTable(design.Table(), design.DacBits());
    fSpectrum = AnalyseSpectrum(design, PlotOptions());
    fSpectrumPlot->SetSpectrum(fSpectrum, design.FilterCutoffHz(), sameGenerator);
    ShowSpectrum();
    if (sameGenerator)
        fOutput->SetFilter(design);
    else
        fOutput->SetDesign(design);
    fTable->SetDesign(design);
}

namespace {

// THD in dB to one decimal, or "none" when there is no fundamental to measure it against.
QString Db(const THarmonicDistortion& distortion) {
    return distortion.thdDb ? LabText::Fixed(*distortion.thdDb, 1) + QStringLiteral(" dB")
                            : QStringLiteral("none");
}

} // namespace

// The lines lie spacing hertz apart: a 32000 Hz clock with a period of 65536 clocks gives
// 0.48828125 Hz. That spacing is the resolution the spur's frequency is written to.
void TLabWindow::ShowSpectrum() {
    const TExactSpectrum& s = fSpectrum;
    const double spacing = s.clockHz / static_cast<double>(s.periodClocks);
    fDc->setText(QStringLiteral("DC: %1 of 0 .. %2")
                     .arg(LabText::General(s.dc, 6))
                     .arg(LabText::Whole(fDesigner->Design().FullScale())));
    if (s.spur)
        fSfdr->setText(QStringLiteral("SFDR: %1 dB, to the spur at %2, %3")
                           .arg(LabText::Fixed(s.sfdrDb, 2),
                                LabText::HertzAtResolution(s.spur->frequency.hz, spacing),
                                QString::fromStdString(LineOriginText(s.spur->origin))));
    else
        fSfdr->setText(QStringLiteral("SFDR: no spur at all"));
    // enobBits is read whenever sinadDb is set.
    fSinad->setText(s.sinadDb
                        ? QStringLiteral("SINAD: %1 dB, ENOB %2 bits")
                              .arg(LabText::Fixed(*s.sinadDb, 2), LabText::Fixed(*s.enobBits, 2))
                        : QStringLiteral("SINAD: no fundamental"));
    // The codes' THD up to half the clock; the held output's and the filter's up to the images'
    // band, which counts the images at multiples of the output frequency.
    fThd->setText(
        QStringLiteral("THD: codes %1, held %2%3")
            .arg(LabText::Thd(s.codes.thdPercent), LabText::Thd(s.held.thdPercent),
                 fDesigner->Design().FilterCutoffHz()
                     ? QStringLiteral(", after the filter ") + LabText::Thd(s.output.thdPercent)
                     : QString()));
    // The tooltip always gives all three in dB, the filter's included, whether or not the design
    // has a filter.
    fThd->setToolTip(QStringLiteral("In dB: codes %1, held %2, after the filter %3")
                         .arg(Db(s.codes), Db(s.held), Db(s.output)));
}

// While following, Listen plays the table at the pitch, as the lab always has: the main window's
// step rate is far below hearing. The lab's own design plays itself.
void TLabWindow::ShowSound() {
    // The pitch slider is off while the design plays itself, since the pitch then has nothing to
    // set. Listen's help here applies only when the output is Ready; otherwise ShowSoundStatus's
    // reason stays.
    const bool design = !fDesigner->Following();
    fSound->SetPlaysDesign(design);
    fPitch->setEnabled(!design);
    // Without a sound output, Listen's help says why (ShowSoundStatus).
    if (fSound->Status() == TSoundOutput::TStatus::Ready)
        SetHelp(fListen, design ? QStringLiteral("Listen: play the design as an ideal microphone "
                                                 "after the DAC would hear it: every line below "
                                                 "the sound output's band, images of the clock "
                                                 "included, at its level.")
                                : QStringLiteral("Listen: play the table at the pitch below, one "
                                                 "period per table pass."));
    if (!design)
        return;
    const TDesign& current = fDesigner->Design();
    // Until the output reports a sample rate, 48000 Hz is assumed.
    const int rate = fSound->SampleRate() > 0 ? fSound->SampleRate() : 48000;
    // The listening spectrum is worked out again only when the design or the rate changes. The
    // lines are rebuilt on every call, because Through the filter may have changed.
    if (!fSoundAnalysed || !(*fSoundAnalysed == current) || rate != fSoundRate) {
        fSoundAnalysed = current;
        fSoundRate = rate;
        fSoundSpectrum = AnalyseSpectrum(current, Listening::Options(current.ClockHz(), rate));
    }
    // Filtered only when the box is checked and the design has a filter; a checked box without a
    // cutoff plays unfiltered.
    const bool through = fThroughFilter->isChecked() && current.FilterCutoffHz();
    *fSoundLines = Listening::Lines(fSoundSpectrum, rate, through);
    fSound->Synth().SetLines(*fSoundLines);
}

// The blockers keep setChecked and setValue from emitting toggled and valueChanged, which would
// call the designer's Change again.
void TLabWindow::ShowFilter() {
    const TDesign& design = fDesigner->Design();
    const std::optional<double>& cutoff = design.FilterCutoffHz();
    const QSignalBlocker blockFilter(fFilter);
    const QSignalBlocker blockCutoff(fCutoff);
    fFilter->setChecked(cutoff.has_value());
    fCutoff->setEnabled(cutoff.has_value());
    fThroughFilter->setEnabled(cutoff.has_value());
    // Without a filter the tone generator plays unfiltered even if Through the filter is still
    // checked; the box is disabled.
    if (!cutoff) {
        fCutoffValue->setText(QStringLiteral("none"));
        fSound->Generator().SetThroughFilter(false);
        return;
    }
    // 8000 Hz with a 32000 Hz clock gives 0.25 of the clock and slider value 25. The slider holds
    // only hundredths, but the label and the generator get the exact value: 0.253 sets the slider
    // to 25 and tells the generator 0.253.
    const double perClock = *cutoff / design.ClockHz();
    fCutoff->setValue(qRound(perClock * CutoffScale));
    fCutoffValue->setText(QStringLiteral("%1 of the clock, %2")
                              .arg(LabText::Fixed(perClock, 2), LabText::Hertz(*cutoff, 4)));
    fSound->Generator().SetCutoff(perClock);
    fSound->Generator().SetThroughFilter(fThroughFilter->isChecked());
}

void TLabWindow::ShowPitch() {
    // The step rate follows the slider; the pitch appears as a whole number, such as "220 Hz".
    fStepRate->setText(QStringLiteral("Step rate for the pitch: ") + LabText::StepRate(Pitch()));
    fPitchValue->setText(LabText::Whole(fPitch->value()) + QStringLiteral(" Hz"));
}

void TLabWindow::ShowVolume() {
    fVolumeValue->setText(LabText::Whole(fVolume->value()) + QStringLiteral(" %"));
}

// Ready leaves why empty, which clears Listen's help; ShowSound then puts in the Ready text.
void TLabWindow::ShowSoundStatus() {
    QString why;
    switch (fSound->Status()) {
    case TSoundOutput::TStatus::Probing:
        why = QStringLiteral("Looking for a sound output");
        break;
    case TSoundOutput::TStatus::Unavailable:
        why = fSound->UnavailableReason() + QStringLiteral(" Check Listen to look again.");
        // Listen was on, or just checked: say at once why it went off.
        if (fListen->isChecked())
            QToolTip::showText(fListen->mapToGlobal(QPoint(0, fListen->height())), why, fListen);
        // The tooltip is checked for before this line, since isChecked is false once the box is
        // unchecked. Unchecking also calls SetListening(false) through toggled.
        fListen->setChecked(false);
        break;
    case TSoundOutput::TStatus::Ready:
        break;
    }
    SetHelp(fListen, why);
    // The rate is known only once the output is Ready, and it sets the listening band.
    ShowSound(); // the output's sample rate decides the band, and the help says what plays
}

// The folder is remembered even when opening fails, so the next dialog starts there. The return is
// empty on success or holds the message already shown in a box; only TDesignFileError is caught.
std::optional<QString> TLabWindow::OpenDesign(const QString& path) {
    fFolder = QFileInfo(path).absolutePath();
    try {
        const TDesign design = OpenDesignFile(path);
        // Names the step that the coming SetDesign makes in the custom table panel after the
        // file's name.
        fCustomTable->NameNextStep(QStringLiteral("Open %1").arg(QFileInfo(path).fileName()));
        fDesigner->SetDesign(design);
        return std::nullopt;
    } catch (const TDesignFileError& error) {
        const QString message = QString::fromStdString(error.what());
        ReportFileError(message);
        return message;
    }
}

// Like OpenDesign: the folder is remembered, and on failure the message is both shown and
// returned.
std::optional<QString> TLabWindow::SaveDesign(const QString& path) {
    fFolder = QFileInfo(path).absolutePath();
    try {
        SaveDesignFile(path, fDesigner->Design());
        return std::nullopt;
    } catch (const TDesignFileError& error) {
        const QString message = QString::fromStdString(error.what());
        ReportFileError(message);
        return message;
    }
}

// Until the output reports a rate, DefaultSoundFileRate is used.
int TLabWindow::SoundFileRate() const {
    return fSound->SampleRate() > 0 ? fSound->SampleRate() : DefaultSoundFileRate;
}

// The settings capture what Listen plays right now: the design or the table at the pitch, the
// filter and the volume. The path goes to the file writer as the platform's local file-name bytes.
std::optional<QString> TLabWindow::SaveSound(const QString& path, int seconds) {
    TListenSettings listen;
    listen.design = Design();
    listen.playsDesign = !fDesigner->Following();
    listen.pitchHz = Pitch();
    listen.throughFilter = fThroughFilter->isChecked();
    listen.volume = Volume();
    listen.sampleRate = SoundFileRate();
    try {
        SaveListenSound(QFile::encodeName(path).toStdString(), seconds, listen);
        return std::nullopt;
    } catch (const TSoundFileError& error) {
        const QString message = QString::fromStdString(error.what());
        ReportFileError(message, QStringLiteral("sound file error"));
        return message;
    }
}

// A box that does not block: the lab and the main window go on while it is open.
void TLabWindow::ReportFileError(const QString& message, const QString& boxName) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    box->setObjectName(boxName);
    box->setTextFormat(Qt::PlainText); // a file's text is never markup
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

// An empty path means the dialog was cancelled. OpenDesign's result is not needed here, because it
// shows any error itself.
void TLabWindow::ChooseAndOpen() {
    const QString filter = QStringLiteral("WAWETable designs (*.%1)").arg(DesignFile::Suffix);
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open design"), fFolder, filter);
    if (!path.isEmpty())
        OpenDesign(path);
}

// The dialog starts at "design." plus the suffix in the last folder, or in the home folder before
// any.
void TLabWindow::ChooseAndSave() {
    const QString suffix = QString::fromLatin1(DesignFile::Suffix);
    const QString filter = QStringLiteral("WAWETable designs (*.%1)").arg(suffix);
    const QString start = QDir(fFolder.isEmpty() ? QDir::homePath() : fFolder)
                              .filePath(QStringLiteral("design.") + suffix);
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save design"), start, filter);
    if (path.isEmpty())
        return;
    // The suffix is added only to a name without one: "tone" gets it, and a name with another
    // suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    SaveDesign(path);
}

void TLabWindow::ChooseAndSaveSound() {
    const int rate = SoundFileRate();
    // The prompt says whether the rate comes from the sound output or is the default.
    const QString at =
        fSound->SampleRate() > 0
            ? QStringLiteral("at %1 Hz, the sound output's rate").arg(rate)
            : QStringLiteral("at %1 Hz (no sound output is known; this is the most common rate)")
                  .arg(rate);
    bool chosen = false;
    // Five seconds to start, within the file limits, in steps of one; chosen stays false when the
    // user cancels.
    const int seconds = QInputDialog::getInt(
        this, QStringLiteral("Save sound"),
        QStringLiteral("Seconds of what Listen plays, as a 16-bit WAV file %1:").arg(at), 5,
        TSoundFileLimits::MinSeconds, TSoundFileLimits::MaxSeconds, 1, &chosen);
    if (!chosen)
        return;
    const QString start =
        QDir(fFolder.isEmpty() ? QDir::homePath() : fFolder).filePath(QStringLiteral("sound.wav"));
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save sound"), start,
                                                QStringLiteral("WAV sound (*.wav)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wav");
    // The folder is remembered before writing, whether or not the write succeeds.
    fFolder = QFileInfo(path).absolutePath();
    // Up to a minute of a thousand lines takes a few seconds to render.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor however SaveSound leaves, an exception included.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    SaveSound(path, seconds);
}

void TLabWindow::CopySpectrum() {
    // A fresh analysis with CopyOptions rather than the plot's spectrum, which is cut to 2000
    // lines, filtered by the floor the plot shows now.
    const TExactSpectrum spectrum = AnalyseSpectrum(Design(), CopyOptions());
    QApplication::clipboard()->setText(
        QString::fromStdString(SpectrumText(spectrum, fSpectrumPlot->Floor())));
}

void TLabWindow::CopyGeneratorSource() {
    // C source for the current design, as it stands when the button is clicked.
    QApplication::clipboard()->setText(QString::fromStdString(GeneratorSource(Design())));
}
