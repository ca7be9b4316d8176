// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// An N-Gage game file: a meta-data package followed by the game package, both read from one
// read-only stream. Loading raises QuillboxError with the N-Gage messages.

#include "sis/sisfile.h"

class TNGageFile : public TSISFile
{
public:
    void LoadNGage(QIODevice &stream);
    TSISFile *GamePackage() const { return m_game.get(); }

protected:
    bool isNGage() const override { return true; }

private:
    std::unique_ptr<TSISFile> m_game;
};
