#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Bsdl.h>
#include <RykDebugDialog/Export.h>

#include <memory>
#include <vector>

namespace RykDebugDialog {

// A device description of the library and the file it came from.
struct RYKDBG_API BsdlEntry {
    Port::StringBase file;
    BsdlDevice device;
};

// The BSDL files of some directories, found by IDCODE.
class RYKDBG_API BsdlLibrary {
public:
    BsdlLibrary();
    ~BsdlLibrary();
    BsdlLibrary(const BsdlLibrary&) = delete;
    BsdlLibrary& operator=(const BsdlLibrary&) = delete;

    // Reads every *.bsd, *.bsdl and *.bsm file (extension in any letter case)
    // in `directory` and its subdirectories, in the order of their paths, each
    // file once however often it is reached. A file that does not read, or a
    // directory that cannot be listed, becomes a warning and is skipped.
    void AddDirectory(const Port::StringBase& directory);
    // The same for each directory of a ':'-separated list, such as the value
    // of RYKDBG_BSDL_PATH; empty entries are ignored.
    void AddSearchPath(const Port::StringBase& directories);
    // AddSearchPath with the value of RYKDBG_BSDL_PATH, when it is set.
    void AddEnvironmentPath();

    // The descriptions whose IDCODE equals `idcode` on every bit they do not
    // leave open, in the order they were read.
    std::vector<const BsdlEntry*> Match(unsigned idcode) const;

    std::size_t Size() const;
    const std::vector<BsdlNote>& Warnings() const;

private:
    struct Index;
    std::unique_ptr<Index> index_;
};

// The name of the variable that lists the directories of the BSDL library.
constexpr const char* kBsdlPathVariable = "RYKDBG_BSDL_PATH";

}  // namespace RykDebugDialog
