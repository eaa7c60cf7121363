// Selecting a processor and loading its saved settings.

#include <Port/MsgMan.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <RykDebugDialog/ProcessorInfo.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <memory>

namespace RykDebugDialog {
namespace {

using Port::StringBase;

constexpr const char* kNoRecordForOptionFile =
    "Processor Instance %s cannot be Debugged !!, Please check  Processor Connection in your HWF file\n";
constexpr const char* kNoRecordForCommand =
    "Processor Instance %s not Found !!, Please check  Processor Connection in your HWF file\n";

constexpr int kNoSuchProcessor = 2;

bool ReadAccepted(int result) {
    return result == JvdOption_Parser::PARSER_OK || result == JvdOption_Parser::PARSER_FILE_ERROR;
}

// Makes the named record current with default settings, loads the settings
// with `read` and probes the hardware on success.
template <typename Reader>
int SelectProcessor(EngineImp& store, const StringBase& name, ProcessorInfo& info, const char* notFoundFormat,
                    Reader read) {
    ProcessorInfoImp* record = store.FindProcessor(name);
    if (record == nullptr) {
        store.errorStr = StringBase::doFormat(notFoundFormat, name.GetString());
        return kNoSuchProcessor;
    }
    store.current = record;
    store.EngineImpInit();
    const int result = read(store);
    if (ReadAccepted(result)) {
        store.GetISOCMInfo();
        store.GetFPUType();
    } else {
        store.EngineImpInit();
    }
    info.type = record->type;
    info.arch = record->arch;
    info.supportedConnections = record->supportedConnections;
    return result;
}

// Detaches the database for the lifetime of the object.
class DetachedDatabase {
public:
    explicit DetachedDatabase(EngineImp& store) : store_(store), saved_(store.hwDb) { store_.hwDb.reset(); }
    ~DetachedDatabase() { store_.hwDb = saved_; }
    DetachedDatabase(const DetachedDatabase&) = delete;
    DetachedDatabase& operator=(const DetachedDatabase&) = delete;

private:
    EngineImp& store_;
    boost::shared_ptr<RykHwDb::HwDb> saved_;
};

}  // namespace

int Engine::SetProcessor(StringBase name, ProcessorInfo& info) {
    // The file is the selected record's, as Generate writes it, whatever the
    // letter case of `name`.
    return SelectProcessor(*imp, name, info, kNoRecordForOptionFile, [](EngineImp& store) {
        return JvdOption_Parser::ReadJvdOptFile(store.current->name, store);
    });
}

int Engine::ParseProcessorInfo(StringBase name, ProcessorInfo& info, StringBase command) {
    return SelectProcessor(*imp, name, info, kNoRecordForCommand, [&command](EngineImp& store) {
        return JvdOption_Parser::ReadJvdCommand(command, store);
    });
}

ProcessorInfoImp* EngineImp::GetProcessorInfo(StringBase command) {
    auto record = std::make_unique<ProcessorInfoImp>();
    int result = JvdOption_Parser::PARSER_END;
    {
        // Without a database the reader takes the identity from the command.
        DetachedDatabase detached(*this);
        current = record.get();
        EngineImpInit();
        try {
            result = JvdOption_Parser::ReadJvdCommand(command, *this);
        } catch (...) {
            current = nullptr;
            throw;
        }
    }

    if (!ReadAccepted(result)) {
        Port::Port_MsgManData::createObject("QMV", "../s/RykDebugDialog_Engine", 1181,
                                            "$Revision: 1.1.2.13 $")
            .issueError("%s\n", errorStr.GetString());
        EngineImpInit();
        current = nullptr;
        return nullptr;
    }

    // The debug module's own target and the qmtc target name no processor.
    if (record->supportedConnections == Engine::CONN_ZDM ||
        record->supportedConnections == Engine::CONN_QMTC) {
        return record.release();
    }

    for (const ProcessorInfoImp* listed : processors) {
        if (listed->arch == record->arch && listed->cpuNr == record->cpuNr) {
            record->name = listed->name;
            record->supportedConnections = listed->supportedConnections;
            break;
        }
    }

    if (hwDb && !record->name.IsEmpty()) {
        GetISOCMInfo();
        GetFPUType();
        SetDefaultDebugAddressMap();
    }
    return record.release();
}

}  // namespace RykDebugDialog
