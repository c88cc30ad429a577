#pragma once
// The commissioning record of a site: a first page with the site and a table
// of its units, then one page per unit with its model name position by
// position, every setting in words (secrets masked), the SHA-256 of its
// file, the probe's verdict when there is one, and room for a signature.
// Every page carries its number and the program's name and version.
//
// Drawing needs a QGuiApplication (fonts); the offscreen platform will do.

#include "config/ConfigExplainer.h"

#include <QDateTime>
#include <QString>

#include <QStringList>

#include <functional>
#include <vector>

struct TRecordProbe {
    QString Name; // the probe's outcome name: "accepted", "closed"; empty: not probed
    QString Outcome; // in words: "accepted", "HTTP status"; empty: not probed
    QString Message; // what the probe said of it: the reason and what to look at
    QString Time; // when it was probed, as the results give it
    QDateTime When; // the same, read; invalid when not probed
    QString Note; // why there is no verdict for these bytes, when there is none
    QStringList Warnings; // what the probe warned of, one sentence each
    QStringList Asked; // what the back office asked of the unit, one request each
};

struct TRecordUnit {
    QString Folder; // the unit's folder or file, as the technician named it
    QString ChargeBoxId;
    QByteArray Sha256; // hex
    TConfigExplanation Explanation;
    TRecordProbe Probe;
};

struct TRecordSite {
    QString Name;
    QString Technician;
    QDateTime Made; // when the record was made
    QString Program; // "stelvor-config 1.0.0"
    bool Letter = false; // US Letter paper rather than A4
    bool ProbeResultsGiven = false;
};

// Writes the record to `path`, whole or not at all; false with the reason in
// `why`. `progress` is told of each unit's page.
bool WriteCommissioningRecord(const QString& path, const TRecordSite& site, const std::vector<TRecordUnit>& units,
                              QString& why, const std::function<void(int done, int total)>& progress = {});
