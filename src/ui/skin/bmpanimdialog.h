// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TBmpAnimManF, the animation dialog: the frames of one bitmap animation in a list, tasks that
// add, replace and delete frames and set their times, and the play mode, written when the dialog
// closes. The work is TBmpAnimSession's; new frame images go through the skin image operation.

#include <QDialog>
#include <memory>

class QButtonGroup;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBmpAnimItem;
class TBmpAnimSession;
class TFrameGraphDlg;
class TFrameImageSource;
class TLinkLabel;
class TSkinElements;
class TSkinSession;

class TBmpAnimManF : public QDialog
{
    Q_OBJECT
public:
    explicit TBmpAnimManF(QWidget *parent = nullptr);
    ~TBmpAnimManF() override;

    // True when anything in the animation changed; the caller then saves the skin.
    bool Execute(TSkinSession &session, TBmpAnimItem &animation);
    bool Execute(TSkinElements &elements, TBmpAnimItem &animation, TFrameImageSource &images);

    QTreeWidget *FrameList() const { return m_frames; }
    QRadioButton *ModeButton(int mode) const;
    TFrameGraphDlg *GraphicsDialog() const { return m_graphics; }

    // The tasks, as the links and keys run them.
    void AddFrame();
    void ReplaceFrame();
    void DeleteFrame();
    void SetFrameTime();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tasks and modes on the left; the frames beside them.
    QWidget *createTaskPanel();
    void setUpFrameList();
    void fillRows();
    QTreeWidgetItem *addRow(int frame);
    void setRowPicture(QTreeWidgetItem &item, int frame);
    void refreshRow(int row);
    void updateLinks();
    void runGraphics(bool replace);

    TLinkLabel *m_add;
    TLinkLabel *m_replace;
    TLinkLabel *m_delete;
    TLinkLabel *m_time;
    QButtonGroup *m_modes;
    QTreeWidget *m_frames;
    TFrameGraphDlg *m_graphics;
    std::unique_ptr<TBmpAnimSession> m_session;
    TFrameImageSource *m_images = nullptr;
};
