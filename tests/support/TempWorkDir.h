#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// A fresh directory that is the working directory while the object lives.
class TempWorkDir {
public:
    explicit TempWorkDir(bool withEtc = true) {
        std::string pattern = (std::filesystem::temp_directory_path() / "rykdbg-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        if (withEtc) std::filesystem::create_directory(path_ / "etc");
    }
    ~TempWorkDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::permissions(path_ / "etc", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path etc() const { return path_ / "etc"; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
