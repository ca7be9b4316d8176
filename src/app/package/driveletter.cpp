// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/driveletter.h"

#include "sis/controller.h"
#include "sis/filedescription.h"

#include <QString>

QChar TargetDrive(const TSISFileDescription &entry)
{
    const QString &target = entry.Target.Text;
    return target.size() >= 2 && target.at(1) == u':' ? target.at(0).toLower() : QChar();
}

bool IsChoosableDrive(QChar drive)
{
    return drive == u'!' || drive == u'$' || (drive.toLower() >= u'a' && drive.toLower() <= u'z');
}

bool ChangeDriveLetter(const QList<TSISFileDescription *> &entries, QChar drive)
{
    bool changed = false;
    for (TSISFileDescription *entry : entries) {
        const QChar current = TargetDrive(*entry);
        if (current.isNull() || current == drive.toLower())
            continue;
        QString target = entry->Target.Text;
        target.replace(0, 2, QString(drive) + u':');
        entry->Target.Set(target);
        // Shown with the files of its embedded components, an entry need not be the selected
        // component's: its own controller signed the old target.
        if (TSISController *controller = OwningController(*entry))
            controller->InvalidateSignatures(false);
        changed = true;
    }
    return changed;
}
