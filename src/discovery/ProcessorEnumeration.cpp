// Building the list of debuggable processors from the hardware database.

#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykHwDb/FlatHashIndex.h>
#include <RykHwDb/HwDb.h>
#include <RykHwDb/LetterCase.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "discovery/DesignCore.h"

namespace RykDebugDialog {
namespace {

using Port::StringBase;
using LentProcessor = RykHwDb::HwDb::LentProcessor;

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

// The IP types of the instances with one of `roles`.
template <std::size_t N>
std::vector<std::string_view> IpTypesOf(const IpRole (&roles)[N]) {
    std::vector<std::string_view> types;
    for (const IpTypeRole& entry : kIpTypeRoles) {
        if (std::find(std::begin(roles), std::end(roles), entry.role) != std::end(roles))
            types.push_back(entry.typeName);
    }
    return types;
}

// The instances processors are listed through.
const std::vector<std::string_view>& LinkIpTypes() {
    static const std::vector<std::string_view> types =
        IpTypesOf({IpRole::DebugModule, IpRole::PpcJtagController});
    return types;
}

const std::vector<std::string_view>& DebugModuleIpTypes() {
    static const std::vector<std::string_view> types = IpTypesOf({IpRole::DebugModule});
    return types;
}

StringBase Text(std::string_view text) {
    StringBase copy;
    copy.Append(text.data(), static_cast<unsigned>(text.size()));
    return copy;
}

// Counts are kept wide; cpuNr is the 8-bit form of the number.
signed char CpuNumber(int number) { return static_cast<signed char>(number); }

// Names listed so far, kept side by side and indexed by small slots, so that
// the test touches little memory.
class ListedNames {
public:
    // Room for `count` names without growing.
    void Reserve(std::size_t count) { names_.Reserve(count); }

    bool Has(std::string_view name) const {
        return Find(name, [name](std::string_view listed) { return listed == name; });
    }
    bool HasIgnoringCase(std::string_view name) const {
        return Find(name,
                    [name](std::string_view listed) { return RykHwDb::EqualIgnoringCase(listed, name); });
    }
    void Add(std::string_view name) {
        if (chars_.size() + name.size() > kMostChars) throw std::length_error("processor names too long");
        names_.Insert({static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(name.size())},
                      Hash(name));
        chars_.append(name);
    }

private:
    struct Kept {
        std::uint32_t offset;
        std::uint32_t size;
    };
    static constexpr std::size_t kMostChars = 0xFFFFFFFFu;

    template <typename Same>
    bool Find(std::string_view name, Same same) const {
        return names_.Find(Hash(name), [&](const Kept& kept) {
            return same(std::string_view(chars_).substr(kept.offset, kept.size));
        }) != nullptr;
    }
    // Alike for names that differ only in letter case.
    static std::size_t Hash(std::string_view name) { return RykHwDb::HashIgnoringCase(name); }
    std::string chars_;
    RykHwDb::FlatHashIndex<Kept> names_;
};

void AppendRecord(EngineImp& store, std::unique_ptr<ProcessorInfoImp> record) {
    store.processors.push_back(record.get());
    record.release();
}

// 0x84 when one of the peripherals that `visitPeripherals` lends is a serial UART.
template <typename VisitPeripherals>
int SerialStubBits(VisitPeripherals&& visitPeripherals) {
    bool serial = false;
    visitPeripherals([&serial](std::string_view, std::string_view ipType) {
        serial = RoleOfIpType(ipType) == IpRole::SerialUart;
        return !serial;
    });
    return serial ? Engine::CONN_STUB | Engine::CONN_SERIAL_UART : 0;
}

// The stub bits of a processor lent by the database, named `name`.
unsigned StubBits(EngineImp& store, const LentProcessor& processor, const StringBase& name) {
    const int serial = SerialStubBits(
        [&processor](const RykHwDb::HwDb::PeripheralVisitor& visit) { processor.VisitPeripherals(visit); });
    const int jtag = store.IsStubJtagConnect(name);
    return static_cast<unsigned>(serial | jtag);
}

// Builds the records from the database `store` holds (its names listed
// already, `processorCount` of them).
void ListProcessors(EngineImp& store, std::size_t processorCount) {
    const RykHwDb::HwDb& hw = *store.hwDb;

    // Records listed before (by an earlier call) are looked through by name.
    const bool fresh = store.processors.empty();
    int softCount = 0;
    int ppcCount = 0;
    // A processor on two debug modules or controllers is listed once, by the first.
    ListedNames listed;
    listed.Reserve(processorCount);
    store.processors.reserve(store.processors.size() + processorCount);
    hw.VisitLinks(LinkIpTypes(), [&](std::string_view, std::string_view ipType,
                                     const std::vector<const LentProcessor*>& connected) {
        switch (RoleOfIpType(ipType)) {
            case IpRole::DebugModule:
                for (const LentProcessor* processor : connected) {
                    if (listed.Has(processor->Name())) continue;  // on a second debug module
                    StringBase name = Text(processor->Name());
                    const unsigned stub = StubBits(store, *processor, name);
                    listed.Add(processor->Name());
                    AppendRecord(
                        store, std::make_unique<ProcessorInfoImp>(std::move(name), ProcessorInfo::PROC_ZORLIN,
                                                                  Engine::CONN_SIM | Engine::CONN_HW | stub,
                                                                  CpuNumber(softCount + 1)));
                    ++softCount;
                }
                break;
            case IpRole::PpcJtagController:
                for (const LentProcessor* processor : connected) {
                    if (listed.Has(processor->Name())) continue;  // on a second controller
                    StringBase name = Text(processor->Name());
                    const ProcessorInfo::ProcessorType type = detail::DesignPowerPcCore(hw, name);
                    listed.Add(processor->Name());
                    AppendRecord(store, std::make_unique<ProcessorInfoImp>(
                                            std::move(name), ProcessorInfo::ARCH_PPC, type,
                                            Engine::CONN_SIM | Engine::CONN_HW, CpuNumber(ppcCount + 1)));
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
    hw.VisitProcessorsOfType(kSoftProcessorType, [&](const LentProcessor& processor) {
        // Skipped when a record of the name, in any letter case, is listed.
        if (fresh ? listed.HasIgnoringCase(processor.Name())
                  : store.FindProcessor(Text(processor.Name())) != nullptr)
            return;
        listed.Add(processor.Name());
        StringBase name = Text(processor.Name());
        const unsigned stub = StubBits(store, processor, name);
        ++standAloneNumber;
        AppendRecord(
            store, std::make_unique<ProcessorInfoImp>(std::move(name), ProcessorInfo::PROC_ZORLIN,
                                                      Engine::CONN_SIM | stub, CpuNumber(standAloneNumber)));
    });

    int armCount = 0;
    for (const StringBase& processor : hw.GetInstancesOfType(kCortexA9Type)) {
        ++armCount;
        AppendRecord(store, std::make_unique<ProcessorInfoImp>(processor, ProcessorInfo::ARCH_ARM,
                                                               ProcessorInfo::PROC_CORTEXA9, Engine::CONN_HW,
                                                               CpuNumber(armCount)));
    }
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
    imp->hwDb = db;
    std::vector<StringBase> processorNames = db->GetProcessorInstances();
    names.insert(names.end(), std::make_move_iterator(processorNames.begin()),
                 std::make_move_iterator(processorNames.end()));
    ListProcessors(*imp, processorNames.size());
    return 0;
}

// The names are asked for, as the list above is, and dropped at once.
EngineImp* Engine::GetProcessorList(boost::shared_ptr<RykHwDb::HwDb> db) {
    if (!db) return nullptr;
    imp->hwDb = db;
    std::size_t count = 0;
    db->VisitProcessorInstances([&count](std::string_view) { ++count; });
    ListProcessors(*imp, count);
    return imp;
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
    // The records of the processors on a debug module with the current one;
    // the names are lent for the visit only.
    std::unordered_set<const ProcessorInfoImp*> found;
    store.hwDb->VisitLinks(DebugModuleIpTypes(), [&](std::string_view, std::string_view,
                                                     const std::vector<const LentProcessor*>& connected) {
        const auto onIt = [current](const LentProcessor* processor) {
            return RykHwDb::EqualIgnoringCase(processor->Name(), current);
        };
        if (std::none_of(connected.begin(), connected.end(), onIt)) return;
        for (const LentProcessor* processor : connected) {
            if (onIt(processor)) continue;
            const ProcessorInfoImp* record = store.FindProcessor(Text(processor->Name()));
            if (record != nullptr && record != store.current) found.insert(record);
        }
    });
    for (const ProcessorInfoImp* record : store.processors)
        if (found.erase(record) == 1) names.push_back(record->name);
    return 0;
}

int EngineImp::IsStubSerialConnect(StringBase processorName) {
    if (!hwDb) return 0;
    return SerialStubBits([this, &processorName](const RykHwDb::HwDb::PeripheralVisitor& visit) {
        hwDb->VisitProcessorPeripherals(processorName, visit);
    });
}

int EngineImp::IsStubJtagConnect(StringBase /*processorName*/) { return 0; }

}  // namespace RykDebugDialog
