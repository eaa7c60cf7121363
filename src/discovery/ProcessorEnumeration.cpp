// Building the list of debuggable processors from the hardware database.

#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykHwDb/HwDb.h>
#include <RykHwDb/LetterCase.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "discovery/DesignCore.h"

namespace RykDebugDialog {
namespace {

using Port::StringBase;

// What an instance's IP type tells the enumeration.
enum class IpRole { Other, DebugModule, PpcJtagController, SerialUart };

struct IpTypeRole {
    const char* typeName;
    IpRole role;
};

constexpr IpTypeRole kIpTypeRoles[] = {
    {"opb_zdm", IpRole::DebugModule},
    {"zdm", IpRole::DebugModule},
    {"ppcjtag_link", IpRole::PpcJtagController},
    {"opb_uartmini", IpRole::SerialUart},
    {"qps_uartmini", IpRole::SerialUart},
};

constexpr const char* kSoftProcessorType = "zorlin";
constexpr const char* kCortexA9Type = "cpx_cortexa9";
constexpr const char* kPpc405KindMark = "405";

IpRole RoleOfIpType(std::string_view ipType) {
    for (const IpTypeRole& entry : kIpTypeRoles) {
        if (RykHwDb::EqualIgnoringCase(ipType, entry.typeName)) return entry.role;
    }
    return IpRole::Other;
}

StringBase Text(std::string_view text) {
    StringBase copy;
    copy.Append(text.data(), static_cast<unsigned>(text.size()));
    return copy;
}

// Counts are kept wide; cpuNr is the 8-bit form of the number.
signed char CpuNumber(int number) { return static_cast<signed char>(number); }

// Appends the record and gives its name.
std::string_view AppendRecord(EngineImp& store, std::unique_ptr<ProcessorInfoImp> record) {
    store.processors.push_back(record.get());
    return record.release()->name.GetView();
}

unsigned StubBits(EngineImp& store, const StringBase& processor) {
    const int serial = store.IsStubSerialConnect(processor);
    const int jtag = store.IsStubJtagConnect(processor);
    return static_cast<unsigned>(serial | jtag);
}

}  // namespace

ProcessorInfo::ProcessorType detail::DesignPowerPcCore(const RykHwDb::HwDb& design,
                                                       const StringBase& processor) {
    const StringBase kind = design.GetProcessorKind(processor);
    return kind.GetIndexOfString(kPpc405KindMark, Port::COMPARE_NOCASE) != StringBase::npos
               ? ProcessorInfo::PROC_PPC405
               : ProcessorInfo::PROC_PPC440;
}

int Engine::GetProcessorList(boost::shared_ptr<RykHwDb::HwDb> db, std::vector<StringBase>& names) {
    if (!db) return 1;
    EngineImp& store = *imp;
    store.hwDb = db;
    const RykHwDb::HwDb& hw = *db;

    for (const StringBase& processor : hw.GetProcessorInstances()) names.push_back(processor);

    int softCount = 0;
    int ppcCount = 0;
    // A processor on two debug modules or controllers is listed once, by the
    // first. The names are those of the records made here, which outlive the walk.
    std::unordered_set<std::string_view> listed;
    hw.VisitInstances([&](std::string_view, std::string_view ipType,
                          const std::vector<std::string_view>& connected) {
        switch (RoleOfIpType(ipType)) {
            case IpRole::DebugModule:
                for (const std::string_view processor : connected) {
                    if (listed.count(processor) != 0) continue;  // on a second debug module
                    StringBase name = Text(processor);
                    const unsigned stub = StubBits(store, name);
                    listed.insert(AppendRecord(
                        store, std::make_unique<ProcessorInfoImp>(std::move(name), ProcessorInfo::PROC_ZORLIN,
                                                                  CONN_SIM | CONN_HW | stub,
                                                                  CpuNumber(softCount + 1))));
                    ++softCount;
                }
                break;
            case IpRole::PpcJtagController:
                for (const std::string_view processor : connected) {
                    if (listed.count(processor) != 0) continue;  // on a second controller
                    StringBase name = Text(processor);
                    const ProcessorInfo::ProcessorType type = detail::DesignPowerPcCore(hw, name);
                    listed.insert(AppendRecord(store, std::make_unique<ProcessorInfoImp>(
                                                          std::move(name), ProcessorInfo::ARCH_PPC, type,
                                                          CONN_SIM | CONN_HW, CpuNumber(ppcCount + 1))));
                    ++ppcCount;
                }
                break;
            case IpRole::SerialUart:
            case IpRole::Other:
                break;
        }
    });

    // Soft processors without a debug module: simulator only, numbered on
    // from those above.
    int standAloneNumber = softCount;
    for (const StringBase& processor : hw.GetInstancesOfType(kSoftProcessorType)) {
        if (store.FindProcessor(processor) != nullptr) continue;
        const unsigned stub = StubBits(store, processor);
        ++standAloneNumber;
        AppendRecord(store, std::make_unique<ProcessorInfoImp>(processor, ProcessorInfo::PROC_ZORLIN,
                                                               CONN_SIM | stub, CpuNumber(standAloneNumber)));
    }

    int armCount = 0;
    for (const StringBase& processor : hw.GetInstancesOfType(kCortexA9Type)) {
        ++armCount;
        AppendRecord(store, std::make_unique<ProcessorInfoImp>(processor, ProcessorInfo::ARCH_ARM,
                                                               ProcessorInfo::PROC_CORTEXA9, CONN_HW,
                                                               CpuNumber(armCount)));
    }
    return 0;
}

EngineImp* Engine::GetProcessorList(boost::shared_ptr<RykHwDb::HwDb> db) {
    std::vector<StringBase> names;
    return GetProcessorList(db, names) == 0 ? imp : nullptr;
}

int Engine::GetProcessorNr(StringBase name) {
    const ProcessorInfoImp* record = imp->FindProcessor(name);
    if (record == nullptr) {
        imp->errorStr =
            StringBase::doFormat("Processor Instance %s cannot be debugged!!\n", name.GetString());
        return -1;
    }
    return record->cpuNr;
}

int Engine::GetProcessorsOnSameDebugModule(std::vector<StringBase>& names) {
    EngineImp& store = *imp;
    if (store.current == nullptr || !store.hwDb) return 1;
    const std::string_view current = store.current->name.GetView();
    std::vector<std::string_view> sharing;  // on a debug module with the current one
    store.hwDb->VisitInstances(
        [&](std::string_view, std::string_view ipType, const std::vector<std::string_view>& connected) {
            if (RoleOfIpType(ipType) != IpRole::DebugModule) return;
            const auto onIt = [current](std::string_view processor) {
                return RykHwDb::EqualIgnoringCase(processor, current);
            };
            if (std::none_of(connected.begin(), connected.end(), onIt)) return;
            for (const std::string_view processor : connected)
                if (!onIt(processor)) sharing.push_back(processor);
        });
    std::unordered_set<const ProcessorInfoImp*> found;
    for (const std::string_view processor : sharing) {
        const ProcessorInfoImp* record = store.FindProcessor(Text(processor));
        if (record != nullptr && record != store.current) found.insert(record);
    }
    for (const ProcessorInfoImp* record : store.processors)
        if (found.erase(record) == 1) names.push_back(record->name);
    return 0;
}

int EngineImp::IsStubSerialConnect(StringBase processorName) {
    if (!hwDb) return 0;
    bool serial = false;
    hwDb->VisitProcessorPeripherals(processorName, [&serial](std::string_view, std::string_view ipType) {
        serial = RoleOfIpType(ipType) == IpRole::SerialUart;
        return !serial;
    });
    return serial ? Engine::CONN_STUB | Engine::CONN_SERIAL_UART : 0;
}

int EngineImp::IsStubJtagConnect(StringBase /*processorName*/) { return 0; }

}  // namespace RykDebugDialog
