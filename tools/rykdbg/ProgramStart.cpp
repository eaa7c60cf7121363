/*
 * Copies the argument array into strings unchanged, the program's name first.
 */
#include "ProgramStart.h"

namespace rykdbg {

std::vector<std::string> StartProgram(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace rykdbg
