// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The pages of the file contents window, one class per kind of file. Each page works on the
// window's TFileContents through the app-level model of its kind; a page adds no logic of its own
// beyond asking the user and showing the result.

#include "app/contents/filecontentse32.h"
#include "app/contents/filecontentsimages.h"
#include "app/contents/filecontentsresource.h"
#include "ui/contents/filecontentswindow.h"

#include <QIcon>
#include <QList>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class TLinkLabel;
class THexView;
class TLabels;
class TUIDEdit;

class TTextPage : public TContentsPage
{
    Q_OBJECT
public:
    TTextPage(TFileContents &file, QWidget *parent);
    QPlainTextEdit *TextView() const { return m_text; }

private:
    QPlainTextEdit *m_text;
};

// The bytes of any file, read only; with a message above them for a file that could not be read.
class THexPage : public TContentsPage
{
    Q_OBJECT
public:
    THexPage(TFileContents &file, const QString &message, QWidget *parent);
    THexView *HexView() const { return m_hex; }
    int PreferredWidth() const override;

private:
    THexView *m_hex;
};

class TE32Page : public TContentsPage
{
    Q_OBJECT
public:
    TE32Page(TFileContents &file, QWidget *parent);
    bool SaveOnClose() override;

    TE32Contents &Model() { return m_model; }
    QList<QCheckBox *> CapabilityBoxes() const { return m_caps; }
    void ChangeUID3();
    void ChangeSID();
    // The two steps after a new value was chosen (the links' dialogs end in these).
    void ApplyUID3(quint32 value);
    void ApplySID(quint32 value);

private:
    void refresh();
    quint32 boxesWord() const;

    TFileContents &m_file;
    TE32Contents m_model;
    QList<QLabel *> m_values;
    QList<QCheckBox *> m_caps;
    TLinkLabel *m_uid3Link = nullptr;
    TLinkLabel *m_sidLink = nullptr;
};

class TImageListPage : public TContentsPage
{
    Q_OBJECT
public:
    TImageListPage(TFileContents &file, TImageListContents::Kind kind, QWidget *parent);
    ~TImageListPage() override;
    int PreferredWidth() const override { return 660; }

    TImageListContents &Model() { return m_model; }
    QListWidget *List() const { return m_list; }
    QList<int> SelectedItems() const;
    void SelectItems(const QList<int> &items);
    // The context menu of the selection, built afresh (the caller owns it).
    QMenu *CreateContextMenu(QWidget *parent);

    void AddImage();
    void SaveImage();
    void ExtractAllImages();
    void ReplaceImage();
    void DeleteImages();
    void ConvertToVersion2();
    // The files a drag of the selection hands over, exported into the temporary folder.
    QStringList ExportSelectionForDrag();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList(const QList<int> &select = {});
    QIcon pictureIcon(int item) const;
    void updateTasks();
    void extractTo(const QList<int> &items);
    void run(const std::function<void()> &action);

    TFileContents &m_file;
    TImageListContents m_model;
    QListWidget *m_list = nullptr;
    TLinkLabel *m_add = nullptr;
    TLinkLabel *m_save = nullptr;
    TLinkLabel *m_extractAll = nullptr;
    TLinkLabel *m_replace = nullptr;
    TLinkLabel *m_delete = nullptr;
    TLinkLabel *m_convert = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_details = nullptr;
    QList<QLabel *> m_detailLabels;
    QList<QLabel *> m_detailValues;
    QPoint m_pressAt;
    bool m_pressed = false;
};

class TResourcePage : public TContentsPage
{
    Q_OBJECT
public:
    TResourcePage(TFileContents &file, QWidget *parent);
    bool SaveOnClose() override;

    TResourceContents &Model() { return m_model; }
    QListWidget *List() const { return m_list; }
    THexView *HexView() const { return m_hex; }
    TUIDEdit *UID3Edit() const { return m_uid3; }

private:
    TFileContents &m_file;
    TResourceContents m_model;
    TUIDEdit *m_uid2 = nullptr;
    TUIDEdit *m_uid3 = nullptr;
    QListWidget *m_list = nullptr;
    THexView *m_hex = nullptr;
};

// The small UID dialog of the E32 page: a caption, a prompt, a UID edit, OK and Cancel. True with
// the value when OK was chosen.
bool QueryUid(QWidget *parent, const QString &caption, const QString &prompt, quint32 &value);
