/*
 * Draws the lab's spectrum chart: the exact spectrum's lines at or above a dB floor, either the
 * codes' lines up to half the clock or the held output's lines and their images, with dashed
 * curves for the hold's sinc and, given a cutoff, the filter's response. SetSpectrum, SetFloor and
 * SetImages rebuild the frequency-sorted list of shown lines through Collect, which also writes
 * the accessible description, and then reset the ranges and titles from it unless the view is to
 * be kept. DrawContent bins that list into pixel columns, and Pointed searches it by frequency
 * under the pointer, so mouse moves become a tooltip and a PointedAt signal.
 */
#include "lab/SpectrumPlot.h"

#include "export/SpectrumText.h"
#include "lab/LabText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QColor LineColor(68, 102, 163);
const QColor SincColor(120, 120, 120);
const QColor FilterColor(214, 96, 24);
// How near the pointer must come to a line.
constexpr int PointingPixels = 4;

// Picks the largest unit not above hz: 24 000 Hz gives 1e3 (kHz), 800 Hz gives 1. UnitName
// compares against exactly these four values.
double UnitFor(double hz) {
    for (const double unit : {1e9, 1e6, 1e3})
        if (hz >= unit)
            return unit;
    return 1;
}

} // namespace

TSpectrumPlot::TSpectrumPlot(QWidget* parent) : TLabPlot(parent) {
    setAccessibleName(QStringLiteral("Spectrum"));
    SetDesignSizes({560, 240}, {280, 150});
    setMouseTracking(true);
    SetZoomable(true);
}

QString TSpectrumPlot::UnitName() const {
    return fUnitHz == 1e9   ? QStringLiteral("GHz")
           : fUnitHz == 1e6 ? QStringLiteral("MHz")
           : fUnitHz == 1e3 ? QStringLiteral("kHz")
                            : QStringLiteral("Hz");
}

// With keepView the lines are still collected afresh, but the axes keep their ranges and the chart
// is only redrawn.
void TSpectrumPlot::SetSpectrum(const TExactSpectrum& spectrum, std::optional<double> cutoffHz,
                                bool keepView) {
    fSpectrum = spectrum;
    fCutoffHz = cutoffHz;
    Collect();
    if (keepView)
        update();
    else
        ResetView();
}

void TSpectrumPlot::SetFloor(double db) {
    fFloorDb = db;
    Collect();
    ResetView();
}

void TSpectrumPlot::SetImages(bool shown) {
    fImages = shown;
    Collect();
    ResetView();
}

// The lines drawn: the codes' up to half the clock, or the held output's up to ImageClocks
// clocks; only those at or above the floor.
void TSpectrumPlot::Collect() {
    fShown.clear();
    if (fImages) {
        // In images mode each shown line keeps the index of its source line, which Describe uses
        // to read fSpectrum.lines.
        const double top = ImageClocks * fSpectrum.clockHz;
        for (const TAnalogLine& a : fSpectrum.analog)
            if (a.frequency.hz <= top && a.heldDb >= fFloorDb)
                fShown.push_back({a.frequency.hz, a.heldDb, a.line, a.clockMultiple, a.mirrored});
    } else {
        for (std::size_t i = 0; i < fSpectrum.lines.size(); ++i) {
            const TSpectrumLine& line = fSpectrum.lines[i];
            if (line.levelDb >= fFloorDb)
                fShown.push_back({line.frequency.hz, line.levelDb, i, 0, false});
        }
    }
    // Pointed's binary search relies on this order by frequency.
    std::sort(fShown.begin(), fShown.end(),
              [](const TShownLine& a, const TShownLine& b) { return a.hz < b.hz; });

    const QString unit = fSpectrum.hasFundamental ? QStringLiteral("dBc") : QStringLiteral("dBFS");
    QStringList strongest;
    std::vector<const TSpectrumLine*> byLevel;
    // Lines at bin 0 are left out of the spoken list of strongest lines; at most eight are named.
    for (const TSpectrumLine& line : fSpectrum.lines)
        if (line.levelDb >= fFloorDb && line.frequency.bin != 0)
            byLevel.push_back(&line);
    for (std::size_t i = 0; i < std::min<std::size_t>(8, byLevel.size()); ++i)
        strongest << QStringLiteral("%1 %2 %3 %4")
                         .arg(LabText::HertzAtResolution(byLevel[i]->frequency.hz,
                                                         fSpectrum.clockHz /
                                                             double(fSpectrum.periodClocks)),
                              QString::fromStdString(LineOriginText(byLevel[i]->origin)),
                              LabText::Fixed(byLevel[i]->levelDb, 1), unit);
    setAccessibleDescription(QStringLiteral("%1 lines at or above %2 dB; the strongest: %3")
                                 .arg(LabText::Grouped(fShown.size()), LabText::Fixed(fFloorDb, 0),
                                      strongest.join(QStringLiteral(", "))));
}

void TSpectrumPlot::ResetView() {
    const double top = fImages ? ImageClocks * fSpectrum.clockHz : fSpectrum.clockHz / 2;
    fUnitHz = UnitFor(top);
    double highest = 0;
    for (const TShownLine& line : fShown)
        highest = std::max(highest, line.db);
    // Room above the strongest line, in whole tens of dB.
    const double ceiling = std::ceil((highest + 5) / 10) * 10;
    ResetRanges(0, top / fUnitHz, fFloorDb, ceiling);
    SetTitles(QStringLiteral("Frequency (%1)").arg(UnitName()),
              fSpectrum.hasFundamental ? QStringLiteral("Level (dBc)")
                                       : QStringLiteral("Level (dBFS)"));
}

// Lines more than one a pixel are drawn as each pixel column's strongest, so the cost is bounded
// by the plot's width whatever the count.
void TSpectrumPlot::DrawContent(QPainter& painter, const QRect& plot) {
    const TChartAxis& x = BottomAxis();
    const TChartAxis& y = LeftAxis();
    // Columns start at minus infinity so that a column with no line is skipped by the isfinite
    // test below.
    std::vector<double> columns(static_cast<std::size_t>(std::max(1, plot.width() + 2)),
                                -std::numeric_limits<double>::infinity());
    for (const TShownLine& line : fShown) {
        const double px = (line.hz / fUnitHz - x.Minimum()) / x.Range() * x.Length();
        if (px < -0.5 || px > x.Length() + 0.5)
            continue;
        // A line up to half a pixel left of the axis start is drawn in column 0; among lines
        // sharing a column only the strongest is kept.
        auto& column = columns[static_cast<std::size_t>(std::lround(std::max(0.0, px)))];
        column = std::max(column, line.db);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int base = y.ValueToPixel(y.Minimum());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!std::isfinite(columns[i]))
            continue;
        const int px = x.StartPixel() + static_cast<int>(i);
        // Each column is a bar two pixels wide, from the line's level down to the axis minimum.
        painter.fillRect(QRect(QPoint(px - 1, y.ValueToPixel(columns[i])), QPoint(px, base)),
                         LineColor);
    }
    painter.restore();

    // The hold's sinc and the filter's response, in dB, over the whole range.
    const auto curve = [&](auto gainDb, const QColor& color) {
        QPolygonF points;
        for (int px = 0; px <= x.Length(); px += 2) {
            const double hz = x.PixelToValue(x.StartPixel() + px) * fUnitHz;
            // Levels are held at 10 dB below the axis minimum, so the sinc's nulls, where the log
            // can drop to about −600 dB, are drawn just below the plot instead of far outside it.
            const double db = std::max(gainDb(hz), y.Minimum() - 10);
            points << QPointF(x.StartPixel() + px,
                              y.EndPixel() - (db - y.Minimum()) / y.Range() * y.Length());
        }
        painter.setPen(QPen(color, 1.5, Qt::DashLine));
        painter.drawPolyline(points);
    };
    const double clock = fSpectrum.clockHz;
    curve(
        [clock](double hz) {
            // At half the clock t = π/2 and the gain is 0.637, about −3.9 dB; at the clock itself
            // the sine is near zero and the curve falls to its null.
            const double t = std::numbers::pi * hz / clock;
            return t == 0 ? 0.0 : 20 * std::log10(std::max(1e-30, std::fabs(std::sin(t) / t)));
        },
        SincColor);
    if (fCutoffHz) {
        const double cutoff = *fCutoffHz;
        curve(
            [cutoff](double hz) {
                // At the cutoff r = 1 and the gain is −3.0 dB; at twice the cutoff r⁴ = 16, giving
                // −12.3 dB.
                const double r = hz / cutoff;
                return -10 * std::log10(1 + r * r * r * r);
            },
            FilterColor);
    }
}

QString TSpectrumPlot::Describe(const TShownLine& shown) const {
    const TSpectrumLine& line = fSpectrum.lines[shown.line];
    const QString unit = fSpectrum.hasFundamental ? QStringLiteral("dBc") : QStringLiteral("dBFS");
    QString origin = QString::fromStdString(LineOriginText(line.origin));
    if (fImages && (shown.clockMultiple > 0 || shown.mirrored))
        origin = QStringLiteral("image at %1 × the clock %2 the line of %3")
                     .arg(shown.clockMultiple)
                     .arg(shown.mirrored ? QStringLiteral("−") : QStringLiteral("+"))
                     .arg(origin);
    // The spacing of the spectrum's lines, used as the resolution of the frequency text: a 48 MHz
    // clock over a 1000-clock period gives 48 kHz.
    const double spacing = fSpectrum.clockHz / static_cast<double>(fSpectrum.periodClocks);
    return QStringLiteral("%1: %2 %3, %4")
        .arg(LabText::HertzAtResolution(shown.hz, spacing), LabText::Fixed(shown.db, 2), unit,
             origin);
}

std::optional<QString> TSpectrumPlot::Pointed(QPoint pos) {
    const QRect plot = PlotRect();
    // The plot rectangle is widened by PointingPixels on each side so that lines at its left and
    // right edges can still be pointed at.
    if (!plot.adjusted(-PointingPixels, 0, PointingPixels, 0).contains(pos) || fShown.empty())
        return std::nullopt;
    const TChartAxis& x = BottomAxis();
    const double low = x.PixelToValue(pos.x() - PointingPixels) * fUnitHz;
    const double high = x.PixelToValue(pos.x() + PointingPixels) * fUnitHz;
    // Finds the first line at or above low; the loop then takes the strongest line up to high, so
    // a window of ±4 pixels is searched and the tallest line wins.
    const auto first = std::lower_bound(fShown.begin(), fShown.end(), low,
                                        [](const TShownLine& l, double hz) { return l.hz < hz; });
    const TShownLine* best = nullptr;
    for (auto it = first; it != fShown.end() && it->hz <= high; ++it)
        if (!best || it->db > best->db)
            best = &*it;
    if (!best)
        return std::nullopt;
    return Describe(*best);
}

void TSpectrumPlot::mouseMoveEvent(QMouseEvent* event) {
    TLabPlot::mouseMoveEvent(event);
    // While a button is held the base class handles the drag, and no tooltip is shown.
    if (event->buttons() != Qt::NoButton)
        return;
    const std::optional<QString> words = Pointed(event->position().toPoint());
    if (words)
        QToolTip::showText(event->globalPosition().toPoint(), *words, this);
    else
        QToolTip::hideText();
    // An empty text means nothing is pointed at, as leaveEvent also sends.
    emit PointedAt(words.value_or(QString()));
}

void TSpectrumPlot::leaveEvent(QEvent* event) {
    emit PointedAt(QString());
    TLabPlot::leaveEvent(event);
}
