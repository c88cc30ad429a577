/*
 * Passes the command line and standard streams to RunConfigTool, whose result becomes the exit
 * status.
 */
#include "cli/ConfigTool.h"

#include <iostream>

int main(int argc, char** argv) { return RunConfigTool(argc, argv, std::cout, std::cerr); }
