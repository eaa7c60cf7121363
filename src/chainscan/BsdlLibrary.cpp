/*
 * Gathers BSDL files from directory trees and finds them again by the IDCODE a device reports. A
 * search path or the environment variable is split into directories, each directory is walked and
 * sorted, and its files go one by one through Index::Add, which either indexes a file or records a
 * warning. A bad file or directory therefore costs a warning and does not stop the rest. Match
 * works on what was read before it was called.
 */
#include <RykDebugDialog/BsdlLibrary.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace RykDebugDialog {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtensions[] = {".bsd", ".bsdl", ".bsm"};

bool IsBsdlFile(const fs::path& path) {
    std::string extension = path.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(std::begin(kExtensions), std::end(kExtensions), extension) != std::end(kExtensions);
}

BsdlNote Warning(const std::string& file, const std::string& text) {
    BsdlNote note;
    note.file = file.c_str();
    note.text = text.c_str();
    return note;
}

}  // namespace

// Entries in reading order; per don't-care mask, the entries by the IDCODE bits
// that mask leaves, so a match costs one hash lookup per distinct mask.
struct BsdlLibrary::Index {
    std::vector<std::unique_ptr<BsdlEntry>> entries;
    std::unordered_set<std::string> read;  // canonical paths
    // The inner key is an IDCODE with the mask's bits cleared, the value a position in `entries`.
    std::unordered_map<unsigned, std::unordered_multimap<unsigned, std::size_t>> byMask;
    std::vector<BsdlNote> warnings;

    void Add(const fs::path& path) {
        std::error_code error;
        const fs::path canonical = fs::canonical(path, error);
        // The path is recorded before the file is read, so a file reached twice, even a refused
        // one, is read and warned about once. If no canonical path can be had, the path as given
        // stands in.
        if (!read.insert(error ? path.string() : canonical.string()).second) return;
        auto entry = std::make_unique<BsdlEntry>();
        entry->file = path.string().c_str();
        entry->device = ReadBsdlFile(entry->file);
        if (entry->device.Refused()) {
            BsdlNote note = entry->device.error;
            note.text = ("skipped: " + std::string(note.text.GetString())).c_str();
            warnings.push_back(note);
            return;
        }
        // A description without an IDCODE matches no device that has one.
        if ((entry->device.device.idcode & 1) == 0) {
            warnings.push_back(Warning(path.string(), "skipped: no IDCODE to find the device by"));
            return;
        }
        const unsigned mask = entry->device.idcodeDontCare;
        // Must come before the push_back: entries.size() is the position the new entry is about to
        // take.
        byMask[mask].emplace(entry->device.device.idcode & ~mask, entries.size());
        entries.push_back(std::move(entry));
    }
};

BsdlLibrary::BsdlLibrary() : index_(std::make_unique<Index>()) {}
// Defaulted here because unique_ptr needs the complete Index to destroy it.
BsdlLibrary::~BsdlLibrary() = default;

void BsdlLibrary::AddDirectory(const Port::StringBase& directory) {
    const std::string name = directory.GetString();
    std::error_code error;
    fs::recursive_directory_iterator walk(name, fs::directory_options::skip_permission_denied, error);
    if (error) {
        index_->warnings.push_back(Warning(name, "BSDL directory skipped: " + error.message()));
        return;
    }
    std::vector<fs::path> files;
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error) {
            index_->warnings.push_back(
                Warning(name, "BSDL directory not read to its end: " + error.message()));
            break;
        }
        // A file whose type cannot be read counts as not regular and is left out.
        std::error_code kind;
        if (IsBsdlFile(walk->path()) && walk->is_regular_file(kind)) files.push_back(walk->path());
    }
    // Directory order is unspecified; sorting fixes the reading order within the directory, which
    // decides the match that comes first.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) index_->Add(file);
}

void BsdlLibrary::AddSearchPath(const Port::StringBase& directories) {
    const std::string_view list = directories.GetView();
    std::size_t begin = 0;
    // "a::b" gives a and b, the empty piece being skipped. After the last piece begin is size() +
    // 1, which ends the loop.
    while (begin <= list.size()) {
        std::size_t end = list.find(':', begin);
        if (end == std::string_view::npos) end = list.size();
        if (end > begin) AddDirectory(std::string(list.substr(begin, end - begin)).c_str());
        begin = end + 1;
    }
}

void BsdlLibrary::AddEnvironmentPath() {
    if (const char* directories = std::getenv(kBsdlPathVariable)) AddSearchPath(directories);
}

std::vector<const BsdlEntry*> BsdlLibrary::Match(unsigned idcode) const {
    std::vector<std::size_t> found;
    for (const auto& [mask, entries] : index_->byMask) {
        // With mask 0xf0000000, IDCODE 0x32345679 is looked up as 0x02345679, so the top digit
        // does not matter.
        const auto range = entries.equal_range(idcode & ~mask);
        for (auto it = range.first; it != range.second; ++it) found.push_back(it->second);
    }
    // The hash maps give positions in no set order; sorting restores reading order. The pointers
    // returned stay good while the library lives, since each entry has its own allocation.
    std::sort(found.begin(), found.end());
    std::vector<const BsdlEntry*> matches;
    for (std::size_t i : found) matches.push_back(index_->entries[i].get());
    return matches;
}

std::size_t BsdlLibrary::Size() const { return index_->entries.size(); }

const std::vector<BsdlNote>& BsdlLibrary::Warnings() const { return index_->warnings; }

}  // namespace RykDebugDialog
