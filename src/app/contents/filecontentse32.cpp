// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/filecontentse32.h"

#include "app/contents/filecontents.h"
#include "base/error.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/filedescription.h"

#include <QLocale>

namespace {

QString hexText(quint32 value)
{
    return QString::asprintf("0x%.2X", value);
}

QString uid1Name(quint32 uid)
{
    switch (uid) {
    case kE32DllUid1:
        return CaptionText(150, QStringLiteral("Dynamic Link Library UID"));
    case kE32ExeUid1:
        return CaptionText(151, QStringLiteral("Executable Image UID"));
    default:
        return UidText(uid);
    }
}

QString uid2Name(quint32 uid)
{
    switch (uid) {
    case 0x1000008D:
        return CaptionText(152, QStringLiteral("Static Interface Library"));
    case 0x100000AF:
        return CaptionText(153, QStringLiteral("Logical device driver"));
    case 0x100039CE:
        return CaptionText(30, QStringLiteral("Application UID"));
    case 0x100039D0:
        return CaptionText(154, QStringLiteral("Physical device driver"));
    default:
        return UidText(uid);
    }
}

QString compressionName(quint32 type)
{
    switch (type) {
    case 0:
        // Not 90: that number is the signing dialog's missing private key.
        return MessageText(119, QStringLiteral("None"));
    case kE32CompressionDeflate:
        return QStringLiteral("Deflate");
    case kE32CompressionBytePair:
        return QStringLiteral("Byte pair");
    default:
        return hexText(type);
    }
}

QString creationTime(qint64 timeStamp)
{
    const QDateTime time = E32TimeStampToDateTime(timeStamp);
    const QLocale locale;
    return locale.toString(time.date(), QLocale::ShortFormat) + u' '
        + locale.toString(time.time(), QLocale::LongFormat);
}

// The private-folder part of a target, "?:\private\<SID>", when the SID is followed by "\" or ends
// the target. Device paths are case-insensitive, and folder names are written with eight digits
// (older tools wrote them without leading zeros, which is accepted too).
qsizetype privateSidLength(const QString &target, quint32 sid)
{
    static const QString folder = QStringLiteral(":\\private\\");
    if (target.mid(1, folder.size()).compare(folder, Qt::CaseInsensitive) != 0)
        return 0;
    const qsizetype start = 1 + folder.size();
    for (const QString &form : { QString::asprintf("%08X", sid), QString::asprintf("%X", sid) }) {
        const qsizetype end = start + form.size();
        if (target.mid(start, form.size()).compare(form, Qt::CaseInsensitive) == 0
            && (end == target.size() || target.at(end) == u'\\'))
            return form.size();
    }
    return 0;
}

} // namespace

TE32Contents::TE32Contents(TFileContents &file)
    : m_file(file)
    , m_image(std::make_unique<E32ImageInfo>())
{
    m_image->LoadFromStream(file.Stream());
    // Its fields stand elsewhere: read as this header, it would show and set nonsense.
    if (!HasSymbian9Header(file.Stream()))
        throwError(
            QStringLiteral("This executable was made before Symbian OS 9; its header holds no secure ID "
                           "or capabilities"));
}

QList<TE32Row> TE32Contents::Rows() const
{
    const E32ImageInfo &h = *m_image;
    const TSecurityInfo &s = h.SecurityInfo();
    const auto row = [](const char *label, const QString &value, const QString &hint = {}) {
        return TE32Row { QString::fromLatin1(label), value, hint };
    };
    return {
        row("UID1:", uid1Name(h.UID1()), UidText(h.UID1())),
        row("UID2:", uid2Name(h.UID2()), UidText(h.UID2())),
        row("UID3:", UidText(h.UID3())),
        row("UID Checksum:", UidText(h.UIDChecksum())),
        row("Secure ID:", UidText(s.SecureID())),
        row("Vendor ID:", UidText(s.VendorID())),
        row("Module Version:", hexText(h.ModuleVersion())),
        row("Compression Type:", compressionName(h.CompressionType())),
        row("Creation Time:", creationTime(h.TimeStamp())),
        row("Flags:", hexText(h.Flags())),
        row("Code Size:", hexText(h.CodeSize())),
        row("Data Size:", hexText(h.DataSize())),
        row("Min Heap Size:", hexText(h.HeapSizeMin())),
        row("Max Heap Size:", hexText(h.HeapSizeMax())),
        row("Stack Size:", hexText(h.StackSize())),
        row("BSS Size:", hexText(h.BssSize())),
        row("Entry Point:", hexText(h.EntryPoint())),
        row("Process Priority:", QString::number(h.ProcessPriority())),
        row("CPU Identifier:", hexText(h.CpuIdentifier())),
        row("Uncompressed Size:", QString::number(h.UncompressedSize())),
        row("Header CRC:", hexText(h.HeaderCrc())),
    };
}

void TE32Contents::update()
{
    // A failed write leaves the image reloaded from the bytes Edit put back.
    m_file.Edit([this] { m_image->UpdateImage(m_file.Stream()); },
        [this] {
            m_image = std::make_unique<E32ImageInfo>();
            m_image->LoadFromStream(m_file.Stream());
        });
}

bool TE32Contents::SetUID3(quint32 value)
{
    if (value == m_image->UID3())
        return false;
    m_image->SetUID3(value);
    update();
    return true;
}

bool TE32Contents::SetSecureID(quint32 value, bool renamePrivate, int *renamed)
{
    const quint32 old = m_image->SecurityInfo().SecureID();
    if (renamed)
        *renamed = 0;
    if (value == old)
        return false;
    m_image->SecurityInfo().SetSecureID(value);
    update();
    TSISController *controller = m_file.Controller();
    if (renamePrivate && controller) {
        const int count = RenamePrivateFolder(*controller, old, value);
        if (renamed)
            *renamed = count;
    }
    return true;
}

bool TE32Contents::SetCapabilities(quint32 word)
{
    if (word == m_image->SecurityInfo().Capabilities())
        return false;
    m_image->SecurityInfo().SetCapabilities(word);
    update();
    return true;
}

int RenamePrivateFolder(TSISController &controller, quint32 oldSid, quint32 newSid)
{
    int changed = 0;
    const qsizetype start = 1 + QStringLiteral(":\\private\\").size();
    for (TSISFileDescription *entry : tree::BlockEntries(controller.InstallBlock)) {
        QString target = entry->Target.Text;
        const qsizetype length = privateSidLength(target, oldSid);
        if (length == 0)
            continue;
        entry->Target.Set(target.replace(start, length, QString::asprintf("%08X", newSid)));
        ++changed;
    }
    return changed;
}
