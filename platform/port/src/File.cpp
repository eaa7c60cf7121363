// The parts of File that do not depend on the system: streams made of the
// descriptors that the system's calls open.

#include <Port/File.h>

#include <new>

#include "SystemFiles.h"

namespace Port {

Stream* File::open(const StringBase& path, int access, bool truncate, OpenError* error) {
    OpenError reason = OPEN_FAILED;
    int descriptor = -1;
    if (path.IsEmpty()) {
        reason = OPEN_NOT_FOUND;
    } else if (access == ACCESS_READ) {
        descriptor = os::OpenForReading(path, reason);
    } else if (access == ACCESS_WRITE) {
        descriptor = os::OpenForWriting(path, truncate, reason);
    }
    Stream* stream = nullptr;
    if (descriptor >= 0) {
        stream = new (std::nothrow) Stream(descriptor);
        if (stream == nullptr) os::CloseDescriptor(descriptor);
        reason = stream != nullptr ? OPEN_OK : OPEN_FAILED;
    }
    if (error != nullptr) *error = reason;
    return stream;
}

Stream* File::create(const StringBase& path, unsigned permissions, OpenError* error) {
    OpenError reason = OPEN_NOT_FOUND;
    Stream* stream = nullptr;
    if (!path.IsEmpty()) {
        const int descriptor = os::CreateNew(path, permissions, reason);
        if (descriptor >= 0) {
            stream = new (std::nothrow) Stream(descriptor);
            if (stream == nullptr) {
                os::CloseDescriptor(descriptor);
                remove(path);
                reason = OPEN_FAILED;
            }
        }
    }
    if (error != nullptr) *error = reason;
    return stream;
}

int File::close(Stream* stream) {
    if (stream == nullptr) return -1;
    int result = os::CloseDescriptor(stream->descriptor_);
    // The lock goes last: the file is written and closed by now.
    if (os::CloseDescriptor(stream->lockDescriptor_) != 0) result = -1;
    delete stream;
    return result == 0 ? 0 : -1;
}

}  // namespace Port
