// The design the signal lab studies, which its plots, read-outs, sound and exports all read: the
// main window's generator, live, while it follows the main window, and the lab's own otherwise.
// Every change goes through here and is announced once.
#pragma once

#include "signal/Design.h"

#include <QObject>
#include <functional>

class TLabSource;

class TDesigner : public QObject {
    Q_OBJECT
public:
    // The filter the lab starts with, and that a design without one gets when the filter is
    // switched on: a tenth of the clock.
    static constexpr double StartCutoffPerClock = 0.1;

    // Starts following the source, which must outlive the designer.
    explicit TDesigner(const TLabSource& source, QObject* parent = nullptr);

    const TDesign& Design() const { return fDesign; }

    // Following: the design is the main window's generator (with the lab's filter), and changes
    // with it.
    bool Following() const { return fFollowing; }
    void SetFollowing(bool follow);

    // The main window's generator as it is now, with the current design's filter scaled to its
    // clock.
    TDesign MainWindowDesign() const;
    // Whether the main window's stepping runs, and its step clock's interval in milliseconds.
    bool MainWindowStepping() const;
    int MainWindowIntervalMs() const;

    // Makes design the lab's own, and stops following.
    void SetDesign(const TDesign& design);
    // Changes the current design's fields and makes the result the lab's own. Throws TDesignError
    // for a design that cannot be made, and then changes nothing.
    void Change(const std::function<void(TDesignFields&)>& edit);

signals:
    // The design, or whether it follows, changed; while following, also whenever the main
    // window's state may have changed.
    void Changed();

private:
    void Follow();

    const TLabSource& fSource;
    TDesign fDesign;
    bool fFollowing = true;
};
