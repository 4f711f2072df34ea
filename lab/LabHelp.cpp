/*
 * Gives a control one text as its tooltip, its "What's This?" help and its accessible description.
 */
#include "lab/LabHelp.h"

#include <QWidget>

void SetHelp(QWidget* control, const QString& text) {
    control->setToolTip(text);
    control->setWhatsThis(text);
    control->setAccessibleDescription(text);
}
