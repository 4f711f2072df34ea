// The lab's widgets measured and drawn at the lab's density rather than the monitor's. The
// application's style sizes indicators, frames, margins and spacing by the density of the font
// metrics it is handed, which is the monitor's; the lab's density may be a projector zoom's, which
// no monitor has. This style hands the style under it the lab's density instead, for the widgets of
// a window that has one, so that a zoomed lab is the lab of a denser monitor to the pixel. The
// widgets of every other window pass through untouched.
#pragma once

#include <QProxyStyle>

// The dynamic property of a top-level window whose widgets are measured at a density of its own
// (an int, pixels per inch).
inline constexpr char DensityProperty[] = "wawe-density";

class TLabStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Puts the style in place of the application's, over a style of the same kind; once.
    static void Install();

    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& pos, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option,
                      const QWidget* widget) const override;
};
