// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skinsession.h"

#include "app/contents/filecontents.h"
#include "base/error.h"
#include "base/texts.h"
#include "formats/imageexport.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/filedescription.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <climits>

namespace {

// The last component of a device path, made safe as a host file name.
QString hostFileName(const QString &target)
{
    QString name = target.mid(target.lastIndexOf(u'\\') + 1);
    name.replace(u'/', u'_');
    return name;
}

bool isBmp(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toLower() == u"bmp";
}

} // namespace

QList<TSISFileDescription *> FindSkinFileEntries(
    TSISController &controller, const QString &folder, const QString &fileName)
{
    QList<TSISFileDescription *> found;
    if (fileName.isEmpty())
        return found;
    const QString tail = folder + u'\\' + fileName.toLower();
    for (TSISFileDescription *entry : tree::BlockEntries(controller.InstallBlock))
        if (entry->Target.Text.endsWith(tail, Qt::CaseInsensitive))
            found << entry;
    return found;
}

QString RenameSkinFolderIn(const QString &target, const QString &oldFolder, const QString &newFolder)
{
    if (oldFolder.isEmpty() || oldFolder == newFolder)
        return target;
    QString text = target;
    qsizetype at = 0;
    while ((at = text.indexOf(oldFolder, at)) >= 0) {
        const QStringView rest = QStringView(text).mid(at + oldFolder.size());
        if (rest.startsWith(u'\\') || rest.startsWith(u".ini")) {
            text.replace(at, oldFolder.size(), newFolder);
            at += newFolder.size();
        } else {
            ++at;
        }
    }
    return text;
}

int RenameSkinFolder(TSISController &controller, const QString &oldFolder, const QString &newFolder)
{
    int changed = 0;
    for (TSISFileDescription *entry : tree::BlockEntries(controller.InstallBlock)) {
        const QString renamed = RenameSkinFolderIn(entry->Target.Text, oldFolder, newFolder);
        if (renamed != entry->Target.Text) {
            entry->Target.Set(renamed);
            ++changed;
        }
    }
    return changed;
}

QString CheckSkinInstallPath(const QString &typed, QString &folder)
{
    QString text = typed.trimmed();
    if (text.startsWith(u"0x", Qt::CaseInsensitive))
        text.remove(0, 2);
    if (text.isEmpty())
        return MessageText(36, QStringLiteral("Enter the relative installation path of the skin"));
    text = text.toLower();
    for (const QChar c : std::as_const(text))
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f'))
            return MessageText(37,
                QStringLiteral(
                    "The installation path may hold only the digits 0-9 and the letters a-f, not \"%s\""))
                .replace(QStringLiteral("%s"), QString(c));
    folder = text;
    return {};
}

const TSkinItemsDatabase *SharedSkinItemsDatabase(const QString &fileName, QString *error)
{
    static std::unique_ptr<TSkinItemsDatabase> shared;
    if (shared)
        return shared.get();
    auto database = std::make_unique<TSkinItemsDatabase>();
    try {
        database->LoadFromFile(fileName);
    } catch (const QuillboxError &) {
        if (error)
            *error = kSkinItemsDatabaseMessage;
        return nullptr;
    }
    shared = std::move(database);
    return shared.get();
}

TSkinSession::TSkinSession(
    TFileContents &file, TSISContents *package, const QString &tempFolder, const TSkinItemsDatabase *database)
    : m_file(file)
    , m_package(package)
    , m_tempFolder(tempFolder)
    , m_database(database)
    , m_pictures(kPictureSize, [this](int key, int size) {
        if (key < 0)
            return DrawMbmBitmap(&m_mbm.entries, -1 - key, -1, size);
        if (!m_mif.error.isEmpty())
            return TImagePicture::Failed(m_mif.error);
        return DrawMifEntry(m_mif.entries, key, &m_mbm.entries, size);
    })
{
    file.Stream().seek(0);
    m_skin.LoadFromStream(file.Stream());
    if (!m_package || !file.Controller())
        return;
    locate(m_mif, m_skin.MIFFileName);
    locate(m_mbm, m_skin.MBMFileName);
    loadMif();
    loadMbm();
}

TSkinSession::~TSkinSession()
{
    RemoveCopies();
}

void TSkinSession::RemoveCopies()
{
    for (ImageFile *image : { static_cast<ImageFile *>(&m_mif), static_cast<ImageFile *>(&m_mbm) })
        if (!image->copy.fileName().isEmpty()) {
            image->copy.close();
            image->copy.remove();
            image->copy.setFileName(QString());
        }
}

bool TSkinSession::Editable() const
{
    return m_file.Editable();
}

void TSkinSession::locate(ImageFile &image, const QString &fileName)
{
    image.targets = FindSkinFileEntries(*m_file.Controller(), m_skin.InstallFolder(), fileName);
    // A skin naming itself as its image file must not have its own entry overwritten.
    image.targets.removeAll(m_file.Entry());
    if (image.targets.isEmpty())
        return;
    try {
        openCopy(image);
    } catch (const QuillboxError &error) {
        image.error = error.message();
        image.copy.close();
    }
}

// The first match, extracted as a number from 0 to 999 and its file name. The temporary folder
// is the user's own; a name that is taken (or a link planted there) is never written through.
void TSkinSession::openCopy(ImageFile &image)
{
    const QString name = hostFileName(image.targets.first()->Target.Text);
    const QString folder = QDir(m_tempFolder).absolutePath() + u'/';
    QString path;
    for (int attempt = 0; attempt < 1000 && path.isEmpty(); ++attempt) {
        const QString candidate = folder + QString::number(QRandomGenerator::global()->bounded(1000)) + name;
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink())
            path = candidate;
    }
    if (path.isEmpty())
        throwError(QStringLiteral("Cannot create a temporary copy of \"%1\"").arg(name));
    if (!m_package->ExtractEntry(*image.targets.first(), path))
        throwError(QStringLiteral("The file \"%1\" has no data in the package").arg(name));
    image.copy.setFileName(path);
    if (QFileInfo(path).isSymLink() || !image.copy.open(QIODevice::ReadWrite)) {
        const QString reason = image.copy.errorString();
        QFile::remove(path);
        image.copy.setFileName(QString());
        throwError(CannotOpenFileMessage(path, reason));
    }
}

// A list over the copy; one that cannot be read stays empty, with its message kept.
template <class Entries> void loadEntries(QFile &copy, Entries &entries, QString &error)
{
    entries = Entries();
    if (!copy.isOpen())
        return;
    try {
        entries.LoadFromStream(&copy);
    } catch (const QuillboxError &failure) {
        error = failure.message();
    }
}

void TSkinSession::loadMif()
{
    loadEntries(m_mif.copy, m_mif.entries, m_mif.error);
}

void TSkinSession::loadMbm()
{
    loadEntries(m_mbm.copy, m_mbm.entries, m_mbm.error);
}

QString TSkinSession::MifEntryName(int index) const
{
    if (index < 0 || index >= m_mif.entries.Count())
        return {};
    return MifDefaultName(m_mif.entries, index);
}

const TImagePicture &TSkinSession::MifPicture(int index)
{
    // A bad index has a key of its own that draws "no such entry".
    return m_pictures.Picture(index >= 0 ? index : INT_MAX);
}

const TImagePicture &TSkinSession::MbmPicture(int index)
{
    return m_pictures.Picture(index >= 0 ? -1 - index : INT_MIN);
}

void TSkinSession::putBack(ImageFile &image)
{
    image.copy.flush();
    for (TSISFileDescription *entry : image.targets)
        if (m_package->SetFileContents(*entry, &image.copy))
            m_packageChanged = true;
}

// After a failed edit the copy is extracted again from the package, which still holds the last
// good bytes.
void TSkinSession::restore(ImageFile &image)
{
    const QString path = image.copy.fileName();
    image.copy.close();
    QFile::remove(path);
    image.copy.setFileName(QString());
    try {
        if (m_package->ExtractEntry(*image.targets.first(), path)) {
            image.copy.setFileName(path);
            if (!image.copy.open(QIODevice::ReadWrite))
                image.copy.setFileName(QString());
        }
    } catch (const QuillboxError &error) {
        image.error = error.message();
    }
}

bool TSkinSession::ImageOperation(bool replace, int &mifIndex, const QString &sourceFile)
{
    const QFileInfo source(sourceFile);
    if (sourceFile.isEmpty() || !source.isFile() || !Editable())
        return false;
    if (!m_mif.copy.isOpen() || !m_mbm.copy.isOpen())
        return false;
    if (replace && (mifIndex < 0 || mifIndex >= m_mif.entries.Count()))
        return false;
    const bool bmp = isBmp(sourceFile);
    bool mifChanged = true;
    m_pictures.Clear(); // pictures may move or change
    int index = mifIndex;
    try {
        const auto addBmp = [&] {
            const int bitmap = m_mbm.entries.Count();
            m_mbm.entries.AddFromBmp(sourceFile, 9);
            m_mif.entries.AddBitmapLink(bitmap, bitmap);
            index = m_mif.entries.Count() - 1;
        };
        const auto addImage = [&] {
            m_mif.entries.AddImage(sourceFile);
            index = m_mif.entries.Count() - 1;
        };
        if (!replace) {
            bmp ? addBmp() : addImage();
        } else if (!m_mif.entries.Entry(mifIndex).IsLink) {
            if (bmp)
                addBmp();
            else
                m_mif.entries.ReplaceData(mifIndex, sourceFile);
        } else if (!bmp) {
            addImage();
        } else {
            const int bitmap = m_mif.entries.Entry(mifIndex).BitmapIndex();
            if (bitmap < 0 || bitmap >= m_mbm.entries.Count())
                return false;
            m_mbm.entries.ReplaceFromBmp(bitmap, sourceFile, 9);
            mifChanged = false;
        }
        if (mifChanged)
            putBack(m_mif);
        if (bmp)
            putBack(m_mbm);
    } catch (...) {
        restore(m_mif);
        loadMif();
        if (bmp) {
            restore(m_mbm);
            loadMbm();
        }
        throw;
    }
    mifIndex = index;
    return true;
}

void TSkinSession::SaveSkin()
{
    QIODevice &stream = m_file.Stream();
    if (!stream.seek(0))
        throwError(kWriteErrorMessage);
    m_skin.SaveToStream(stream);
    m_file.SetModified();
}

bool TSkinSession::RenameImageFile(bool mif, const QString &name)
{
    QString &named = mif ? m_skin.MIFFileName : m_skin.MBMFileName;
    const QString typed = name.trimmed();
    if (typed.isEmpty() || typed.compare(named, Qt::CaseInsensitive) == 0)
        return false;
    // Only the file name: the folder of each target is the skin's, as installed.
    const QString fileName = typed.mid(std::max(typed.lastIndexOf(u'\\'), typed.lastIndexOf(u'/')) + 1);
    for (TSISFileDescription *entry : mif ? m_mif.targets : m_mbm.targets) {
        const QString &target = entry->Target.Text;
        entry->Target.Set(target.left(target.lastIndexOf(u'\\') + 1) + fileName);
        m_packageChanged = true;
    }
    named = typed;
    return true;
}

void TSkinSession::renameFolder(const QString &oldFolder)
{
    TSISController *controller = m_file.Controller();
    if (controller && RenameSkinFolder(*controller, oldFolder, m_skin.InstallFolder()) > 0)
        m_packageChanged = true;
}

void TSkinSession::GenerateInstallFolder()
{
    const QString old = m_skin.InstallFolder();
    m_skin.GenerateInstallFolder();
    renameFolder(old);
    SaveSkin();
}

bool TSkinSession::ChangeInstallFolder(const QString &text)
{
    const QString old = m_skin.InstallFolder();
    m_skin.SetInstallFolder(text);
    if (m_skin.InstallFolder() == old)
        return false;
    renameFolder(old);
    return true;
}
