// The check of a processor's whole configuration: every reason why its
// connect command cannot work, with the setting it concerns.

#include <Port/File.h>
#include <RykDebugDialog/BscanPorts.h>
#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/ConfigurationCheck.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JtagOption.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <RykDebugDialog/ProcessorInfo.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykDebugDialog/ReadBack.h>
#include <RykHwDb/AddrRange.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "command/CommandIdentity.h"
#include "command/OptionFilePath.h"
#include "command/WrittenForm.h"
#include "discovery/DesignCore.h"
#include "engine/SettingWords.h"

namespace RykDebugDialog {
namespace {

using Port::StringBase;

// The value of a debug address that has not been set; CheckWindows skips such a window or map.
constexpr unsigned kNotSet = 0xFFFFFFFFu;
// A 64-bit type keeps the end of a window from wrapping: a window at 0xFFFFF000 ends at
// 0x10000EFFF, not at a small address.
constexpr std::uint64_t kWindowSize = 0x10000u;
// As long as six windows of kWindowSize, the number of entries in kWindowFields.
constexpr std::uint64_t kMapSize = 0x60000u;
// One past the last 32-bit address, so an end equal to this value still fits.
constexpr std::uint64_t kAddressSpaceEnd = 0x100000000u;
// IR lengths and device numbers are signed 8-bit fields.
constexpr int kLargestIrLength = static_cast<int>(detail::kLargestSignedByte);
constexpr int kLargestDeviceNr = static_cast<int>(detail::kLargestSignedByte);
// CheckChain passes this code and the next one without a finding.
constexpr int kWrittenBscanPort = 2;  // USER1
constexpr int kDefaultBscanPort = 3;  // USER2

// Pads to eight digits and grows beyond them when needed: 0x1000 gives 0x00001000 and 0x100000000
// keeps its nine digits. The longest result is 18 characters and the terminator, which the buffer
// holds.
std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value));
    return text;
}

// Both ends are inclusive, so callers pass the last address and not the one after it.
std::string Stretch(std::uint64_t first, std::uint64_t last) { return Hex(first) + "-" + Hex(last); }

std::string Text(const StringBase& text) { return std::string(text.GetString(), text.GetLength()); }

// The problems found so far, each setting's reasons in the order found.
class Findings {
public:
    // Holds a reference to the caller's list, which must outlive this object. Entries already in
    // the list stay and do not count for Any.
    explicit Findings(std::vector<ConfigurationProblem>& problems) : problems_(problems) {}

    // A setting may be added several times: each reason becomes an entry of its own in the list,
    // while the map keeps one key per setting.
    void Add(const char* setting, const std::string& reason) {
        problems_.push_back({setting, reason.c_str()});
        reported_[setting] = true;
    }
    bool Reported(const std::string& setting) const { return reported_.count(setting) != 0; }
    // CheckReadsBack relies on this to stay silent once an earlier check has explained the
    // trouble.
    bool Any() const { return !reported_.empty(); }

private:
    std::vector<ConfigurationProblem>& problems_;
    std::unordered_map<std::string, bool> reported_;
};

// --- connection ---

void CheckConnection(const ProcessorInfoImp& record, Findings& findings) {
    // The connection is handled as a set of bits, to be compared with the mask of supported ones.
    const unsigned type = static_cast<unsigned>(record.connectionType);
    // Anything but exactly one connection ends the check here, as the support test below is meant
    // for a single bit.
    if (!detail::IsOneConnection(type)) {
        findings.Add("connection", "connection " + detail::ConnectionText(type) +
                                       " is not one connection of sim, hw, stub or vp");
        return;
    }
    // For instance a connection bit of 2 against a supported mask of 5 leaves 0 and is reported;
    // against a mask of 6 it leaves 2 and passes.
    if ((type & record.supportedConnections) == 0)
        findings.Add("connection",
                     "connection " + detail::ConnectionText(type) + " is not supported by " +
                         Text(record.name) + " (supported: " +
                         detail::ConnectionText(detail::Connections(record.supportedConnections)) + ")");
}

// --- cable ---

void CheckWord(Findings& findings, const char* setting, const std::string& what, const StringBase& value) {
    // WordProblem gives an empty text when the value is fine; otherwise its text continues the
    // sentence begun by `what`.
    const std::string reason = detail::WordProblem(value.GetView());
    if (!reason.empty()) findings.Add(setting, what + " " + reason);
}

// Needs only the cable record and no engine, which lets CheckCableConfiguration use it for a cable
// that is not the engine's. The first obstacle that makes the later tests pointless ends the
// check.
void CheckCableRecord(const CableOption& cable, Findings& findings) {
    const Engine::CableType type = cable.cableType;
    if (type == Engine::CABLE_NONE) return;
    const CableSpec& spec = FindCableSpec(type);
    // The writer refuses a cable it has no keyword for.
    if (spec.writtenKeyword == nullptr) {
        // A cable without even a reading keyword is named by its type number, so the message never
        // builds a string from a null pointer.
        const std::string name = spec.readKeywords[0] != nullptr ? std::string(spec.readKeywords[0])
                                                                 : "of type " + std::to_string(type);
        findings.Add("cable type", "the cable " + name + " cannot be written in a connect command");
        return;
    }
    // Only the module name and argument are examined for a plug-in cable; the return keeps it away
    // from the frequency, ESN and port tests.
    if (type == Engine::CABLE_PLUGIN) {
        CheckWord(findings, "plug-in cable options", "plug-in module", cable.moduleName);
        const std::string reason = detail::ModuleArgProblem("plug-in module argument", cable);
        if (!reason.empty()) findings.Add("plug-in cable options", reason);
        return;
    }
    // A speed too large for the signed field is reported once, for that reason alone, and is not
    // also compared with the cable's frequencies. A speed of 2147483648 takes this branch, one of
    // 2147483647 the next.
    if (cable.speed > static_cast<unsigned>(INT_MAX)) {
        findings.Add("cable frequency", "cable frequency " + std::to_string(cable.speed) +
                                            " Hz does not fit the command's frequency field (at most " +
                                            std::to_string(INT_MAX) + ")");
    } else if (!CableRunsAt(spec, cable.speed)) {
        // writtenKeyword can be used without a test here because a null one has returned above.
        findings.Add("cable frequency", "the cable " + std::string(spec.writtenKeyword) +
                                            " does not run at " + std::to_string(cable.speed) +
                                            " Hz (it runs at " + detail::FrequencyList(spec) + ")");
    }
    // A filled-in ESN takes the place of the port, so the port is examined only when the ESN is
    // empty.
    if (!cable.esn.IsEmpty()) {
        CheckWord(findings, "cable ESN", "cable ESN", cable.esn);
    } else {
        CheckWord(findings, "cable port", "cable port", cable.port);
    }
}

void CheckCable(Engine& engine, Findings& findings) {
    Engine::CableType type = Engine::CABLE_NONE;
    // The getter decides whether a cable applies to the current settings; the stored record is not
    // looked at unless it does.
    if (engine.GetCableType(type) != Engine::RET_OK || type == Engine::CABLE_NONE) return;
    CheckCableRecord(*engine.imp->cable, findings);
}

// --- CPU number ---

void CheckCpuNumber(const ProcessorInfoImp& record, Findings& findings) {
    // An empty reason means that the number is fine.
    const std::string reason = detail::CpuNumberProblem(record);
    if (!reason.empty()) findings.Add("CPU number", reason);
}

// --- JTAG chain and debug device ---

std::string DeviceName(std::size_t index, const JtagOption& device) {
    // Counts positions in the list from 1 and not by the device's own number: index 0 is "device
    // 1" whatever its deviceNr holds.
    return "device " + std::to_string(index + 1) + " (" + Text(device.partName) + ")";
}

// Each device's number, IR length and part name; returns the devices by number.
std::unordered_map<int, std::size_t> CheckDevices(const std::vector<JtagOption*>& chain, Findings& findings) {
    // Maps a device number to the index of the first device that has it. Devices with a number out
    // of range are left out, so callers can rely on keys from 1 to kLargestDeviceNr.
    std::unordered_map<int, std::size_t> numbered;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const JtagOption* device = chain[i];
        // A null entry is skipped but keeps its index, so the positions in later messages still
        // match the list.
        if (device == nullptr) continue;
        const int irLength = device->irLength;
        if (irLength < 1 || irLength > kLargestIrLength)
            findings.Add("JTAG chain", DeviceName(i, *device) + ": IR length " + std::to_string(irLength) +
                                           " is outside 1 to " + std::to_string(kLargestIrLength));
        const int number = device->deviceNr;
        if (number < 1 || number > kLargestDeviceNr) {
            findings.Add("JTAG chain", DeviceName(i, *device) + ": device number " + std::to_string(number) +
                                           " is outside 1 to " + std::to_string(kLargestDeviceNr));
        } else if (!numbered.emplace(number, i).second) {
            // A failed emplace leaves the first holder in the map. With numbers 1, 2, 2 the third
            // device is reported as taken by the second, and the map stays at 1 to index 0 and 2
            // to index 1.
            findings.Add("JTAG chain", DeviceName(i, *device) + ": device number " + std::to_string(number) +
                                           " is taken by " +
                                           DeviceName(numbered[number], *chain[numbered[number]]));
        }
        const std::string reason = detail::WordProblem(device->partName.GetView());
        if (!reason.empty()) findings.Add("JTAG chain", DeviceName(i, *device) + ": part name " + reason);
    }
    return numbered;
}

// A debug device number the command's field cannot carry; false when there is one.
bool CheckDebugDeviceNumber(int debugDevice, Findings& findings) {
    // CheckChain goes on to compare the number with the chain only when this passes.
    if (debugDevice >= 1 && debugDevice <= kLargestDeviceNr) return true;
    findings.Add("debug device", "debug device " + std::to_string(debugDevice) + " is outside 1 to " +
                                     std::to_string(kLargestDeviceNr));
    return false;
}

void CheckChain(Engine& engine, Findings& findings) {
    int debugDevice = 0;
    // This result steers the whole check: "not applicable" ends it, while any other result but
    // RET_OK still has the port and devices checked and leaves out only the debug device.
    const Engine::ReturnType applies = engine.GetDebugDevice(debugDevice);
    if (applies == Engine::RET_NOT_APPLICABLE) return;
    // The command carries USER1 only; USER2 is what it reads back to without it.
    int bscan = 0;
    if (engine.GetBscanPort(bscan) == Engine::RET_OK && bscan != kWrittenBscanPort &&
        bscan != kDefaultBscanPort) {
        // The lookup gives null for a code outside the table; the message then shows the bare
        // number.
        const BscanPort* port = FindBscanPort(bscan);
        findings.Add("boundary-scan port",
                     "boundary-scan port " +
                         (port != nullptr ? std::string(port->keyword) : std::to_string(bscan)) +
                         " is not written in the command; it reads back as USER2");
    }
    // The devices are checked before the debug device because its test needs the map of valid
    // numbers that comes back.
    const std::vector<JtagOption*>& chain = engine.imp->jtagChain;
    const std::unordered_map<int, std::size_t> numbered = CheckDevices(chain, findings);
    if (applies != Engine::RET_OK || !CheckDebugDeviceNumber(debugDevice, findings)) return;
    // The chain may list only the other devices, the debug device right after
    // them (a configuration device, then the debug device as the second).
    int last = 0;
    // The largest valid number, not the count of devices; it stays 0 when no device has a valid
    // one.
    for (const auto& listed : numbered) last = std::max(last, listed.first);
    // With devices numbered 1 and 2, debug device 2 is listed and 3 is the one right after them,
    // so both pass; 4 exceeds 2 + 1 and is reported. An empty chain puts no limit on the number
    // here.
    if (!chain.empty() && numbered.count(debugDevice) == 0 && debugDevice > last + 1) {
        findings.Add("debug device",
                     "debug device " + std::to_string(debugDevice) +
                         " is neither a device of the JTAG chain (" + std::to_string(chain.size()) +
                         (chain.size() == 1 ? " device" : " devices") + ", the last numbered " +
                         std::to_string(last) + ") nor the one right after it");
    }
}

// --- PowerPC debug windows ---

struct WindowField {
    // Serves both as the name of the setting in a finding and as the wording inside the message.
    const char* setting;
    // A pointer to member lets one loop read each window's address from whichever record is
    // checked.
    unsigned ProcessorInfoImp::*field;
};

// The order decides who is blamed: a window is compared with those before it, so an overlap is
// reported on the later entry.
const WindowField kWindowFields[] = {
    {"instruction cache window", &ProcessorInfoImp::icacheStartAdr},
    {"instruction tag window", &ProcessorInfoImp::itagStartAdr},
    {"data cache window", &ProcessorInfoImp::dcacheStartAdr},
    {"data tag window", &ProcessorInfoImp::dtagStartAdr},
    {"DCR window", &ProcessorInfoImp::dcrStartAdr},
    {"TLB window", &ProcessorInfoImp::tlbStartAdr},
};

// An address range with both ends inclusive, held in 64 bits so that an end past the 32-bit space
// stays comparable.
struct Stretched {
    std::uint64_t first;
    std::uint64_t last;
    std::string name;
};

// Ranges that merely touch do not overlap: 0x10000-0x1FFFF and 0x20000-0x2FFFF fail because
// 0x20000 is greater than 0x1FFFF. Sharing a single address is enough to count.
bool Overlap(std::uint64_t first, std::uint64_t last, const Stretched& other) {
    return first <= other.last && other.first <= last;
}

void CheckWindows(Engine& engine, Findings& findings) {
    unsigned base = 0;
    // The getter is asked only whether the map applies; the address itself is read from the record
    // below.
    if (engine.GetDebugAddressMap(base) == Engine::RET_NOT_APPLICABLE) return;
    const EngineImp& store = *engine.imp;
    const ProcessorInfoImp& record = *store.current;
    // The sum is done in 64 bits through kMapSize. A map at 0xFFFA0000 ends exactly at the limit
    // and passes, while one at 0xFFFB0000 goes beyond it and is reported.
    if (record.debugAddressMap != kNotSet && record.debugAddressMap + kMapSize > kAddressSpaceEnd)
        findings.Add("debug address map",
                     "debug address map " +
                         Stretch(record.debugAddressMap, record.debugAddressMap + kMapSize - 1) +
                         " passes the end of the 32-bit address space");

    // Collects what the windows must keep clear of. Without a database this holds at most the
    // ISOCM.
    std::vector<Stretched> occupied;
    if (store.hwDb) {
        store.hwDb->VisitProcessorAddressRanges(record.name, [&occupied](const RykHwDb::AddrRange& range) {
            occupied.push_back({range.GetBaseAddr(), range.GetHighAddr(), Text(range.GetPeriph())});
        });
    }
    // A size of 0 is left out because its inclusive last address would lie before its first.
    unsigned isocm = 0;
    if (engine.GetISOCMBaseAddr(isocm) == Engine::RET_OK && record.isocmSize != 0)
        occupied.push_back({isocm, std::uint64_t{isocm} + record.isocmSize - 1, "the ISOCM"});

    std::vector<Stretched> windows;
    for (const WindowField& window : kWindowFields) {
        const unsigned address = record.*window.field;
        // An unset window takes no part in the tests, neither for itself nor as a neighbour of
        // later ones.
        if (address == kNotSet) continue;
        const std::uint64_t first = address;
        const std::uint64_t last = first + kWindowSize - 1;
        const std::string what = std::string(window.setting) + " " + Stretch(first, last);
        // The mask is 0xFFFF: an address of 0x12348000 leaves 0x8000 and is reported. Such a
        // window still goes through the overlap tests below, so it can have several findings.
        if ((address & (kWindowSize - 1)) != 0)
            findings.Add(window.setting, what + " is not on a 64 KiB boundary");
        for (const Stretched& other : windows) {
            if (Overlap(first, last, other))
                findings.Add(window.setting, what + " lies on the " + other.name);
        }
        for (const Stretched& other : occupied) {
            if (Overlap(first, last, other))
                findings.Add(window.setting,
                             what + " lies on " + other.name + " (" + Stretch(other.first, other.last) + ")");
        }
        // Added only after the comparison, since a window already in the list would be found to
        // overlap itself. This order also compares each pair just once.
        windows.push_back({first, last, window.setting});
    }
}

// --- what the command carries ---

void CheckStub(Engine& engine, Findings& findings) {
    Engine::StubType stub = Engine::STUB_JTAG;
    // A result other than RET_OK means there is no stub setting to check.
    if (engine.GetStubType(stub) != Engine::RET_OK) return;
    const ProcessorInfoImp& record = *engine.imp->current;
    // The port, baud rate and time-out are examined for the serial stub alone.
    if (stub != Engine::STUB_SERIAL) return;
    CheckWord(findings, "stub serial port", "stub serial port", record.stubSerialPort);
    // The baud rate is a signed field, so its upper bound holds by type and only the sign needs a
    // test.
    if (record.stubBaudRate < 0)
        findings.Add("stub baud rate", "stub baud rate " + std::to_string(record.stubBaudRate) +
                                           " is negative; the command's field holds 0 to " +
                                           std::to_string(INT_MAX));
    // The time-out is unsigned in the record but signed in the command: 2147483648 is the first
    // value that does not fit.
    if (record.stubTimeout > static_cast<unsigned>(INT_MAX))
        findings.Add("stub time-out", "stub time-out " + std::to_string(record.stubTimeout) +
                                          " does not fit the command's field (at most " +
                                          std::to_string(INT_MAX) + ")");
}

// Each getter tells whether its setting applies and is set, so an unset value produces no finding.
void CheckSimulator(Engine& engine, Findings& findings) {
    StringBase file;
    if (engine.GetPPCSimConfigFile(file) == Engine::RET_OK)
        CheckWord(findings, "simulator configuration file", "simulator configuration file", file);
    StringBase host;
    int port = 0;
    // GetIpcAddress answers RET_NOT_SET for an empty host, so the port is not judged without one.
    if (engine.GetIpcAddress(host, port) == Engine::RET_OK) {
        CheckWord(findings, "IPC host", "IPC host", host);
        // The bound equals kLargestPort, which SetIpcAddress enforces; keep the two in step.
        if (port < 0 || port > 65535)
            findings.Add("IPC port", "IPC port " + std::to_string(port) + " is outside 0 to 65535");
    }
}

// A command the writer refuses, or the reader refuses, when nothing above
// explains it. Settings that read back otherwise but do not apply are no
// problem; what applies and reads back otherwise is named by the checks above.
void CheckReadsBack(const ReadBackCheck& check, const StringBase& writerText, Findings& findings) {
    // A failed read-back is usually the consequence of a setting reported before, so it is added
    // only when nothing else was found.
    if (findings.Any()) return;
    if (check.result == ReadBackCheck::NOT_GENERATED)
        findings.Add("connection", "the library writes no command for these settings: " + Text(writerText));
    if (check.result == ReadBackCheck::REFUSED)
        findings.Add("connect command",
                     "the generated command is refused when read back: " + Text(check.stop.reason));
}

// SetConnectionType keeps a serial stub on a connection without the stub:
// the getters then say the cable and chain do not apply, yet the writer
// writes them. The checks see the stub type that such a command reads back to.
class StubAsWritten {
public:
    // The old stub type is saved in the initialiser, before the body may replace it.
    explicit StubAsWritten(ProcessorInfoImp& record) : record_(record), kept_(record.stubType) {
        if ((static_cast<unsigned>(record.connectionType) & Engine::CONN_STUB) == 0)
            record.stubType = Engine::STUB_JTAG;
    }
    // Restores the stub type on every way out of the scope, an exception included.
    ~StubAsWritten() { record_.stubType = kept_; }
    StubAsWritten(const StubAsWritten&) = delete;
    StubAsWritten& operator=(const StubAsWritten&) = delete;

private:
    ProcessorInfoImp& record_;
    const Engine::StubType kept_;
};

// The checks of the settings, before the read-back's.
void CheckSettings(Engine& engine, Findings& findings) {
    // Must be a named object: a temporary would put the old stub type back before the first check
    // ran. The current record must not be null, which the callers make sure of through
    // NoProcessor.
    const StubAsWritten stub(*engine.imp->current);
    // The order of these calls is the order in which the findings appear in the caller's list.
    CheckConnection(*engine.imp->current, findings);
    CheckCpuNumber(*engine.imp->current, findings);
    CheckStub(engine, findings);
    CheckCable(engine, findings);
    CheckChain(engine, findings);
    CheckSimulator(engine, findings);
    CheckWindows(engine, findings);
}

// Has to run before CheckSettings, which dereferences the current record. When it returns true it
// has added exactly one finding, hence the 1 that its callers return.
bool NoProcessor(Engine& engine, Findings& findings) {
    if (engine.imp->current != nullptr) return false;
    findings.Add("processor", "no processor is selected");
    return true;
}

// --- the option file ---

// The file's "proctype" changes the record's core, so the design's is asked;
// the file's core is the one reading it on the design gives.
void CheckIdentity(const EngineImp& store, const StringBase& command, Findings& findings) {
    ProcessorInfoImp identity;
    // A command whose identity cannot be read gives no finding here.
    if (!detail::CommandIdentity(command, identity)) return;
    // Works on a copy, so that setting the core below does not alter the selected processor.
    ProcessorInfoImp record = *store.current;
    if (record.arch == ProcessorInfo::ARCH_PPC && store.hwDb)
        record.type = detail::DesignPowerPcCore(*store.hwDb, record.name);
    else if (record.arch != ProcessorInfo::ARCH_PPC)
        record.type = record.arch == ProcessorInfo::ARCH_ARM ? ProcessorInfo::PROC_CORTEXA9
                                                             : ProcessorInfo::PROC_ZORLIN;
    // The core is worked out only within the same family, and from the copy that already holds the
    // design's core.
    if (identity.arch == record.arch) identity.type = detail::CommandCore(command, store.hwDb, record);
    const std::string name = Text(record.name);
    // A different family is reported alone; comparing cores makes sense only when the families
    // agree.
    if (identity.arch != record.arch) {
        findings.Add("option file", "the option file's command is for the " +
                                        detail::FamilyWord(identity.arch) + " family; " + name +
                                        " is of the " + detail::FamilyWord(record.arch) +
                                        " family (saving writes its own form)");
    } else if (identity.type != record.type && identity.type != ProcessorInfo::PROC_PPC_UNKNOWN) {
        // A command that leaves the PowerPC core unknown is not taken as a mismatch.
        findings.Add("option file", "the option file's command is for the " +
                                        detail::CoreWord(identity.type) + " core; " + name + " has the " +
                                        detail::CoreWord(record.type) + " core");
    }
}

}  // namespace

// Appends to the list without clearing it and returns how many findings it added, so it can follow
// CheckConfiguration on the same list. Without a processor, a path or a file that opens, it adds
// nothing and returns 0.
int CheckOptionFile(Engine& engine, std::vector<ConfigurationProblem>& problems) {
    const ProcessorInfoImp* record = engine.imp->current;
    detail::OptionFileLocation location;
    if (record == nullptr || !detail::OptionFilePath(record->name, location)) return 0;
    Port::File::OpenError reason = Port::File::OPEN_OK;
    Port::Stream* stream = detail::OpenOptionFile(location, reason);
    if (stream == nullptr) return 0;  // missing, or refused when the processor was selected
    // Receives the first line that is not empty, which is the one compared with the design.
    StringBase first;
    // Counts only lines with content: a blank line, a command, another blank line and a second
    // command give 2.
    unsigned lines = 0;
    bool readable = true;
    // Counting ends at the bound of what the reader reads at most.
    bool more = false;
    for (;;) {
        // Tested before each read, so a huge file is not read to its end just to count its lines.
        if (stream->consumed() > detail::kBlankLinesLimit + Port::Stream::LINE_LIMIT) {
            more = true;
            break;
        }
        StringBase line;
        const int count = stream->readline(&line);
        // A read failure makes the count meaningless, so the function then returns 0 without any
        // finding.
        if (count < 0) {
            readable = false;
            break;
        }
        if (count > 0 && ++lines == 1) first = line;
        // The end is looked at only after an empty read, so a last line with content is counted
        // first, and a blank line in the middle does not stop the loop.
        if (count == 0 && stream->geteof()) break;
    }
    // Every way out of the loop comes through here, so the stream is closed before any of the
    // returns below.
    Port::File::close(stream);
    // Nothing but blank lines up to the bound: the reader refused the file as
    // too large, and what lies past the bound is not known.
    if (!readable || (more && lines == 0)) return 0;

    // Remembered because the list may already hold findings from another check.
    const std::size_t before = problems.size();
    Findings findings(problems);
    if (lines == 0) {
        findings.Add("option file", "the option file holds no command");
    } else {
        // When the bound stopped the count, the number is only a lower limit: 3 lines counted are
        // reported as "more than 3 lines".
        if (lines > 1 || more)
            findings.Add("option file", "the option file holds " + std::string(more ? "more than " : "") +
                                            std::to_string(lines) + " lines; only the first is read");
        CheckIdentity(*engine.imp, first, findings);
    }
    return static_cast<int>(problems.size() - before);
}

// Starts from an empty list and returns its final size, so 0 means that no check found a problem.
int CheckConfiguration(Engine& engine, std::vector<ConfigurationProblem>& problems) {
    problems.clear();
    Findings findings(problems);
    if (NoProcessor(engine, findings)) return 1;
    // The temporary change of the stub type ends with this call, so the read-back below works on
    // the settings as they are stored.
    CheckSettings(engine, findings);
    // The read-back generates the command into lastCommand; the check changes nothing.
    EngineImp& store = *engine.imp;
    // Copies of the two texts that the read-back may overwrite; they are put back once it is done.
    const StringBase lastCommand = store.current->lastCommand;
    const StringBase errorText = store.errorStr;
    ReadBackCheck check;
    CheckReadBack(engine, check);
    // Must be taken before the restore below, which would replace the writer's message with the
    // older text.
    const StringBase writerText = store.errorStr;
    store.current->lastCommand = lastCommand;
    store.errorStr = errorText;
    CheckReadsBack(check, writerText, findings);
    return static_cast<int>(problems.size());
}

// For a caller that has already done the read-back: the checks are the same, but no command is
// generated again.
int CheckConfiguration(Engine& engine, const ReadBackCheck& readBack,
                       std::vector<ConfigurationProblem>& problems) {
    problems.clear();
    Findings findings(problems);
    if (NoProcessor(engine, findings)) return 1;
    CheckSettings(engine, findings);
    StringBase writerText;
    // The engine's error text is taken as it stands now, so call this before another operation
    // replaces the message left by the failed generation.
    if (readBack.result == ReadBackCheck::NOT_GENERATED) engine.GetErrorStr(writerText);
    CheckReadsBack(readBack, writerText, findings);
    return static_cast<int>(problems.size());
}

// Checks a cable and chain without an engine or a processor, so whether they apply and where the
// debug device sits in the chain are not examined.
int CheckCableConfiguration(const CableOption& cable, const std::vector<JtagOption*>& chain,
                            signed char debugDeviceNr, std::vector<ConfigurationProblem>& problems) {
    problems.clear();
    Findings findings(problems);
    CheckCableRecord(cable, findings);
    CheckDevices(chain, findings);
    // A number of 0 stands for no debug device and is passed over; a negative one is reported.
    if (debugDeviceNr != 0) CheckDebugDeviceNumber(debugDeviceNr, findings);
    return static_cast<int>(problems.size());
}

}  // namespace RykDebugDialog
