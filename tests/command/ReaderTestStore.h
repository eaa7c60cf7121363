#pragma once

#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>

#include <boost/make_shared.hpp>
#include <string>
#include <utility>

// An engine whose current processor is a record of its own. Without a
// database the record starts as the default record; with one attached it
// carries the identity given, as processor enumeration would have set it.
class ReaderStore {
public:
    ReaderStore() { engine.imp->current = &record; }
    explicit ReaderStore(RykDebugDialog::ProcessorInfoImp identity) : record(std::move(identity)) {
        engine.imp->hwDb = boost::make_shared<RykHwDb::MemoryHwDb>();
        engine.imp->current = &record;
    }
    ~ReaderStore() { engine.imp->current = nullptr; }
    ReaderStore(const ReaderStore&) = delete;
    ReaderStore& operator=(const ReaderStore&) = delete;

    RykDebugDialog::EngineImp& store() { return *engine.imp; }
    RykDebugDialog::CableOption& cable() { return *engine.imp->cable; }
    std::string ErrorText() {
        Port::StringBase text;
        engine.GetErrorStr(text);
        return text.GetString();
    }

    RykDebugDialog::Engine engine;
    RykDebugDialog::ProcessorInfoImp record;
};
