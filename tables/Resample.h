// One period of a wave taken to another number of entries, and a table taken to another length or
// DAC width. Plain C++.
#pragma once

#include "signal/Design.h"

#include <cstddef>
#include <span>
#include <vector>

// `values` as one period of a wave, read at `length` equally spaced points, the first at the first
// value. Growing, each point lies on the straight line between its two neighbouring values (the
// last value's neighbour is the first); shrinking, each point is the average of that line over the
// point's share of the period, centred on it, so that nothing between the points is lost. The same
// length gives the values unchanged. `values` must not be empty.
std::vector<double> ResamplePeriodic(std::span<const double> values, std::size_t length);

// `table`, for a fromDacBits-bit DAC, at `length` entries for a dacBits-bit DAC: resampled as above
// and its codes scaled by (2^D - 1) / (2^D' - 1), rounded to the nearest code. The lab uses it when
// the table length or the DAC bits change under a custom table.
TCodeTable ResizedTable(const TCodeTable& table, int fromDacBits, std::size_t length, int dacBits);
