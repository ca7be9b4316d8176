#pragma once

// Where the tests find the project, its fixtures and the shared corpus of real files.

#include <QString>

QString SourceDir(); // the project's root
QString FixturePath(const QString &relative); // tests/data/<relative>
QString CorpusPath(const QString &relative); // ../shared/corpus/<relative>
