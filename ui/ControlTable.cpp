// The main window as designed, at 120 pixels per inch. Each control has one row here and nowhere
// else: its field, parent and rectangle, then whatever else it sets. The controls are made in the
// order of the rows, so a parent's row comes before its children's, and among the children of one
// parent a control with a window of its own lies above an earlier one (labels and the picture lie
// below them all).
#include "ui/ControlTable.h"

#include "ui/ControlRow.h"

#include <array>
#include <cstddef>

namespace {

// Shared by the window's design and the rows of Image1 and cbAuto. The window's cursor shows only
// where its own background is visible, so those two set it themselves.
constexpr Qt::CursorShape Hand = Qt::PointingHandCursor;

// Fields follow TFormDesign's declared order, as designated initializers require. The client width
// of 1177 design pixels matches Chart1's width, and Panel2's left of -6 plus its width of 1183
// also ends at 1177. ApplyFormDesign applies the caption, icon, cursor and key preview from here.
constexpr TFormDesign Form1Design{
    .caption = "Quarnel Electronics WAWETable simulator",
    .clientWidth = 1177,
    .clientHeight = 714,
    .fontSize = 13,
    .cursor = Hand,
    .keyPreview = true,
    .icon = ":/icon.png",
};

// The parents.
constexpr TPanel* TForm1Components::*Window = nullptr;
// Parents are member pointers into TForm1Components, which MakeControls reads after earlier rows
// have filled them; Window is the null member pointer, which stands for the window itself. Panel1
// and Panel4 lie in Panel3, so Panel3's row comes first; a misordered row is caught only when
// MakeControls throws at start, not at compile time.
constexpr auto Panel1 = &TForm1Components::Panel1;
constexpr auto Panel2 = &TForm1Components::Panel2;
constexpr auto Panel3 = &TForm1Components::Panel3;
constexpr auto Panel4 = &TForm1Components::Panel4;

// A colour whose r is 0 or more is set. A row that gives none keeps TRgb{}, whose r of -1 leaves
// the platform's colour. The panels take their fill through SetFill, while stHi and cbAuto get
// theirs in the palette with autofill on.
constexpr TRgb Green{0, 128, 0};
constexpr TRgb LightYellow{255, 255, 200};
constexpr TRgb LightGreen{189, 255, 189};
constexpr TRgb SkyBlue{166, 202, 240};
constexpr TRgb Fuchsia{255, 0, 255};

// clang-format off
constexpr TControlRow Controls[] = {
//      control        parent   left  top width height
    ROW(Panel2,        Window,    -6, 216, 1183, 501).Tab(0).Anchors(akAll).MinHeight(50).Accessible("Chart"),
    ROW(Panel3,        Window,     8,   4, 1185, 212).Tab(1).Anchors(akLeftTopRight).Accessible("Generator"),

    ROW(Chart1,        Panel2,     0,  52, 1177, 448).Tab(0).Anchors(akAll).AxisRanges(0, 30, 0, 255).Accessible("DAC output"),
    ROW(btnZoom,       Panel2,     8,   6,   39,  22).Tab(1).Bold(13).MaxHeight(39).Caption("1:1"),
    ROW(btnClearChart, Panel2,    53,   6,   59,  24).Tab(2).Font(13).MaxHeight(39).Caption("Clear"),
    ROW(cbAutoClear,   Panel2,   118,   6,   97,  24).Tab(3).Font(13).MaxHeight(39).Caption("Auto Clear").Checked(),
    // A tick mark at every position: the marks run together into a solid strip.
    ROW(TrackBar2,     Panel2,   264,   6,  913,  40).Tab(4).Anchors(akLeftTopRight).Range(30, 10000, 255, 1).Accessible("Chart width"),
    ROW(btn256,        Panel2,   205,   6,   59,  24).Tab(5).Font(13).MaxHeight(39).Caption("256"),

    ROW(Panel1,        Panel3,     0,   8,  403, 198).Tab(0).Fill(LightYellow).Accessible("Table pointer and stepping"),
    ROW(Panel4,        Panel3,   598,  14,  167, 192).Tab(1).Fill(LightGreen).Accessible("Waveform"),
    ROW(Label5,        Panel3,   434,  63,  133,  96).Bold(20).Caption("WAWE\nTABLE\n(256 BYTES)\n------------->"),
    ROW(Label6,        Panel3,   787,  32,  167, 144).Bold(20).Caption("Wave output \non the graph\n(DAC imitation)\n"
                                                                       "--------------->>\nclick the arrow\nor click space"),
    ROW(Image1,        Panel3,   984,  48,  168, 163).Cursor(Hand).Picture(":/arrow.png").Accessible("Start or stop automatic stepping"),

    ROW(Label1,        Panel1,    13,   6,  156,  56).Bold(23).Caption("Table Pointer\nByte"),
    ROW(Label2,        Panel1,   196,  38,  103,  24).Bold(20).Caption("increment"),
    ROW(stHi,          Panel1,    13,  86,   97,  52).Tab(0).Bold(40).Text(Green).Fill(SkyBlue).Caption("000").Accessible("Table pointer"),
    ROW(Button2,       Panel1,    90,  40,   79,  25).Tab(1).Bold(17).Caption("Reset"),
    ROW(cbAuto,        Panel1,   196,   4,  189,  35).Tab(2).Bold(23).Text(Green).Fill(Fuchsia).Cursor(Hand).Caption("START  AUTO"),
    ROW(Button1,       Panel1,   196,  83,   73,  52).Tab(3).Bold(43).Cursor(Hand).Caption("+1"),
    ROW(TrackBar1,     Panel1,    13, 161,  380,  35).Tab(4).Anchors(akLeftTopRight).Range(1, 500, 500, 10).Accessible("Speed"),

    ROW(rbSin,         Panel4,    26,  18,   57,  17).Tab(0).Bold(17).Caption("SIN").Checked(),
    ROW(rbSaw,         Panel4,    26,  43,   57,  17).Tab(1).Bold(17).Caption("SAW"),
    ROW(rbRSaw,        Panel4,    26,  68,  105,  17).Tab(2).Bold(17).Caption("RSAW"),
    ROW(rbTri,         Panel4,    26,  93,  105,  17).Tab(3).Bold(17).Caption("TRI"),
    ROW(rbSqr,         Panel4,    26, 120,  105,  17).Tab(4).Bold(17).Caption("SQR"),
    ROW(rbEcg,         Panel4,    26, 143,   57,  17).Tab(5).Bold(17).Caption("ECG"),
};

// What each control does, in the generator's terms: its tooltip, "What's This?" text and accessible
// description.
constexpr THelpRow Help[] = {
    HELP(Panel2, "The DAC's output and the chart's own controls: how many samples the chart shows "
                 "across, clearing it, and undoing a zoom."),
    HELP(Panel3, "The generator: the table pointer and its stepping, the wave table, and the arrow "
                 "that starts automatic stepping."),
    HELP(Chart1, "DAC output: each byte the table pointer sends to the DAC is held as one more "
                 "stair, its value (0 to 255) upwards and its number since the last clear across. "
                 "Drag right with the left button to zoom in, left to undo; drag with the right "
                 "button to pan; the wheel scrolls the values up and down; right-click for copies "
                 "and the window's zoom."),
    HELP(btnZoom, "1:1: undo zooming, panning and scrolling of the chart: back to the ranges it had "
                  "before the first of them."),
    HELP(btnClearChart, "Clear: empty the chart; the next byte sent to the DAC is drawn at the "
                        "left edge. The table pointer stays where it is."),
    HELP(cbAutoClear, "Auto Clear: when a byte lands past the chart's right edge, empty the chart, "
                      "so that the next one starts again at the left edge. Off, the chart keeps "
                      "up to 10,000 bytes before it empties."),
    HELP(TrackBar2, "Chart width: how many steps the chart shows across, 30 to 10,000; with Auto "
                    "Clear, also where the chart empties itself."),
    HELP(btn256, "256: make the chart 255 wide, so that a sweep shows one whole period: the 256 "
                 "bytes of the table, steps 0 to 255."),
    HELP(Panel1, "The table pointer: the 8-bit counter that indexes the wave table, and its "
                 "stepping by hand or automatically."),
    HELP(Label1, "The table pointer byte, shown below: the index of the byte last sent to the "
                 "DAC."),
    HELP(Label2, "increment: +1 below advances the table pointer by one."),
    HELP(stHi, "Table pointer: the index, 0 to 255, of the byte last sent to the DAC. After 255 it "
               "wraps to 0."),
    HELP(Button2, "Reset: set the table pointer back to 0 without sending anything to the DAC; the "
                  "next step sends the byte at index 1."),
    HELP(cbAuto, "START  AUTO: step automatically at the speed set below, each step advancing the "
                 "table pointer by one and sending the byte it points to to the DAC. The arrow and "
                 "the space bar do the same."),
    HELP(Button1, "+1: advance the table pointer by one and send the byte it points to to the "
                  "DAC."),
    HELP(TrackBar1, "Speed: how fast automatic stepping runs, from 2 steps a second at the left "
                    "end to 100 at the right (a step every 501 minus the position milliseconds, "
                    "10 at least)."),
    HELP(Panel4, "Waveform: which of the six wave tables the table pointer reads. Choosing one "
                 "resets the pointer to 0 and empties the chart."),
    HELP(Label5, "The wave table: 256 bytes, one for each value of the 8-bit table pointer."),
    HELP(Label6, "Every byte the pointer reaches goes to the DAC, imitated by the chart below. "
                 "Click the arrow or press the space bar to step automatically."),
    HELP(Image1, "Start or stop automatic stepping, as START  AUTO and the space bar do. It "
                 "bounces while stepping is stopped."),
    HELP(rbSin, "SIN: the sine table, one period over the 256 bytes, from 128 up to 255, down to 0 "
                "and back."),
    HELP(rbSaw, "SAW: the sawtooth table, rising from 0 to 255, one step a byte."),
    HELP(rbRSaw, "RSAW: the reversed sawtooth table, falling from 255 to 0, one step a byte."),
    HELP(rbTri, "TRI: the triangle table, rising by 2 from 0 to 254, then falling by 2 from 255 "
                "to 1."),
    HELP(rbSqr, "SQR: the square-wave table, 0 for the first 128 bytes and 255 for the last 128."),
    HELP(rbEcg, "ECG: one heartbeat as an electrocardiogram shows it: the P wave, the tall QRS "
                "spike and the T wave."),
};
// FirstRowWithoutOneHelp pairs help with rows by field offset, not by order, so Help may list them
// differently. For each of the 26 rows it counts matching help entries and returns the first row
// whose count is not 1; for instance, 10 if Label5 had no text. When every count is 1 it still
// returns 0 unless Help has exactly 26 entries, so an extra text for another field fails too.
static_assert(FirstRowWithoutOneHelp(Controls, Help) == std::size(Controls),
              "a control has no help text, or more than one, or a help text names no control");

// MakeClocks parents each timer to the window and stores it through the member pointer; the number
// is the interval in milliseconds.
constexpr TClockRow Clocks[] = {
    CLOCK(Timer1, 100), // FormCreate stops it and sets its interval from the speed slider
    CLOCK(Timer2, 300),
};
// clang-format on

// Every field of the window is made by exactly one row, except Series1, which Chart1 makes.
constexpr auto MadeFields = [] {
    // One slot per control row (26), per clock (2) and one for Series1 gives 29 offsets, built at
    // compile time by the immediately called lambda.
    std::array<std::size_t, std::size(Controls) + std::size(Clocks) + 1> fields{};
    std::size_t i = 0;
    for (const TControlRow& row : Controls)
        fields[i++] = row.field;
    for (const TClockRow& clock : Clocks)
        fields[i++] = clock.field;
    // After both loops i is 28, the last slot. Series1 is listed by hand so that the count below
    // finds it named once.
    fields[i] = offsetof(TForm1Components, Series1);
    return fields;
}();
// FirstFieldNotMadeOnce expects place p at offset p * sizeof(void*), so the check holds only while
// TForm1Components is pointers laid out back to back. With 8-byte pointers, the field at offset 24
// is place 3. Each of the FieldCount places must appear exactly once among the 29 offsets.
constexpr std::size_t FieldCount = sizeof(TForm1Components) / sizeof(void*);
// On failure the comparison shows the place of the field, counting from 0 in TForm1Components,
// that has no row or more than one.
static_assert(FirstFieldNotMadeOnce(MadeFields, FieldCount) == FieldCount,
              "a field of TForm1Components has no row in the control table, or more than one");

} // namespace

// The tables have static storage, so the references and spans handed out, and the row pointers
// that MakeControls keeps, stay valid for the whole run.
const TFormDesign& FormDesign() {
    return Form1Design;
}

// The span covers the rows in table order, the order in which MakeControls makes them.
std::span<const TControlRow> ControlTable() {
    return Controls;
}

// ApplyHelp pairs these with the rows by offset only, so their order here does not matter.
std::span<const THelpRow> HelpTable() {
    return Help;
}

// The two clocks, made by MakeClocks apart from the control rows.
std::span<const TClockRow> ClockTable() {
    return Clocks;
}
