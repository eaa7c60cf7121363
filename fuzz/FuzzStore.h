#pragma once

#include <Port/MsgMan.h>
#include <RykDebugDialog/RykDebugDialog.h>

#include <cstddef>
#include <cstdint>

// An engine whose current processor is a default record of its own, without
// a database.
class FuzzStore {
public:
    FuzzStore() { engine.imp->current = &record; }
    ~FuzzStore() { engine.imp->current = nullptr; }
    FuzzStore(const FuzzStore&) = delete;
    FuzzStore& operator=(const FuzzStore&) = delete;

    RykDebugDialog::EngineImp& store() { return *engine.imp; }

    RykDebugDialog::Engine engine;
    RykDebugDialog::ProcessorInfoImp record;
};

// The fuzz input as a text; the text type holds no NUL, so it stops at the first.
inline Port::StringBase InputText(const std::uint8_t* data, std::size_t size) {
    Port::StringBase text;
    text.Append(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    return text;
}

// Error messages would flood the output; they are dropped.
inline void SilenceMessages() {
    static const bool silenced = [] {
        Port::Port_MsgManData::SetErrorHandler(
            [](const char*, const char*, unsigned, const char*, const char*) {});
        return true;
    }();
    static_cast<void>(silenced);
}
