#include "chart/RectFills.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class TestRectFills : public QObject {
    Q_OBJECT
private slots:
    void coversWhatAPainterFills_data();
    void coversWhatAPainterFills();
};

// Rectangles as the axes' geometry can give them, painted a block of rows at a time, against a
// painter's fillRect of the same numbers, antialiased (the chart's) and not (the lab's plots).
void TestRectFills::coversWhatAPainterFills_data() {
    QTest::addColumn<QRect>("rect"); // x, y, width and height as given to fillRect
    QTest::addColumn<int>("blockRows");
    QTest::addColumn<bool>("antialiased");
    const QRect rects[] = {
        QRect(5, 4, 20, 9),   QRect(5, 4, 1, 30),   QRect(-3, 35, 50, 1),
        QRect(30, 12, 5, -7), QRect(30, 12, -7, 5), QRect(30, 12, -7, -5),
        QRect(8, 8, 0, 10),   QRect(40, 0, 10, 40), QRect(60, 2, 4, 4),
    };
    for (const QRect& r : rects)
        for (int blockRows : {1, 3, 40})
            for (bool antialiased : {true, false})
                QTest::addRow("%d,%d %dx%d, blocks of %d rows%s", r.x(), r.y(), r.width(),
                              r.height(), blockRows, antialiased ? ", antialiased" : "")
                    << r << blockRows << antialiased;
}

void TestRectFills::coversWhatAPainterFills() {
    QFETCH(QRect, rect);
    QFETCH(int, blockRows);
    QFETCH(bool, antialiased);
    const QColor under(240, 240, 240);
    const QColor over(192, 192, 192);
    QImage painted(48, 40, QImage::Format_RGB32);
    painted.fill(under);
    QImage filled = painted;
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        painter.fillRect(rect.x(), rect.y(), rect.width(), rect.height(), over);
    }
    const TRectFill fills[] = {{rect.x(), rect.y(), rect.width(), rect.height(), over}};
    for (int top = 0; top < filled.height(); top += blockRows)
        PaintFills(filled, fills, top, top + blockRows - 1);
    QCOMPARE(filled, painted);
}

QTEST_MAIN(TestRectFills)
#include "tst_rectfills.moc"
