#pragma once

// Progress of the long data operations (extraction, saving, rebuilding). The window shows a
// progress dialog through it, batch mode prints to stderr; the model never asks questions.

#include <QString>

class TDataProgress
{
public:
    virtual ~TDataProgress() = default;
    // A new step over totalBytes file bytes begins (an extraction, a save).
    virtual void Started(const QString &task, qint64 totalBytes) = 0;
    // doneBytes of the current step are done; called after every file.
    virtual void Progressed(qint64 doneBytes) = 0;
    virtual void Finished() = 0;
};
