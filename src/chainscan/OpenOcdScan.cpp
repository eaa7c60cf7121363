// Through a running OpenOCD, from the chain it examined. Its irscan returns no
// bits, and its drscan aborts OpenOCD 0.12 unless an irscan of the same TAP
// came first, which puts the other devices in BYPASS; so neither can read the
// IDCODEs after reset, and its scan results are taken as they are.
#include <RykDebugDialog/ChainTransports.h>

#include <string>

#include "chainscan/ChainNaming.h"
#include "chainscan/OpenOcdTcl.h"

namespace RykDebugDialog {

namespace {

// A TAP OpenOCD made itself for a device it was not told of: "auto0.tap",
// "auto1.tap"... Its IR length is OpenOCD's guess from the IR capture.
bool ProbedByOpenOcd(const OpenOcdTap& tap) {
    const std::string name = tap.name.GetString();
    const std::string prefix = "auto", suffix = ".tap";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return number.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

ChainScan ScanJtagChainThroughOpenOcd(const Port::StringBase& host, int port, TransportTimeouts timeouts,
                                      const BsdlLibrary& library) {
    ChainScan scan;
    OpenOcdTcl tcl(host.GetString(), port, timeouts);
    std::vector<OpenOcdTap> taps;
    std::string error;
    if (!tcl.ScanChain(taps, error)) {
        scan.error = error.c_str();
        return scan;
    }
    for (const OpenOcdTap& tap : taps) {
        DetectedDevice device;
        device.position = static_cast<unsigned>(scan.devices.size() + 1);
        device.hasIdcode = (tap.idcode & 1) != 0;  // OpenOCD shows BYPASS as 0
        device.idcode = device.hasIdcode ? tap.idcode : 0;
        scan.devices.push_back(device);
        scan.totalIrLength += tap.irLength;
    }
    NameChain(library, scan);
    // OpenOCD guesses IR lengths it was not told from where the captures show
    // ...01; a capture with more ones splits wrong, and then its total is no
    // ground for the length of a device without a file.
    bool guessedWrong = false;
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const DetectedDevice& device = scan.devices[i];
        if (!device.known || device.irLength == taps[i].irLength) continue;
        guessedWrong = true;
        scan.warnings.push_back(Port::StringBase::doFormat(
            "device %u: OpenOCD takes its IR as %u bits, its BSDL file as %u; declare OpenOCD's TAPs with "
            "-irlen for a total to rely on",
            device.position, taps[i].irLength, device.irLength));
    }
    for (std::size_t i = 0; i < taps.size(); ++i) {
        DetectedDevice& device = scan.devices[i];
        if (!device.irLengthFromTotal) continue;
        if (guessedWrong) {
            device.irLength = 0;
            device.irLengthFromTotal = false;
        } else if (ProbedByOpenOcd(taps[i])) {
            // The rest of OpenOCD's total is its own guess for this TAP, and
            // no file confirms it.
            scan.warnings.push_back(Port::StringBase::doFormat(
                "device %u: its IR length of %u bits is only OpenOCD's guess for %s, too short if the IR "
                "captures another 01 above its lowest two bits; add its BSDL file, or declare the TAP to "
                "OpenOCD with -irlen",
                device.position, device.irLength, taps[i].name.GetString()));
        }
    }
    return scan;
}

int ReadOpenOcdScanChain(const Port::StringBase& host, int port, TransportTimeouts timeouts,
                         std::vector<OpenOcdTap>& taps, Port::StringBase& why) {
    OpenOcdTcl tcl(host.GetString(), port, timeouts);
    std::string error;
    if (tcl.ScanChain(taps, error)) return 0;
    why = error.c_str();
    return 1;
}

}  // namespace RykDebugDialog
