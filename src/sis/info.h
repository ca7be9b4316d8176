// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The Info field (type 14): package UID, vendor, localised names, version, creation time and
// install type. Setting the UID notifies a listener (the package file keeps UID3 in step).
// Reading never raises; index errors of the name lists raise "List index out of bounds (%d)".

#include "sis/packagecodes.h" // InstallType, InstallFlag
#include "sis/strings.h"
#include "sis/version.h"

#include <QDateTime>
#include <functional>

struct TSISDate
{
    quint16 Year = 0;
    quint8 Month = 0; // January = 0
    quint8 Day = 0;
};

struct TSISTime
{
    quint8 Hours = 0;
    quint8 Minutes = 0;
    quint8 Seconds = 0;
};

class TSISInfo : public TSISField
{
public:
    TSISInfo();

    quint32 UID() const { return m_uid; }
    void SetUID(quint32 uid);
    std::function<void(quint32 uid)> OnUidChanged;

    TSISString VendorUniqueName;
    TSISStringArray Names;
    TSISStringArray VendorNames;
    TSISVersion Version;
    TSISDate CreationDate;
    TSISTime CreationTime;
    quint8 InstallType = InstallType::SA;
    quint8 InstallFlags = 0;

    // Creation date and time from a UTC date-time (month counted from 0 in the field).
    void SetCreationTime(const QDateTime &utc);
    QDateTime CreationDateTime() const;

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    void readDateTime(QIODevice &stream);

    quint32 m_uid = 0;
};
