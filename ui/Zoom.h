// The projector zoom: the window laid out as on a monitor 100, 125, 150, 175 or 200 % as dense,
// so that the back of a classroom can read it. The layout rule stays the one designed at 120
// pixels per inch; only the density it is applied at changes. The zoom lasts until the program
// ends: every start looks as designed.
//
// Other windows of the program follow it through Changed (the main window's is TForm1::Zoom()).
#pragma once

#include <QObject>
#include <array>
#include <cstddef>

class TZoom : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 5> Steps{100, 125, 150, 175, 200};

    explicit TZoom(QObject* parent = nullptr);

    int Percent() const { return Steps[fStep]; }
    bool CanZoomIn() const { return fStep + 1 < Steps.size(); }
    bool CanZoomOut() const { return fStep > 0; }
    // The density that a window on a monitor of `monitorDensity` is laid out for at this zoom.
    int Density(int monitorDensity) const;

    // One step up or down, or back to 100 %; at either end a step changes nothing.
    void ZoomIn();
    void ZoomOut();
    void Reset();

    // What a key-down asks of the zoom: Ctrl with Plus (also Ctrl+=, where Plus needs Shift),
    // Minus or 0, on the main keys or the keypad.
    enum class TKey { None, In, Out, Reset };
    static TKey KeyOf(int key, Qt::KeyboardModifiers modifiers);
    // Carries out what the key asks for; whether it was a zoom key.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

signals:
    // After every change of the zoom, with the new percentage.
    void Changed(int percent);

private:
    void SetStep(std::size_t step);

    std::size_t fStep = 0;
};
