// Static text: a caption in a framed box of its own colour. It never takes the focus by Tab or by
// a click; only the arrow keys of a neighbouring control can move the focus onto it.
#pragma once

#include <QHash>
#include <QImage>
#include <QLabel>

class TStaticText : public QLabel {
    Q_OBJECT
public:
    explicit TStaticText(QWidget* parent = nullptr);

    // While one of these lives, every static text paints itself afresh at each paint instead of
    // copying a picture it kept: for tests that compare the two.
    class TPaintAfresh {
    public:
        TPaintAfresh() { ++sPaintingAfresh; }
        ~TPaintAfresh() { --sPaintingAfresh; }
        TPaintAfresh(const TPaintAfresh&) = delete;
        TPaintAfresh& operator=(const TPaintAfresh&) = delete;
    };

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The caption and the frame over the background, as the box shows them for its text.
    void PaintAfresh(QPaintEvent* event);
    // Keeps a picture of the box as it is painted now, for later paints of the same text.
    void MakePicture();

    static inline int sPaintingAfresh = 0; // TPaintAfresh objects alive

    // How the label sets its text, where a change sends the box no event.
    struct TSetting {
        Qt::Alignment alignment;
        int margin = 0;
        int indent = 0;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        friend bool operator==(const TSetting&, const TSetting&) = default;
    };
    TSetting Setting() const { return {alignment(), margin(), indent(), wordWrap(), textFormat()}; }

    // The box as painted for each text it has shown, for its size, font, colours, margins and
    // setting as they are; a change of any of them drops every picture.
    QHash<QString, QImage> fPictures;
    TSetting fPicturesSetting;
    bool fPicturing = false;      // while a picture of the box is being painted
    bool fPicturePending = false; // a picture is to be made once the paint in progress is over
};
