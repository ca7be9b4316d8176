// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// SupportedOptions (type 16): the install options offered to the user, each a SupportedOption
// (type 33) holding its caption in every supported language. Reading never raises.

#include "sis/field.h"
#include "sis/strings.h"

class TSISSupportedOption : public TSISCollectionItem
{
public:
    explicit TSISSupportedOption(TSISCollection *owner = nullptr);

    TSISStringArray Names;

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};

class TSISSupportedOptions : public TSISField
{
public:
    TSISSupportedOptions();

    TSISCollectionOf<TSISSupportedOption> Options;

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};
