#include "Arguments.h"

#include <RykHwDb/DesignFile.h>
#include <strings.h>

#include <functional>
#include <vector>

#include "Words.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;

bool IsNumber(const std::string& text) {
    unsigned value = 0;
    return RykHwDb::ReadDesignNumber(text, value);
}

std::vector<std::string> SplitColons(const std::string& text) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == ':') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

bool IsJtagDevice(const std::string& text) {
    const std::vector<std::string> parts = SplitColons(text);
    return parts.size() == 3 && !parts[0].empty() && parts[0].find_first_of(" \t") == std::string::npos &&
           IsNumber(parts[1]) && IsNumber(parts[2]);
}

bool IsRom(const std::string& text) {
    const std::vector<std::string> parts = SplitColons(text);
    return parts.size() == 2 && IsNumber(parts[0]) && IsNumber(parts[1]);
}

CLI::Validator Check(bool (*accepts)(const std::string&), const std::string& name,
                     const std::string& expected) {
    return CLI::Validator(
        [accepts, expected](std::string& text) {
            return accepts(text) ? std::string() : "\"" + text + "\" is not " + expected;
        },
        name);
}

// Appends each value of one occurrence of a chain device option, so that the
// two options keep their order among each other.
std::function<void(const std::vector<std::string>&)> ChainDeviceAdder(CableArguments& arguments,
                                                                      ChainDeviceArgument::Source source) {
    return [&arguments, source](const std::vector<std::string>& values) {
        for (const std::string& value : values) arguments.devices.push_back({source, value});
    };
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

}  // namespace

CLI::Validator NumberArgument() {
    return Check(IsNumber, "NUMBER", "a 32-bit number (0x hex, 0 octal or decimal)");
}

CLI::Validator CableArgument() {
    std::vector<std::string> words{"none"};
    for (unsigned i = 0; i < RykDebugDialog::CableSpecCount(); ++i) {
        for (const char* keyword : RykDebugDialog::CableSpecAt(i).readKeywords) {
            if (keyword != nullptr) words.emplace_back(keyword);
        }
    }
    return Check(
        [](const std::string& text) {
            Engine::CableType type;
            return CableFromWord(text, type);
        },
        "CABLE", "a cable type (" + Joined(words) + ")");
}

CLI::Validator ConnectionArgument() {
    return Check(
        [](const std::string& text) {
            Engine::ConnectionType type;
            return ConnectionFromWord(text, type);
        },
        "CONNECTION", "a connection type (" + Joined(ConnectionWordList()) + ")");
}

CLI::Validator StubArgument() {
    return Check(
        [](const std::string& text) {
            Engine::StubType type;
            return StubFromWord(text, type);
        },
        "STUB", "a stub type (jtag, serial)");
}

CLI::Validator JtagDeviceArgument() {
    return Check(IsJtagDevice, "PART:IRLENGTH:IDCODE", "a JTAG device PART:IRLENGTH:IDCODE");
}

CLI::Validator WordArgument() {
    return Check([](const std::string& text) { return text.find_first_of(" \t\r\n") == std::string::npos; },
                 "WORD", "one word (the connect command separates words by blanks)");
}

CLI::Validator RomArgument() { return Check(IsRom, "START:SIZE", "a window START:SIZE"); }

CLI::Validator AddressOrDefaultArgument() {
    return Check([](const std::string& text) { return IsDefaultWord(text) || IsNumber(text); },
                 "ADDR|default", "an address or \"default\"");
}

CLI::Option* Checked(CLI::Option* option, CLI::Validator check) {
    const std::string name = check.get_description();
    check.description("");
    return option->type_name(name)->check(check);
}

unsigned NumberValue(const std::string& text) {
    unsigned value = 0;
    RykHwDb::ReadDesignNumber(text, value);
    return value;
}

Engine::CableType CableValue(const std::string& text) {
    Engine::CableType type = Engine::CABLE_NONE;
    CableFromWord(text, type);
    return type;
}

Engine::ConnectionType ConnectionValue(const std::string& text) {
    Engine::ConnectionType type = Engine::CONN_HW;
    ConnectionFromWord(text, type);
    return type;
}

Engine::StubType StubValue(const std::string& text) {
    Engine::StubType type = Engine::STUB_JTAG;
    StubFromWord(text, type);
    return type;
}

void JtagDeviceValue(const std::string& text, RykDebugDialog::JtagOption& device) {
    const std::vector<std::string> parts = SplitColons(text);
    device.partName = parts[0].c_str();
    device.irLength = static_cast<signed char>(NumberValue(parts[1]));
    device.idcode = NumberValue(parts[2]);
}

void RomValue(const std::string& text, unsigned& start, unsigned& size) {
    const std::vector<std::string> parts = SplitColons(text);
    start = NumberValue(parts[0]);
    size = NumberValue(parts[1]);
}

bool IsDefaultWord(const std::string& text) { return strcasecmp(text.c_str(), "default") == 0; }

void AddCableOptions(CLI::App& app, CableArguments& arguments, const CableHelp& help, bool* cpuJtag) {
    Checked(app.add_option("--cable", arguments.type, help.type), CableArgument());
    Checked(app.add_option("--frequency", arguments.frequency, help.frequency), NumberArgument());
    Checked(app.add_option("--port", arguments.port, help.port), WordArgument());
    Checked(app.add_option("--esn", arguments.esn, "Electronic serial number of the cable"), WordArgument());
    Checked(app.add_option("--module", arguments.module, "Plug-in module of a plug-in cable"),
            WordArgument());
    Checked(
        app.add_option("--module-arg", arguments.moduleArgs, "Argument of the plug-in module (repeatable)"),
        WordArgument());
    Checked(app.add_option_function<std::vector<std::string>>(
                "--jtag-device", ChainDeviceAdder(arguments, ChainDeviceArgument::TYPED),
                "JTAG chain device PART:IRLENGTH:IDCODE, numbered from 1 in the order given (repeatable)"),
            JtagDeviceArgument())
        ->trigger_on_parse();
    app.add_option_function<std::vector<std::string>>(
           "--jtag-device-bsdl", ChainDeviceAdder(arguments, ChainDeviceArgument::BSDL_FILE),
           "JTAG chain device read from a BSDL file: its part name, IR length and IDCODE (repeatable; "
           "takes its place in the chain among the --jtag-device values)")
        ->type_name("FILE")
        ->trigger_on_parse();
    if (cpuJtag != nullptr)
        app.add_flag("--cpu-jtag", *cpuJtag, "Reach the processor through its own JTAG pins");
    Checked(app.add_option("--debug-device", arguments.debugDevice, "JTAG device number of the debug target"),
            NumberArgument());
}

int ChainValue(const std::vector<ChainDeviceArgument>& devices, ChainRecords& records, Output& out,
               std::vector<RykDebugDialog::JtagOption*>& chain) {
    for (const ChainDeviceArgument& argument : devices) {
        RykDebugDialog::JtagOption* device = records.Make();
        if (argument.source == ChainDeviceArgument::TYPED) {
            JtagDeviceValue(argument.value, *device);
        } else {
            const RykDebugDialog::BsdlDevice read = RykDebugDialog::ReadBsdlFile(argument.value.c_str());
            if (read.Refused()) return out.Refuse("ReadBsdlFile", std::nullopt, Str(read.error.Format()));
            for (const RykDebugDialog::BsdlNote& warning : read.warnings) out.Warn(Str(warning.Format()));
            *device = read.device;
        }
        device->deviceNr = static_cast<signed char>(chain.size() + 1);
        chain.push_back(device);
    }
    return EXIT_DONE;
}

}  // namespace rykdbg
