#pragma once
// What the wizard lets through but a charger will likely reject: warnings
// beside the errors of reading.

#include "config/ConfigReader.h"

// Adds the warnings for a file read without errors on the lines concerned.
void AddConfigWarnings(TConfigReading& reading);

// Reads the bytes and adds the warnings: every problem a file has.
TConfigReading CheckConfiguration(std::string_view bytes);
