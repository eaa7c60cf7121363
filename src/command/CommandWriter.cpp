/*
 * Turns the engine's current record, cable and JTAG chain into the text of a connect command.
 * WriteJvdCmdString starts the text, FamilyOf picks a target table from the record, and the
 * matching row gives the connection words and the tail that selects the clause writers to run
 * next. The debug-device clause comes from a second table, of conditions and formats. The
 * functions in detail consult the same target tables, so their answers about what a command
 * carries follow the rows that write it. A failing step returns PARSER_ERROR up the chain, and the
 * half-built command is then dropped.
 */
#include <Port/Range.h>
#include <Port/StringBase.h>
#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <iterator>

#include "command/ReaderSteps.h"
#include "command/WrittenForm.h"
#include "engine/CurrentProcessor.h"

namespace RykDebugDialog {

using Port::StringBase;

namespace {

// An address field with this value counts as not given, so its parameter is left out. Address 0 is
// a real address and is written.
constexpr unsigned kUnsetAddress = 0xFFFFFFFFu;
// The one bscanPort value that write_jtagoptions writes a clause for; other values write nothing.
constexpr int kBscanUser1 = 2;

using Record = ProcessorInfoImp;

// What follows the connection word of a target.
enum class Tail { Nothing, Serial, Simulator, JtagAndDebugDevice };

// Which stub link a row is for; rows of other connections take any.
enum class Stub { Any, Jtag, Serial };

// One row of the target table: a connection of a processor family and the
// words written for it.
struct TargetRow {
    Engine::ConnectionType connection;
    Stub stub;
    // Begins with a space, because it is appended directly to the family keyword: "connect", " zl"
    // and " zdm" give "connect zl zdm".
    const char* words;
    Tail tail;
};

// The two stub rows exclude each other and together take every stub type, so a stub connection
// finds exactly one row here.
const TargetRow kZorlinTargets[] = {
    {Engine::CONN_SIM, Stub::Any, " sim", Tail::Nothing},
    {Engine::CONN_STUB, Stub::Serial, " stub -comm serial", Tail::Serial},
    {Engine::CONN_STUB, Stub::Jtag, " stub -comm jtag", Tail::JtagAndDebugDevice},
    {Engine::CONN_HW, Stub::Any, " zdm", Tail::JtagAndDebugDevice},
};

// There is no stub row, so a stub connection in this family ends in the invalidConnection message.
// ARM records on connections other than hardware and the virtual platform are looked up here too.
const TargetRow kPowerPcTargets[] = {
    {Engine::CONN_SIM, Stub::Any, " sim", Tail::Simulator},
    {Engine::CONN_HW, Stub::Any, " hw", Tail::JtagAndDebugDevice},
};

const TargetRow kArmTargets[] = {
    {Engine::CONN_HW, Stub::Any, " hw", Tail::JtagAndDebugDevice},
};

// A processor family: its keyword, its connections and the refusal of any other.
struct TargetFamily {
    const char* keyword;
    const TargetRow* rows;
    unsigned rowCount;
    // Passed to SetReaderError when no row fits the record's connection.
    const char* invalidConnection;
};

const TargetFamily kZorlinFamily = {" zl", kZorlinTargets, static_cast<unsigned>(std::size(kZorlinTargets)),
                                    "Invalid Connect Type for Zorlin Target"};
const TargetFamily kPowerPcFamily = {" ppc", kPowerPcTargets,
                                     static_cast<unsigned>(std::size(kPowerPcTargets)),
                                     "Invalid Connect Type for PowerPC Target"};
// ARM on the hardware connection; its other connections keep the PowerPC form.
const TargetFamily kArmFamily = {" arm", kArmTargets, static_cast<unsigned>(std::size(kArmTargets)),
                                 "Invalid Connect Type for ARM Target"};

bool MatchesStub(Stub stub, Engine::StubType type) {
    switch (stub) {
        case Stub::Jtag:
            return type == Engine::STUB_JTAG;
        case Stub::Serial:
            // Serial takes every stub type except STUB_JTAG, not just one serial value, so a new
            // stub type would be written as serial.
            return type != Engine::STUB_JTAG;
        case Stub::Any:
            break;
    }
    return true;
}

// Returns the first row that fits both connection and stub type, or null when the family lacks the
// connection. The row lives in a static table, so the pointer stays valid.
const TargetRow* FindTarget(const TargetFamily& family, const Record& record) {
    for (unsigned i = 0; i < family.rowCount; ++i) {
        const TargetRow& row = family.rows[i];
        if (row.connection == record.connectionType && MatchesStub(row.stub, record.stubType)) return &row;
    }
    return nullptr;
}

// The family whose target table writes the record's command: the virtual
// platform (null) first, whatever the family, then the soft processor, ARM
// on the hardware connection (as "arm hw", which reads back as ARM), then
// PowerPC and the other ARM connections alike.
const TargetFamily* FamilyOf(const Record& record) {
    // Must come before the family tests: a Zorlin record on the virtual platform would otherwise
    // get the Zorlin table, which has no row for that connection.
    if (record.connectionType == Engine::CONN_VP) return nullptr;
    if (record.arch == ProcessorInfo::ARCH_ZORLIN) return &kZorlinFamily;
    if (record.arch == ProcessorInfo::ARCH_ARM && record.connectionType == Engine::CONN_HW)
        return &kArmFamily;
    return &kPowerPcFamily;
}

// How a debug-device parameter prints its value.
enum class Shown { Signed, Hex };

// One parameter of the debug-device clause: written when `applies` holds, as
// `format` (one conversion) filled with `value`.
struct DebugDeviceParam {
    bool (*applies)(const Record&);
    const char* format;
    Shown shown;
    // Signed values travel through this unsigned result as well; AppendParam turns them back into
    // int when `shown` is Signed.
    unsigned (*value)(const Record&);
};

bool IsSet(unsigned address) { return address != kUnsetAddress; }
bool IsPowerPc(const Record& r) { return r.arch == ProcessorInfo::ARCH_PPC; }

bool HasDeviceNr(const Record& r) { return r.debugDeviceNr != 0; }
// True for a hardware connection whatever the CPU number is, so " cpunr 0" is written too, and the
// debug-device clause is then never empty.
bool TalksToCore(const Record& r) {
    return r.connectionType != Engine::CONN_SIM && r.connectionType != Engine::CONN_STUB;
}
// Start address and size go together: both table rows use this test, so neither is written without
// the other.
bool HasRomWindow(const Record& r) {
    return r.connectionType == Engine::CONN_HW && IsSet(r.romemStartAdr) && r.romemSize != 0;
}
// Only the start address decides. Once it is set, the size and the DCR address are written with
// it, whatever they hold.
bool HasIsocm(const Record& r) { return r.type == ProcessorInfo::PROC_PPC405 && IsSet(r.isocmStartAdr); }

// The field is a template argument, so each instance is a plain function that fits the `applies`
// pointer of the table.
template <unsigned Record::*Window>
bool HasPowerPcWindow(const Record& r) {
    return IsPowerPc(r) && IsSet(r.*Window);
}

template <unsigned Record::*Field>
unsigned Unsigned(const Record& r) {
    return r.*Field;
}

template <signed char Record::*Field>
unsigned SignedByte(const Record& r) {
    // Widening through int keeps the sign: -1 becomes 0xFFFFFFFF here, and AppendParam casts it
    // back and prints -1. A direct route through unsigned char would print 255.
    return static_cast<unsigned>(static_cast<int>(r.*Field));
}

// The debug-device parameters in the order they are written.
const DebugDeviceParam kDebugDeviceParams[] = {
    {HasDeviceNr, " deviceNr %d", Shown::Signed, SignedByte<&Record::debugDeviceNr>},
    {TalksToCore, " cpunr %d", Shown::Signed, SignedByte<&Record::cpuNr>},
    {HasRomWindow, " romemStartAdr 0x%x", Shown::Hex, Unsigned<&Record::romemStartAdr>},
    {HasRomWindow, " romemSize %d", Shown::Signed, Unsigned<&Record::romemSize>},
    {HasIsocm, " isocmStartAdr 0x%x", Shown::Hex, Unsigned<&Record::isocmStartAdr>},
    {HasIsocm, " isocmSize %d", Shown::Signed, Unsigned<&Record::isocmSize>},
    {HasIsocm, "  isocmDcrStartAdr 0x%x", Shown::Hex, Unsigned<&Record::isocmDcrStartAdr>},
    {HasPowerPcWindow<&Record::icacheStartAdr>, " icacheStartAdr 0x%x", Shown::Hex,
     Unsigned<&Record::icacheStartAdr>},
    {HasPowerPcWindow<&Record::itagStartAdr>, " itagStartAdr 0x%x", Shown::Hex,
     Unsigned<&Record::itagStartAdr>},
    {HasPowerPcWindow<&Record::dcacheStartAdr>, " dcacheStartAdr 0x%x", Shown::Hex,
     Unsigned<&Record::dcacheStartAdr>},
    {HasPowerPcWindow<&Record::dtagStartAdr>, " dtagStartAdr 0x%x", Shown::Hex,
     Unsigned<&Record::dtagStartAdr>},
    {HasPowerPcWindow<&Record::tlbStartAdr>, " tlbStartAdr 0x%x", Shown::Hex, Unsigned<&Record::tlbStartAdr>},
    {HasPowerPcWindow<&Record::dcrStartAdr>, " dcrStartAdr 0x%x", Shown::Hex, Unsigned<&Record::dcrStartAdr>},
};

// The argument's type has to match the conversion in the format, so a row's `shown` and its format
// must be changed together: Signed with %d, Hex with %x.
void AppendParam(StringBase& cmd, const DebugDeviceParam& param, const Record& record) {
    const unsigned value = param.value(record);
    if (param.shown == Shown::Signed) {
        cmd.AppendFormat(param.format, static_cast<int>(value));
    } else {
        cmd.AppendFormat(param.format, value);
    }
}

// Kept out of the parameter table because the type is written as a word, not as a formatted
// number.
bool WritesFpuType(const Record& record) { return IsPowerPc(record) && record.fpuType != 0; }

// The target row that writes the record's command; null for the virtual
// platform and for a connection its family lacks.
const TargetRow* RowOf(const Record& record) {
    // Makes the same choice as WriteTarget and WriteFamily, but writes nothing and sets no error,
    // so it can be used just to ask.
    const TargetFamily* family = FamilyOf(record);
    return family != nullptr ? FindTarget(*family, record) : nullptr;
}

bool Writes(const Record& record, Tail tail) {
    const TargetRow* row = RowOf(record);
    return row != nullptr && row->tail == tail;
}

// A value written after its keyword even when empty, where the command carries it.
struct KeywordValue {
    // The name EmptyWrittenValue returns when the value is written but empty.
    const char* what;
    const StringBase* (*written)(const EngineImp&);  // null where not written
};

// Follows the choice in write_tolvan_cableoptions, where a port is written only without an ESN,
// and leaves out plug-in cables, which have no port clause. A change there needs the same change
// here. The result points into the engine's cable.
const StringBase* CablePort(const EngineImp& store) {
    const CableOption* cable = detail::WrittenCable(store);
    // The ESN stands in for the port when it is given.
    if (cable == nullptr || cable->cableType == Engine::CABLE_PLUGIN || !cable->esn.IsEmpty()) return nullptr;
    return &cable->port;
}

const StringBase* ModuleName(const EngineImp& store) {
    const CableOption* cable = detail::WrittenCable(store);
    return cable != nullptr && cable->cableType == Engine::CABLE_PLUGIN ? &cable->moduleName : nullptr;
}

const StringBase* StubSerialPort(const EngineImp& store) {
    return store.current != nullptr && Writes(*store.current, Tail::Serial) ? &store.current->stubSerialPort
                                                                            : nullptr;
}

// At most one entry applies to a given engine: a target row has a single tail, and a cable is
// either a plug-in or not. The order of the entries therefore doesn't affect the result.
const KeywordValue kKeywordValues[] = {
    {"Cable port", CablePort},
    {"Plug-in module", ModuleName},
    {"Stub serial port", StubSerialPort},
};

}  // namespace

struct RYKDBG_LOCAL JvdOption_Parser::WriteSteps {
    // Appends the family keyword, then the words and clauses of the record's connection.
    static PARSER_RETURN WriteFamily(StringBase& cmd, EngineImp& engine, const TargetFamily& family) {
        const Record* record = detail::CurrentForSetter(engine);
        if (record == nullptr) return PARSER_ERROR;
        // Appended before the row is looked up, so after a failure `cmd` still holds the keyword.
        cmd += family.keyword;
        const TargetRow* row = FindTarget(family, *record);
        if (row == nullptr) {
            detail::SetReaderError(engine, family.invalidConnection);
            return PARSER_ERROR;
        }
        cmd += row->words;
        switch (row->tail) {
            case Tail::Nothing:
                return PARSER_OK;
            case Tail::Serial:
                return write_commoptions(cmd, engine);
            case Tail::Simulator:
                return write_ppcsim_options(cmd, engine);
            case Tail::JtagAndDebugDevice:
                // The cable, scan and chain clauses come first; an invalid cable type stops the
                // command before the debug-device clause.
                if (write_jtagoptions(cmd, engine) == PARSER_ERROR) return PARSER_ERROR;
                return write_debugdeviceoptions(cmd, engine);
        }
        // Reached only if a row's tail is none of the enumerators above.
        return PARSER_ERROR;
    }

    // The target writer of the current processor.
    static PARSER_RETURN WriteTarget(StringBase& cmd, EngineImp& engine) {
        // Needs a current processor; WriteJvdCmdString checks for one before it calls this.
        const TargetFamily* family = FamilyOf(*engine.current);
        if (family == nullptr) return write_vpoptions(cmd, engine);
        return WriteFamily(cmd, engine, *family);
    }

    // " -ipcport host:port" when a host is given.
    static void WriteIpcPort(StringBase& cmd, const Record& record) {
        // Without a host the port number is dropped as well. Host "localhost" with port 1234 gives
        // " -ipcport localhost:1234".
        if (record.ipcHost.IsEmpty()) return;
        cmd.AppendFormat(" -ipcport %s:%d", record.ipcHost.GetString(), record.ipcPort);
    }

    // Device 2 with part name "abc", IR length 6 and idcode 26 gives " -configdevice devicenr 2
    // partname abc irlength 6 idcode 0x1a".
    static void WriteChainDevice(StringBase& cmd, const JtagOption& device) {
        cmd.AppendFormat(" -configdevice devicenr %d partname %s irlength %d idcode 0x%x",
                         static_cast<int>(device.deviceNr), device.partName.GetString(),
                         static_cast<int>(device.irLength), device.idcode);
    }
};

namespace detail {

bool WritesJtagClauses(const ProcessorInfoImp& record) { return Writes(record, Tail::JtagAndDebugDevice); }

// Needs both tests: a stub over JTAG writes the JTAG clauses but no cpunr, while a hardware
// connection writes both.
bool WritesCpuNumber(const ProcessorInfoImp& record) {
    return WritesJtagClauses(record) && TalksToCore(record);
}

const CableOption* WrittenCable(const EngineImp& store) {
    // Serial stubs, simulators and the virtual platform write no cable clause, so a cable held by
    // the engine doesn't count for them.
    if (store.current == nullptr || !WritesJtagClauses(*store.current)) return nullptr;
    const CableOption& cable = *store.cable;
    // A type without a written keyword is one that write_jtagoptions refuses, so it is reported
    // here as not written.
    if (cable.cableType == Engine::CABLE_NONE || FindCableSpec(cable.cableType).writtenKeyword == nullptr)
        return nullptr;
    return &cable;
}

// The views point into cable.moduleArgs, so the cable must outlive the result and stay unchanged.
// Arguments "a;b" give "a" and "b".
std::vector<std::string_view> ModuleArgWords(const CableOption& cable) {
    std::vector<std::string_view> words;
    const StringBase& args = cable.moduleArgs;
    Port::Port_Range piece = Port::Port_Range::FromStart();
    // The piece is used as a start and a length, not as a start and an end.
    while (args.NextTokenRange(piece, ";", Port::PARSE_SKIP_EMPTY))
        words.push_back(args.GetView().substr(static_cast<std::size_t>(piece.first),
                                              static_cast<std::size_t>(piece.second)));
    return words;
}

// A value the command doesn't carry comes back as null and is passed over, so an empty serial port
// matters only for a serial stub. Returns null when no written value is empty.
const char* EmptyWrittenValue(const EngineImp& store) {
    for (const KeywordValue& value : kKeywordValues) {
        const StringBase* written = value.written(store);
        if (written != nullptr && written->IsEmpty()) return value.what;
    }
    return nullptr;
}

}  // namespace detail

// Returns 0 on success and 1 on failure.
int JvdOption_Parser::WriteJvdCmdString(EngineImp& engine, StringBase& out) {
    if (detail::CurrentForSetter(engine) == nullptr) return 1;
    // Built in a local string, so a failure leaves both `out` and lastCommand as they were.
    StringBase command("connect");
    if (WriteSteps::WriteTarget(command, engine) == PARSER_ERROR) return 1;
    engine.current->lastCommand = command;
    out = command;
    return 0;
}

// Appends to what `out` holds, whereas WriteJvdCmdString replaces it. Of the debug-device
// parameters only a nonzero device number is written.
int JvdOption_Parser::WriteJtagCableOptionsString(EngineImp& engine, StringBase& out) {
    const Record* record = detail::CurrentForSetter(engine);
    if (record == nullptr) return 1;
    if (write_jtagoptions(out, engine) == PARSER_ERROR) return 1;
    if (record->debugDeviceNr != 0) {
        out.AppendFormat(" -debugdevice deviceNr %d", static_cast<int>(record->debugDeviceNr));
    }
    return 0;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_plugin_cableoptions(StringBase& out,
                                                                            CableOption cable) {
    out += " modulename ";
    out += cable.moduleName;
    // The views refer to this function's own copy of the cable, which lives until it returns.
    // Arguments "a;b" become " modulearg a modulearg b".
    for (const std::string_view arg : detail::ModuleArgWords(cable)) {
        out += " modulearg ";
        out.Append(arg.data(), static_cast<unsigned>(arg.size()));
    }
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_vpoptions(StringBase& cmd, EngineImp& engine) {
    const Record* record = detail::CurrentForSetter(engine);
    if (record == nullptr) return PARSER_ERROR;
    // Assigns rather than appends: this replaces the "connect" that WriteJvdCmdString put there.
    cmd = "vpconnect";
    // Only Zorlin has a virtual platform form; other families end in an error.
    if (record->arch != ProcessorInfo::ARCH_ZORLIN) return PARSER_ERROR;
    cmd += " zl";
    // Configuration and IPC port exclude each other: with vpConfig set, a given host is not
    // written. With both config fields set the result is "vpconnect zl -config cycle_approximate".
    if (record->vpConfig != 0) {
        cmd += " -config";
        if (record->vpCycleApproximate != 0) cmd += " cycle_approximate";
    } else {
        WriteSteps::WriteIpcPort(cmd, *record);
    }
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_zloptions(StringBase& cmd, EngineImp& engine) {
    return WriteSteps::WriteFamily(cmd, engine, kZorlinFamily);
}

// Uses the PowerPC table without looking at the record's family, so an ARM record passed here is
// written with " ppc" too.
JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_ppcoptions(StringBase& cmd, EngineImp& engine) {
    return WriteSteps::WriteFamily(cmd, engine, kPowerPcFamily);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_ppcsim_options(StringBase& cmd, EngineImp& engine) {
    const Record* record = engine.current;
    if (record == nullptr) return PARSER_OK;
    // The ICF file takes precedence over the IPC port. With neither given nothing is appended, and
    // a plain " sim" target is still a success.
    if (!record->icfFile.IsEmpty()) {
        cmd.AppendFormat(" -icf %s", record->icfFile.GetString());
    } else {
        WriteSteps::WriteIpcPort(cmd, *record);
    }
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_commoptions(StringBase& cmd, EngineImp& engine) {
    const Record* record = engine.current;
    if (record == nullptr) return PARSER_OK;
    // The port keyword is written even when the port is empty; EmptyWrittenValue reports that case
    // as "Stub serial port".
    cmd.AppendFormat(" -port %s -baud %d -timeout %d", record->stubSerialPort.GetString(),
                     record->stubBaudRate, static_cast<int>(record->stubTimeout));
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_jtagoptions(StringBase& cmd, EngineImp& engine) {
    const CableOption& cable = *engine.cable;
    // Having no cable is not an error: the clause is left out and the scan and chain clauses still
    // follow.
    if (cable.cableType != Engine::CABLE_NONE) {
        cmd += " -cable";
        const CableSpec& spec = FindCableSpec(cable.cableType);
        // The check runs after " -cable" has been appended, so on this error `cmd` ends with that
        // word.
        if (spec.writtenKeyword == nullptr) {
            detail::SetReaderError(engine, "Invalid Cable Type");
            return PARSER_ERROR;
        }
        cmd += " type ";
        cmd += spec.writtenKeyword;
        if (cable.cableType == Engine::CABLE_PLUGIN) {
            write_plugin_cableoptions(cmd, cable);
        } else {
            write_tolvan_cableoptions(cmd, cable);
        }
    }
    if (engine.current != nullptr && engine.current->bscanPort == kBscanUser1) cmd += " -bscan USER1";
    if (engine.cpuJtag == 1) cmd += " -configdevice jtagpin cpujtag";
    // Devices are written in chain order, one clause each; null entries are skipped.
    for (const JtagOption* device : engine.jtagChain) {
        if (device != nullptr) WriteSteps::WriteChainDevice(cmd, *device);
    }
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_tolvan_cableoptions(StringBase& cmd,
                                                                            CableOption cable) {
    // The ESN and the port are alternatives, with the ESN preferred. The frequency follows in
    // either case, even when it is 0.
    if (!cable.esn.IsEmpty()) {
        cmd += " esn ";
        cmd += cable.esn;
    } else {
        cmd += " port ";
        cmd += cable.port;
    }
    cmd.AppendFormat(" frequency %d", static_cast<int>(cable.speed));
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_debugdeviceoptions(StringBase& cmd,
                                                                           EngineImp& engine) {
    const Record* record = engine.current;
    if (record == nullptr) return PARSER_OK;
    // The clause is written only when one of its parameters applies.
    bool any = WritesFpuType(*record);
    // This pass only finds out whether the clause has content; the second pass writes it. Both use
    // the same conditions, so " -debugdevice" doesn't stand alone.
    for (const DebugDeviceParam& param : kDebugDeviceParams) any = any || param.applies(*record);
    if (!any) return PARSER_OK;
    cmd += " -debugdevice";
    // A PowerPC on hardware with device 2, CPU 1, no windows set and fpuType 1 gives "
    // -debugdevice deviceNr 2 cpunr 1 fpuType sp".
    for (const DebugDeviceParam& param : kDebugDeviceParams) {
        if (param.applies(*record)) AppendParam(cmd, param, *record);
    }
    // Type 1 is written as sp and any other nonzero type as dp.
    if (WritesFpuType(*record)) cmd += record->fpuType == 1 ? " fpuType sp" : " fpuType dp";
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::write_zlqlkoptions(StringBase& cmd, EngineImp& engine) {
    // The stream-link options are read and passed over; nothing of them is kept to write.
    static_cast<void>(cmd);
    static_cast<void>(engine);
    return PARSER_OK;
}

// Passes on the 0 or 1 of WriteJvdCmdString; on 1 `command` is unchanged.
int Engine::GenerateCmdString(StringBase& command) {
    return JvdOption_Parser::WriteJvdCmdString(*imp, command);
}

}  // namespace RykDebugDialog
