#include <RykDebugDialog/Bsdl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "bsdl/BsdlNotes.h"

namespace RykDebugDialog {

namespace {

// The whole content of the file at `path`; false with errno set when it cannot be read.
bool ReadWholeFile(const char* path, std::string& content) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, count);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    errno = error;
    return !failed;
}

}  // namespace

BsdlDevice ReadBsdlFile(const Port::StringBase& path) {
    std::string content;
    errno = 0;
    if (!ReadWholeFile(path.GetString(), content)) {
        BsdlDevice refused;
        refused.error.file = path;
        refused.error.text = bsdl::NoteText(bsdl::Note::CannotRead, {std::strerror(errno)});
        return refused;
    }
    return ReadBsdl(content, path);
}

}  // namespace RykDebugDialog
