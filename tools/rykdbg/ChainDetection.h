#pragma once

#include <RykDebugDialog/ChainScan.h>
#include <RykDebugDialog/ChainTransports.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Output.h"

namespace rykdbg {

// Where the chain is read and which BSDL files name its devices.
struct ChainDetectArguments {
    std::string remoteBitbang;  // HOST:PORT
    std::string openocd;        // HOST:PORT of OpenOCD's Tcl server
    std::vector<std::string> bsdlDirectories;
};

// Declares --remote-bitbang, --openocd (one of them) and --bsdl-dir.
void AddChainDetectOptions(CLI::App& app, ChainDetectArguments& arguments);

// Reads the chain through the transport the arguments name (one of them),
// its devices named from the --bsdl-dir directories and then those of
// RYKDBG_BSDL_PATH. The BSDL library's warnings and the scan's are appended
// to `warnings`; an address that is no HOST:PORT is the scan's error.
RykDebugDialog::ChainScan ReadChain(const ChainDetectArguments& arguments,
                                    RykDebugDialog::TransportTimeouts timeouts,
                                    std::vector<std::string>& warnings);

// ReadChain with the tool's time-outs, its warnings on `out`, where a chain
// not detected is refused. Returns EXIT_DONE or the refusal's status.
int DetectChain(const ChainDetectArguments& arguments, Output& out, RykDebugDialog::ChainScan& scan);

// The `chain` array of the document.
nlohmann::json DetectedChainJson(const RykDebugDialog::ChainScan& scan);

// The --jtag-device texts PART:IRLENGTH:IDCODE that give the chain; empty,
// with `why`, when the library cannot configure it.
std::vector<std::string> DetectedJtagDevices(const RykDebugDialog::ChainScan& scan, std::string& why);

// The chain as rows, and the --jtag-device words that give it.
void ShowDetectedChain(Output& out, const RykDebugDialog::ChainScan& scan);

}  // namespace rykdbg
