// A design's fields written out in one call, for the tests' tables of designs.
#pragma once

#include "signal/Design.h"

#include <cstdint>
#include <optional>

inline TDesignFields Fields(TTableShape shape, std::uint64_t length, int dacBits,
                            int accumulatorBits, std::uint64_t tuningWord, double clockHz = 1e6,
                            std::optional<double> cutoff = std::nullopt) {
    TDesignFields fields;
    fields.table = shape;
    fields.tableLength = length;
    fields.dacBits = dacBits;
    fields.accumulatorBits = accumulatorBits;
    fields.tuningWord = tuningWord;
    fields.clockHz = clockHz;
    fields.filterCutoffHz = cutoff;
    return fields;
}
