// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// An SKN skin file held completely in memory: its package ID, texts, file names and the element
// area. Element edits go to the in-memory stream at once; name and package ID changes are written
// when the skin is saved. Loading raises "Skin is corrupted" for a stub and kSkinFormatMessage for
// anything malformed.

#include "formats/skinelements.h"

#include <QBuffer>
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <memory>

inline const QString kSkinCorruptedMessage = QStringLiteral("Skin is corrupted");

class TAknSkinDesc
{
public:
    static constexpr qint64 kMinimumSize = 86;
    static constexpr int kMaxNameLength = 255;

    TAknSkinDesc();
    ~TAknSkinDesc();

    // Reads from the stream's position to its end.
    void LoadFromStream(QIODevice &stream);
    void LoadFromFile(const QString &fileName);
    // Writes the whole file at the stream's position and cuts the stream after it.
    void SaveToStream(QIODevice &stream);
    void SaveToFile(const QString &fileName);

    const QString &Name() const { return m_name; }
    void SetName(const QString &text);
    const QString &Author() const { return m_author; }
    const QString &Copyright() const { return m_copyright; }
    QString MBMFileName;
    QString MIFFileName;

    quint32 PackageID1() const { return m_packageID[0]; }
    quint32 PackageID2() const { return m_packageID[1]; }
    QString InstallFolder() const;
    void SetInstallFolder(const QString &text);
    void GenerateInstallFolder(QRandomGenerator &random = *QRandomGenerator::global());

    TSkinElements &Elements() { return *m_elements; }
    // The bytes as they stand in memory (the last save's layout plus element edits).
    const QByteArray &Bytes() const { return m_bytes; }
    qint64 ElementAreaPosition() const { return m_elementsPosition; }
    qint64 MBMChunkPosition() const { return m_mbmPosition; }
    qint64 MIFChunkPosition() const { return m_mifPosition; }

private:
    void parse();
    qint64 readNameChunk(ByteReader &reader, qint64 pos, quint32 typeWord, qint64 lengthAt, QString &name);
    void serialise();
    void rewriteName(qint64 &chunk, qint64 lengthAt, const QString &name, QList<qint64 *> later);

    QByteArray m_bytes;
    QBuffer m_stream; // over m_bytes
    quint32 m_packageID[2] = { 0, 0 };
    quint32 m_infoLength = 0;
    QByteArray m_carried; // the 20 bytes after the info chunk length
    quint16 m_authorLength = 0;
    QString m_author;
    quint16 m_copyrightLength = 0;
    QString m_copyright;
    quint16 m_nameLength = 0;
    qint64 m_namePosition = -1;
    qint64 m_mbmPosition = -1;
    qint64 m_mifPosition = -1;
    qint64 m_elementsPosition = -1;
    QString m_name;
    std::unique_ptr<TSkinElements> m_elements;
};
