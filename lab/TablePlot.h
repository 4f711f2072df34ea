// The design's table, entry by entry, with the entries the accumulator visits marked: a tuning
// word with more trailing zero bits than the accumulator drops reads only every few entries. On a
// custom table it is also where the table is drawn: a left drag sets the entries it passes over.
#pragma once

#include "lab/LabPlot.h"
#include "signal/Design.h"
#include "tables/DrawStroke.h"

#include <optional>
#include <vector>

class TTablePlot : public TLabPlot {
    Q_OBJECT
public:
    explicit TTablePlot(QWidget* parent = nullptr);

    void SetDesign(const TDesign& design);
    const TDesign& Design() const { return fDesign; }
    // Every how many entries the accumulator reads one.
    std::uint64_t Stride() const { return fStride; }

    // Whether a left drag draws on the table; a drag under way ends when drawing is switched off.
    void SetDrawable(bool drawable);
    bool Drawable() const { return fDrawable; }
    // The table position under a point of the widget: entry i spans i .. i + 1 on the bottom axis.
    TTablePoint PointAt(QPointF position);

signals:
    // One step of a drag: the entries it sets, relative to the table as the previous step left
    // it, and the drag's merge key, the same for every step of one drag and new for the next.
    void Drawn(const std::vector<TEntryCode>& changes, int mergeKey);
    // The entry under the pointer, or -1 when it is over none.
    void PointedEntry(qint64 entry);

protected:
    void DrawContent(QPainter& painter, const QRect& plot) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Point(QPointF position);
    void EndDrag();

    TDesign fDesign;
    std::uint64_t fStride = 1;
    bool fDrawable = false;
    std::optional<TDrawGesture> fDrag;
    int fMergeKey = 0;
};
