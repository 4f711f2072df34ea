// A generator for the lab to study that never changes: a table, a 10 ms step clock, and whether
// it steps, as a test sets them up.
#pragma once

#include "lab/LabSource.h"

class TFixedSource : public TLabSource {
public:
    explicit TFixedSource(TWaveTable table = SinTable, bool stepping = false)
        : fTable(table), fStepping(stepping) {}

    TWaveTable Table() const override { return fTable; }
    int StepIntervalMs() const override { return 10; }
    bool Stepping() const override { return fStepping; }

private:
    TWaveTable fTable;
    bool fStepping;
};
