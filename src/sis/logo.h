// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Logo (type 23): one file entry written with its own type word; its bytes live in the
// controller's data unit like any other file. Reading never raises.

#include "sis/filedescription.h"

class TSISController;

class TSISLogo : public TSISField
{
public:
    explicit TSISLogo(TSISController *owner);

    TSISFileDescription &FileDescription() { return m_entry; }
    const TSISFileDescription &FileDescription() const { return m_entry; }
    TSISController *Owner() const { return m_owner; }

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    TSISController *m_owner;
    TSISFileDescription m_entry;
};
