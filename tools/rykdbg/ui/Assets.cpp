/*
 * Looks up the embedded page files by exact name and hands out a copy of the bytes with a media
 * type chosen from the name's ending.
 */
#include "ui/Assets.h"

#include <cstring>
#include <unordered_map>

namespace rykdbg::ui {

namespace {

struct MediaType {
    const char* extension;
    const char* type;
};

const MediaType kMediaTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".svg", "image/svg+xml"},
};

const char* MediaTypeOf(const std::string& name) {
    for (const MediaType& media : kMediaTypes) {
        const std::size_t length = std::strlen(media.extension);
        // The name must be longer than the extension, which also keeps the subtraction from
        // wrapping; ".js" alone gets the fallback type.
        if (name.size() > length && name.compare(name.size() - length, length, media.extension) == 0)
            return media.type;
    }
    return "application/octet-stream";
}

const std::unordered_map<std::string, const EmbeddedFile*>& FilesByName() {
    // Built once, on the first lookup; the pointers stay good because the embedded table lives as
    // long as the program.
    static const std::unordered_map<std::string, const EmbeddedFile*> files = [] {
        std::unordered_map<std::string, const EmbeddedFile*> byName;
        for (unsigned i = 0; i < kEmbeddedFileCount; ++i) byName[kEmbeddedFiles[i].name] = &kEmbeddedFiles[i];
        return byName;
    }();
    return files;
}

}  // namespace

bool FindAsset(const std::string& name, Asset& asset) {
    const auto found = FilesByName().find(name);
    if (found == FilesByName().end()) return false;
    const EmbeddedFile& file = *found->second;
    asset.body.assign(reinterpret_cast<const char*>(file.bytes), file.size);
    asset.contentType = MediaTypeOf(name);
    return true;
}

}  // namespace rykdbg::ui
