/*
 * Turns a JTAG chain read over the network into a table, a JSON array and option words that give
 * the same chain again. DetectChain checks that one transport is named, then ReadChain gathers the
 * BSDL files, scans and collects the warnings. The resulting ChainScan is the input of the
 * functions that present it, which open no connection themselves. ShowDetectedChain gets its
 * option words from DetectedJtagDevices, where a chain the library cannot configure gives an empty
 * list and a reason.
 */
#include "ChainDetection.h"

#include <RykDebugDialog/BsdlLibrary.h>
#include <RykDebugDialog/ChainTransports.h>

#include <algorithm>

#include "Arguments.h"
#include "Documents.h"
#include "Printable.h"
#include "Session.h"
#include "Words.h"

namespace rykdbg {

namespace {

// CLI11 takes an empty result as acceptance and any other text as the error to print. The host and
// port parsed here are dropped: the option keeps the text as typed, and ReadChain splits it again.
CLI::Validator HostPortArgument() {
    return CLI::Validator(
        [](std::string& text) {
            Port::StringBase host;
            int port = 0;
            return RykDebugDialog::SplitHostPort(text.c_str(), host, port)
                       ? std::string()
                       : "\"" + text + "\" is not HOST:PORT (port 1 to 65535; [ADDRESS] for IPv6)";
        },
        "HOST:PORT");
}

std::string IdcodeText(const RykDebugDialog::DetectedDevice& device) {
    return device.hasIdcode ? HexWord(device.idcode) : "BYPASS";
}

// A length of 0 stands for unknown and shows as "?". A length of 5 that was derived from the
// chain's total shows as "5 (rest of total)".
std::string IrLengthText(const RykDebugDialog::DetectedDevice& device) {
    if (device.irLength == 0) return "?";
    return std::to_string(device.irLength) + (device.irLengthFromTotal ? " (rest of total)" : "");
}

}  // namespace

void AddChainDetectOptions(CLI::App& app, ChainDetectArguments& arguments) {
    CLI::Option* bitbang = Checked(
        app.add_option("--remote-bitbang", arguments.remoteBitbang,
                       "Read the chain through a remote-bitbang JTAG server (as OpenOCD's remote_bitbang "
                       "adapter speaks to), e.g. 127.0.0.1:3335"),
        HostPortArgument());
    CLI::Option* openocd = Checked(
        app.add_option("--openocd", arguments.openocd,
                       "Take the chain a running OpenOCD examined, through its Tcl server (its port is 6666 "
                       "unless tcl_port says otherwise), e.g. 127.0.0.1:6666"),
        HostPortArgument());
    // CLI11 refuses the two together. Giving neither passes the parser and is caught in
    // DetectChain.
    bitbang->excludes(openocd);
    // Each occurrence takes one value, so a word after the directory is not swallowed as another
    // directory; repeated options add up in the order given.
    app.add_option("--bsdl-dir", arguments.bsdlDirectories,
                   "Directory of BSDL files (*.bsd, *.bsdl, *.bsm, subdirectories included) that name the "
                   "devices by IDCODE; repeatable, read before those of RYKDBG_BSDL_PATH (DIR:DIR...)")
        ->type_name("DIR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

RykDebugDialog::ChainScan ReadChain(const ChainDetectArguments& arguments,
                                    RykDebugDialog::TransportTimeouts timeouts,
                                    std::vector<std::string>& warnings) {
    RykDebugDialog::BsdlLibrary library;
    // The typed directories go in ahead of the environment's, the order the help promises, and the
    // warnings are fetched once both are in.
    for (const std::string& directory : arguments.bsdlDirectories) library.AddDirectory(directory.c_str());
    library.AddEnvironmentPath();
    for (const RykDebugDialog::BsdlNote& warning : library.Warnings())
        warnings.push_back(Str(warning.Format()));

    // If a caller fills both addresses, OpenOCD is used; the check for exactly one is in
    // DetectChain.
    const bool openocd = !arguments.openocd.empty();
    const std::string& address = openocd ? arguments.openocd : arguments.remoteBitbang;
    Port::StringBase host;
    int port = 0;
    RykDebugDialog::ChainScan scan;
    // An address that never went through the option check ends here as a scan error, before any
    // connection is tried.
    if (!RykDebugDialog::SplitHostPort(address.c_str(), host, port)) {
        scan.error = ("\"" + address + "\" is not HOST:PORT").c_str();
    } else if (openocd) {
        scan = RykDebugDialog::ScanJtagChainThroughOpenOcd(host, port, timeouts, library);
    } else {
        // The scan works through the shifter, so it has to live until ScanJtagChain returns; it is
        // released at the end of this block.
        const auto shifter = RykDebugDialog::MakeRemoteBitbangShifter(host, port, timeouts);
        scan = RykDebugDialog::ScanJtagChain(*shifter, library);
    }
    for (const Port::StringBase& warning : scan.warnings) warnings.push_back(Str(warning));
    return scan;
}

int DetectChain(const ChainDetectArguments& arguments, Output& out, RykDebugDialog::ChainScan& scan) {
    // The two sides are equal when both options are empty and also when both are filled, so either
    // case is refused as wrong usage.
    if (arguments.remoteBitbang.empty() == arguments.openocd.empty())
        return out.Usage("the chain is read through --remote-bitbang HOST:PORT or --openocd HOST:PORT");
    std::vector<std::string> warnings;
    scan = ReadChain(arguments, {}, warnings);
    // Shown ahead of the refusal below, so that warnings which may explain a failed scan are not
    // lost.
    for (const std::string& warning : warnings) out.Warn(warning);
    if (!scan.detected)
        return out.Refuse(arguments.openocd.empty() ? "ScanJtagChain" : "ScanJtagChainThroughOpenOcd", 1,
                          Str(scan.error), "no JTAG chain detected");
    return EXIT_DONE;
}

// Gives one text per device, in chain order. `why` is written only when the library returns
// nonzero, so it means nothing beside a filled list.
std::vector<std::string> DetectedJtagDevices(const RykDebugDialog::ChainScan& scan, std::string& why) {
    std::vector<RykDebugDialog::JtagOption> chain;
    Port::StringBase reason;
    std::vector<std::string> words;
    if (RykDebugDialog::DetectedChainOptions(scan, chain, reason) != 0) {
        why = Str(reason);
        return words;
    }
    for (const RykDebugDialog::JtagOption& device : chain) words.push_back(JtagDeviceText(device));
    return words;
}

nlohmann::json DetectedChainJson(const RykDebugDialog::ChainScan& scan) {
    nlohmann::json chain = nlohmann::json::array();
    for (const RykDebugDialog::DetectedDevice& device : scan.devices) {
        // Unknown values become null, so a reader can tell them from real ones. The mask is
        // written for unknown devices too, where the table shows "-".
        chain.push_back({
            {"position", device.position},
            {"partName", Str(device.partName)},
            {"irLength", device.irLength == 0 ? nlohmann::json() : nlohmann::json(device.irLength)},
            {"idcode", device.hasIdcode ? nlohmann::json(HexWord(device.idcode)) : nlohmann::json()},
            {"idcodeDontCare", HexWord(device.idcodeDontCare)},
            {"known", device.known},
            {"bsdlFile", device.known ? nlohmann::json(Str(device.bsdlFile)) : nlohmann::json()},
        });
    }
    return chain;
}

void ShowDetectedChain(Output& out, const RykDebugDialog::ChainScan& scan) {
    std::vector<std::vector<std::string>> rows = {
        {"position", "part", "IR length", "IDCODE", "mask", "BSDL file"}};
    for (const RykDebugDialog::DetectedDevice& device : scan.devices) {
        rows.push_back({std::to_string(device.position), Printable(Str(device.partName)),
                        IrLengthText(device), IdcodeText(device),
                        device.known ? HexWord(device.idcodeDontCare) : "-",
                        device.known ? Printable(Str(device.bsdlFile)) : "-"});
    }
    // The heading sets the number of columns, so a row with more cells than it would index past
    // `widths`. A new column needs both a heading and a cell.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], PrintableWidth(row[i]));
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // Pads to the column's width plus two blanks: under "position", 8 wide, the cell "1"
            // gets 8 - 1 + 2 = 9 blanks. The subtraction cannot wrap, as no cell is wider than its
            // column's maximum. The last cell gets no trailing blanks.
            if (i + 1 < row.size()) line += std::string(widths[i] - PrintableWidth(row[i]) + 2, ' ');
        }
        out.Line(line);
    }
    out.Line("total IR length " + std::to_string(scan.totalIrLength));

    std::string why;
    const std::vector<std::string> devices = DetectedJtagDevices(scan, why);
    // The table is already out by now, so a chain without option words still ends normally, with a
    // note.
    if (devices.empty()) {
        out.Note("no --jtag-device words for this chain: " + why);
        return;
    }
    std::string words;
    for (const std::string& device : devices)
        words += (words.empty() ? "--jtag-device " : " --jtag-device ") + device;
    out.Line(words);
}

}  // namespace rykdbg
