// A design as C source for a microcontroller: its table, its phase accumulator, and the function
// that steps them, one DAC code a call. Plain C++.
#pragma once

#include "signal/Design.h"

#include <string>

// A C99 translation unit: a comment saying what the generator is, <stdint.h>, the table as
// `static const uint8_t wavegen_table[L]` (uint16_t where the DAC has more than 8 bits), the
// accumulator as `static uint32_t wavegen_phase` (uint64_t where it has more than 32 bits), and
// `unsigned wavegen_next(void)`, which returns the DAC code of the next clock, its first call the
// code at clock 0. It compiles without a warning under -std=c99 -Wall -Wextra -pedantic.
std::string GeneratorSource(const TDesign& design);
