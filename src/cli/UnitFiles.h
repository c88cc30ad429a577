#pragma once
// The units a command works on: files named one by one, or the folders of a
// batch output folder in the order of its report; and the probe's results
// table, which the commissioning record reads back.

#include <QString>

#include <ostream>
#include <string>
#include <vector>

struct TUnitFile {
    std::string Name; // as the user knows it: the file, or the unit's folder
    std::string File; // the configuration file
    bool FromFolder = false;
};

// Each argument is a file, or a folder that batch wrote. False, with the
// reasons printed, when a folder is not one.
bool ListUnitFiles(const std::vector<std::string>& arguments, std::vector<TUnitFile>& units, std::ostream& err);

// The header of the probe's results table.
inline constexpr const char* kProbeResultsHeader = "Unit,Identity,Endpoint,Outcome,Time,SHA-256";

// An outcome's name ("host-not-found", "not-probed") in words: "host not
// found", "TLS failed".
QString OutcomeWords(const QString& name);
