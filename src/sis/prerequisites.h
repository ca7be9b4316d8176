// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Prerequisites (type 17): target devices (platform products) and package dependencies, each a
// Dependency (type 18) of UID, version range and names. Reading never raises.

#include "sis/strings.h"
#include "sis/version.h"

class TSISDependency : public TSISCollectionItem
{
public:
    explicit TSISDependency(TSISCollection *owner = nullptr);

    quint32 UID = 0;
    TSISVersionRange VersionRange;
    TSISStringArray Names;

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};

class TSISPrerequisites : public TSISField
{
public:
    TSISPrerequisites();

    TSISCollectionOf<TSISDependency> TargetDevices;
    TSISCollectionOf<TSISDependency> Dependencies;

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};
