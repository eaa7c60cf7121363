#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "ChainRecords.h"
#include "Output.h"

namespace rykdbg {

// Checks of option values; a value they refuse is wrong usage.

// A 32-bit number: "0x" hex, leading 0 octal, else decimal.
CLI::Validator NumberArgument();
// "none" or a cable keyword of the catalogue, with or without "tolvan_".
CLI::Validator CableArgument();
// A connection type word ("sim", "hw", "stub", "vp", ...).
CLI::Validator ConnectionArgument();
// "jtag" or "serial".
CLI::Validator StubArgument();
// A JTAG device "PART:IRLENGTH:IDCODE".
CLI::Validator JtagDeviceArgument();
// A text without blanks, as the connect command language needs it.
CLI::Validator WordArgument();
// A window "START:SIZE".
CLI::Validator RomArgument();
// An address or "default".
CLI::Validator AddressOrDefaultArgument();

// Adds `check` to `option`, its name standing for the value in the help.
CLI::Option* Checked(CLI::Option* option, CLI::Validator check);

// Conversions of values those checks passed.
unsigned NumberValue(const std::string& text);
RykDebugDialog::Engine::CableType CableValue(const std::string& text);
RykDebugDialog::Engine::ConnectionType ConnectionValue(const std::string& text);
RykDebugDialog::Engine::StubType StubValue(const std::string& text);
// Fills part name, IR length and IDCODE; the device number is the caller's.
void JtagDeviceValue(const std::string& text, RykDebugDialog::JtagOption& device);
void RomValue(const std::string& text, unsigned& start, unsigned& size);
bool IsDefaultWord(const std::string& text);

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
// --jtag-device, --jtag-device-bsdl and --debug-device into `arguments`; with
// `cpuJtag` also the --cpu-jtag flag, listed before --debug-device.
void AddCableOptions(CLI::App& app, CableArguments& arguments, const CableHelp& help,
                     bool* cpuJtag = nullptr);

// The chain the --jtag-device and --jtag-device-bsdl values give, devices
// numbered from 1 in their order; `records` owns them. The library's notes on a
// BSDL file become warnings on `out`; a file it refuses is reported there and
// gives EXIT_REFUSED, else EXIT_DONE.
int ChainValue(const std::vector<ChainDeviceArgument>& devices, ChainRecords& records, Output& out,
               std::vector<RykDebugDialog::JtagOption*>& chain);

}  // namespace rykdbg
