// What the step clock and the pitch mean in hertz: a table of L entries read one entry a step makes
// one period of the output every L steps; the main window's table has 256.
#pragma once

#include <algorithm>

namespace Frequency {

// The main window's generator: its 256-entry table, one entry a step.
constexpr double MainWindowStepsPerPeriod = 256;
// The step clock never ticks more often than this, whatever interval it is given.
constexpr int ShortestIntervalMs = 10;

// Steps a second of a step clock with this interval; an interval of 0 gives no ticks.
constexpr double StepsPerSecond(int intervalMs) {
    if (intervalMs <= 0)
        return 0;
    return 1000.0 / std::max(ShortestIntervalMs, intervalMs);
}

// The output's frequency: 100 steps a second through 256 entries give 0.39 Hz; stopped, nothing.
constexpr double OutputFrequency(int intervalMs, bool running,
                                 double stepsPerPeriod = MainWindowStepsPerPeriod) {
    return running ? StepsPerSecond(intervalMs) / stepsPerPeriod : 0;
}

// The step rate a generator with stepsPerPeriod entries needs for a pitch.
constexpr double StepRateForPitch(double pitchHz,
                                  double stepsPerPeriod = MainWindowStepsPerPeriod) {
    return pitchHz * stepsPerPeriod;
}

} // namespace Frequency
