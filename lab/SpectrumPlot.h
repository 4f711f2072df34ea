// The exact spectrum of the design: its lines over frequency in Hz, kHz or MHz as the range needs,
// levels in dB relative to the fundamental down to a floor the user sets. From 0 to half the clock
// the lines are the DAC codes'; with the images, up to three times the clock, they are the DAC's
// held output, and the hold's sinc envelope and the filter's response are drawn over them. Lines
// above 0 dB (ECG's harmonics) are drawn whole. Pointing at a line says its frequency, level and
// origin.
#pragma once

#include "lab/LabPlot.h"
#include "signal/Spectrum.h"

#include <optional>

class TSpectrumPlot : public TLabPlot {
    Q_OBJECT
public:
    static constexpr double StartFloorDb = -100;
    // With the images, up to this many clocks.
    static constexpr int ImageClocks = 3;

    explicit TSpectrumPlot(QWidget* parent = nullptr);

    // The analysis must list the analog output up to ImageClocks clocks. Forgets any zoom or pan
    // unless the view is to stay (the same generator with another filter).
    void SetSpectrum(const TExactSpectrum& spectrum, std::optional<double> cutoffHz,
                     bool keepView = false);
    const TExactSpectrum& Spectrum() const { return fSpectrum; }

    void SetFloor(double db);
    double Floor() const { return fFloorDb; }
    void SetImages(bool shown);
    bool Images() const { return fImages; }

    // The unit of the frequency axis: 1, 1e3, 1e6 or 1e9 Hz, and its name.
    double UnitHz() const { return fUnitHz; }
    QString UnitName() const;

    // What the pointer at pos points at, in words: the line nearest to it within a few pixels.
    std::optional<QString> Pointed(QPoint pos);

signals:
    // The words for the line pointed at, or empty when the pointer leaves the lines.
    void PointedAt(const QString& words);

protected:
    void DrawContent(QPainter& painter, const QRect& plot) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // One drawn line: its frequency, level, and what it is.
    struct TShownLine {
        double hz;
        double db;
        std::size_t line; // in the spectrum's code lines
        std::uint64_t clockMultiple;
        bool mirrored;
    };
    void Collect();
    void ResetView();
    QString Describe(const TShownLine& line) const;

    TExactSpectrum fSpectrum;
    std::optional<double> fCutoffHz;
    double fFloorDb = StartFloorDb;
    bool fImages = false;
    double fUnitHz = 1;
    std::vector<TShownLine> fShown; // by rising frequency
};
