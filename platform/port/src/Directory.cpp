// The parts of Directory that do not depend on the system: the directory and
// the streams made of the descriptors that the system's calls open.

#include <Port/Directory.h>

#include <cerrno>
#include <new>

#include "SystemFiles.h"

namespace Port {

Directory* Directory::open(const StringBase& path, int* error) {
    int reason = ENOENT;
    const int descriptor = path.IsEmpty() ? -1 : os::OpenDirectory(path, reason);
    Directory* directory = descriptor >= 0 ? new (std::nothrow) Directory(descriptor) : nullptr;
    if (descriptor >= 0 && directory == nullptr) {
        os::CloseDescriptor(descriptor);
        reason = ENOMEM;
    }
    if (error != nullptr) *error = directory != nullptr ? 0 : reason;
    return directory;
}

void Directory::close(Directory* directory) {
    if (directory == nullptr) return;
    os::CloseDescriptor(directory->descriptor_);
    delete directory;
}

Stream* Directory::openForReading(const StringBase& name, File::OpenError& reason, int& error) const {
    const int descriptor = os::OpenForReadingAt(descriptor_, name, reason, error);
    if (descriptor < 0) return nullptr;
    Stream* stream = new (std::nothrow) Stream(descriptor);
    if (stream == nullptr) {
        os::CloseDescriptor(descriptor);
        reason = File::OPEN_FAILED;
        error = ENOMEM;
    }
    return stream;
}

}  // namespace Port
