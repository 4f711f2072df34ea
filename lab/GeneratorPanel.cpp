/*
 * Builds the lab's generator section over a TDesigner and keeps it in step with it. Each control's
 * change becomes an edit of TDesignFields handed to the designer, and the designer's Changed
 * signal, or a refusal, redraws every field through ShowDesign. Edits go through Apply or one of
 * the three Commit methods. A TDesignError from the designer is shown in the red label under the
 * edited field's row, and the fields are redrawn from the design. fShowing marks a redraw so the
 * spin boxes' own valueChanged signals are not taken as edits, and fRequestedHz keeps a typed
 * output frequency to compare with what the chosen tuning word gives.
 */
#include "lab/GeneratorPanel.h"

#include "lab/Designer.h"
#include "lab/LabHelp.h"
#include "lab/LabText.h"
#include "tables/Resample.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>

namespace {

// The captions also name the field widgets and are the keys of fRefusals, so Apply, Refuse and
// Refusal find a field's refusal label by the same string shown beside the field.
const QString TableCaption = QStringLiteral("Table");
const QString LengthCaption = QStringLiteral("Table length");
const QString DacCaption = QStringLiteral("DAC bits");
const QString AccumulatorCaption = QStringLiteral("Accumulator bits");
const QString TuningCaption = QStringLiteral("Tuning word");
const QString ClockCaption = QStringLiteral("Clock");
const QString OutputCaption = QStringLiteral("Output frequency");

// The order of the table box's items: an item index below this array's count is the shape at that
// index, and the one item after them is Custom.
constexpr TTableShape NamedShapes[] = {TTableShape::Sin, TTableShape::Saw, TTableShape::RSaw,
                                       TTableShape::Tri, TTableShape::Sqr, TTableShape::Ecg};

// A few generators people build, beyond the main window's.
struct TPresetRow {
    const char* name;
    TTableShape table;
    std::uint64_t length;
    int dacBits;
    int accumulatorBits;
    double clockHz;
    double outputHz; // the tuning word is the nearest to it
};

// Preset(i) takes row i − 1, since its index 0 is the main window's generator; in the Presets box
// each row sits two places further on, after the placeholder and the main window's entry.
constexpr TPresetRow Presets[] = {
    {"Timer interrupt: 16-bit accumulator, 256 × 8-bit SIN at 32 kHz", TTableShape::Sin, 256, 8, 16,
     32000, 440},
    {"Audio-rate DDS: 16-bit accumulator, 32 × 4-bit SIN at 32 kHz", TTableShape::Sin, 32, 4, 16,
     32000, 1000},
    {"Microcontroller DDS: 24-bit accumulator, 1024 × 10-bit SIN at 1 MHz", TTableShape::Sin, 1024,
     10, 24, 1e6, 1000},
    {"DDS chip: 32-bit accumulator, 4096 × 12-bit SIN at 100 MHz", TTableShape::Sin, 4096, 12, 32,
     1e8, 10.7e6},
    {"Square wave from one pin: 1-bit DAC, 16 entries, 16-bit accumulator at 1 MHz",
     TTableShape::Sqr, 16, 1, 16, 1e6, 1000},
};

// Read-out and refusal labels wrap, so a long message takes more lines instead of widening the
// panel, and their text can be selected with the mouse.
QLabel* MakeLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Gives a widget one name as both object name and accessible name and returns it, so it can be
// used inside the constructor's member initialisers.
template <typename T> T* Named(T* widget, const QString& name) {
    widget->setObjectName(name);
    widget->setAccessibleName(name);
    return widget;
}

} // namespace

// The body lays out rows from top to bottom: the fields first, then the read-outs under them. The
// combo boxes get their items in BuildFields before ShowDesign selects among them, and ShowDesign
// runs last to fill everything from the current design.
TGeneratorPanel::TGeneratorPanel(TDesigner& designer, QWidget* parent)
    : QWidget(parent), fDesigner(designer),
      fFollow(Named(new QCheckBox(QStringLiteral("Follow the main window")),
                    QStringLiteral("Follow the main window"))),
      fPresets(Named(new QComboBox, QStringLiteral("Presets"))),
      fTable(Named(new QComboBox, TableCaption)), fLength(Named(new QComboBox, LengthCaption)),
      fDacBits(Named(new QSpinBox, DacCaption)),
      fAccumulatorBits(Named(new QSpinBox, AccumulatorCaption)),
      fTuningWord(Named(new QLineEdit, TuningCaption)), fClock(Named(new QLineEdit, ClockCaption)),
      fOutputFrequency(Named(new QLineEdit, OutputCaption)),
      fRequested(MakeLabel(QStringLiteral("requested frequency"))),
      fFrequency(MakeLabel(QStringLiteral("frequency"))),
      fResolution(MakeLabel(QStringLiteral("resolution"))),
      fPeriod(MakeLabel(QStringLiteral("period"))) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    BuildFields(grid);
    BuildReadouts(grid);
    Connect();
    ShowDesign();
}

// The main window's generator comes first, then each Presets row in order, so a name's index in
// this list is the index Preset takes.
QStringList TGeneratorPanel::PresetNames() {
    QStringList names{QStringLiteral("The main window's generator")};
    for (const TPresetRow& row : Presets)
        names << QString::fromUtf8(row.name);
    return names;
}

// Index 0 or below returns the designer's main window design as it is. Otherwise the row's output
// frequency becomes the tuning word nearest to it for the row's clock and width. For the DDS chip
// row, 10.7e6 × 2^32 / 1e8 ≈ 459561500.67, so the word is 459561501.
TDesign TGeneratorPanel::Preset(int index) const {
    if (index <= 0)
        return fDesigner.MainWindowDesign();
    const TPresetRow& row = Presets[index - 1];
    TDesignFields fields;
    fields.table = row.table;
    fields.tableLength = row.length;
    fields.dacBits = row.dacBits;
    fields.accumulatorBits = row.accumulatorBits;
    fields.clockHz = row.clockHz;
    fields.tuningWord = TDesign::NearestTuningWord(row.outputHz, row.clockHz, row.accumulatorBits);
    // The filter stays the fraction of the clock it was.
    const TDesign& current = fDesigner.Design();
    // A filter cutoff carries over as the same fraction of the clock: a 4 kHz cutoff at the
    // current 32 kHz clock becomes 12.5 kHz for a preset clocked at 100 kHz.
    if (current.FilterCutoffHz())
        fields.filterCutoffHz = *current.FilterCutoffHz() / current.ClockHz() * row.clockHz;
    return TDesign(fields);
}

// Places the caption and its control, and on the row below the hidden refusal label, registered in
// fRefusals under the caption. rowCount then counts that refusal row, so the next row added starts
// after it. The buddy lets the caption's label hand keyboard focus to the control.
void TGeneratorPanel::AddRow(QGridLayout* grid, const QString& caption, QWidget* field) {
    const int row = grid->rowCount();
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    QLabel* refusal = MakeLabel(caption + QStringLiteral(" refusal"));
    refusal->setStyleSheet(QStringLiteral("color: #b00020"));
    refusal->hide();
    grid->addWidget(refusal, row + 1, 1);
    fRefusals[caption] = refusal;
}

// Only the table, length, DAC, accumulator, tuning word, clock and output frequency rows get
// refusal labels, since only those captions go through AddRow.
void TGeneratorPanel::BuildFields(QGridLayout* grid) {
    fFollow->setChecked(fDesigner.Following());
    SetHelp(fFollow, QStringLiteral("Follow the main window: the design is the main window's "
                                    "generator (its working table of 256 entries for an 8-bit "
                                    "DAC, an 8-bit table pointer that advances by one at every "
                                    "step, clocked at the steps a second) and changes with it; a "
                                    "change to any field or a preset makes the design the lab's "
                                    "own."));
    grid->addWidget(fFollow, grid->rowCount(), 0, 1, 2);

    // As wide as the fields, not as the longest preset's name.
    fPresets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fPresets->setMinimumContentsLength(16);
    // Item 0 is a placeholder heading, and the preset names start at item 1. The activated handler
    // subtracts one to turn the box's index into Preset's.
    fPresets->addItem(QStringLiteral("Presets…"));
    fPresets->addItems(PresetNames());
    SetHelp(fPresets, QStringLiteral("Presets: make the design a whole generator people build: "
                                     "the main window's, a timer interrupt, an audio-rate or a "
                                     "microcontroller DDS, a DDS chip, or a square wave from one "
                                     "pin."));
    grid->addWidget(fPresets, grid->rowCount(), 0, 1, 2);

    for (const TTableShape shape : NamedShapes)
        fTable->addItem(QString::fromLatin1(ShapeName(shape).data()));
    // Custom goes last, after every named shape, which the table handler's index check relies on.
    fTable->addItem(QString::fromLatin1(ShapeName(TTableShape::Custom).data()));
    SetHelp(fTable, QStringLiteral("Table: the waveform the table holds, one DAC code per "
                                   "entry; at every clock the accumulator's top bits pick the "
                                   "entry sent to the DAC."));
    AddRow(grid, TableCaption, fTable);

    // There is one item per table size from 2^MinTableBits up to 2^MaxTableBits, each carrying its
    // length as item data. ShowDesign picks the item by bit count, and the length handler reads
    // the data back.
    for (int bits = TDesignLimits::MinTableBits; bits <= TDesignLimits::MaxTableBits; ++bits)
        fLength->addItem(LabText::Whole(1 << bits), 1 << bits);
    SetHelp(fLength, QStringLiteral("Table length: L = 2^P entries; the phase accumulator's top "
                                    "P bits address them. A shorter table makes coarser steps in "
                                    "time and stronger phase-truncation spurs."));
    AddRow(grid, LengthCaption, fLength);

    fDacBits->setRange(TDesignLimits::MinDacBits, TDesignLimits::MaxDacBits);
    // With keyboard tracking off, valueChanged comes once typing is finished, not at each digit,
    // so a typed width is one change of the design.
    fDacBits->setKeyboardTracking(false);
    SetHelp(fDacBits, QStringLiteral("DAC bits: the converter's resolution D; each entry is a code "
                                     "from 0 to 2^D − 1. Each bit fewer makes the stairs twice as "
                                     "coarse and the quantisation noise 6 dB stronger."));
    AddRow(grid, DacCaption, fDacBits);

    // The lowest width allowed is MinTableBits, the address width of the smallest table.
    fAccumulatorBits->setRange(TDesignLimits::MinTableBits, TDesignLimits::MaxAccumulatorBits);
    fAccumulatorBits->setKeyboardTracking(false);
    SetHelp(fAccumulatorBits,
            QStringLiteral("Accumulator bits: the phase accumulator's width N, which sets the "
                           "frequency resolution, the clock / 2^N; a new width keeps the output "
                           "frequency as near as it allows."));
    AddRow(grid, AccumulatorCaption, fAccumulatorBits);

    SetHelp(fTuningWord,
            QStringLiteral("Tuning word: M, added to the phase accumulator at every clock; the "
                           "output frequency is the clock × M / 2^N. A whole number, digit groups "
                           "or 0x hexadecimal allowed."));
    AddRow(grid, TuningCaption, fTuningWord);
    SetHelp(fClock, QStringLiteral("Clock: how often the accumulator adds the tuning word and "
                                   "the DAC takes a new code, in hertz: 32000, 32 kHz, 1.5 MHz."));
    AddRow(grid, ClockCaption, fClock);
    SetHelp(fOutputFrequency,
            QStringLiteral("Output frequency: type the frequency wanted, and the nearest tuning "
                           "word is chosen; the line below says how near it came."));
    AddRow(grid, OutputCaption, fOutputFrequency);
    // The requested-frequency line sits under the output frequency's refusal row, in the field
    // column; ShowDesign shows or hides it.
    grid->addWidget(fRequested, grid->rowCount(), 1);
}

void TGeneratorPanel::BuildReadouts(QGridLayout* grid) {
    // Each read-out spans both columns, one row each, below everything BuildFields placed.
    for (QLabel* label : {fFrequency, fResolution, fPeriod})
        grid->addWidget(label, grid->rowCount(), 0, 1, 2);
}

void TGeneratorPanel::Connect() {
    // Every Changed signal from the designer redraws the panel, whichever side made the change.
    connect(&fDesigner, &TDesigner::Changed, this, &TGeneratorPanel::ShowDesign);
    // Any shown refusal is cleared first, since the design about to be shown is no longer the one
    // it was about.
    connect(fFollow, &QCheckBox::toggled, this, [this](bool on) {
        ClearRefusals();
        fDesigner.SetFollowing(on);
    });
    // The box acts as a menu. A chosen preset replaces the whole design and drops any requested
    // frequency. The box then goes back to its placeholder, so it never goes on showing a preset
    // the design may since have left.
    connect(fPresets, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index > 0) {
            ClearRefusals();
            fRequestedHz.reset();
            fDesigner.SetDesign(Preset(index - 1));
        }
        fPresets->setCurrentIndex(0);
    });
    // activated fires only on a user's choice, not on ShowDesign's setCurrentText, so this handler
    // needs no fShowing check. An index past the named shapes means Custom, and choosing Custom
    // while the design is already custom changes nothing.
    connect(fTable, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index < 0)
            return ShowDesign();
        if (index >= int(std::size(NamedShapes))) {
            if (fDesigner.Design().Shape() == TTableShape::Custom)
                return ShowDesign();
            // A table of one's own starts as a copy of the one shown.
            return Apply(TableCaption, [](TDesignFields& fields) {
                // A design is built from the fields being edited and its table taken, so the
                // custom table starts with the codes of the shape that was selected.
                fields.customTable = TDesign(fields).Table();
                fields.table = TTableShape::Custom;
            });
        }
        Apply(TableCaption, [index](TDesignFields& fields) {
            // Leaving a custom table, the length becomes that table's own size, so the named shape
            // is drawn at the length the custom one had.
            if (fields.table == TTableShape::Custom)
                fields.tableLength = fields.customTable.size();
            fields.table = NamedShapes[index];
            fields.customTable.clear();
        });
    });
    connect(fLength, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // The length comes from the item's data, not its text, since the text is formatted for
        // reading.
        const auto length = fLength->itemData(index).toULongLong();
        // Choosing the length already in use only redraws, so a custom table is not resampled onto
        // itself.
        if (length == fDesigner.Design().TableLength())
            return ShowDesign();
        Apply(LengthCaption, [length](TDesignFields& fields) {
            // A custom table is resampled to the new length, as one period of its wave.
            if (fields.table == TTableShape::Custom)
                fields.customTable =
                    ResizedTable(fields.customTable, fields.dacBits, length, fields.dacBits);
            fields.tableLength = length;
        });
    });
    // Spin boxes, unlike the combo boxes' activated, report ShowDesign's own setValue, so fShowing
    // turns those reports away instead of treating them as edits.
    connect(fDacBits, &QSpinBox::valueChanged, this, [this](int bits) {
        if (fShowing)
            return;
        Apply(DacCaption, [bits](TDesignFields& fields) {
            // A custom table keeps its shape, its codes scaled to the new range.
            if (fields.table == TTableShape::Custom)
                fields.customTable = ResizedTable(fields.customTable, fields.dacBits,
                                                  fields.customTable.size(), bits);
            fields.dacBits = bits;
        });
    });
    connect(fAccumulatorBits, &QSpinBox::valueChanged, this, [this](int bits) {
        if (fShowing)
            return;
        // The tuning word is computed from the design before the change, whose output frequency is
        // the one to keep. At a 32 kHz clock with 16 bits, word 901 gives 32000 × 901 / 65536 ≈
        // 439.94 Hz; at 17 bits the nearest word is 1802, giving the same frequency.
        Apply(AccumulatorCaption, [this, bits](TDesignFields& fields) {
            fields.accumulatorBits = bits;
            fields.tuningWord = TDesign::NearestTuningWord(fDesigner.Design().OutputFrequencyHz(),
                                                           fields.clockHz, bits);
        });
    });
    // The three text fields commit on editingFinished. Each Commit method first checks whether the
    // value differs from the design, so committing unchanged text only redraws.
    connect(fTuningWord, &QLineEdit::editingFinished, this, &TGeneratorPanel::CommitTuningWord);
    connect(fClock, &QLineEdit::editingFinished, this, &TGeneratorPanel::CommitClock);
    connect(fOutputFrequency, &QLineEdit::editingFinished, this,
            &TGeneratorPanel::CommitOutputFrequency);
}

// A caption that AddRow never registered gives an empty string, as does a field whose refusal
// ClearRefusals has emptied.
QString TGeneratorPanel::Refusal(const QString& field) const {
    const auto found = fRefusals.find(field);
    return found == fRefusals.end() ? QString() : found->second->text();
}

// The edit runs inside the designer's Change. If Change throws a TDesignError, its text goes under
// `field`, and the panel is redrawn so the control shows the design's value again instead of the
// refused one.
void TGeneratorPanel::Apply(const QString& field, const std::function<void(TDesignFields&)>& edit) {
    try {
        fDesigner.Change(edit);
        ClearRefusals();
    } catch (const TDesignError& refusal) {
        Refuse(field, QString::fromUtf8(refusal.what()));
        ShowDesign();
    }
}

void TGeneratorPanel::Refuse(const QString& field, const QString& message) {
    // Only one refusal shows at a time, because the others are cleared first. `at` throws
    // std::out_of_range for a caption AddRow never registered. The message also becomes the
    // label's accessible name.
    ClearRefusals();
    QLabel* label = fRefusals.at(field);
    label->setText(message);
    label->show();
    label->setAccessibleName(message);
}

void TGeneratorPanel::RefuseAndShow(const QString& field, const QString& message) {
    Refuse(field, message);
    ShowDesign();
}

void TGeneratorPanel::ClearRefusals() {
    for (auto& [field, label] : fRefusals) {
        label->clear();
        label->hide();
    }
}

// Text that is not a whole number is refused, and the message gives the largest word the
// accumulator holds: for 16 bits, 2^16 − 1 = 65535.
void TGeneratorPanel::CommitTuningWord() {
    const QString typed = fTuningWord->text();
    const TDesign& design = fDesigner.Design();
    const std::optional<std::uint64_t> word = LabText::ParseWhole(typed);
    if (!word)
        return RefuseAndShow(
            TuningCaption,
            QStringLiteral("Tuning word must be a whole number from 1 to %1; \"%2\" is "
                           "not.")
                .arg(LabText::Grouped((std::uint64_t{1} << design.AccumulatorBits()) - 1),
                     typed.trimmed()));
    if (*word == design.TuningWord())
        return ShowDesign(); // the same word, perhaps written otherwise
    try {
        // The lambda captures by reference, which holds because Change is called and returns
        // within this method.
        fDesigner.Change([&](TDesignFields& fields) { fields.tuningWord = *word; });
        ClearRefusals();
        // A typed word replaces any requested frequency, so the comparison line goes away.
        fRequestedHz.reset();
        ShowDesign();
    } catch (const TDesignError& refusal) {
        Refuse(TuningCaption, LabText::QuotingTyped(QString::fromUtf8(refusal.what()), typed));
        ShowDesign();
    }
}

void TGeneratorPanel::CommitClock() {
    const QString typed = fClock->text();
    const std::optional<double> hz = LabText::ParseHertz(typed);
    // Text ParseHertz cannot read is refused, and the design is not touched.
    if (!hz)
        return RefuseAndShow(ClockCaption,
                             QStringLiteral("Clock: \"%1\" is not a frequency; write a "
                                            "number of hertz, such as 32000 or 32 kHz.")
                                 .arg(typed.trimmed()));
    // An unchanged clock only redraws, which puts the clock back into the panel's own format.
    if (*hz == fDesigner.Design().ClockHz())
        return ShowDesign();
    // The old clock is read before the change so the filter cutoff keeps its fraction of the
    // clock: 4 kHz at 32 kHz becomes 8 kHz at 64 kHz. The lambda captures by reference, which
    // holds because Apply runs it before returning.
    const double from = fDesigner.Design().ClockHz();
    Apply(ClockCaption, [&](TDesignFields& fields) {
        fields.clockHz = *hz;
        if (fields.filterCutoffHz)
            fields.filterCutoffHz = *fields.filterCutoffHz / from * *hz;
    });
}

void TGeneratorPanel::CommitOutputFrequency() {
    const QString typed = fOutputFrequency->text();
    const std::optional<double> hz = LabText::ParseHertz(typed);
    const TDesign& design = fDesigner.Design();
    // Zero, negative and unreadable frequencies are refused, and since `!(*hz > 0)` is true for
    // NaN, a NaN is refused too.
    if (!hz || !(*hz > 0))
        return RefuseAndShow(
            OutputCaption, QStringLiteral("Output frequency: \"%1\" is not a frequency above 0 Hz; "
                                          "write a number of hertz, such as 440 or 1.5 kHz.")
                               .arg(typed.trimmed()));
    // Nothing changes if the text is the frequency already requested, or exactly what ShowDesign
    // wrote for the actual frequency. Without the second test, leaving the field untouched would
    // treat the rounded text as a new request.
    if (fRequestedHz == hz ||
        LabText::HertzAtResolution(*hz, design.ResolutionHz()) == fOutputFrequency->text())
        return ShowDesign(); // left as it was shown
    // The word is computed at the design's current clock and width: for 1000 Hz at 32 kHz with 16
    // bits, 1000 × 65536 / 32000 = 2048 exactly.
    const std::uint64_t word =
        TDesign::NearestTuningWord(*hz, design.ClockHz(), design.AccumulatorBits());
    try {
        fDesigner.Change([word](TDesignFields& fields) { fields.tuningWord = word; });
        ClearRefusals();
        // The request is kept only after the designer accepted the word, so ShowDesign can report
        // how near it came.
        fRequestedHz = hz;
        ShowDesign();
    } catch (const TDesignError& refusal) {
        Refuse(OutputCaption, QString::fromUtf8(refusal.what()));
        ShowDesign();
    }
}

// Redraws every control and read-out from the designer. setValue on the spin boxes emits
// valueChanged, which their handlers ignore while fShowing is set. setCurrentText, setCurrentIndex
// and setText emit no signal connected to an edit.
void TGeneratorPanel::ShowDesign() {
    fShowing = true;
    const TDesign& design = fDesigner.Design();
    fFollow->setChecked(fDesigner.Following());

    // The table box is selected by shape name, so the item texts added in BuildFields must stay
    // the ShapeName strings.
    fTable->setCurrentText(QString::fromLatin1(ShapeName(design.Shape()).data()));
    // Length items run upward from 2^MinTableBits, so the item index is the table's bit count
    // minus MinTableBits.
    fLength->setCurrentIndex(design.TableBits() - TDesignLimits::MinTableBits);
    fDacBits->setValue(design.DacBits());
    fAccumulatorBits->setValue(design.AccumulatorBits());
    fTuningWord->setText(LabText::Grouped(design.TuningWord()));
    fClock->setText(LabText::Hertz(design.ClockHz(), 15));
    const double actual = design.OutputFrequencyHz();
    fOutputFrequency->setText(LabText::HertzAtResolution(actual, design.ResolutionHz()));
    // The cursor goes to the start so a long value shows its leading digits.
    for (QLineEdit* edit : {fTuningWord, fClock, fOutputFrequency})
        edit->setCursorPosition(0);

    // The request stands only while the tuning word is the one it chose.
    if (fRequestedHz &&
        design.TuningWord() !=
            TDesign::NearestTuningWord(*fRequestedHz, design.ClockHz(), design.AccumulatorBits()))
        fRequestedHz.reset();
    if (fRequestedHz) {
        // A positive difference means the actual frequency is above the request. With 440 Hz
        // requested at 32 kHz and 16 bits, word 901 gives about 439.941 Hz, about 0.059 Hz below,
        // or −0.013 %. The difference is shown at a hundredth of the resolution so a small miss is
        // not rounded away.
        const double difference = actual - *fRequestedHz;
        const QString side =
            difference == 0
                ? QStringLiteral("exactly")
                : QStringLiteral("%1 %2 (%3 %)")
                      .arg(LabText::HertzAtResolution(std::fabs(difference),
                                                      design.ResolutionHz() / 100),
                           difference > 0 ? QStringLiteral("above") : QStringLiteral("below"),
                           LabText::Significant(100 * difference / *fRequestedHz, 2));
        fRequested->setText(
            QStringLiteral("Requested %1; tuning word %2 gives %3, %4")
                .arg(LabText::Hertz(*fRequestedHz, 15), LabText::Grouped(design.TuningWord()),
                     LabText::HertzAtResolution(actual, design.ResolutionHz()), side));
        fRequested->show();
    } else {
        fRequested->clear();
        fRequested->hide();
    }

    fFrequency->setText(
        QStringLiteral("Output frequency: ") +
        LabText::OutputFrequency(design, fDesigner.Following(), fDesigner.MainWindowStepping()));
    // The resolution is the clock over 2^N: 32 kHz over 2^16 is about 0.488 Hz.
    fResolution->setText(QStringLiteral("Resolution: %1 (the clock / 2^%2)")
                             .arg(LabText::Hertz(design.ResolutionHz(), 6))
                             .arg(LabText::Whole(design.AccumulatorBits())));
    // The period in seconds is the clock count over the clock rate: 65536 clocks at 32 kHz is
    // 2.048 s.
    const double seconds = static_cast<double>(design.PeriodClocks()) / design.ClockHz();
    fPeriod->setText(QStringLiteral("Period: %1 clocks, %2")
                         .arg(LabText::Grouped(design.PeriodClocks()), LabText::Duration(seconds)));
    fShowing = false;
}
