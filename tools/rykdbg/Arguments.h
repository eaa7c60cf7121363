#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "ChainRecords.h"
#include "Output.h"

namespace rykdbg {

// Checks of option values; a value they refuse is wrong usage. Each check's
// name stands for the value in the help.

// A frequency: decimal, with an optional k/kHz or M/MHz suffix.
CLI::Validator FrequencyArgument();
// An address: 0x hex or decimal, 32 bits.
CLI::Validator AddressArgument();
// A decimal integer within [low, high].
CLI::Validator IntegerArgument(const std::string& name, long long low, long long high);
// The stub's baud rate, its time-out in ms and the debug device number, each
// a decimal integer within what the record holds.
CLI::Validator BaudArgument();
CLI::Validator TimeoutArgument();
CLI::Validator DebugDeviceArgument();
// "none" or a cable keyword of the catalogue, with or without "tolvan_".
CLI::Validator CableArgument();
// A connection type word ("sim", "hw", "stub", "vp", ...).
CLI::Validator ConnectionArgument();
// "jtag" or "serial".
CLI::Validator StubArgument();
// A boundary-scan USER port, "USER1" to "USER4".
CLI::Validator BscanArgument();
// A JTAG device "PART:IRLENGTH:IDCODE".
CLI::Validator JtagDeviceArgument();
// A text without blanks or control characters, as the connect command language needs it.
CLI::Validator WordArgument(const std::string& name = "WORD");
// A file or directory name: anything but an empty text, which `expected`
// says what is asked for instead.
CLI::Validator PathArgument(const std::string& expected);
// A window "START:SIZE".
CLI::Validator RomArgument();
// An address or "default".
CLI::Validator AddressOrDefaultArgument();
// A debug window "NAME:ADDRESS" (icache, itag, dcache, dtag, dcr, tlb).
CLI::Validator WindowArgument();
// An IPC address "HOST:PORT"; an empty host stands for this host.
CLI::Validator IpcAddressArgument();
// The virtual platform's configuration: "cycle_approximate", "on" or "off".
CLI::Validator VpConfigArgument();

// Adds `check` to `option`, its name standing for the value in the help.
CLI::Option* Checked(CLI::Option* option, CLI::Validator check);

// Conversions of values those checks passed.
unsigned FrequencyValue(const std::string& text);
unsigned AddressValue(const std::string& text);
int IntegerValue(const std::string& text);
RykDebugDialog::Engine::CableType CableValue(const std::string& text);
RykDebugDialog::Engine::ConnectionType ConnectionValue(const std::string& text);
RykDebugDialog::Engine::StubType StubValue(const std::string& text);
int BscanValue(const std::string& text);
// Fills part name, IR length and IDCODE; the device number is the caller's.
void JtagDeviceValue(const std::string& text, RykDebugDialog::JtagOption& device);
void RomValue(const std::string& text, unsigned& start, unsigned& size);
bool IsDefaultWord(const std::string& text);
void IpcAddressValue(const std::string& text, std::string& host, int& port);
// The record's two flags of a virtual platform configuration word.
void VpConfigValue(const std::string& text, int& config, int& cycleApproximate);

// A debug window by its name: the setter that places it, and where.
struct Window {
    int (RykDebugDialog::Engine::*setter)(unsigned);
    const char* setterName;
    unsigned address;
};
Window WindowValue(const std::string& text);

// One --jtag-device or --jtag-device-bsdl value.
struct ChainDeviceArgument {
    enum Source { TYPED, BSDL_FILE };
    Source source;
    std::string value;  // PART:IRLENGTH:IDCODE, or the BSDL file
};

// The cable and JTAG chain options the commands that write a cable setting take.
struct CableArguments {
    std::string type;  // --cable
    std::string frequency;
    std::string port;
    std::string esn;
    std::string module;
    std::vector<std::string> moduleArgs;
    std::vector<ChainDeviceArgument> devices;  // --jtag-device and --jtag-device-bsdl, in the order given
    std::string debugDevice;
};

// The help texts that say what an option left out means to the command.
struct CableHelp {
    const char* type;
    const char* frequency;
    const char* port;
};

// Declares --cable, --frequency, --port, --esn, --module, --module-arg,
// --jtag-device, --jtag-device-bsdl and --debug-device into `arguments`.
void AddCableOptions(CLI::App& app, CableArguments& arguments, const CableHelp& help);

// The chain the --jtag-device and --jtag-device-bsdl values give, devices
// numbered from 1 in their order; `records` owns them. The library's notes on a
// BSDL file become warnings on `out`; a file it refuses is reported there and
// gives EXIT_REFUSED, else EXIT_DONE.
int ChainValue(const std::vector<ChainDeviceArgument>& devices, ChainRecords& records, Output& out,
               std::vector<RykDebugDialog::JtagOption*>& chain);

}  // namespace rykdbg
