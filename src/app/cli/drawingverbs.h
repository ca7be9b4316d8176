// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The verbs that draw with Qt Gui (--thumbnail, --export-images): their declarations, which every
// program lists, parses and documents, apart from their work, which only the programs linking Qt
// Gui hold. quillbox itself runs on Qt Core alone, so that its other verbs start fast and load no
// display library; it hands these verbs to quillbox-draw (drawingcommands.h puts the real ones in
// place there).

#include "app/cli/command.h"

inline constexpr int kThumbnailMaxSize = 2048;

TCommandDecl ThumbnailDecl();
TCommandDecl ExportImagesDecl();

// The size in pixels --thumbnail was given, or -1 for text that is none from 1 to kThumbnailMaxSize.
int ThumbnailSize(const QString &text);

// The program beside quillbox that runs the drawing verbs.
inline constexpr char kDrawingProgram[] = "quillbox-draw";

// A drawing verb in a program without its work: the program hands the call over to HandledBy()
// before it runs; run() only says so, for a caller that never hands it over.
class TDrawingVerb : public Command
{
public:
    explicit TDrawingVerb(TCommandDecl decl);
    QString HandledBy() const override;

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};
