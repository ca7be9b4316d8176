// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// quillbox --thumbnail IN OUT.png SIZE: the picture file managers show for a package (its
// application icon, or a parcel when it has none), as the freedesktop thumbnailer calls it. It
// draws without a display, in the programs that link Qt Gui (drawingverbs.h).

#include "app/cli/command.h"

class ThumbnailCommand : public Command
{
public:
    ThumbnailCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};
