/*
 * Turns the program's pipe-separated filter text into Qt name-filter strings, rewriting each
 * pattern so that every character with a case matches both cases.
 */
#include "platform/qt/file_filters.h"

#include "platform/qt/qt_text.h"

namespace tarvex {

QString case_blind_pattern(const QString& pattern) {
    if (pattern == QStringLiteral("*.*")) return QStringLiteral("*");
    QString out;
    for (const QChar c : pattern) {
        // Characters without case, such as digits, "*", "." and "_", are kept as they are; "a"
        // becomes "[aA]".
        const QChar lower = c.toLower(), upper = c.toUpper();
        if (lower != upper)
            out += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

QStringList qt_name_filters(std::string_view filter) {
    const QStringList parts = to_qt(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read as name/pattern pairs, so a trailing name with no pattern is dropped:
    // "Replays|*.vcr|Extra" gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty()) patterns << case_blind_pattern(p.trimmed());
        // A pair whose patterns are all blank shows every file rather than none.
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    if (filters.isEmpty()) filters << QStringLiteral("All Files (*)");
    return filters;
}

} // namespace tarvex
