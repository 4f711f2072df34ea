// Help where the pointer is, for the lab's controls: one text, in the generator's terms, serves as
// the tooltip, the "What's This?" text (Shift+F1) and what a screen reader says of the control, so
// the three never drift apart.
#pragma once

#include <QString>

class QWidget;

void SetHelp(QWidget* control, const QString& text);
