#pragma once

#include <Port/MsgMan.h>
#include <RykDebugDialog/RykDebugDialog.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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

// A refused read (result 3) says where and why; any other result leaves no
// stop. The stop's token is the stretch of its text that it names.
inline void CheckReadStop(RykDebugDialog::Engine& engine, int result) {
    RykDebugDialog::ReadStop stop;
    engine.GetReadStop(stop);
    if (stop.refused != (result == 3)) std::abort();
    if (!stop.refused) return;
    const std::string_view text = stop.text.GetView();
    if (stop.kind == RykDebugDialog::ReadStop::NOT_REFUSED || stop.reason.IsEmpty()) std::abort();
    if (stop.position > text.size() || stop.length > text.size() - stop.position) std::abort();
    if (text.substr(stop.position, stop.length) != stop.token.GetView()) std::abort();
    if (stop.reason.GetView().find('\n') != std::string_view::npos) std::abort();
}
