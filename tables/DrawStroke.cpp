#include "tables/DrawStroke.h"

#include <algorithm>
#include <cmath>

std::vector<TEntryCode> StrokeEntries(TTablePoint from, TTablePoint to, std::size_t tableLength,
                                      int dacBits) {
    if (!std::isfinite(from.entry) || !std::isfinite(from.value) || !std::isfinite(to.entry) ||
        !std::isfinite(to.value) || tableLength == 0)
        return {};
    const double full = std::ldexp(1.0, dacBits) - 1;
    const double last = static_cast<double>(tableLength - 1);
    const double first = std::round(from.entry);
    const double final = std::round(to.entry);
    const double step = final >= first ? 1 : -1;
    // Clipped to the table in doubles first, so that a position far outside costs nothing.
    const double begin = std::clamp(first, 0.0, last);
    const double end = std::clamp(final, 0.0, last);
    if ((first < 0 && final < 0) || (first > last && final > last))
        return {};
    const double span = final - first;
    std::vector<TEntryCode> entries;
    entries.reserve(static_cast<std::size_t>(std::abs(end - begin)) + 1);
    for (double i = begin;; i += step) {
        // Along the line between the entries under the two positions, so that the entry under the
        // pointer gets the pointer's value exactly.
        const double t = span == 0 ? 1 : (i - first) / span;
        const double value = from.value + t * (to.value - from.value);
        entries.push_back({static_cast<std::size_t>(i),
                           static_cast<TDacCode>(std::clamp(std::floor(value + 0.5), 0.0, full))});
        if (i == end)
            break;
    }
    return entries;
}

TDrawGesture::TDrawGesture(TCodeTable table, int dacBits, TTablePoint start)
    : fBefore(table), fCurrent(std::move(table)), fDacBits(dacBits), fStart(start),
      fPrevious(start) {}

std::vector<TEntryCode> TDrawGesture::Press() {
    return Move(fStart, false);
}

std::vector<TEntryCode> TDrawGesture::Move(TTablePoint to, bool straightLine) {
    // A position that is not a number draws nothing, and must not take a straight line back.
    if (!std::isfinite(to.entry) || !std::isfinite(to.value))
        return {};
    TCodeTable target = straightLine ? fBefore : fCurrent;
    for (const TEntryCode& e :
         StrokeEntries(straightLine ? fStart : fPrevious, to, target.size(), fDacBits))
        target[e.entry] = e.code;
    fPrevious = to;
    return Changes(target);
}

std::vector<TEntryCode> TDrawGesture::Changes(const TCodeTable& target) {
    std::vector<TEntryCode> changes;
    for (std::size_t i = 0; i < target.size(); ++i)
        if (target[i] != fCurrent[i])
            changes.push_back({i, target[i]});
    fCurrent = target;
    return changes;
}
