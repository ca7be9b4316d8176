#pragma once

// The Info field (type 14): package UID, vendor, localised names, version, creation time and
// install type. Setting the UID notifies a listener (the package file keeps UID3 in step).
// Reading never raises; index errors of the name lists raise "List index out of bounds (%d)".

#include "sis/strings.h"
#include "sis/version.h"

#include <QDateTime>
#include <functional>

namespace InstallType {
constexpr quint8 SA = 0; // application
constexpr quint8 SP = 1; // patch
constexpr quint8 PU = 2; // partial upgrade
constexpr quint8 PA = 3; // pre-installed application
constexpr quint8 PP = 4; // pre-installed patch
} // namespace InstallType

namespace InstallFlag {
constexpr quint8 NonRemovable = 2;
constexpr quint8 RomUpgrade = 4;
} // namespace InstallFlag

// "SA", "SP", "PU", "PA", "PP"; empty for other values.
QString InstallTypeCode(quint8 installType);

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
