#pragma once
// One unit to probe, from its configuration file: what the file names
// (endpoint, identity, credentials, model), read and checked as check reads
// it, and what came of the boot.

#include "probe/BackOfficeProbe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>

struct TProbeUnit {
    std::string Name; // as the user knows it: the file, or the unit's folder
    std::string File;
    std::string Key; // what the results table knows it by (TUnitFile::Key)
    QByteArray Digest; // SHA-256 of the bytes read, hex
    bool Ready = false; // the file can be probed
    QString Why; // why it cannot, in a few words
    int IdentityLine = 0;
    TProbeRequest Request;
    TProbeTarget Target;
    QStringList Warnings; // of its file; the probe's own are in Result
    TProbeResult Result;
    QDateTime Time; // when the outcome was known; invalid: not probed
    // The unit whose boot this one shares (the same identity, endpoint and
    // credentials), or -1.
    long SameAs = -1;
    // Whether the boot was made (this run, or shared with one that was).
    bool Probed() const { return Ready && Time.isValid(); }
};

// Reads and checks the unit's file, printing its problems as check does;
// fills in the request (from `common`, with the file's endpoint and model)
// when it can be probed.
void PrepareUnit(TProbeUnit& unit, const TProbeRequest& common, std::ostream& err);

// What makes two units one charger to the back office: the identity, the
// endpoint as sent and the credentials. Units with equal keys boot once.
QString BootKey(const TProbeUnit& unit);
