// stelvor-record, the helper behind "stelvor-config record": started with
// what followed "record", it runs that one command under the same name.

#include "cli/Commands.h"
#include "cli/ConfigTool.h"

#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<const char*> arguments {"stelvor-config", "record"};
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    return RunToolWith(int(arguments.size()), arguments.data(), std::cout, std::cerr, AddRecordCommand);
}
