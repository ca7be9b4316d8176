// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// quillbox --export-images FILE DIR [--svg]: every bitmap of an MBM as BMP, every data entry of a
// MIF (with --svg also the SVG text of each binary SVG and NVG entry), and a MIF's links as the
// bitmaps of the MBM beside it. Its MBM reader links Qt Gui for BMP import, so it runs in the
// programs that link Qt Gui (drawingverbs.h).

#include "app/cli/command.h"

class ExportImagesCommand : public Command
{
public:
    ExportImagesCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};
