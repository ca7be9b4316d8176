/*
 * Commits a QSaveFile only after an explicit flush has succeeded.
 */
#include "base/savefile.h"

bool CommitSaveFile(QSaveFile &file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
