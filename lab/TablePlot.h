// The design's table, entry by entry, with the entries the accumulator visits marked: a tuning
// word with more trailing zero bits than the accumulator drops reads only every few entries.
#pragma once

#include "lab/LabPlot.h"
#include "signal/Design.h"

class TTablePlot : public TLabPlot {
    Q_OBJECT
public:
    explicit TTablePlot(QWidget* parent = nullptr);

    void SetDesign(const TDesign& design);
    // Every how many entries the accumulator reads one.
    std::uint64_t Stride() const { return fStride; }

protected:
    void DrawContent(QPainter& painter, const QRect& plot) override;

private:
    TDesign fDesign;
    std::uint64_t fStride = 1;
};
