#include "lab/TablePlot.h"

#include "lab/LabText.h"
#include "signal/ClockWindow.h"
#include "tables/TableCommands.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
const QColor VisitedColor(68, 102, 163);
const QColor SkippedColor(190, 198, 214);
} // namespace

TTablePlot::TTablePlot(QWidget* parent) : TLabPlot(parent) {
    setAccessibleName(QStringLiteral("Table"));
    SetTitles(QStringLiteral("Entry"), QStringLiteral("Code"));
    // The entry under the pointer is read out even without a button down.
    setMouseTracking(true);
    SetDesignSizes({560, 120}, {280, 100});
    SetDesign(fDesign);
}

void TTablePlot::SetDesign(const TDesign& design) {
    // A drag goes on over the table it has drawn; a table changed otherwise meanwhile (an undo,
    // a paste by key) ends it, rather than mixing its strokes into that table.
    if (fDrag && (design.Table() != fDrag->Table() || design.DacBits() != fDesign.DacBits()))
        EndDrag();
    fDesign = design;
    fStride = VisitedStride(design);
    const double full = design.FullScale();
    ResetRanges(0, static_cast<double>(design.TableLength()), -0.05 * full, 1.05 * full);
    const std::uint64_t visited = design.TableLength() / fStride;
    setAccessibleDescription(
        fStride == 1 ? QStringLiteral("The table's %1 entries, every one of them visited")
                           .arg(LabText::Grouped(design.TableLength()))
                     : QStringLiteral("The table's %1 entries, of which every %2th is visited, "
                                      "%3 in all")
                           .arg(LabText::Grouped(design.TableLength()), LabText::Grouped(fStride),
                                LabText::Grouped(visited)));
    update();
}

void TTablePlot::SetDrawable(bool drawable) {
    if (drawable == fDrawable)
        return;
    fDrawable = drawable;
    if (!fDrawable)
        EndDrag();
    setCursor(fDrawable ? Qt::CrossCursor : Qt::ArrowCursor);
    setToolTip(fDrawable ? QStringLiteral("Drag to set the custom table's entries to the codes "
                                          "under the pointer; hold Shift for a straight line")
                         : QString());
}

TTablePoint TTablePlot::PointAt(QPointF position) {
    PlotRect(); // the axes' pixels as the widget's size has them now
    // The pixel's centre, so that a pixel belongs to the entry whose bar covers it.
    return {BottomAxis().PixelToValue(position.x() + 0.5) - 0.5,
            LeftAxis().PixelToValue(position.y() + 0.5)};
}

void TTablePlot::Point(QPointF position) {
    const double entry = std::round(PointAt(position).entry);
    const bool over = PlotRect().contains(position.toPoint()) && entry >= 0 &&
                      entry < static_cast<double>(fDesign.TableLength());
    emit PointedEntry(over ? static_cast<qint64>(entry) : -1);
}

void TTablePlot::EndDrag() {
    fDrag.reset();
    fMergeKey = 0;
}

// A drag that loses the pointer's grab (a box opened over the lab, another window activated) gets
// no release: it ends here.
bool TTablePlot::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowDeactivate)
        EndDrag();
    return TLabPlot::event(event);
}

void TTablePlot::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (!fDrawable || fDrag || event->button() != Qt::LeftButton ||
        !PlotRect().contains(at.toPoint()))
        return TLabPlot::mousePressEvent(event);
    fDrag.emplace(fDesign.Table(), fDesign.DacBits(), PointAt(at));
    fMergeKey = TTableCommand::NewMergeKey();
    const int key = fMergeKey;
    emit Drawn(fDrag->Press(), key);
    Point(at);
}

void TTablePlot::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (fDrag) {
        const int key = fMergeKey;
        // A receiver may end the drag (by switching drawing off) while it handles the step.
        const std::vector<TEntryCode> changes =
            fDrag->Move(PointAt(at), event->modifiers().testFlag(Qt::ShiftModifier));
        emit Drawn(changes, key);
    } else {
        TLabPlot::mouseMoveEvent(event);
    }
    Point(at);
}

void TTablePlot::mouseReleaseEvent(QMouseEvent* event) {
    if (fDrag && event->button() == Qt::LeftButton)
        return EndDrag();
    TLabPlot::mouseReleaseEvent(event);
}

void TTablePlot::leaveEvent(QEvent* event) {
    emit PointedEntry(-1);
    TLabPlot::leaveEvent(event);
}

// Each entry is a bar from the bottom of the range to its code, a column of pixels or more, in
// the visited colour or the pale one; without antialiasing, so that neighbours never blur.
void TTablePlot::DrawContent(QPainter& painter, const QRect&) {
    const TChartAxis& x = BottomAxis();
    const TChartAxis& y = LeftAxis();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const TCodeTable& table = fDesign.Table();
    const int base = y.ValueToPixel(0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int left = x.ValueToPixel(static_cast<double>(i));
        const int right = std::max(left + 1, x.ValueToPixel(static_cast<double>(i + 1)));
        const int top = y.ValueToPixel(table[i]);
        const bool visited = i % fStride == 0;
        painter.fillRect(QRect(QPoint(left, std::min(top, base - 1)), QPoint(right - 1, base)),
                         visited ? VisitedColor : SkippedColor);
    }
}
