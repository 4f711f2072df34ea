// A design's spectrum as text: what each line is (its origin in words), and the lines as a table
// that pastes into a spreadsheet. Plain C++, the same whatever the locale.
#pragma once

#include "signal/Spectrum.h"

#include <string>

// "DC", "fundamental", "table harmonic 3", "truncation alias of harmonic 1, m = -2".
std::string LineOriginText(const TLineOrigin& origin);

// The header line "Frequency (Hz)<TAB>Level (dBc)<TAB>Output (dBc)<TAB>Origin" (dBFS for a
// spectrum without a fundamental), then one line per line of the codes' spectrum from 0 to
// f_clk / 2 whose level is at or above floorDb, by frequency: the frequency in the shortest text
// that reads back as the same double (which tells neighbouring lines apart), the codes' level and
// the level after the hold and the filter to 0.001 dB, and the origin. A '.' decimal point, no
// digit grouping, '\n' after every line.
std::string SpectrumText(const TExactSpectrum& spectrum, double floorDb);
