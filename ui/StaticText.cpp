#include "ui/StaticText.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {
// Enough for every text of the table pointer's display, 0 to 255, without one pushing another out.
constexpr qsizetype MaxPictures = 256;
} // namespace

TStaticText::TStaticText(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    // The box paints its background itself rather than have Qt fill it before every paint, so
    // that a paint that copies its picture is all there is to it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setContentsMargins(1, 1, 1, 1); // room for the frame
}

void TStaticText::paintEvent(QPaintEvent* event) {
    // The table pointer's display shows a new number at every step, up to 100 times a second,
    // and blending its large bold glyphs costs far more than copying a picture of them: each text
    // is painted afresh once, and its picture copied from then on.
    if (Setting() != fPicturesSetting) {
        fPictures.clear();
        fPicturesSetting = Setting();
    }
    const auto picture = fPictures.constFind(text());
    if (fPicturing || sPaintingAfresh > 0 || picture == fPictures.cend()) {
        PaintAfresh(event);
        if (!fPicturing && sPaintingAfresh == 0 && !fPicturePending) {
            // A widget cannot be rendered from its own paint event: the picture is made as soon
            // as this paint is over.
            fPicturePending = true;
            QMetaObject::invokeMethod(this, &TStaticText::MakePicture, Qt::QueuedConnection);
        }
        return;
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), *picture, event->rect());
}

void TStaticText::MakePicture() {
    fPicturePending = false;
    if (fPictures.contains(text()) || size().isEmpty())
        return;
    if (fPictures.size() >= MaxPictures)
        fPictures.clear();
    QImage picture(size(), QImage::Format_RGB32);
    fPicturing = true;
    render(&picture); // a paint afresh, into the picture
    fPicturing = false;
    fPictures.insert(text(), picture);
}

void TStaticText::PaintAfresh(QPaintEvent* event) {
    QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
    QLabel::paintEvent(event);
    // The single-line frame is the platform's window-frame colour, not the text colour that a
    // plain QFrame border would take.
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TStaticText::changeEvent(QEvent* event) {
    // Anything but the text that changes how the box looks makes every picture out of date.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::ContentsRectChange:
        fPictures.clear();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void TStaticText::resizeEvent(QResizeEvent* event) {
    fPictures.clear();
    QLabel::resizeEvent(event);
}
