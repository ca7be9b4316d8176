// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// One open SKN file of a package and the two files its images live in. The skin is read from the
// file contents window's stream; its MIF and MBM are the entries of the owning controller's
// install-block tree whose target ends with "<installation folder>\<file name>". The first match of
// each is copied into the temporary folder and edited there; after every change the copy is put
// back into every matching entry at once, so the package never holds two versions of one image
// file. The copies are removed with the session.
//
// Loading the skin raises its format messages; a MIF or MBM that is missing or cannot be read
// leaves its list empty (its message in MifError()/MbmError()). Edits raise the format and package
// messages; a failed image edit puts the copy back as the package holds it.

#include "app/contents/imagepicture.h"
#include "formats/aknskindesc.h"
#include "formats/mbm.h"
#include "formats/mif.h"
#include "formats/skinitems.h"

#include <QFile>
#include <QList>
#include <QString>
#include <memory>

class TFileContents;
class TSISController;
class TSISFileDescription;
class TSISPackageContents;
using TSISContents = TSISPackageContents;

// The file entries of the controller's install-block tree (files, If and ElseIf blocks) whose
// target ends, without regard to case, with folder + "\" + fileName. Nothing for an empty name.
QList<TSISFileDescription *> FindSkinFileEntries(
    TSISController &controller, const QString &folder, const QString &fileName);

// Replaces, in the target of every file entry of the controller's install-block tree, each
// occurrence of oldFolder that is followed by "\" or ".ini" with newFolder (case-sensitively; the
// scan goes on behind each inserted text). Returns the number of targets changed.
int RenameSkinFolder(TSISController &controller, const QString &oldFolder, const QString &newFolder);
// The same rule on one text.
QString RenameSkinFolderIn(const QString &target, const QString &oldFolder, const QString &newFolder);

// The check of a typed installation path: the text trimmed and a leading "0x" removed. Empty gives
// message 36; a character outside 0-9 and a-f (lower-cased) message 37 naming it. Returns the
// message, or "" with the folder text in folder.
QString CheckSkinInstallPath(const QString &typed, QString &folder);

// The skin items database, loaded from the file the first time it is asked for and kept for the
// rest of the run. Null when it cannot be loaded (error receives kSkinItemsDatabaseMessage); the
// next call tries again.
const TSkinItemsDatabase *SharedSkinItemsDatabase(const QString &fileName, QString *error = nullptr);

class TSkinSession
{
public:
    // package may be null (a loose file): then no MIF or MBM is found and images cannot change.
    TSkinSession(TFileContents &file, TSISContents *package, const QString &tempFolder,
        const TSkinItemsDatabase *database);
    ~TSkinSession();
    TSkinSession(const TSkinSession &) = delete;
    TSkinSession &operator=(const TSkinSession &) = delete;

    TFileContents &File() { return m_file; }
    bool Editable() const;
    TAknSkinDesc &Skin() { return m_skin; }
    TSkinElements &Elements() { return m_skin.Elements(); }
    TMifEntries &Mif() { return m_mif.entries; }
    TMBMEntries &Mbm() { return m_mbm.entries; }
    const TSkinItemsDatabase *Database() const { return m_database; }

    // The entries the copies go back into, and the copies' paths ("" when not found).
    const QList<TSISFileDescription *> &MifTargets() const { return m_mif.targets; }
    const QList<TSISFileDescription *> &MbmTargets() const { return m_mbm.targets; }
    QString MifCopyPath() const { return m_mif.copy.fileName(); }
    QString MbmCopyPath() const { return m_mbm.copy.fileName(); }
    QString MifError() const { return m_mif.error; }
    QString MbmError() const { return m_mbm.error; }
    // True once an image file or a target of the package was changed (the package must be saved
    // even when the SKN itself stays as it was).
    bool PackageChanged() const { return m_packageChanged; }

    // The default name of a MIF entry, as the image list page names it ("" for a bad index).
    QString MifEntryName(int index) const;

    // Pictures of the skin's images for its lists and dialogs, drawn in squares of kPictureSize:
    // a MIF entry (for a link the MBM bitmap and mask it names) and an MBM bitmap. Each is made
    // once and kept until an image operation changes the files.
    static constexpr int kPictureSize = 32;
    const TImagePicture &MifPicture(int index);
    const TImagePicture &MbmPicture(int index);
    int PicturesMade() const { return m_pictures.Made(); }

    // Adds the source file as a new image (replace false) or replaces the image at mifIndex, and
    // puts the changed copies back into the package. mifIndex receives the index of the image
    // that now shows the source. False when the source does not exist, the MIF or MBM is not in
    // the package, the index is out of range or a link names no bitmap of the MBM.
    bool ImageOperation(bool replace, int &mifIndex, const QString &sourceFile);

    // Writes the skin into the window's stream and marks the file modified. When the name or a
    // file name changed length, the element area moves and its element objects are made anew:
    // pointers to elements held across such a save no longer hold.
    void SaveSkin();
    // A new random installation folder, the package's targets renamed after it, the skin saved.
    void GenerateInstallFolder();
    // Sets the installation folder from text (as TAknSkinDesc::SetInstallFolder) and renames the
    // package's targets; false when the folder stayed the same. Does not save the skin.
    bool ChangeInstallFolder(const QString &text);

    // Renames the skin's multi-image file (mif) or multi-bitmap file: the skin names the new name
    // (trimmed), and every entry of the package that installs the file under the old name, in
    // every install block, takes the new file name, so that the package still installs the images
    // the skin names. False when the name is empty or the same without regard to case. Does not
    // save the skin.
    bool RenameImageFile(bool mif, const QString &name);

    // Closes and deletes the temporary copies (the window has closed); images cannot change after.
    void RemoveCopies();

private:
    struct ImageFile
    {
        QList<TSISFileDescription *> targets;
        QFile copy;
        QString error;
    };
    struct MifFile : ImageFile
    {
        TMifEntries entries;
    };
    struct MbmFile : ImageFile
    {
        TMBMEntries entries;
    };

    void locate(ImageFile &image, const QString &fileName);
    void openCopy(ImageFile &image);
    void loadMif();
    void loadMbm();
    void putBack(ImageFile &image);
    void restore(ImageFile &image);
    void renameFolder(const QString &oldFolder);

    TFileContents &m_file;
    TSISContents *m_package;
    QString m_tempFolder;
    const TSkinItemsDatabase *m_database;
    TAknSkinDesc m_skin;
    MifFile m_mif;
    MbmFile m_mbm;
    bool m_packageChanged = false;
    TImagePictures m_pictures; // MIF entries by index, MBM bitmaps as -1 - index
};
