// Help where the pointer is: Shift+F1 shows what the control under the pointer does (its "What's
// This?" text), F1 opens the teacher's guide in the desktop's browser.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Where the guide's HTML page may be, in this order: installed beside the program
// (../share/doc/wawetable/guide.html), then as the build renders it.
QStringList GuideCandidates();
// The first of `candidates` that exists; an error naming them all when none does.
QString FindGuide(const QStringList& candidates);
// Opens the guide in the desktop's browser, offline, from a local file; an error when it is
// missing or no browser takes it.
void OpenGuide();

// The control of `window` whose "What's This?" text Shift+F1 shows: the one under the pointer, or
// the focused one when the pointer is not over the window; nullptr when that has no text.
QWidget* WhatsThisTarget(QWidget& window);
// Shows that control's text beside it; whether there was one.
bool ShowWhatsThis(QWidget& window);
