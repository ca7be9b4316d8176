// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the main window tests share: a program folder of their own (the shipped English language,
// a compiled second language, the temporary folder), unattended dialogs, and helpers that read
// the window as a person sees it.

#include "app/settings/folders.h"
#include "app/settings/options.h"
#include "app/settings/startup.h"
#include "sis/controller.h"
#include "support/sispackagebuilder.h"
#include "support/testpaths.h"
#include "ui/main/filelistmodel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/summarypanel.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/textlabel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace uitest {

inline const QString kHelloSis
    = QStringLiteral("sis/huellif__symbian-example/Sis__hellosis__sis__hellosis_S60_3_X_v_1_0_0.sisx");
inline const QString kEmbedded
    = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                     "appinstaller__AppinstUi__startuplistupdater__tsrc__mt_startuplistupdater__data__mmc__"
                     "teststartlistembedded_1.sisx");
inline const QString kAlarmEditor = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.app.organizer/clock2__clockui__alarmeditorapp__sis__alarmeditorapp.sisx");

// Sets up the program folder, the UI languages and the settings; empty on success, else why not.
inline QString SetUpProgram(const QString &programFolder)
{
    QStandardPaths::setTestModeEnabled(true);
    const QString languages = programFolder + QStringLiteral("/Depot/Languages/");
    QDir().mkpath(languages);
    const QString shipped
        = qEnvironmentVariable("QUILLBOX_PROGRAM_DIR") + QStringLiteral("/Depot/Languages/");
    for (const char *name : { "english.scul", "english.txt" })
        if (!QFile::copy(shipped + QLatin1String(name), languages + QLatin1String(name)))
            return QStringLiteral("cannot copy ") + shipped + QLatin1String(name);
    QProcess scul;
    scul.start(QStringLiteral(QUILLBOX_SCUL),
        { FixturePath(QStringLiteral("ui/german.lng")), languages + "german.scul" });
    if (!scul.waitForFinished(10000) || scul.exitCode() != 0)
        return QStringLiteral("scul failed: ") + QString::fromUtf8(scul.readAllStandardError());
    InitializeModule(programFolder + u'/');
    LoadUILanguages();
    TDialogs::SetUnattended(true);
    Options().EditModeByDefault = false;
    Options().AlertOfStubs = true;
    Options().UnpackedPath = programFolder + QStringLiteral("/Unpacked/");
    return {};
}

// The program folder "program" and a folder "work" for the files a test writes, both below root.
inline QString SetUpProgramAndWork(const QString &root, QString &work)
{
    work = root + QStringLiteral("/work");
    if (!QDir().mkpath(work))
        return QStringLiteral("cannot make ") + work;
    return SetUpProgram(root + QStringLiteral("/program"));
}

// Saves the package as folder/name through the Save as dialog: the path, or empty when it failed.
inline QString SaveAsIn(TMainF &window, const QString &folder, const QString &name)
{
    const QString path = folder + u'/' + name;
    QFile::remove(path);
    TDialogs::QueuePath(path, 1);
    return window.SavePackageAs() ? path : QString();
}

// Puts the shipped skin items database (application and item names) where the program reads it.
inline bool UseShippedSkinItems()
{
    return QFile::copy(qEnvironmentVariable("QUILLBOX_PROGRAM_DIR") + QStringLiteral("/Depot/skinitems.dat"),
        AppFolders().SkinItemsDatabase);
}

// Shows the window at a usable size with the package open in the contents view.
inline bool ShowPackageFiles(TMainF &window, const QString &path)
{
    window.resize(900, 640);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !window.OpenPackage(path))
        return false;
    window.ShowView(TMainF::ContentsView);
    QCoreApplication::processEvents();
    return true;
}

// Makes the window the one the keyboard goes to and waits until it is. Not qWaitForWindowActive:
// that counts a window active while a dialog of it has the focus, and offscreen a dialog closed
// before its activation arrived still takes it afterwards; the keys and shortcuts then go there.
inline bool ActivateForKeys(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Presses the keys on the window, made active first, as a person would.
inline void PressOn(TMainF &window, const QKeySequence &keys)
{
    QVERIFY(ActivateForKeys(&window));
    QTest::keySequence(&window, keys);
}

inline QString FieldText(TMainF &window, const QString &name)
{
    TTextLabel *label = window.Summary()->Field(name);
    return label ? label->text() : QStringLiteral("<no field %1>").arg(name);
}

inline QStringList ComponentNames(TMainF &window)
{
    auto *box = window.findChild<QComboBox *>(QStringLiteral("ComponentBox"));
    QStringList names;
    for (int i = 0; box && i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

inline QStringList FileTitles(TMainF &window)
{
    QStringList titles;
    TFileListModel *model = window.FileModel();
    for (int i = 0; i < model->rowCount(); ++i)
        titles << model->index(i).data().toString();
    return titles;
}

inline QStringList CertificateRow(TMainF &window, int row)
{
    QTreeWidgetItem *item = window.Summary()->CertificateList()->topLevelItem(row);
    if (!item)
        return {};
    return { item->text(0), item->text(1), item->text(2), item->text(3) };
}

inline QStringList TempFiles()
{
    return QDir(AppFolders().TempFolder).entryList(QDir::Files);
}

// A package of count files "!:\\data\\many\\file<i>.txt" of four stored bytes each, every hundredth
// with capabilities.
inline bool WriteManyFilesPackage(const QString &path, int count)
{
    sisbuild::Controller top;
    top.uid = 0xE0000042;
    for (int i = 0; i < count; ++i) {
        sisbuild::File file;
        file.target = QStringLiteral("!:\\data\\many\\file%1.txt").arg(i);
        file.fileIndex = quint32(i);
        file.capabilities = i % 100 == 0 ? 0x3FFFF : 0;
        top.block.files.push_back(file);
        top.data.push_back({ QByteArray("data"), false });
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(sisbuild::Package(top)) > 0 && out.flush();
}

inline QString CopyCorpus(const QString &relative, const QString &folder)
{
    const QString target = folder + u'/' + QFileInfo(relative).fileName();
    QFile::remove(target);
    QFile::copy(CorpusPath(relative), target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

} // namespace uitest
