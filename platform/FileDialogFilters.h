#pragma once
// The system's file filters ("description|pattern|description|pattern", patterns separated by
// ';') as Qt file dialogs take them.
#include <QString>
#include <QStringList>

// One name filter per description: "description (patterns)", each pattern also in lower and
// upper case (file names are case-sensitive here), "*.*" as "*".
QStringList DialogNameFilters(const QString& filter);
