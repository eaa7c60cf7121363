#pragma once

// What the option-file tests of every system share: an engine ready to save
// and file helpers.

#include <RykDebugDialog/RykDebugDialog.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

// An engine whose current processor is a soft processor on the debug module
// with a parallel3 cable; it saves kSavedCommand.
class OptionFileSettings {
public:
    explicit OptionFileSettings(const char* name)
        : record_(name, RykDebugDialog::ProcessorInfo::PROC_ZORLIN, 0xFF, 0) {
        engine.imp->current = &record_;
        record_.connectionType = RykDebugDialog::Engine::CONN_HW;
        engine.imp->cable->CableOptionInit(RykDebugDialog::Engine::CABLE_PARALLEL3);
    }
    ~OptionFileSettings() { engine.imp->current = nullptr; }
    OptionFileSettings(const OptionFileSettings&) = delete;
    OptionFileSettings& operator=(const OptionFileSettings&) = delete;

    RykDebugDialog::ProcessorInfoImp& record() { return record_; }
    std::string ErrorText() {
        Port::StringBase text;
        engine.GetErrorStr(text);
        return text.GetString();
    }
    // Generate's result and the error text, as "4 'Error Opening File'".
    std::string Save() {
        const int result = engine.Generate();
        return std::to_string(result) + " '" + ErrorText() + "'";
    }
    // The failed step of the last save and the system's reason, "" after one
    // that did not fail at the file.
    std::string SaveFailureText() {
        RykDebugDialog::SaveFailure failure;
        engine.GetSaveFailure(failure);
        return failure.failed ? failure.text.GetString() : "";
    }

    RykDebugDialog::Engine engine;

private:
    RykDebugDialog::ProcessorInfoImp record_;
};

inline const char* const kSavedCommand =
    "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice cpunr 0";

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWhole(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline std::set<std::string> Entries(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}
