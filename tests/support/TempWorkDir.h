/*
 * Gives a test a private, empty working directory and afterwards returns to the old one and
 * deletes it. The working directory belongs to the whole process, so objects must end in the
 * reverse order of their creation and must not be used from parallel threads.
 */
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

// A fresh directory that is the working directory while the object lives.
class TempWorkDir {
public:
    explicit TempWorkDir(bool withEtc = true) {
        path_ = NewDirectory();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        if (withEtc) std::filesystem::create_directory(path_ / "etc");
    }
    ~TempWorkDir() {
        // The error codes keep the destructor from throwing. The directory is left before it is
        // removed, as Windows refuses to delete a current directory.
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        // A test may have taken rights away from etc, and without them its content could not be
        // deleted.
        std::filesystem::permissions(path_ / "etc", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path etc() const { return path_ / "etc"; }

private:
    // A directory of a name nobody else has taken, only this user's.
    static std::filesystem::path NewDirectory() {
        namespace fs = std::filesystem;
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path path = fs::temp_directory_path() / ("rykdbg-" + std::to_string(random()));
            // Returns false when the directory already exists, and then another name is tried.
            if (fs::create_directory(path)) {
                fs::permissions(path, fs::perms::owner_all);
                return path;
            }
        }
        throw std::runtime_error("no fresh temporary directory");
    }

    std::filesystem::path path_;
    std::filesystem::path previous_;
};
