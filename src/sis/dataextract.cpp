#include "base/error.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/data.h"
#include "sis/datastreams.h"
#include "sis/extract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString entryLabel(TSISFileDescription *entry, const QString &destination)
{
    const QString target = entry ? entry->Target.Text : QString();
    return target.isEmpty() ? QFileInfo(destination).fileName() : target;
}

} // namespace

void CopyFileData(QIODevice &source, const TSISFileData &data, QIODevice &file, const QString &label)
{
    const qint64 size = qint64(std::min<quint64>(data.UncompressedSize(), quint64(INT64_MAX)));
    if (size <= 0)
        return;
    if (!source.seek(data.DataPosition()))
        throwError(DamagedDataMessage(label));
    if (data.Algorithm() == 1) {
        InflateCopy(source, qint64(data.StoredLength()), file, size, label);
    } else {
        // Stored data can hold no more than its stored bytes.
        if (quint64(size) > data.StoredLength())
            throwError(DamagedDataMessage(label));
        StoredCopy(source, size, file, label);
    }
}

qint64 TSISData::ExtractFile(QIODevice &source, TSISController *controller, const QString &destination,
    quint32 fileIndex, TSISFileDescription *entry)
{
    if (!controller || destination.isEmpty())
        return 0;
    QString path = destination;
    if (path.endsWith(u'/')) {
        TSISFileDescription *named = FindEntryByIndex(*controller, fileIndex);
        const QString name = named ? ExtractionHostName(*named) : QString();
        if (name.isEmpty())
            return 0;
        path += name;
    }
    const quint32 unitIndex = controller->AbsoluteDataIndex();
    if (!entry)
        entry = FindFileEntry(controller->InstallBlock, fileIndex);
    const QString label = entryLabel(entry ? entry : FindEntryByIndex(*controller, fileIndex), path);
    if (!HasUnit(unitIndex) || fileIndex >= quint32(Unit(int(unitIndex)).Count())) {
        // Stubs, and packages made from them, list files whose bytes they do not carry.
        TSISFileDescription *named = entry ? entry : FindEntryByIndex(*controller, fileIndex);
        if (UnitCount() == 0 || !named || (named->Length == 0 && named->UncompressedLength == 0))
            return 0;
        // Any other entry pointing at file data the package does not have is damage, found
        // before a file is made.
        throwError(DamagedDataMessage(label));
    }
    const TSISFileData &data = Unit(int(unitIndex)).FileData(int(fileIndex));

    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        throwError(FolderCreationMessage(folder));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    try {
        CopyFileData(source, data, file, label);
        // Buffered bytes that cannot be written (a full disk) fail here, not in the writes.
        if (!file.flush())
            throwError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    } catch (...) {
        file.close();
        if (OnFileExtraction)
            OnFileExtraction(entry, path);
        throw;
    }
    file.close();
    if (OnFileExtraction)
        OnFileExtraction(entry, path);
    return qint64(data.StoredLength());
}
