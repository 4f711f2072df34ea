/*
 * Finds and opens the teacher's guide, and shows the "What's This?" text of a control chosen from
 * the pointer or the focus. FindGuide returns the first candidate that is a file, in canonical
 * form, and OpenGuide passes it to the desktop's default handler; both throw std::runtime_error
 * naming the path on failure. WhatsThisTarget climbs from the chosen widget to the nearest one
 * with text, and ShowWhatsThis returns false when there is none.
 */
#include "ui/Help.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWhatsThis>
#include <QWidget>
#include <stdexcept>

QStringList GuideCandidates() {
    // A path beside the installed program comes first, then the path given by WAWE_BUILT_GUIDE at
    // build time.
    return {
        QDir(QCoreApplication::applicationDirPath())
            .absoluteFilePath(QStringLiteral("../share/doc/wawetable/guide.html")),
        QStringLiteral(WAWE_BUILT_GUIDE),
    };
}

QString FindGuide(const QStringList& candidates) {
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    // With both missing, the message reads "there is no A and no B", naming each path tried.
    throw std::runtime_error("The teacher's guide is not installed: there is no " +
                             candidates.join(QStringLiteral(" and no ")).toStdString());
}

void OpenGuide() {
    const QString guide = FindGuide(GuideCandidates());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        throw std::runtime_error("No browser could open the teacher's guide, " +
                                 guide.toStdString());
}

QWidget* WhatsThisTarget(QWidget& window) {
    QWidget* target = nullptr;
    // The pointer decides when it lies over the window; otherwise the focused control does.
    const QPoint pointer = window.mapFromGlobal(QCursor::pos());
    if (window.rect().contains(pointer))
        target = window.childAt(pointer);
    else if (window.focusWidget() != nullptr)
        target = window.focusWidget();
    // A part of a control without a text of its own (a panel's bevel, say) stands for the control
    // that holds it.
    while (target != nullptr && target != &window && target->whatsThis().isEmpty())
        target = target->parentWidget();
    return target != nullptr && !target->whatsThis().isEmpty() ? target : nullptr;
}

bool ShowWhatsThis(QWidget& window) {
    QWidget* target = WhatsThisTarget(window);
    if (target == nullptr)
        return false;
    const QPoint pointer = QCursor::pos();
    // The text appears at the pointer when it is over the target, and otherwise at the target's
    // centre.
    const QPoint at = target->rect().contains(target->mapFromGlobal(pointer))
                          ? pointer
                          : target->mapToGlobal(target->rect().center());
    QWhatsThis::showText(at, target->whatsThis(), target);
    return true;
}
