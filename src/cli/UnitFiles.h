#pragma once
// The units a command works on: files named one by one, a unit's own folder
// (the folder holding its configuration file), or the folders of a batch
// output folder in the order of its report.

#include <ostream>
#include <string>
#include <vector>

struct TUnitFile {
    std::string Name; // as the user knows it: the file, or the unit's folder
    std::string File; // the configuration file
    bool FromFolder = false; // one of the units of a batch output folder
    std::string Folder; // then its folder's name there; else as Name
    std::string Fleet; // and the batch output folder, as named
    // Why the unit is refused (printed already): its folder or file is a
    // link leading out of the batch output folder. Empty when it is not.
    std::string Refused;
    // What the results table knows the unit by, however its path was typed:
    // its folder within the fleet's folder; for a file or a unit's own
    // folder named alone, its path with links resolved (relative to the
    // current folder when inside it). Shown as text (see ShownName).
    std::string Key;
};

// Each argument is a file, a unit's own folder, or a folder that batch
// wrote. False, with the reasons printed, when a folder is neither.
bool ListUnitFiles(const std::vector<std::string>& arguments, std::vector<TUnitFile>& units, std::ostream& err);
