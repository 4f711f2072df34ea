// Drawing on a table with the pointer: which entries a drag sets, as pure functions of the
// pointer's positions in table coordinates. Plain C++.
#pragma once

#include "signal/Design.h"

#include <cstddef>
#include <vector>

// A pointer position on the table plot: `entry` along the table (entry i where it rounds to i;
// a plot that draws entry i from i to i + 1 passes x - 0.5), `value` in DAC codes.
struct TTablePoint {
    double entry = 0;
    double value = 0;
};

struct TEntryCode {
    std::size_t entry = 0;
    TDacCode code = 0;

    bool operator==(const TEntryCode&) const = default;
};

// The entries from the one under `from` to the one under `to`, in that order: every entry between
// the two (so a fast drag leaves no gaps), on the straight line from `from`'s value at the first to
// `to`'s value at the last, clipped to 0 .. 2^D - 1 and rounded to the nearest code. Both under one
// entry: that entry at `to`'s value. Entries outside the table are left out, the line's values at
// the others unchanged. Nothing for a position that is not a finite number.
std::vector<TEntryCode> StrokeEntries(TTablePoint from, TTablePoint to, std::size_t tableLength,
                                      int dacBits);

// One drag on the table, from the press to the release: what each pointer position changes.
// Freehand, each move draws the line from the previous position, over what the drag has drawn so
// far; with the straight-line constraint (Shift held), the drag is the one line from its start to
// the pointer, over the table as it was before the drag, so a line drawn and then shortened gives
// the entries it no longer covers back. The two mix within a drag: Shift pressed or released
// mid-drag changes what the next move does.
class TDrawGesture {
public:
    // The drag starting at `start` on `table` (the table before the drag), for a dacBits-bit DAC.
    TDrawGesture(TCodeTable table, int dacBits, TTablePoint start);

    // The press itself: the entry under `start` set to its value.
    std::vector<TEntryCode> Press();
    // The pointer at `to`: the entries whose codes change, with their new codes, relative to the
    // table as the previous Press or Move left it. Nothing for a position that is not a finite
    // number.
    std::vector<TEntryCode> Move(TTablePoint to, bool straightLine);

    // The table as the drag has made it so far.
    const TCodeTable& Table() const { return fCurrent; }

private:
    std::vector<TEntryCode> Changes(const TCodeTable& target);

    TCodeTable fBefore;
    TCodeTable fCurrent;
    int fDacBits;
    TTablePoint fStart;
    TTablePoint fPrevious;
};
