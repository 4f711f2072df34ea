#include "lab/TablePlot.h"

#include "lab/LabText.h"
#include "signal/ClockWindow.h"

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
    SetDesignSizes({560, 120}, {280, 100});
    SetDesign(fDesign);
}

void TTablePlot::SetDesign(const TDesign& design) {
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
