#pragma once

#include <string>

namespace rykdbg::ui {

// One file of the dialog page, compiled into the tool.
struct EmbeddedFile {
    const char* name;  // "index.html"
    const unsigned char* bytes;
    unsigned size;
};

// The page's files, generated from tools/rykdbg/ui/page/.
extern const EmbeddedFile kEmbeddedFiles[];
extern const unsigned kEmbeddedFileCount;

// A page file as served: its bytes and media type.
struct Asset {
    std::string body;
    const char* contentType;
};

// The page file of that name; false when the page has none.
bool FindAsset(const std::string& name, Asset& asset);

}  // namespace rykdbg::ui
