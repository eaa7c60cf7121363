// ReadJvdOptFile on an option file holding the input, in a working directory
// of its own.

#include <RykDebugDialog/RykDebugDialog.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "FuzzStore.h"

namespace {

namespace fs = std::filesystem;

const char* const kProcessor = "fuzz_0";

// A fresh directory with "etc" below it, removed at exit. The reader finds the
// file through the working directory, so that directory is the working one
// only during a call: libFuzzer's own relative paths (corpus, artifacts) are
// meant from where it was started.
class WorkDir {
public:
    WorkDir() : started_(fs::current_path()) {
        std::random_device random;
        for (int attempt = 0; path_.empty(); ++attempt) {
            if (attempt == 100) std::abort();
            const fs::path path = fs::temp_directory_path() / ("rykdbg-fuzz-" + std::to_string(random()));
            if (fs::create_directory(path)) path_ = path;
        }
        fs::permissions(path_, fs::perms::owner_all);
        fs::create_directory(path_ / "etc");
    }
    ~WorkDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    fs::path OptionFile() const { return path_ / "etc" / (std::string("jvd_") + kProcessor + ".opt"); }

    int Read() const {
        fs::current_path(path_);
        FuzzStore fuzz;
        const int result = RykDebugDialog::JvdOption_Parser::ReadJvdOptFile(kProcessor, fuzz.store());
        fs::current_path(started_);
        CheckReadStop(fuzz.engine, result);
        return result;
    }

private:
    fs::path started_;
    fs::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SilenceMessages();
    static WorkDir dir;
    std::FILE* file = std::fopen(dir.OptionFile().string().c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    const int result = dir.Read();
    if (result != 0 && result != 3 && result != 4) std::abort();
    return 0;
}
