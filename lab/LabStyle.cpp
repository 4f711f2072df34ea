/*
 * Wraps the application's style so that the widgets of a window carrying DensityProperty are
 * measured and drawn with font metrics at that window's density. Each override passes its option
 * through AtDensity, which reads the density and copies the option as the class its type field
 * names. It then sets the copy's font metrics from a one-pixel image set to that density, and the
 * override's local `made` keeps the copy alive until the base style's call returns. Options
 * already at the density, options of unlisted types and widgets whose window has no density pass
 * through as they came.
 */
#include "lab/LabStyle.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <map>
#include <memory>

namespace {

// The density the widget's window asks for; 0 where it asks for none.
int WindowDensity(const QWidget* widget) {
    if (widget == nullptr)
        return 0;
    // A missing or non-integer property reads as 0 through toInt, which AtDensity takes as no
    // density.
    return widget->window()->property(DensityProperty).toInt();
}

// A paint device of nothing but a density, for font metrics at that density.
const QPaintDevice& DensityDevice(int density) {
    // One image per density, made once and then kept; std::map nodes do not move on insertion, so
    // a returned reference stays valid while other densities are added.
    static std::map<int, QImage> devices;
    auto found = devices.find(density);
    if (found == devices.end()) {
        QImage image(1, 1, QImage::Format_RGB32);
        // Inches to metres: 120 per inch gives qRound(4724.41) = 4724 per metre, which rounds back
        // to 120 per inch when the image reports its density.
        const int dotsPerMetre = qRound(density / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        found = devices.emplace(density, image).first;
    }
    return found->second;
}

// Relies on option.type naming the option's real class: Copy picks T from that field, so the copy
// is the full subclass and keeps members such as a button's text or a slider's range.
template <typename T> std::unique_ptr<QStyleOption> CopyAs(const QStyleOption& option) {
    return std::make_unique<T>(static_cast<const T&>(option));
}

// A copy of the option as the class its type names; nothing for a type of someone else's.
std::unique_ptr<QStyleOption> Copy(const QStyleOption& option) {
    switch (option.type) {
    case QStyleOption::SO_Default:
        return CopyAs<QStyleOption>(option);
    case QStyleOption::SO_FocusRect:
        return CopyAs<QStyleOptionFocusRect>(option);
    case QStyleOption::SO_Button:
        return CopyAs<QStyleOptionButton>(option);
    case QStyleOption::SO_Tab:
        return CopyAs<QStyleOptionTab>(option);
    case QStyleOption::SO_MenuItem:
        return CopyAs<QStyleOptionMenuItem>(option);
    case QStyleOption::SO_Frame:
        return CopyAs<QStyleOptionFrame>(option);
    case QStyleOption::SO_ProgressBar:
        return CopyAs<QStyleOptionProgressBar>(option);
    case QStyleOption::SO_ToolBox:
        return CopyAs<QStyleOptionToolBox>(option);
    case QStyleOption::SO_Header:
        // Two header classes share one type; the version tells them apart, so a V2 header keeps
        // its extra members in the copy.
        return option.version >= QStyleOptionHeaderV2::Version
                   ? CopyAs<QStyleOptionHeaderV2>(option)
                   : CopyAs<QStyleOptionHeader>(option);
    case QStyleOption::SO_DockWidget:
        return CopyAs<QStyleOptionDockWidget>(option);
    case QStyleOption::SO_ViewItem:
        return CopyAs<QStyleOptionViewItem>(option);
    case QStyleOption::SO_TabWidgetFrame:
        return CopyAs<QStyleOptionTabWidgetFrame>(option);
    case QStyleOption::SO_TabBarBase:
        return CopyAs<QStyleOptionTabBarBase>(option);
    case QStyleOption::SO_RubberBand:
        return CopyAs<QStyleOptionRubberBand>(option);
    case QStyleOption::SO_ToolBar:
        return CopyAs<QStyleOptionToolBar>(option);
    case QStyleOption::SO_GraphicsItem:
        return CopyAs<QStyleOptionGraphicsItem>(option);
    case QStyleOption::SO_Complex:
        return CopyAs<QStyleOptionComplex>(option);
    case QStyleOption::SO_Slider:
        return CopyAs<QStyleOptionSlider>(option);
    case QStyleOption::SO_SpinBox:
        return CopyAs<QStyleOptionSpinBox>(option);
    case QStyleOption::SO_ToolButton:
        return CopyAs<QStyleOptionToolButton>(option);
    case QStyleOption::SO_ComboBox:
        return CopyAs<QStyleOptionComboBox>(option);
    case QStyleOption::SO_TitleBar:
        return CopyAs<QStyleOptionTitleBar>(option);
    case QStyleOption::SO_GroupBox:
        return CopyAs<QStyleOptionGroupBox>(option);
    case QStyleOption::SO_SizeGrip:
        return CopyAs<QStyleOptionSizeGrip>(option);
    // An unlisted type yields nothing, and AtDensity then hands on the caller's option unchanged.
    default:
        return nullptr;
    }
}

// The option with font metrics at the widget's window's density, or the option itself where the
// window asks for none (or it is not ours to copy). `made` holds a copy while it is used.
const QStyleOption* AtDensity(const QStyleOption* option, const QWidget* widget,
                              std::unique_ptr<QStyleOption>& made) {
    // Zero or negative means the window asks for no density, and the option goes back unchanged,
    // null or not.
    const int density = WindowDensity(widget);
    if (density <= 0)
        return option;
    // Only pixelMetric and layoutSpacing pass a null option this far; a plain option filled from
    // the widget then carries the density's metrics. A null widget never gets here, since its
    // density reads as 0.
    if (option == nullptr) {
        made = std::make_unique<QStyleOption>();
        made->initFrom(widget);
    } else {
        // Already measured at this density, so no copy is needed.
        if (option->fontMetrics.fontDpi() == density)
            return option;
        made = Copy(*option);
        if (!made)
            return option;
    }
    // Only the font metrics change: the widget's own font, measured as if on a device of the
    // wanted density.
    made->fontMetrics = QFontMetrics(widget->font(), &DensityDevice(density));
    return made.get();
}

// Keeps the caller's static type, such as QStyleOptionComplex, so each override can pass the
// result to the matching base call; the cast back holds because the copy was made as the class the
// option's type names.
template <typename T>
const T* AtDensity(const T* option, const QWidget* widget, std::unique_ptr<QStyleOption>& made) {
    return static_cast<const T*>(AtDensity(static_cast<const QStyleOption*>(option), widget, made));
}

} // namespace

// A second Install returns here instead of wrapping the proxy in another one.
void TLabStyle::Install() {
    if (qobject_cast<TLabStyle*>(QApplication::style()) != nullptr)
        return;
    // The base is a new style made from the current style's name, not the current style object;
    // the proxy takes ownership of it.
    QApplication::setStyle(new TLabStyle(QStyleFactory::create(QApplication::style()->name())));
}

void TLabStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    // `made` is declared before the base call, so a copy returned by AtDensity is still alive
    // while the style underneath reads it.
    std::unique_ptr<QStyleOption> made;
    // A null option skips AtDensity, so drawing never gets an option made up from the widget.
    QProxyStyle::drawPrimitive(element, option ? AtDensity(option, widget, made) : option, painter,
                               widget);
}

void TLabStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    std::unique_ptr<QStyleOption> made;
    QProxyStyle::drawControl(element, option ? AtDensity(option, widget, made) : option, painter,
                             widget);
}

void TLabStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    std::unique_ptr<QStyleOption> made;
    QProxyStyle::drawComplexControl(control, option ? AtDensity(option, widget, made) : option,
                                    painter, widget);
}

QRect TLabStyle::subElementRect(SubElement element, const QStyleOption* option,
                                const QWidget* widget) const {
    std::unique_ptr<QStyleOption> made;
    return QProxyStyle::subElementRect(element, option ? AtDensity(option, widget, made) : option,
                                       widget);
}

QRect TLabStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl sub, const QWidget* widget) const {
    std::unique_ptr<QStyleOption> made;
    return QProxyStyle::subControlRect(control, option ? AtDensity(option, widget, made) : option,
                                       sub, widget);
}

QStyle::SubControl TLabStyle::hitTestComplexControl(ComplexControl control,
                                                    const QStyleOptionComplex* option,
                                                    const QPoint& pos,
                                                    const QWidget* widget) const {
    // Hit testing goes through the same conversion as subControlRect and drawing.
    std::unique_ptr<QStyleOption> made;
    return QProxyStyle::hitTestComplexControl(
        control, option ? AtDensity(option, widget, made) : option, pos, widget);
}

QSize TLabStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    // Size hints come through here, so a window with a density sizes its controls by text measured
    // at that density.
    std::unique_ptr<QStyleOption> made;
    return QProxyStyle::sizeFromContents(type, option ? AtDensity(option, widget, made) : option,
                                         size, widget);
}

// A metric asked for without an option is measured at the density too: the style would take
// the primary screen's.
int TLabStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
    std::unique_ptr<QStyleOption> made;
    return QProxyStyle::pixelMetric(metric, AtDensity(option, widget, made), widget);
}

int TLabStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    std::unique_ptr<QStyleOption> made;
    return QProxyStyle::styleHint(hint, option ? AtDensity(option, widget, made) : option, widget,
                                  returnData);
}

int TLabStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                             Qt::Orientation orientation, const QStyleOption* option,
                             const QWidget* widget) const {
    // Like pixelMetric, spacing asked for without an option is measured with one made from the
    // widget at its window's density.
    std::unique_ptr<QStyleOption> made;
    return QProxyStyle::layoutSpacing(control1, control2, orientation,
                                      AtDensity(option, widget, made), widget);
}
