// Tables in Qt Test's data tables, and what a failing comparison says about them.
#pragma once

#include "signal/Design.h"

#include <QMetaType>
#include <QString>

Q_DECLARE_METATYPE(TCodeTable)

// Empty when the tables are equal; otherwise where they first differ, as a failing row reports it.
inline QString TableDifference(const TCodeTable& got, const TCodeTable& expected) {
    if (got.size() != expected.size())
        return QStringLiteral("%1 entries, expected %2").arg(got.size()).arg(expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i])
            return QStringLiteral("entry %1 is %2, expected %3")
                .arg(i)
                .arg(got[i])
                .arg(expected[i]);
    return {};
}

#define COMPARE_TABLES(got, expected)                                                              \
    do {                                                                                           \
        const QString difference_ = TableDifference(got, expected);                                \
        QVERIFY2(difference_.isEmpty(), qPrintable(difference_));                                  \
    } while (false)
