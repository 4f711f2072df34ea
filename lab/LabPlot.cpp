#include "lab/LabPlot.h"

#include "chart/AxisPainter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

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

QRect TLabPlot::PlotRect() {
    // Room above the top label and right of the last one, which the painter centres on the
    // plot's edges, and a line for each title.
    const int lineHeight = QFontMetrics(TChartLayout::LabelFont(logicalDpiY())).height();
    const int below = fBottomTitle.isEmpty() ? 2 : lineHeight + 2;
    const int beside = fLeftTitle.isEmpty() ? 2 : lineHeight + 2;
    const QRect area = rect().adjusted(beside, lineHeight / 2 + 2, -lineHeight, -below);
    // No trace here: labels at whole steps wherever a step of 1 fits.
    fLayout.Update(area, logicalDpiY(), fBottom, fLeft, 0);
    return fLayout.PlotRect();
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
