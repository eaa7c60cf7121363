#pragma once

#include <RykHwDb/HwDb.h>

#include <boost/shared_ptr.hpp>
#include <string>

#include "Output.h"

namespace rykdbg {

// Options that every subcommand takes.
struct GlobalOptions {
    std::string design;     // design file; empty: the built-in design
    std::string directory;  // -C: the working directory whose etc/ holds the option files
    bool json = false;
};

// One run of the tool: its options, its output and the library's messages,
// which are captured for as long as the session lives.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    GlobalOptions options;
    Output out;

    // Enters the -C directory; EXIT_DONE or the reported failure's status.
    int EnterDirectory();

    // Loads --design or the built-in design. Null after a refused file has
    // been reported (status EXIT_REFUSED).
    boost::shared_ptr<RykHwDb::HwDb> LoadDesign();

    // The design's name as shown: the file given, or the built-in one.
    std::string DesignName() const;
};

}  // namespace rykdbg
