#include <RykHwDb/DesignFile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "DesignReader.h"

namespace RykHwDb {

namespace {

using detail::DesignFault;
using detail::Json;

// Line and column (both from 1) of the character at which the parser stopped,
// read again from the start of the text.
std::pair<std::size_t, std::size_t> LineAndColumn(std::istream& text, std::size_t charsRead) {
    text.clear();
    text.seekg(0);
    std::streambuf* characters = text.rdbuf();
    const std::size_t at = charsRead == 0 ? 0 : charsRead - 1;
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < at; ++i) {
        const int c = characters->sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The parser's message without its exception tag and its own position.
std::string PlainDetail(const std::string& what) {
    std::string detail = what;
    if (!detail.empty() && detail[0] == '[') {
        const std::size_t close = detail.find("] ");
        if (close != std::string::npos) detail.erase(0, close + 2);
    }
    if (detail.rfind("parse error at line", 0) == 0) {
        const std::size_t colon = detail.find(": ");
        if (colon != std::string::npos) detail.erase(0, colon + 2);
    }
    return detail;
}

DesignLoadResult Refuse(std::string error) {
    DesignLoadResult result;
    result.error = std::move(error);
    return result;
}

DesignLoadResult Refuse(const std::string& sourceName, const DesignFault& fault) {
    return Refuse(sourceName + ": " + (fault.path.empty() ? "" : fault.path + ": ") + fault.problem);
}

// Reads the text once, building the design as it goes.
DesignLoadResult Load(std::istream& text, const std::string& sourceName) {
    boost::shared_ptr<MemoryHwDb> design(new MemoryHwDb());
    detail::DesignReader reader(*design);
    if (!Json::sax_parse(text, &reader)) {
        if (reader.textFault.IsSet()) return Refuse(sourceName, reader.textFault);
        const auto place = LineAndColumn(text, reader.errorByte);
        return Refuse(sourceName + ":" + std::to_string(place.first) + ":" + std::to_string(place.second) +
                      ": malformed JSON: " + PlainDetail(reader.errorDetail));
    }
    const DesignFault fault = reader.RulesFault();
    if (fault.IsSet()) return Refuse(sourceName, fault);
    DesignLoadResult result;
    result.design = design;
    return result;
}

}  // namespace

bool ReadDesignNumber(const std::string& text, unsigned& value) {
    std::size_t start = 0;
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        start = 1;
    }
    if (start >= text.size()) return false;
    std::uint64_t number = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        if (digit >= base) return false;
        number = number * base + digit;
        if (number > 0xFFFFFFFFull) return false;
    }
    value = static_cast<unsigned>(number);
    return true;
}

DesignLoadResult LoadDesignText(const std::string& text, const std::string& sourceName) {
    std::istringstream stream(text);
    return Load(stream, sourceName);
}

DesignLoadResult LoadDesignFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Refuse(path + ": cannot open the design file: " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return Refuse(path + ": cannot open the design file: it is a directory");
    std::ifstream file(path, std::ios::binary);
    if (!file) return Refuse(path + ": cannot open the design file: " + std::strerror(errno));
    return Load(file, path);
}

}  // namespace RykHwDb
