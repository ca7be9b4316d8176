#pragma once

// The Contents field of a package (type 12): the top-level controller, the data, and the
// streams the file bytes are read from and rebuilt into. The streams belong to the caller.
// Reading raises QuillboxError ("Incorrect stream position" for damaged data); writing raises
// the write error.

#include "sis/controller.h"
#include "sis/data.h"
#include "sis/field.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

class TDataProgress;

struct TSISDataExtractStruct
{
    quint32 dataIndex = 0;
    bool AsPackage = false;
    bool EmbeddedAsPackages = false;
    bool Subfolders = false;
    QString path;
};

struct TControllerCompression
{
    quint64 length = 0;
    quint32 algorithm = 1;
    quint64 uncompressedSize = 0;
};

struct TChecksumField
{
    bool present = false;
    quint64 length = 2;
    quint16 value = 0;
};

class TSISPackageContents : public TSISField, public TSISContentsLink
{
public:
    TSISPackageContents();
    ~TSISPackageContents() override;

    TSISController &Controller() { return *m_controller; }
    const TSISController &Controller() const { return *m_controller; }
    TSISData &Data() { return m_data; }
    const TSISData &Data() const { return m_data; }

    QIODevice *SourceStream() const { return m_source; }
    QIODevice *WorkStreamA() const { return m_workA; }
    QIODevice *WorkStreamB() const { return m_workB; }
    void SetSourceStream(QIODevice *stream) { m_source = stream; }
    void SetWorkStreams(QIODevice *a, QIODevice *b);

    bool KeepDuplicates = false;
    bool StubFlag = false;
    TChecksumField ControllerChecksum;
    TChecksumField DataChecksum;
    TControllerCompression ControllerCompression;
    // Progress of extraction, saving and rebuilding; may stay null.
    TDataProgress *Progress = nullptr;

    // The Contents field at the offset; the type word 12 has been read.
    void ReadFrom(QIODevice &stream, qint64 offset) override;
    // Reads a stub: a bare Controller field (type word consumed).
    void ReadStubController(QIODevice &stream);
    // The Contents field with its type word, data copied from SourceStream.
    void WriteTo(QIODevice &stream) override;
    void WriteStub(QIODevice &stream);

    // Name hook of every controller of the package; an empty hook gives MakeNameUnique over
    // this package's own controllers.
    void SetNameHook(TNameChangedHook hook);
    void InstallNameHook();

    // Data rebuilt into the work stream that is not SourceStream.
    void RebuildData();

    // Extraction.
    void ExtractFileData(TSISController &controller, quint32 fileIndex, const QString &path,
        TSISFileDescription *entry = nullptr);
    void ExtractPackage(const TSISDataExtractStruct &settings);
    void ExtractController(TSISController &controller, const TSISDataExtractStruct &settings);
    void ExtractEntry(TSISFileDescription &entry, const QString &path);

    // New file bytes for an entry: hashed, deflated or stored, shared with an identical entry.
    bool SetFileContents(TSISFileDescription &entry, QIODevice *stream);
    bool SetFileContentsFromFile(TSISFileDescription &entry, const QString &fileName) override;
    // An embedded (or the top-level) controller as a package file of its own.
    void WriteAsPackage(TSISController &controller, QIODevice &stream);

    // The link the controller model uses.
    quint32 AddFileData(TSISController &controller) override;
    void OnOperationChanged(TSISFileDescription &entry, quint32 newOperation) override;

    // Sharing of file data between the entries of one controller.
    TSISFileDescription *FindSharingEntry(TSISFileDescription &entry);
    TSISFileDescription *FindIdenticalEntry(TSISFileDescription &entry);
    void ReleaseFileData(TSISFileDescription &entry);

    // The data unit of a controller, or null when the package has none for it.
    TSISDataUnit *UnitOf(TSISController &controller);

    // Turns the package into a controller-only stub.
    void MakeStub();
    // Removes an entry (and a branch it leaves empty); false when that failed.
    bool DeleteFileEntry(TSISFileDescription &entry);

private:
    void readCompressedController(QIODevice &stream, qint64 end);
    QByteArray controllerBytes();

    std::unique_ptr<TSISController> m_controller;
    TSISData m_data;
    QIODevice *m_source = nullptr;
    QIODevice *m_workA = nullptr;
    QIODevice *m_workB = nullptr;
    void adoptController(std::unique_ptr<TSISController> controller);

    TNameChangedHook m_nameHook;
};
