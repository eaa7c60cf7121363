/*
 * Builds the strings that locate a processor's option file and opens that file through its
 * directory. OpenOptionFile takes the directory and name that OptionFilePath filled in, so
 * OptionFilePath has to succeed first.
 */
#include "OptionFilePath.h"

#include <Port/Directory.h>
#include <Port/File.h>

#include <cerrno>
#include <cstring>

#include "OptionFileName.h"

namespace RykDebugDialog {
namespace detail {

bool OptionFilePath(const Port::StringBase& processorName, OptionFileLocation& location) {
    // Both refusals come before the first assignment, so on false `location` is as the caller
    // passed it.
    if (!NameFitsFileName(processorName.GetString())) return false;
    // Without a working directory the path would name the system's /etc.
    const Port::StringBase workingDirectory = Port::File::getcwd();
    if (workingDirectory.IsEmpty()) return false;
    location.directory = workingDirectory;
    location.directory += "/etc";
    location.name = "jvd_";
    location.name += processorName;
    location.name += ".opt";
    location.path = location.directory;
    location.path += "/";
    location.path += location.name;
    location.shown = "etc/";
    location.shown += location.name;
    return true;
}

Port::Stream* OpenOptionFile(const OptionFileLocation& location, Port::File::OpenError& reason) {
    int error = 0;
    Port::Directory* directory = Port::Directory::open(location.directory, &error);
    if (directory == nullptr) {
        // ENOTDIR means that something other than a directory is in the way, so no option file can
        // be there either.
        reason = error == ENOENT || error == ENOTDIR ? Port::File::OPEN_NOT_FOUND : Port::File::OPEN_FAILED;
        return nullptr;
    }
    Port::Stream* stream = directory->openForReading(location.name, reason, error);
    Port::Directory::close(directory);
    return stream;
}

}  // namespace detail
}  // namespace RykDebugDialog
