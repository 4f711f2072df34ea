/*
 * Turns the rows of the control table into the main window's Qt widgets. MakeControls walks the
 * rows in order and calls each row's make function. That function creates the widget under its
 * parent, stores it in the form's field, then runs Describe and the ApplyStartState overload
 * chosen by the widget's class. ApplyHelp then pairs made controls with help rows by field offset,
 * MakeClocks creates the timers, and ApplyFormDesign sets the window's own properties. UseAssets
 * registers the compiled resources before a picture or icon path is loaded.
 */
#include "ui/ControlRow.h"

#include "ui/ControlStyle.h"
#include "ui/WindowIcon.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <stdexcept>
#include <string>

// Outside any namespace, as the resource system requires.
static void InitAssets() {
    Q_INIT_RESOURCE(assets);
}

namespace {

// The arrow picture and the window icon are compiled into the program as resources.
void UseAssets() {
    // The static is initialised on the first call only, so the resources are registered once
    // however many images and icons ask for them.
    static const bool initialised = (InitAssets(), true);
    Q_UNUSED(initialised);
}

QColor ToColor(TRgb rgb) {
    return QColor(rgb.r, rgb.g, rgb.b);
}

} // namespace

void Describe(QWidget& control, const TControlRow& row) {
    control.setObjectName(QString::fromLatin1(row.name));
    // Only captioned controls take the shared style. Buttons get the caption as their text; labels
    // get it as plain text, so "\n" in a caption such as "Table Pointer\nByte" breaks the line and
    // nothing is read as markup.
    if (row.caption) {
        control.setStyle(TControlStyle::Instance());
        const QString caption = QString::fromLatin1(row.caption);
        if (auto* button = qobject_cast<QAbstractButton*>(&control))
            button->setText(caption);
        else if (auto* label = qobject_cast<QLabel*>(&control)) {
            label->setTextFormat(Qt::PlainText);
            label->setText(caption);
        }
    }

    QPalette palette = control.palette();
    if (row.text.IsSet()) {
        palette.setColor(QPalette::WindowText, ToColor(row.text));
        palette.setColor(QPalette::ButtonText, ToColor(row.text));
    }
    if (row.fill.IsSet()) {
        // A panel paints its own fill. Any other control needs autoFillBackground, or its
        // palette's background colour (SkyBlue for stHi) is never painted.
        if (auto* panel = qobject_cast<TPanel*>(&control)) {
            panel->SetFill(ToColor(row.fill));
        } else {
            palette.setColor(control.backgroundRole(), ToColor(row.fill));
            control.setAutoFillBackground(true);
        }
    }
    control.setPalette(palette);

    if (row.accessibleName)
        control.setAccessibleName(QString::fromLatin1(row.accessibleName));
}

void ApplyStartState(QWidget&, const TControlRow&) {}

void ApplyStartState(TCheckBox& control, const TControlRow& row) {
    control.SetChecked(row.checked);
}

void ApplyStartState(TRadioButton& control, const TControlRow& row) {
    control.setChecked(row.checked);
}

// For TrackBar1 the row gives range 1 to 500, position 500 and a tick every 10 positions.
void ApplyStartState(TTrackBar& control, const TControlRow& row) {
    control.SetRange(row.min, row.max);
    control.SetPosition(row.position);
    control.SetFrequency(row.frequency);
}

void ApplyStartState(TChart& control, const TControlRow& row) {
    control.BottomAxis().StoreRange(row.bottomMinimum, row.bottomMaximum);
    control.LeftAxis().StoreRange(row.leftMinimum, row.leftMaximum);
}

void ApplyStartState(TImage& control, const TControlRow& row) {
    UseAssets();
    control.SetPicture(QImage(QString::fromLatin1(row.picture)));
}

std::vector<TMadeControl> MakeControls(TForm1Components& form, QWidget& window,
                                       std::span<const TControlRow> rows) {
    std::vector<TMadeControl> made;
    made.reserve(rows.size());
    for (const TControlRow& row : rows) {
        // A null parent member means the window. Otherwise the field is read as it stands, and it
        // is still null if the parent's row comes later.
        QWidget* parent = row.parent ? form.*row.parent : &window;
        if (parent == nullptr)
            throw std::logic_error(std::string(row.name) +
                                   ": its parent's row must come before it in the control table");
        // The row's address is kept, so the table must outlive the returned list.
        made.push_back({&row, row.make(form, parent, row)});
    }
    return made;
}

void ApplyHelp(const std::vector<TMadeControl>& made, std::span<const THelpRow> help) {
    for (const TMadeControl& control : made)
        for (const THelpRow& row : help)
            if (row.field == control.row->field) {
                // Help text is decoded as UTF-8, while names and captions are read as Latin-1.
                const QString text = QString::fromUtf8(row.text);
                control.control->setToolTip(text);
                control.control->setWhatsThis(text);
                control.control->setAccessibleDescription(text);
            }
}

void MakeClocks(TForm1Components& form, QObject& window, std::span<const TClockRow> clocks) {
    for (const TClockRow& clock : clocks) {
        auto* timer = new TIntervalTimer(&window);
        timer->setObjectName(QString::fromLatin1(clock.name));
        timer->SetInterval(clock.interval);
        form.*clock.timer = timer;
    }
}

void ApplyFormDesign(TForm& window, const TFormDesign& design) {
    UseAssets();
    window.setWindowTitle(QString::fromLatin1(design.caption));
    window.setWindowIcon(WindowIcon(QString::fromLatin1(design.icon)));
    window.setCursor(design.cursor);
    window.KeyPreview = design.keyPreview;
}
