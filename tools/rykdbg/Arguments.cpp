/*
 * Checks and converts the text of command line options in two steps. While CLI11 parses,
 * validators accept or refuse each text and the options store it unchanged; afterwards the
 * functions ending in Value turn the stored text into numbers, enumerators and setters. Both steps
 * use the same readers, and the second ignores their verdict, so it must be given only text that
 * the matching validator accepted. JTAG chain devices are gathered in command line order from two
 * options and become records in ChainValue.
 */
#include "Arguments.h"

#include <strings.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "Values.h"
#include "Words.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;

// IR lengths as BSDL files allow them; the chain keeps them in a signed byte.
constexpr long long kIrLengthMin = 1;
constexpr long long kIrLengthMax = 255;

// Only the verdict counts here; the number is read again later by AddressValue.
bool IsAddress(const std::string& text) {
    unsigned value = 0;
    return ReadAddress(text, value);
}

bool IsIrLength(const std::string& text) {
    long long value = 0;
    return ReadInteger(text, kIrLengthMin, kIrLengthMax, value);
}

// A word of the connect command language: no blank, tab or other control character.
bool IsWord(const std::string& text) {
    for (const char c : text) {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
        // negative and be refused as control characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    }
    return !text.empty();
}

// Keeps empty parts and always returns at least one: "a::b" gives "a", "" and "b", and an empty
// text gives one empty part. The callers' size checks thus count colons plus one.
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

// Exactly two colons, so the part name cannot contain one. The size is tested first because the
// other conditions index the parts.
bool IsJtagDevice(const std::string& text) {
    const std::vector<std::string> parts = SplitColons(text);
    return parts.size() == 3 && IsWord(parts[0]) && IsIrLength(parts[1]) && IsAddress(parts[2]);
}

bool IsRom(const std::string& text) {
    const std::vector<std::string> parts = SplitColons(text);
    return parts.size() == 2 && IsAddress(parts[0]) && IsAddress(parts[1]);
}

// Ties the name typed by the user to the engine's setter and to that setter's name as text.
struct WindowName {
    const char* name;
    int (Engine::*setter)(unsigned);
    const char* setterName;
};

const WindowName kWindows[] = {
    {"icache", &Engine::SetIcacheBaseAddr, "SetIcacheBaseAddr"},
    {"itag", &Engine::SetITagBaseAddr, "SetITagBaseAddr"},
    {"dcache", &Engine::SetDcacheBaseAddr, "SetDcacheBaseAddr"},
    {"dtag", &Engine::SetDTagBaseAddr, "SetDTagBaseAddr"},
    {"dcr", &Engine::SetDcrBaseAddr, "SetDcrBaseAddr"},
    {"tlb", &Engine::SetTlbBaseAddr, "SetTlbBaseAddr"},
};

// Ignores case, so "ICache" finds "icache". The pointer leads into the static table and stays
// valid; it is null for an unknown name.
const WindowName* FindWindow(const std::string& name) {
    for (const WindowName& window : kWindows) {
        if (strcasecmp(name.c_str(), window.name) == 0) return &window;
    }
    return nullptr;
}

bool IsWindow(const std::string& text) {
    const std::vector<std::string> parts = SplitColons(text);
    return parts.size() == 2 && FindWindow(parts[0]) != nullptr && IsAddress(parts[1]);
}

constexpr long long kIpcPortMax = 65535;

// The first and the last colon must be the same one, so "a:b:1" is refused. An empty host is
// allowed: ":5000" passes, while "5000" without a colon does not.
bool IsIpcAddress(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    long long port = 0;
    return colon != std::string::npos && (colon == 0 || IsWord(text.substr(0, colon))) &&
           text.find(':') == colon && ReadInteger(text.substr(colon + 1), 0, kIpcPortMax, port);
}

const char* const kVpConfigs[] = {"cycle_approximate", "on", "off"};

// Compares exactly, unlike the window names, so "ON" is refused.
bool IsVpConfig(const std::string& text) {
    for (const char* word : kVpConfigs) {
        if (text == word) return true;
    }
    return false;
}

// CLI11 takes an empty string as acceptance and anything else as the error message. The lambda
// copies `accepts` and `expected`, since the validator is used long after this call has returned.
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
    // Holds `arguments` by reference, so that object must live until parsing is over.
    return [&arguments, source](const std::vector<std::string>& values) {
        for (const std::string& value : values) arguments.devices.push_back({source, value});
    };
}

}  // namespace

CLI::Validator FrequencyArgument() {
    return Check(
        [](const std::string& text) {
            unsigned hz = 0;
            return ReadFrequency(text, hz);
        },
        "HZ", "a frequency within 32 bits (decimal Hz, or with k, kHz, M or MHz: 625k, 1.5MHz)");
}

CLI::Validator AddressArgument() {
    return Check(IsAddress, "ADDRESS", "a 32-bit address (0x hex or decimal)");
}

CLI::Validator IntegerArgument(const std::string& name, long long low, long long high) {
    // Built directly rather than through Check, which takes a plain function pointer; a lambda
    // that captures the limits cannot become one.
    return CLI::Validator(
        [low, high](std::string& text) {
            long long value = 0;
            return ReadInteger(text, low, high, value)
                       ? std::string()
                       : "\"" + text + "\" is not a decimal number from " + std::to_string(low) + " to " +
                             std::to_string(high);
        },
        name);
}

CLI::Validator BaudArgument() { return IntegerArgument("BAUD", 0, INT32_MAX); }

// The command writes the time-out as a signed number.
CLI::Validator TimeoutArgument() { return IntegerArgument("MS", 0, INT32_MAX); }

// The limits are those of a signed byte.
CLI::Validator DebugDeviceArgument() { return IntegerArgument("NUMBER", -128, 127); }

CLI::Validator CableArgument() {
    // "none" is added by hand and the other words come from the library's cable table, so the
    // message follows the table when a cable is added there.
    std::vector<std::string> words{"none"};
    for (unsigned i = 0; i < RykDebugDialog::CableSpecCount(); ++i) {
        for (const std::string& keyword : CableKeywords(RykDebugDialog::CableSpecAt(i)))
            words.push_back(keyword);
    }
    return Check(
        [](const std::string& text) {
            // Filled by the reader and then dropped; the converted value is obtained later by
            // CableValue.
            Engine::CableType type;
            return CableFromWord(text, type);
        },
        "CABLE", "a cable type (" + Joined(words, ", ") + ")");
}

CLI::Validator ConnectionArgument() {
    return Check(
        [](const std::string& text) {
            Engine::ConnectionType type;
            return ConnectionFromWord(text, type);
        },
        "CONNECTION", "a connection type (" + Joined(ConnectionWordList(), ", ") + ")");
}

CLI::Validator StubArgument() {
    return Check(
        [](const std::string& text) {
            Engine::StubType type;
            return StubFromWord(text, type);
        },
        "STUB", "a stub type (jtag, serial)");
}

CLI::Validator BscanArgument() {
    return Check(
        [](const std::string& text) {
            int code = 0;
            return BscanFromWord(text, code);
        },
        "USERn", "a boundary-scan port (" + Joined(BscanWordList(), ", ") + ")");
}

CLI::Validator JtagDeviceArgument() {
    return Check(IsJtagDevice, "PART:IRLENGTH:IDCODE",
                 "a JTAG device PART:IRLENGTH:IDCODE (IR length 1 to 255, IDCODE 0x hex or decimal)");
}

CLI::Validator WordArgument(const std::string& name) {
    return Check(IsWord, name, "one word (the connect command separates words by blanks)");
}

CLI::Validator PathArgument(const std::string& expected) {
    // Refuses only the empty text. Whether the file exists is not looked at here.
    return Check([](const std::string& text) { return !text.empty(); }, "", expected);
}

CLI::Validator RomArgument() { return Check(IsRom, "START:SIZE", "a window START:SIZE (0x hex or decimal)"); }

CLI::Validator AddressOrDefaultArgument() {
    // The word is tried first, and anything else has to be an address.
    return Check([](const std::string& text) { return IsDefaultWord(text) || IsAddress(text); },
                 "ADDRESS|default", "an address (0x hex or decimal) or \"default\"");
}

CLI::Validator WindowArgument() {
    return Check(IsWindow, "WINDOW:ADDRESS",
                 "a debug window NAME:ADDRESS (icache, itag, dcache, dtag, dcr, tlb)");
}

CLI::Validator IpcAddressArgument() {
    return Check(IsIpcAddress, "HOST:PORT",
                 "an IPC address HOST:PORT (port 0 to 65535; :PORT for this host)");
}

CLI::Validator VpConfigArgument() {
    return Check(IsVpConfig, "CONFIG", "a virtual platform configuration (cycle_approximate, on, off)");
}

// Moves the validator's description to the option's type name and clears it, so that the help
// shows the name once. The validator is taken by value, so the caller's own copy keeps its
// description.
CLI::Option* Checked(CLI::Option* option, CLI::Validator check) {
    const std::string name = check.get_description();
    check.description("");
    return option->type_name(name)->check(check);
}

// The reader's result is ignored, because FrequencyArgument has already accepted the same text
// with the same reader.
unsigned FrequencyValue(const std::string& text) {
    unsigned hz = 0;
    ReadFrequency(text, hz);
    return hz;
}

unsigned AddressValue(const std::string& text) {
    unsigned value = 0;
    ReadAddress(text, value);
    return value;
}

int IntegerValue(const std::string& text) {
    long long value = 0;
    // Reads with the full range of int, which contains the range of every integer option defined
    // here, so the cast below loses nothing.
    ReadInteger(text, INT_MIN, INT_MAX, value);
    return static_cast<int>(value);
}

Engine::CableType CableValue(const std::string& text) {
    // The starting value is only a definite initial state; an accepted text replaces it.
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

int BscanValue(const std::string& text) {
    int code = 0;
    BscanFromWord(text, code);
    return code;
}

// Indexes three parts without a check, so the text must have passed JtagDeviceArgument.
void JtagDeviceValue(const std::string& text, RykDebugDialog::JtagOption& device) {
    const std::vector<std::string> parts = SplitColons(text);
    device.partName = parts[0].c_str();
    // Lengths above 127 become negative in the signed byte: 200 is stored as -56, with the same
    // eight bits.
    device.irLength = static_cast<signed char>(IntegerValue(parts[1]));
    device.idcode = AddressValue(parts[2]);
}

// Needs a text that RomArgument accepted, as it indexes both parts.
void RomValue(const std::string& text, unsigned& start, unsigned& size) {
    const std::vector<std::string> parts = SplitColons(text);
    start = AddressValue(parts[0]);
    size = AddressValue(parts[1]);
}

bool IsDefaultWord(const std::string& text) { return strcasecmp(text.c_str(), "default") == 0; }

void IpcAddressValue(const std::string& text, std::string& host, int& port) {
    const std::size_t colon = text.rfind(':');
    // A colon in first place means that no host was given: ":5000" yields the loopback name and
    // port 5000, "box:5000" yields "box".
    host = colon == 0 ? std::string(RykDebugDialog::LoopbackHostName) : text.substr(0, colon);
    port = IntegerValue(text.substr(colon + 1));
}

void VpConfigValue(const std::string& text, int& config, int& cycleApproximate) {
    // Gives 1 and 1 for "cycle_approximate", 1 and 0 for "on", 0 and 0 for "off". Any word other
    // than "off" switches the first value on, so the validator has to run first.
    config = text != "off";
    cycleApproximate = text == "cycle_approximate";
}

Window WindowValue(const std::string& text) {
    const std::vector<std::string> parts = SplitColons(text);
    const WindowName* window = FindWindow(parts[0]);
    // `window` is not tested for null; WindowArgument lets through only names that FindWindow
    // knows.
    return {window->setter, window->setterName, AddressValue(parts[1])};
}

// Registers the cable options on `app`. They store their text in `arguments`, which must therefore
// outlive the parse, and the conversion is left to the Value functions.
void AddCableOptions(CLI::App& app, CableArguments& arguments, const CableHelp& help) {
    Checked(app.add_option("--cable", arguments.type, help.type), CableArgument());
    Checked(app.add_option("--frequency", arguments.frequency, help.frequency), FrequencyArgument());
    Checked(app.add_option("--port", arguments.port, help.port), WordArgument("PORT"));
    Checked(app.add_option("--esn", arguments.esn,
                           "Electronic serial number of the cable (the port is then not written)"),
            WordArgument("ESN"));
    Checked(app.add_option("--module", arguments.module, "Plug-in module of a plug-in cable"),
            WordArgument("MODULE"));
    Checked(
        app.add_option("--module-arg", arguments.moduleArgs, "Argument of the plug-in module (repeatable)"),
        WordArgument("ARG"));
    // trigger_on_parse runs the callback at each occurrence rather than once per option after
    // parsing. That keeps the two device options interleaved: a typed A, a file F and a typed B
    // end up as A, F, B and not as A, B, F.
    Checked(app.add_option_function<std::vector<std::string>>(
                "--jtag-device", ChainDeviceAdder(arguments, ChainDeviceArgument::TYPED),
                "JTAG chain device PART:IRLENGTH:IDCODE, numbered from 1 in the order given (repeatable)"),
            JtagDeviceArgument())
        ->trigger_on_parse();
    // Has no validator: the file is opened only in ChainValue, which reports a problem with it.
    app.add_option_function<std::vector<std::string>>(
           "--jtag-device-bsdl", ChainDeviceAdder(arguments, ChainDeviceArgument::BSDL_FILE),
           "JTAG chain device read from a BSDL file: its part name, IR length and IDCODE (repeatable; "
           "takes its place in the chain among the --jtag-device values)")
        ->type_name("FILE")
        ->trigger_on_parse();
    Checked(app.add_option("--debug-device", arguments.debugDevice, "JTAG device number of the debug target"),
            DebugDeviceArgument());
}

// Turns the collected devices into chain records in the same order. It stops at the first BSDL
// file that is refused and returns what Refuse gives; `chain` then holds only the devices before
// that one.
int ChainValue(const std::vector<ChainDeviceArgument>& devices, ChainRecords& records, Output& out,
               std::vector<RykDebugDialog::JtagOption*>& chain) {
    for (const ChainDeviceArgument& argument : devices) {
        RykDebugDialog::JtagOption* device = records.Make();
        if (argument.source == ChainDeviceArgument::TYPED) {
            JtagDeviceValue(argument.value, *device);
        } else {
            const RykDebugDialog::BsdlDevice read = RykDebugDialog::ReadBsdlFile(argument.value.c_str());
            if (read.Refused()) return out.Refuse("ReadBsdlFile", 1, Str(read.error.Format()));
            // Warnings do not stop the chain; the device is used all the same.
            for (const RykDebugDialog::BsdlNote& warning : read.warnings) out.Warn(Str(warning.Format()));
            *device = read.device;
        }
        // Set after the record has been filled, because assigning the device read from a file
        // replaces the whole record. The size is taken before the push, so the first device gets
        // number 1.
        device->deviceNr = static_cast<signed char>(chain.size() + 1);
        chain.push_back(device);
    }
    return EXIT_DONE;
}

}  // namespace rykdbg
