#include "lab/SignalLab.h"

#include "lab/LabPlacement.h"
#include "lab/LabSource.h"
#include "lab/LabWindow.h"
#include "ui/ChartMenu.h"
#include "ui/CheckBox.h"
#include "ui/Events.h"
#include "ui/Help.h"
#include "ui/IntervalTimer.h"
#include "ui/RadioButton.h"
#include "ui/TrackBar.h"
#include "ui/Unit1.h"
#include "ui/Zoom.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

// The main window as the lab sees it. The table changes only through a waveform button, the step
// interval only through the speed slider, the run state only through "START  AUTO"; each of them
// emits its own Qt signal after the handler connected before it, so the state read here is the
// state the handler left. The main window's controls are destroyed before the lab (they are its
// children, made first), and the lab closing may still ask, as a field it loses the focus from
// commits what it holds: by then the step clock reads as stopped at its last interval.
class TMainWindowSource : public TLabSource {
public:
    explicit TMainWindowSource(const TForm1& form)
        : fTimer(form.Timer1), fLastInterval(form.Timer1->Interval()) {
        const auto changed = [this] { emit Changed(); };
        for (TRadioButton* rb :
             {form.rbSin, form.rbSaw, form.rbRSaw, form.rbTri, form.rbSqr, form.rbEcg})
            connect(rb, &QAbstractButton::toggled, this, changed);
        connect(form.TrackBar1, &QSlider::valueChanged, this, changed);
        connect(form.cbAuto, &QAbstractButton::toggled, this, changed);
    }

    TWaveTable Table() const override { return WaveTable; }
    int StepIntervalMs() const override {
        if (fTimer)
            fLastInterval = fTimer->Interval();
        return fLastInterval;
    }
    bool Stepping() const override { return fTimer && fTimer->Enabled(); }

private:
    QPointer<const TIntervalTimer> fTimer;
    mutable int fLastInterval;
};

TSignalLab::TSignalLab(TForm1& form)
    : QObject(&form), fForm(form), fSource(std::make_unique<TMainWindowSource>(form)) {
    // Installed after the main window's key preview, so it sees each key before the preview does;
    // it never consumes one, so the preview and the focused control still get F2.
    qApp->installEventFilter(this);
    form.ChartMenu().AddEntry(QStringLiteral("Signal lab…"), [this] { Show(); });
    // The projector zoom is the program's: the lab follows the main window's.
    connect(&form.Zoom(), &TZoom::Changed, this, [this](int percent) {
        if (fWindow)
            fWindow->SetZoom(percent);
    });
}

TSignalLab::~TSignalLab() {
    // The filter first: the window's destruction sends events of its own, which must not reach a
    // filter that looks at the window as a lab window while it is only a QWidget any more.
    qApp->removeEventFilter(this);
    delete fWindow; // before the source it reads
}

void TSignalLab::Toggle() {
    if (fWindow && fWindow->isVisible())
        fWindow->hide();
    else
        Show();
}

TLabWindow& TSignalLab::Lab() {
    if (!fWindow) {
        fWindow = new TLabWindow(*fSource, &fForm);
        fWindow->SetZoom(fForm.Zoom().Percent());
        fPlacing = true; // the application's events pass this filter: it sees the first show
    }
    return *fWindow;
}

void TSignalLab::ShowOnceThePlaceIsKnown() {
    const QWindow* main = fForm.windowHandle();
    if (main && main->isExposed())
        Show();
    else
        fShowAtMainExposure = true;
}

void TSignalLab::Show() {
    Lab();
    fWindow->show();
    fWindow->raise();
    fWindow->activateWindow();
}

// Beside the main window, inside the screen's available area (LabPlacement.h). A window manager
// frames the lab only when it maps it, so the lab is placed twice, as the main window is: when it
// is shown, with the main window's frame for its own, so that it maps close to its place; and at
// its first exposure, by its own frame. After that it stays where the user puts it.
void TSignalLab::Place() {
    const QScreen* screen = fForm.screen();
    QWindow* native = fWindow->windowHandle();
    if (screen == nullptr || native == nullptr)
        return;
    const QRect main = fForm.frameGeometry();
    QMargins frame = native->frameMargins();
    if (frame.isNull()) {
        const QRect client = fForm.geometry();
        frame = QMargins(client.left() - main.left(), client.top() - main.top(),
                         main.right() - client.right(), main.bottom() - client.bottom());
    }
    // The lab scrolls where it must: its minimum is only ever as large as the screen allows.
    const QRect area = screen->availableGeometry();
    const QSize minimum = fWindow->minimumSizeHint().boundedTo(area.size().shrunkBy(frame));
    const QRect placed = PlaceBeside(area, main, fWindow->sizeHint(), minimum, frame);
    fWindow->resize(placed.size());
    // Placed by its client area, whose place the window manager takes as it is given: asked for
    // a frame's place, openbox put the client there when the lab was as tall as the area, with its
    // title bar above the screen. Once mapped, it is moved only where it is not yet in its place.
    if (native->geometry().topLeft() != placed.topLeft())
        native->setPosition(placed.topLeft());
}

bool TSignalLab::eventFilter(QObject* watched, QEvent* event) {
    if (fShowAtMainExposure && watched == fForm.windowHandle() && event->type() == QEvent::Expose &&
        fForm.windowHandle()->isExposed()) {
        fShowAtMainExposure = false;
        // After the main window's own placement at this exposure, whose frame the lab's
        // placement goes by.
        QMetaObject::invokeMethod(this, &TSignalLab::Show, Qt::QueuedConnection);
        return false;
    }
    if (fPlacing && fWindow && watched == fWindow && event->type() == QEvent::Show) {
        // The native window exists from the show on.
        Place();
        return false;
    }
    if (fPlacing && fWindow && watched == fWindow->windowHandle() &&
        event->type() == QEvent::Expose && fWindow->windowHandle()->isExposed()) {
        Place();
        fPlacing = false;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key a control leaves unhandled goes on to its parent as the same event; only its first
    // delivery is the key-down.
    const bool handedOn =
        event == fLastKey && fLastKeyReceiver != nullptr && fLastKeyReceiver->parent() == watched;
    fLastKey = event;
    fLastKeyReceiver = watched;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (handedOn || widget == nullptr || key->isAutoRepeat())
        return false;
    const QWidget* window = widget->window();
    if (key->key() == Qt::Key_F2 && (window == &fForm || (fWindow && window == fWindow)))
        Toggle();
    else if (fWindow && window == fWindow)
        return LabKey(key->key(), key->modifiers());
    return false;
}

// The lab's own help and zoom keys, as the main window has them: F1 opens the guide, Shift+F1
// says what the control under the pointer does, and the zoom keys zoom both windows. The focused
// control never gets them.
bool TSignalLab::LabKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        Raise(std::function<void()>(OpenGuide));
        return true;
    }
    if (key == Qt::Key_F1 && modifiers == Qt::ShiftModifier)
        return ShowWhatsThis(*fWindow);
    return fForm.Zoom().HandleKey(key, modifiers);
}
