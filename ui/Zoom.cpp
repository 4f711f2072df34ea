/*
 * Keeps an index into Steps that every change goes through SetStep, which emits Changed only when
 * the index really moves; keys map to a TKey first and then to a step up, down or back to the
 * first.
 */
#include "ui/Zoom.h"

#include "ui/LayoutRules.h"

TZoom::TZoom(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Zoom"));
}

int TZoom::Density(int monitorDensity) const {
    return ScaleLength(monitorDensity, Percent(), 100);
}

void TZoom::ZoomIn() {
    if (CanZoomIn())
        SetStep(fStep + 1);
}

void TZoom::ZoomOut() {
    if (CanZoomOut())
        SetStep(fStep - 1);
}

void TZoom::Reset() {
    SetStep(0);
}

// Skipping an unchanged step means Reset at 100 % raises no Changed.
void TZoom::SetStep(std::size_t step) {
    if (step == fStep)
        return;
    fStep = step;
    emit Changed(Percent());
}

TZoom::TKey TZoom::KeyOf(int key, Qt::KeyboardModifiers modifiers) {
    // Shift and the keypad make no difference: Plus is Shift+= on many layouts.
    const Qt::KeyboardModifiers others =
        modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::ControlModifier);
    // Only Shift and the keypad may join Ctrl: Ctrl+Shift+= gives In, but Ctrl+Alt+Minus leaves
    // Alt in others and gives None.
    if (!(modifiers & Qt::ControlModifier) || others != Qt::NoModifier)
        return TKey::None;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return TKey::In;
    case Qt::Key_Minus:
        return TKey::Out;
    case Qt::Key_0:
        return TKey::Reset;
    default:
        return TKey::None;
    }
}

bool TZoom::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    switch (KeyOf(key, modifiers)) {
    case TKey::In:
        ZoomIn();
        return true;
    case TKey::Out:
        ZoomOut();
        return true;
    case TKey::Reset:
        Reset();
        return true;
    case TKey::None:
        break;
    }
    // False lets the caller pass the key on.
    return false;
}
