#include "app/Startup.h"

#include "export/DesignFile.h"
#include "lab/Designer.h"
#include "lab/LabWindow.h"
#include "lab/SignalLab.h"
#include "ui/ErrorDisplay.h"
#include "ui/IntervalTimer.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>

namespace {

// The design file's design in the lab, shown beside the window; or its refusal, in a box that
// leaves the window usable (a file's text is never markup) and on `err`.
void OpenDesign(TForm1& form, TSignalLab& lab, const std::string& path, std::ostream& err) {
    try {
        lab.Lab().Designer().SetDesign(OpenDesignFile(QString::fromLocal8Bit(path.c_str())));
        lab.ShowOnceThePlaceIsKnown();
    } catch (const TDesignFileError& error) {
        err << "wawetable: " << error.what() << '\n';
        auto* box = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                                    QString::fromUtf8(error.what()), QMessageBox::Ok, &form);
        box->setObjectName(QStringLiteral("design file error"));
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    }
}

} // namespace

int RunMainWindow(std::ostream& err, const std::string& designFile) {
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
    auto* lab = new TSignalLab(*form); // owned by the window
    // With the window gone the program ends, but the event loop winds down first, and a clock
    // that is due then would still tick: the window's clocks stop the moment it closes.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, form.get(), [window = form.get()] {
        for (TIntervalTimer* clock : window->findChildren<TIntervalTimer*>())
            clock->SetEnabled(false);
    });
    form->show();
    if (!designFile.empty())
        OpenDesign(*form, *lab, designFile, err);
    const int result = QApplication::exec();
    Form1 = nullptr;
    return result;
}
