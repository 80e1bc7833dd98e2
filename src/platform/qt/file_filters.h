#pragma once
// File dialog filters in the program's form "Name|pattern|Name|pattern" (patterns separated by
// ";") as Qt name filters. Patterns match without regard to case on every file system: each
// letter becomes a bracket of both cases ("f1_2000.exe" matches F1_2000.EXE), and "*.*" matches
// every name, as it does on Windows.

#include <QStringList>

#include <string_view>

namespace tarvex {

QStringList qt_name_filters(std::string_view filter);

// One pattern in its case-blind form: "*.vcr" gives "*.[vV][cC][rR]".
QString case_blind_pattern(const QString& pattern);

} // namespace tarvex
