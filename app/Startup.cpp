#include "app/Startup.h"

#include "lab/SignalLab.h"
#include "ui/ErrorDisplay.h"
#include "ui/IntervalTimer.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <exception>
#include <memory>

int RunMainWindow(std::ostream& err) {
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (const std::exception& error) {
        // There is no window to go on with, so the user closes the box and the program ends.
        err << "wawetable: " << error.what() << '\n';
        ShowErrorMessageAndWait(QString::fromUtf8(error.what()));
        return 1;
    }
    Form1 = form.get();
    new TSignalLab(*form); // owned by the window
    // With the window gone the program ends, but the event loop winds down first, and a clock
    // that is due then would still tick: the window's clocks stop the moment it closes.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, form.get(), [window = form.get()] {
        for (TIntervalTimer* clock : window->findChildren<TIntervalTimer*>())
            clock->SetEnabled(false);
    });
    form->show();
    const int result = QApplication::exec();
    Form1 = nullptr;
    return result;
}
