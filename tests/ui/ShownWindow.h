// The fixture the window suites share: the main window as a user finds it after start-up, shown
// on the offscreen screen. Each suite derives its own fixture with the helpers it needs.
#pragma once

#include "ui/IntervalTimer.h"
#include "ui/Unit1.h"

#include <QTest>
#include <memory>

struct ShownWindow {
    // Exposed is enough for painting and mouse events; keys need the window active.
    enum class TWaitFor { Exposed, Active };
    // The arrow's pulse changes its height every 300 ms for as long as the event loop runs, also
    // while the window is being shown on a busy machine: a suite that checks where the arrow is
    // holds it from the start.
    enum class TPulse { Runs, Held };

    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();

    explicit ShownWindow(TWaitFor waitFor = TWaitFor::Exposed, TPulse pulse = TPulse::Runs) {
        if (pulse == TPulse::Held)
            form->Timer2->SetEnabled(false);
        form->show();
        if (waitFor == TWaitFor::Active) {
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        } else {
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        }
    }
    TForm1* operator->() const { return form.get(); }
};
