#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "ChainRecords.h"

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

// The cable and JTAG chain options the commands that write a cable setting take.
struct CableArguments {
    std::string type;  // --cable
    std::string frequency;
    std::string port;
    std::string esn;
    std::string module;
    std::vector<std::string> moduleArgs;
    std::vector<std::string> devices;  // --jtag-device
    std::string debugDevice;
};

// The help texts that say what an option left out means to the command.
struct CableHelp {
    const char* type;
    const char* frequency;
    const char* port;
};

// Declares --cable, --frequency, --port, --esn, --module, --module-arg,
// --jtag-device and --debug-device into `arguments`; with `cpuJtag` also the
// --cpu-jtag flag, listed before --debug-device.
void AddCableOptions(CLI::App& app, CableArguments& arguments, const CableHelp& help,
                     bool* cpuJtag = nullptr);

// The chain the --jtag-device texts give, devices numbered from 1 in their
// order; `records` owns them.
std::vector<RykDebugDialog::JtagOption*> ChainValue(const std::vector<std::string>& devices,
                                                    ChainRecords& records);

}  // namespace rykdbg
