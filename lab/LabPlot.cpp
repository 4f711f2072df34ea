#include "lab/LabPlot.h"

#include "chart/AxisLabels.h"
#include "chart/AxisPainter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {

// Whether two neighbouring labels of an axis come closer than `space` apart. The axis works its
// step out from three of its labels' widths and keeps a tenth of a label between them; in a
// locale with digit groups, or digits of unequal widths, the others can be wider.
bool Crowded(const std::vector<TChartLayout::TLabel>& labels, int space) {
    for (std::size_t i = 1; i < labels.size(); ++i) {
        const TChartLayout::TLabel& a = labels[i - 1];
        const TChartLayout::TLabel& b = labels[i];
        const int aLeft = a.pixel - a.width / 2, bLeft = b.pixel - b.width / 2;
        const bool apart =
            aLeft < bLeft ? aLeft + a.width + space <= bLeft : bLeft + b.width + space <= aLeft;
        if (!apart)
            return true;
    }
    return false;
}

int Scale(int length, int density) {
    return (length * density * 2 + TLabPlot::DesignDensity) / (2 * TLabPlot::DesignDensity);
}

// The plots are charts to an assistive tool, named and described by the plot itself.
QAccessibleInterface* CreateAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("TLabPlot"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    return nullptr;
}

} // namespace

TLabPlot::TLabPlot(QWidget* parent) : QWidget(parent) {
    // Before the subclass names the plot: naming it while a screen reader listens makes its
    // accessible view at once, and that view would not be a chart's.
    static const bool factoryInstalled = (QAccessible::installFactory(CreateAccessible), true);
    (void)factoryInstalled;
    fBottom.OnChange = [this] { update(); };
    fLeft.OnChange = [this] { update(); };
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLabPlot::SetTitles(const QString& bottom, const QString& left) {
    fBottomTitle = bottom;
    fLeftTitle = left;
    update();
}

void TLabPlot::SetDensity(int density) {
    if (density == fDensity)
        return;
    fDensity = density;
    updateGeometry();
    update();
}

int TLabPlot::Density() const {
    return fDensity > 0 ? fDensity : logicalDpiY();
}

void TLabPlot::SetDesignSizes(QSize wanted, QSize minimum) {
    fDesignSize = wanted;
    fDesignMinimum = minimum;
    updateGeometry();
}

QSize TLabPlot::sizeHint() const {
    return {Scale(fDesignSize.width(), Density()), Scale(fDesignSize.height(), Density())};
}

QSize TLabPlot::minimumSizeHint() const {
    return {Scale(fDesignMinimum.width(), Density()), Scale(fDesignMinimum.height(), Density())};
}

QRect TLabPlot::PlotRect() {
    // Room above the top label and right of the last one, which the painter centres on the
    // plot's edges, and a line for each title.
    const int lineHeight = QFontMetrics(TChartLayout::LabelFont(Density())).height();
    const int below = fBottomTitle.isEmpty() ? 2 : lineHeight + 2;
    const int beside = fLeftTitle.isEmpty() ? 2 : lineHeight + 2;
    LayOutAxes(rect().adjusted(beside, lineHeight / 2 + 2, -lineHeight, -below));
    return fLayout.PlotRect();
}

void TLabPlot::LayOutAxes(const QRect& area) {
    // No trace here: labels at whole steps wherever a step of 1 fits.
    fBottom.Increment = 0;
    fLayout.Update(area, Density(), fBottom, fLeft, 0);
    // Labels closer than a digit's width read as one number ("١٠٠ ١٢٠" as "١٠٠١٢٠"): a step up
    // the ladder at a time until the labels, as measured, keep that far apart; the ladder's
    // steps grow fast enough that a few do.
    const int gap = fLayout.Metrics().horizontalAdvance(QLocale().zeroDigit());
    for (int tries = 0; tries < 8 && Crowded(fLayout.BottomLabels(), gap); ++tries) {
        const std::vector<TChartLayout::TLabel>& labels = fLayout.BottomLabels();
        const double step = std::fabs(labels[0].value - labels[1].value);
        fBottom.Increment = AxisLabels::NextLadderStep(step);
        fLayout.Update(area, Density(), fBottom, fLeft, 0);
    }
}

void TLabPlot::ResetRanges(double bottomMin, double bottomMax, double leftMin, double leftMax) {
    fZoomPan = TZoomPan(fBottom, fTop, fLeft, fRight);
    fBottom.StoreRange(bottomMin, bottomMax);
    fLeft.StoreRange(leftMin, leftMax);
    fTop.StoreRange(bottomMin, bottomMax);
    fRight.StoreRange(leftMin, leftMax);
    update();
}

void TLabPlot::paintEvent(QPaintEvent*) {
    const QRect plot = PlotRect();
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    DrawAxes(painter, fLayout);
    painter.setFont(fLayout.Font());
    painter.setPen(palette().color(QPalette::WindowText));
    if (!fBottomTitle.isEmpty())
        painter.drawText(QRect(plot.left(), height() - fLayout.Metrics().height() - 1, plot.width(),
                               fLayout.Metrics().height()),
                         Qt::AlignCenter, fBottomTitle);
    if (!fLeftTitle.isEmpty()) {
        painter.save();
        painter.translate(1, plot.bottom());
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, plot.height(), fLayout.Metrics().height()), Qt::AlignCenter,
                         fLeftTitle);
        painter.restore();
    }
    painter.save();
    painter.setClipRect(plot.adjusted(0, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    DrawContent(painter, plot);
    painter.restore();
    if (fZoomPan.Zooming()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRect(QPoint(fZoomPan.X0(), fZoomPan.Y0()), QPoint(fZoomPan.X1(), fZoomPan.Y1()))
                .normalized());
    }
}

void TLabPlot::RangesMoved() {
    OnRangesChanged();
    emit RangesChanged();
    update();
}

void TLabPlot::mousePressEvent(QMouseEvent* event) {
    if (!fZoomable || fZoomPan.Zooming() || fZoomPan.Panning())
        return QWidget::mousePressEvent(event);
    PlotRect();
    const QPoint p = event->position().toPoint();
    if (!fZoomPan.PressCounts(p.x(), p.y()))
        return QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        fZoomPan.StartZoom(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        fZoomPan.StartPan(p.x(), p.y());
}

void TLabPlot::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (fZoomPan.Zooming() && fZoomPan.MoveZoom(p.x(), p.y()))
        update();
    else if (fZoomPan.Panning() && fZoomPan.MovePan(p.x(), p.y()))
        RangesMoved();
}

void TLabPlot::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && fZoomPan.Zooming()) {
        if (fZoomPan.EndZoom(p.x(), p.y()) != TZoomPan::TZoomOutcome::Nothing)
            RangesMoved();
        update();
    } else if (event->button() == Qt::RightButton && fZoomPan.Panning()) {
        fZoomPan.EndPan();
    }
}

void TLabPlot::wheelEvent(QWheelEvent* event) {
    if (!fZoomable)
        return QWidget::wheelEvent(event);
    if (fZoomPan.Wheel(event->angleDelta().y()) != 0)
        RangesMoved();
}
