/*
 * Ties one run's options to its output: library errors become messages there, the working
 * directory is entered and the design is loaded. Failures are reported through `out` at the place
 * they occur, so a caller only passes on the status or stops at a null design.
 */
#include "Session.h"

#include <Port/MsgMan.h>
#include <RykHwDb/DesignFile.h>

#include <filesystem>
#include <system_error>

#include "DefaultDesign.h"

namespace rykdbg {

Session::Session() {
    // The handler holds `this`, so it must be gone before the session is; the destructor takes it
    // out.
    Port::Port_MsgManData::SetErrorHandler(
        [this](const char*, const char*, unsigned, const char*, const char* text) { out.Message(text); });
}

Session::~Session() { Port::Port_MsgManData::SetErrorHandler({}); }

int Session::EnterDirectory() {
    if (options.directory.empty()) return EXIT_DONE;
    std::error_code failure;
    std::filesystem::current_path(std::filesystem::u8path(options.directory), failure);
    if (failure)
        return out.Usage("-C " + options.directory + ": cannot enter the directory: " + failure.message());
    return EXIT_DONE;
}

boost::shared_ptr<RykHwDb::HwDb> Session::LoadDesign() {
    const RykHwDb::DesignLoadResult loaded = options.design.empty()
                                                 ? RykHwDb::LoadDesignText(kDefaultDesignText, DesignName())
                                                 : RykHwDb::LoadDesignFile(options.design);
    if (!loaded.design) {
        out.Refuse(options.design.empty() ? "LoadDesignText" : "LoadDesignFile", std::nullopt, loaded.error);
        return {};
    }
    // Noted only after a successful load, so a refused design is not entered here.
    out.Data()["design"] = DesignName();
    return loaded.design;
}

std::string Session::DesignName() const {
    return options.design.empty() ? std::string("built-in ") + kDefaultDesignName : options.design;
}

}  // namespace rykdbg
