#pragma once

#include <string>
#include <vector>

namespace rykdbg {

// Readies the process for the tool and gives its arguments in UTF-8, the
// program's name first. On Windows the console takes UTF-8, the standard
// streams write "\n" as on other systems, and the arguments come from the
// system's UTF-16 command line rather than the local code page.
std::vector<std::string> StartProgram(int argc, char** argv);

}  // namespace rykdbg
