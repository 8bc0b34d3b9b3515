/*
 * Turns the pipe-separated filter string into Qt name filters, one per description and pattern
 * pair.
 */
#include "platform/FileDialogFilters.h"

QStringList DialogNameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    // "Drawings|*.Dg4" gives "Drawings (*.Dg4 *.dg4 *.DG4)". A final description without patterns
    // is dropped, and duplicate patterns appear once.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            QString pattern = p.trimmed();
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
            if (!patterns.contains(pattern)) patterns << pattern;
            for (const QString& variant : {pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(variant)) patterns << variant;
        }
        out << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out;
}
