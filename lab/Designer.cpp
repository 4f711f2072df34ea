#include "lab/Designer.h"

#include "lab/LabSource.h"
#include "signal/Frequency.h"

namespace {

// The fields with the filter's cutoff moved with the clock, so that it stays the same fraction of
// it: the cutoff slider counts in fractions of the clock.
void ScaleFilter(TDesignFields& fields, double fromClockHz) {
    if (fields.filterCutoffHz && fromClockHz > 0)
        fields.filterCutoffHz = *fields.filterCutoffHz / fromClockHz * fields.clockHz;
}

} // namespace

TDesigner::TDesigner(const TLabSource& source, QObject* parent) : QObject(parent), fSource(source) {
    TDesignFields fields = TDesign().Fields();
    fields.filterCutoffHz = StartCutoffPerClock * fields.clockHz;
    fDesign = TDesign(fields);
    fDesign = MainWindowDesign();
    connect(&fSource, &TLabSource::Changed, this, [this] {
        if (fFollowing)
            Follow();
    });
}

TDesign TDesigner::MainWindowDesign() const {
    TDesignFields fields = TDesign::MainWindow(fSource.Table(), 1).Fields();
    // A step clock that never ticks has no rate: the design keeps the last one it had.
    const double steps = Frequency::StepsPerSecond(fSource.StepIntervalMs());
    fields.clockHz = steps > 0 ? steps : fDesign.ClockHz();
    fields.filterCutoffHz = fDesign.FilterCutoffHz();
    ScaleFilter(fields, fDesign.ClockHz());
    return TDesign(fields);
}

bool TDesigner::MainWindowStepping() const {
    return fSource.Stepping();
}

int TDesigner::MainWindowIntervalMs() const {
    return fSource.StepIntervalMs();
}

void TDesigner::SetFollowing(bool follow) {
    if (follow == fFollowing)
        return;
    fFollowing = follow;
    if (fFollowing)
        fDesign = MainWindowDesign();
    emit Changed();
}

void TDesigner::SetDesign(const TDesign& design) {
    fFollowing = false;
    fDesign = design;
    emit Changed();
}

void TDesigner::Change(const std::function<void(TDesignFields&)>& edit) {
    TDesignFields fields = fDesign.Fields();
    edit(fields);
    SetDesign(TDesign(fields));
}

// Announced even when the design stays: the main window's run state, which the lab shows beside
// the design, may have changed.
void TDesigner::Follow() {
    fDesign = MainWindowDesign();
    emit Changed();
}
