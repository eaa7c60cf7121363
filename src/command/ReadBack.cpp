// Reading a generated command back: the check that a saved option file will
// give the settings it was saved from.

#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <RykDebugDialog/ProcessorInfo.h>
#include <RykDebugDialog/ReadBack.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "CommandIdentity.h"
#include "ReaderSteps.h"
#include "RefusalReasons.h"
#include "SaveRefusal.h"

namespace RykDebugDialog {
namespace {

using Port::StringBase;

// A setting as one engine delivers it.
struct Snapshot {
    Engine::ReturnType state = Engine::RET_NOT_APPLICABLE;
    std::string text;  // with RET_OK
};

// The value is passed as unsigned long long, so `format` needs exactly one conversion with the ll
// length, as in "0x%08llx", which turns 0x1000 into "0x00001000".
std::string Format(const char* format, unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Text(const StringBase& text) { return std::string(text.GetString(), text.GetLength()); }
std::string Decimal(long long value) { return std::to_string(value); }
std::string Hex(unsigned value) { return Format("0x%08llx", value); }

// Drops the text unless the getter returned RET_OK. Otherwise the starting value of a getter's
// output variable, such as 0, would show up as part of a setting that is not set.
Snapshot Delivered(Engine::ReturnType state, const std::string& text) {
    return {state, state == Engine::RET_OK ? text : std::string()};
}

// A setting that no getter delivers: always there.
Snapshot Field(const std::string& text) { return {Engine::RET_OK, text}; }

// Dereferences `current` without a test, so the engine needs a current record before any setting
// that uses this is read.
const ProcessorInfoImp& Record(Engine& engine) { return *engine.imp->current; }

// The getter is a template argument rather than a parameter, so that each instantiation has the
// plain signature Snapshot(Engine&) that kComparedSettings stores. The same goes for TextSetting
// and Number.
template <Engine::ReturnType (Engine::*getter)(unsigned&)>
Snapshot Address(Engine& engine) {
    unsigned address = 0;
    const Engine::ReturnType state = (engine.*getter)(address);
    return Delivered(state, Hex(address));
}

template <Engine::ReturnType (Engine::*getter)(StringBase&)>
Snapshot TextSetting(Engine& engine) {
    StringBase text;
    const Engine::ReturnType state = (engine.*getter)(text);
    return Delivered(state, Text(text));
}

template <Engine::ReturnType (Engine::*getter)(int&)>
Snapshot Number(Engine& engine) {
    int number = 0;
    const Engine::ReturnType state = (engine.*getter)(number);
    return Delivered(state, Decimal(number));
}

Snapshot Connection(Engine& engine) {
    Engine::ConnectionType type = Engine::CONN_HW;
    const Engine::ReturnType state = engine.GetConnectionType(type);
    return Delivered(state, Format("0x%02llx", static_cast<unsigned>(type)));
}

// A code that is neither JTAG nor serial appears as its number, so two different codes without a
// word still compare as different.
Snapshot StubType(Engine& engine) {
    Engine::StubType type = Engine::STUB_JTAG;
    const Engine::ReturnType state = engine.GetStubType(type);
    return Delivered(state, type == Engine::STUB_JTAG     ? "jtag"
                            : type == Engine::STUB_SERIAL ? "serial"
                                                          : Decimal(type));
}

// Prefers the keyword used for writing, then the first one accepted for reading, then the bare
// number. CABLE_NONE is answered with "none" whatever its catalogue entry holds.
Snapshot CableType(Engine& engine) {
    Engine::CableType type = Engine::CABLE_NONE;
    const Engine::ReturnType state = engine.GetCableType(type);
    const CableSpec& spec = FindCableSpec(type);
    const char* keyword = spec.writtenKeyword != nullptr ? spec.writtenKeyword : spec.readKeywords[0];
    return Delivered(state, type == Engine::CABLE_NONE ? "none"
                            : keyword != nullptr       ? keyword
                                                       : Decimal(type));
}

Snapshot CableSpeed(Engine& engine) {
    unsigned speed = 0;
    const Engine::ReturnType state = engine.GetCableSpeed(speed);
    return Delivered(state, Decimal(speed));
}

// Start and size share one text, so a difference in either is reported once, with both values:
// start 0xffff0000 and size 65536 give "0xffff0000 size 65536".
Snapshot Rom(Engine& engine) {
    unsigned start = 0;
    unsigned size = 0;
    const Engine::ReturnType state = engine.GetROMem(start, size);
    return Delivered(state, Hex(start) + " size " + Decimal(size));
}

// The getter supplies the state and the start address; size and DCR base come straight from the
// record. When the state is not RET_OK, Delivered discards all three.
Snapshot Isocm(Engine& engine) {
    unsigned start = 0;
    const Engine::ReturnType state = engine.GetISOCMBaseAddr(start);
    const ProcessorInfoImp& record = Record(engine);
    return Delivered(state, Hex(start) + " size " + Decimal(record.isocmSize) + " DCR base " +
                                Hex(record.isocmDcrStartAdr));
}

// The chain applies where the debug device does: wherever JTAG reaches the
// processor. Read from the store, since fetching it hands its records out.
Snapshot Chain(Engine& engine) {
    int device = 0;
    // Only the returned state matters here, not the device number. RET_NOT_SET passes, so a chain
    // is still compared when no debug device has been chosen.
    if (engine.GetDebugDevice(device) == Engine::RET_NOT_APPLICABLE) return {};
    if (engine.imp->jtagChain.empty()) return {Engine::RET_NOT_SET, ""};
    std::string text;
    // Records are joined in chain order, so the same devices in another order count as a
    // difference.
    for (const JtagOption* record : engine.imp->jtagChain) {
        if (!text.empty()) text += "; ";
        text += "devicenr " + Decimal(record->deviceNr) + " partname " + Text(record->partName) +
                " irlength " + Decimal(record->irLength) + " idcode " + Format("0x%llx", record->idcode);
        // The three flags are named only when they are not zero. Nothing is lost to the
        // comparison: 0 against 1 gives a text without the word against one with it.
        if (record->isFpga != 0) text += " isfpga " + Decimal(record->isFpga);
        if (record->hardPpc != 0) text += " hardppc " + Decimal(record->hardPpc);
        if (record->nPpc != 0) text += " nppc " + Decimal(record->nPpc);
    }
    return Field(text);
}

Snapshot StubTimeout(Engine& engine) { return Field(Decimal(Record(engine).stubTimeout)); }
// By its word; a code without one by its number.
Snapshot BscanPort(Engine& engine) {
    const int code = Record(engine).bscanPort;
    const std::string_view word = detail::BscanPortWord(code);
    return Field(word.empty() ? Decimal(code) : std::string(word));
}
// Any value other than zero is "on", so 1 and 2 do not count as different. This one lives in the
// engine's store, not in the processor's record.
Snapshot CpuJtag(Engine& engine) { return Field(engine.imp->cpuJtag != 0 ? "on" : "off"); }
Snapshot IpcHost(Engine& engine) { return Field(Text(Record(engine).ipcHost)); }
Snapshot IpcPort(Engine& engine) { return Field(Decimal(Record(engine).ipcPort)); }
Snapshot VpConfig(Engine& engine) { return Field(Record(engine).vpConfig != 0 ? "on" : "off"); }
Snapshot VpCycleApproximate(Engine& engine) {
    return Field(Record(engine).vpCycleApproximate != 0 ? "on" : "off");
}
Snapshot Fpu(Engine& engine) { return Field(Decimal(Record(engine).fpuType)); }

// One row of the comparison: `name` is what a reported difference is called, and `read` is run on
// both engines, so it must give the same text for equal settings.
struct ComparedSetting {
    const char* name;
    Snapshot (*read)(Engine&);
};

// In the order in which a difference is reported: connection first.
const ComparedSetting kComparedSettings[] = {
    {"connection", Connection},
    {"stub type", StubType},
    {"stub serial port", TextSetting<&Engine::GetStubSerialPort>},
    {"stub baud rate", Number<&Engine::GetStubBaudRate>},
    {"stub time-out", StubTimeout},
    {"cable type", CableType},
    {"cable frequency", CableSpeed},
    {"cable port", TextSetting<&Engine::GetCablePort>},
    {"cable ESN", TextSetting<&Engine::GetCableESN>},
    {"plug-in cable options", TextSetting<&Engine::GetPluginCableOptions>},
    {"boundary-scan port", BscanPort},
    {"CPU JTAG", CpuJtag},
    {"JTAG chain", Chain},
    {"debug device", Number<&Engine::GetDebugDevice>},
    {"ROM window", Rom},
    {"simulator configuration file", TextSetting<&Engine::GetPPCSimConfigFile>},
    {"IPC host", IpcHost},
    {"IPC port", IpcPort},
    {"virtual platform configuration", VpConfig},
    {"virtual platform cycle approximation", VpCycleApproximate},
    {"debug address map", Address<&Engine::GetDebugAddressMap>},
    {"instruction cache window", Address<&Engine::GetIcacheBaseAddr>},
    {"instruction tag window", Address<&Engine::GetITagBaseAddr>},
    {"data cache window", Address<&Engine::GetDcacheBaseAddr>},
    {"data tag window", Address<&Engine::GetDTagBaseAddr>},
    {"DCR window", Address<&Engine::GetDcrBaseAddr>},
    {"TLB window", Address<&Engine::GetTlbBaseAddr>},
    {"ISOCM", Isocm},
    {"FPU", Fpu},
};

// An engine with a record of its own and no database, as the stand-alone
// cable services use.
class DetachedEngine {
public:
    // `engine` is declared before `record_`, but both are constructed by the time this body runs,
    // so the record can be attached here and is in place when EngineImpInit runs.
    DetachedEngine() {
        engine.imp->current = &record_;
        engine.imp->EngineImpInit();
    }
    // Members are destroyed in reverse order, `record_` before `engine`. Clearing `current` first
    // keeps the engine's destructor from finding a pointer to a record that no longer exists.
    ~DetachedEngine() { engine.imp->current = nullptr; }
    // A copied engine could go on pointing at the record inside the object it was copied from, so
    // copying is ruled out.
    DetachedEngine(const DetachedEngine&) = delete;
    DetachedEngine& operator=(const DetachedEngine&) = delete;

    Engine engine;

private:
    ProcessorInfoImp record_;
};

std::string Shown(const Snapshot& snapshot) {
    switch (snapshot.state) {
        case Engine::RET_OK:
            return snapshot.text;
        case Engine::RET_NOT_SET:
            return "not set";
        default:
            return "not applicable";
    }
}

// Compares the two engines setting by setting.
int Compare(Engine& written, Engine& readBack, ReadBackCheck& check) {
    // Differences are appended, not replaced, so the caller has to pass a freshly reset `check`.
    for (const ComparedSetting& setting : kComparedSettings) {
        const Snapshot before = setting.read(written);
        const Snapshot after = setting.read(readBack);
        // The state is compared as well as the text, because "not set" and "not applicable" both
        // carry an empty text and would otherwise look equal.
        if (before.state == after.state && before.text == after.text) continue;
        check.differences.push_back({setting.name, Shown(before).c_str(), Shown(after).c_str()});
    }
    return check.result = check.differences.empty() ? ReadBackCheck::READS_BACK : ReadBackCheck::DIFFERS;
}

// The frequency rule's refusal of `cable`'s frequency, for a command that
// carries its cable clause; empty when the cable runs at it.
StringBase UnsupportedFrequency(const CableOption& cable, std::string_view processor) {
    // `processor` goes only into the wording of the refusal; it has no part in deciding whether
    // the frequency is supported.
    const CableSpec& spec = FindCableSpec(cable.cableType);
    if (cable.cableType == Engine::CABLE_NONE || CableRunsAt(spec, cable.speed)) return StringBase();
    const std::string frequency = Decimal(static_cast<int>(cable.speed));  // written as a signed number
    const detail::StopWords words = detail::FrequencyRefusalWords(spec);
    return detail::ReasonOf(ReadStop::FREQUENCY_REFUSED, {frequency, "-cable", processor, words});
}

// With a design the reader keeps the processor's family and core, whatever
// the target says; read without one, the command shows the family it names.
void CompareIdentity(const ProcessorInfoImp& record, const StringBase& command, ReadBackCheck& check) {
    ProcessorInfoImp identity;
    // A command from which no identity can be taken adds no difference, and the result of Compare
    // stands.
    if (!detail::CommandIdentity(command, identity)) return;
    if (identity.arch != record.arch) {
        // The core is compared only when the families agree, so one mismatch is not reported
        // twice. A core that the command leaves unknown is no difference, since the command then
        // settles nothing beyond the family.
        check.differences.push_back(
            {"family", detail::FamilyWord(record.arch).c_str(), detail::FamilyWord(identity.arch).c_str()});
    } else if (identity.type != record.type && identity.type != ProcessorInfo::PROC_PPC_UNKNOWN) {
        check.differences.push_back(
            {"core", detail::CoreWord(record.type).c_str(), detail::CoreWord(identity.type).c_str()});
    }
    // The result is only ever changed to DIFFERS here, never back. Compare assigns the result
    // outright, so this function has to run after it.
    if (!check.differences.empty()) check.result = ReadBackCheck::DIFFERS;
}

}  // namespace

// Generates the command as a save would, has a scratch engine parse it, and compares the two
// engines. Each early return names the stage that ended the check: NOT_GENERATED, NOT_LISTED or
// REFUSED. The differences are filled in only when the parse succeeded.
int CheckReadBack(Engine& engine, ReadBackCheck& check) {
    check = ReadBackCheck();
    EngineImp& store = *engine.imp;
    // Taken before the command is generated, so that a refusal further down can put the record's
    // last command back.
    const StringBase previousCommand = store.current != nullptr ? store.current->lastCommand : StringBase();
    if (JvdOption_Parser::WriteJvdCmdString(store, check.command) != 0) {
        // Cleared so that NOT_GENERATED comes with an empty command, not with whatever part was
        // written before the failure.
        check.command = StringBase();
        return check.result = ReadBackCheck::NOT_GENERATED;
    }
    // A command that Generate would not save gives no settings back.
    const std::string refusal = detail::SaveRefusal(store, check.command);
    if (!refusal.empty()) {
        store.current->lastCommand = previousCommand;
        detail::SetReaderError(store, StringBase(refusal.c_str()));
        check.command = StringBase();
        return check.result = ReadBackCheck::NOT_GENERATED;
    }

    // The scratch engine lists only the current processor, as the design's
    // enumeration gave it to `engine`: the check costs the same whatever the
    // size of the design.
    Engine scratch;
    // Null both without a design and when the design does not list the name. In either case the
    // scratch engine gets no database and an empty processor list.
    const ProcessorInfoImp* listed = store.hwDb ? store.FindProcessor(store.current->name) : nullptr;
    if (listed != nullptr) {
        scratch.imp->hwDb = store.hwDb;
        // Built afresh from the listed identity, connections and CPU number. No setting is copied
        // over from `engine`, since a copied one would compare equal even if the command had lost
        // it.
        scratch.imp->processors.push_back(new ProcessorInfoImp(listed->name, listed->arch, listed->type,
                                                               listed->supportedConnections, listed->cpuNr));
    }
    unsigned speed = 0;
    // Done before the parse, so an unsupported frequency is recorded even when the check then ends
    // as NOT_LISTED or REFUSED.
    if (engine.GetCableSpeed(speed) != Engine::RET_NOT_APPLICABLE)
        check.unsupportedFrequency = UnsupportedFrequency(*store.cable, store.current->name.GetView());
    ProcessorInfo info;
    // What counts is the state the parse leaves in `scratch`; `info` is needed for the call and
    // not looked at afterwards.
    const int read = scratch.ParseProcessorInfo(store.current->name, info, check.command);
    if (read == JvdOption_Parser::PARSER_ERROR) return check.result = ReadBackCheck::NOT_LISTED;
    if (read != JvdOption_Parser::PARSER_OK) {
        // The reason is copied out here because `scratch` ends with this function.
        scratch.GetReadStop(check.stop);
        return check.result = ReadBackCheck::REFUSED;
    }

    // The order matters: Compare sets the result, and CompareIdentity may then add a family or
    // core difference to it.
    Compare(engine, scratch, check);
    CompareIdentity(*store.current, check.command, check);
    return check.result;
}

// The same round trip for cable settings that belong to no processor: one detached engine writes
// the cable clause, a second one reads it. There is no design and no identity to compare, so
// NOT_LISTED cannot occur and Compare alone decides between READS_BACK and DIFFERS.
int CheckCableReadBack(const CableOption& cable, std::vector<JtagOption*>& chain, signed char debugDeviceNr,
                       ReadBackCheck& check) {
    check = ReadBackCheck();
    DetachedEngine written;
    *written.engine.imp->cable = cable;
    written.engine.SetJtagChainOptions(chain);
    // Set on the record directly, after the chain, and before the command is written, so that the
    // clause is generated from the device number the caller gave.
    written.engine.imp->current->debugDeviceNr = debugDeviceNr;
    if (JvdOption_Parser::WriteJtagCableOptionsString(*written.engine.imp, check.command) != 0) {
        check.command = StringBase();
        return check.result = ReadBackCheck::NOT_GENERATED;
    }

    // No processor is involved, so the refusal is worded with an empty name. As in CheckReadBack,
    // it is recorded before the reader runs.
    check.unsupportedFrequency = UnsupportedFrequency(cable, std::string_view());
    DetachedEngine readBack;
    // The reader gets a copy, so `check.command` stays exactly as generated for the caller to
    // show.
    StringBase text = check.command;
    if (JvdOption_Parser::ReadJtagCableOptions(text, *readBack.engine.imp) != 0) {
        readBack.engine.GetReadStop(check.stop);
        return check.result = ReadBackCheck::REFUSED;
    }
    return Compare(written.engine, readBack.engine, check);
}

}  // namespace RykDebugDialog
