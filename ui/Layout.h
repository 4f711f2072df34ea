// The window's layout: places the controls made from the control table as designed at 120 pixels
// per inch, with their fonts, stacking, tab order and cursors, and keeps them following the
// monitor's pixel density and the size of the window (the rules are in LayoutRules.h).
#pragma once

#include "ui/LayoutRules.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;
class TArrowFocus;
class TZoom;
struct TControlRow;
struct TFormDesign;
struct TMadeControl;

class TLayout : public QObject {
    Q_OBJECT
public:
    // form: the window. The layout becomes a child of the form.
    explicit TLayout(QWidget* form);

    // Lays the window and its controls out at the design density, then scales it to `density`.
    void Load(const TFormDesign& design, const std::vector<TMadeControl>& controls, int density);
    // Scales the whole window from its current sizes to `density`, and remembers it.
    void Rescale(int density);
    // The density the window is currently laid out for.
    int Density() const { return fDensity; }

    // Lays the window out again for `zoom`'s density whenever it changes, from the design, so that
    // the window at 150 % on a 96-pixels-per-inch monitor looks exactly as on a 144 one; and
    // scales by it whenever the window moves to a monitor of another density.
    void FollowZoom(TZoom* zoom);

    // The density of the monitor the widget is on.
    static int MonitorDensity(const QWidget* widget);
    // The density the layout of the widget's window is laid out for; the monitor's for a window
    // without one.
    static int DensityOf(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One control and what the rules need to remember of it.
    struct TPlaced {
        QWidget* control;
        const TControlRow* row;
        QRect anchorRect; // the control's rectangle when the parent had anchorParent's size
        QSize anchorParent;
        QSize designParent; // anchorParent at the design density
        int fontSize;       // pixels at the current density, 0 for the window's font
        int minHeight;      // 0 for none
        int maxHeight;      // 0 for none
        int thumbLength;
    };

    void Place(const TMadeControl& made);
    void Stack();
    void ChainTabOrder();
    void ApplyAnchors();
    void ApplyFonts();
    void FollowEnabled(QWidget* control);
    int ZoomedDensity(int monitorDensity) const;
    void LayOutFromDesign(int density);
    QSize WindowSizeAt(int density);

    QWidget* fForm;
    std::vector<TPlaced> fPlaced;
    TArrowFocus* fArrows;
    int fDensity = DesignDensity;
    int fFormFontSize = 0;
    int fDesignFontSize = 0;
    QSize fDesignSize;
    // The window's client size as the layout last gave it, before any fitting to the screen; and
    // the size it stands for, the designed one or the user's last, with the density of that size.
    QSize fGivenSize;
    QSize fWantedSize;
    int fWantedDensity = DesignDensity;
    QPointer<TZoom> fZoom;
    bool fAnchorsSuspended = false; // while sizes are being set wholesale, ApplyAnchors waits
};
