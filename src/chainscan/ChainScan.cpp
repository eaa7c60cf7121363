// Reading a JTAG chain as IEEE 1149.1 lays it out: after Test-Logic-Reset each
// device's data register is its 32-bit IDCODE (bit 0 = 1) or its 1-bit BYPASS
// register (0), and each instruction register captures ...01.
#include <RykDebugDialog/BsdlLibrary.h>
#include <RykDebugDialog/ChainScan.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "chainscan/ChainNaming.h"

namespace RykDebugDialog {

namespace {

// Shifted in first: the chain's data registers are counted by where it comes
// back. 64 bits that a chain's own IDCODE and BYPASS bits are most unlikely
// to repeat.
constexpr std::uint64_t kMarker = 0xb4d2870fe1963c5eULL;
constexpr unsigned kMarkerBits = 64;

// Compares lowest bit first, the order in which ReadDevices shifts the marker in. Too few bits
// left for a whole marker count as no match.
bool MarkerAt(const std::vector<bool>& bits, std::size_t at) {
    if (at + kMarkerBits > bits.size()) return false;
    for (unsigned i = 0; i < kMarkerBits; ++i) {
        if (bits[at + i] != (((kMarker >> i) & 1) != 0)) return false;
    }
    return true;
}

// The bit that came out first is bit 0. The caller must have 32 bits left from `at`.
unsigned Word(const std::vector<bool>& bits, std::size_t at) {
    unsigned value = 0;
    for (unsigned i = 0; i < 32; ++i) value |= static_cast<unsigned>(bits[at + i]) << i;
    return value;
}

// Why bits that never showed the pattern came back so.
Port::StringBase BrokenChain(const std::vector<bool>& tdo, const char* registers) {
    // Both tests look at every bit read, so a single bit of the other level is enough to rule out
    // a stuck line.
    const bool allZero = std::none_of(tdo.begin(), tdo.end(), [](bool bit) { return bit; });
    const bool allOne = std::all_of(tdo.begin(), tdo.end(), [](bool bit) { return bit; });
    const char* what = allZero  ? "TDO stays at 0"
                       : allOne ? "TDO stays at 1"
                                : "the pattern shifted in did not come back";
    return Port::StringBase::doFormat("broken chain: %s within %u bits of the %s", what, kMostChainBits,
                                      registers);
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The devices of the data registers read after reset; false with `error` set.
bool ReadDevices(JtagShifter& shifter, ChainScan& scan) {
    // The marker goes in first, then kMostChainBits zeros as the clocks that push it out again.
    // Data registers of n bits put the marker at bit n of tdo, so it still fits whole when n is
    // kMostChainBits.
    std::vector<bool> tdi(kMostChainBits + kMarkerBits, false);
    for (unsigned i = 0; i < kMarkerBits; ++i) tdi[i] = ((kMarker >> i) & 1) != 0;
    std::vector<bool> tdo;
    if (!shifter.Reset() || !shifter.ShiftDr(tdi, tdo)) {
        scan.error = shifter.Error();
        return false;
    }
    // The walk below indexes tdo on the strength of this size.
    if (tdo.size() != tdi.size()) {
        scan.error = "the adapter returned fewer bits than it shifted";
        return false;
    }
    std::size_t at = 0;
    // Each step takes one device, the one nearest TDO first. A device with an IDCODE followed by
    // one in BYPASS moves `at` from 0 to 32 to 33, where the marker must start.
    while (!MarkerAt(tdo, at)) {
        // Bounds the walk when the marker is missing, as on a stuck line. It also keeps Word in
        // range: below this limit at least 64 bits remain.
        if (at >= kMostChainBits) {
            scan.error = BrokenChain(tdo, "data registers");
            return false;
        }
        DetectedDevice device;
        device.position = static_cast<unsigned>(scan.devices.size() + 1);
        device.hasIdcode = tdo[at];
        if (device.hasIdcode) {
            device.idcode = Word(tdo, at);
            at += 32;
        } else {
            at += 1;
        }
        scan.devices.push_back(device);
    }
    // The marker was found at bit 0, so no register lay between TDI and TDO.
    if (scan.devices.empty()) {
        scan.error = "no device on the chain: the pattern shifted in at TDI came straight back at TDO";
        return false;
    }
    return true;
}

// The chain's total IR length: ones shifted through the instruction registers
// after capture, one 0, ones. The 0 comes back after the captured bits, where
// the total says, and the registers end in BYPASS.
bool ReadTotalIrLength(JtagShifter& shifter, ChainScan& scan) {
    // The ones before the 0 are as many as the longest chain holds, so all captured bits are out
    // before the 0 can appear. The ones after it push it through and fill the registers.
    std::vector<bool> tdi(2 * kMostChainBits + 1, true);
    tdi[kMostChainBits] = false;
    std::vector<bool> tdo;
    if (!shifter.ShiftIr(tdi, tdo)) {
        scan.error = shifter.Error();
        return false;
    }
    if (tdo.size() != tdi.size()) {
        scan.error = "the adapter returned fewer bits than it shifted";
        return false;
    }
    // The search skips the first kMostChainBits bits because the captured patterns there contain
    // zeros of their own.
    const auto zero = std::find(tdo.begin() + kMostChainBits, tdo.end(), false);
    // For IR lengths of 4 and 5 bits the 0 comes back at kMostChainBits + 9, which gives 9.
    const auto bits = static_cast<unsigned>(zero - tdo.begin()) - kMostChainBits;
    // Every instruction register captures ...01, so a chain begins with 1, 0.
    if (zero == tdo.end() || bits < 2 || !tdo[0] || tdo[1]) {
        scan.error = BrokenChain(tdo, "instruction registers");
        return false;
    }
    scan.totalIrLength = bits;
    return true;
}

// Takes the first match in the library's reading order and lists the rest as a warning. A device
// without an IDCODE or without a match is passed over, and PlaceIrLengths then treats it as
// unknown.
void NameDevices(const BsdlLibrary& library, ChainScan& scan) {
    for (DetectedDevice& device : scan.devices) {
        if (!device.hasIdcode) continue;
        const std::vector<const BsdlEntry*> matches = library.Match(device.idcode);
        if (matches.empty()) continue;
        const BsdlEntry& first = *matches.front();
        device.known = true;
        device.partName = first.device.device.partName;
        device.idcodeDontCare = first.device.idcodeDontCare;
        device.irLength = static_cast<unsigned char>(first.device.device.irLength);
        device.bsdlFile = first.file;
        if (matches.size() < 2) continue;
        std::string files;
        for (std::size_t i = 1; i < matches.size(); ++i) {
            device.otherMatches.push_back(matches[i]->file);
            files += std::string(", ") + matches[i]->file.GetString();
        }
        // `files` begins with ", "; the + 1 drops the comma and keeps the space that follows "not"
        // in the message.
        scan.warnings.push_back(Port::StringBase::doFormat(
            "device %u: IDCODE %s matches %u BSDL files; %s is taken, not%s", device.position,
            Hex(device.idcode).c_str(), static_cast<unsigned>(matches.size()), first.file.GetString(),
            files.c_str() + 1));
    }
}

// The IR length of the one device the library does not know is what the
// total leaves; the others stay unknown.
void PlaceIrLengths(ChainScan& scan) {
    unsigned known = 0;
    DetectedDevice* unknown = nullptr;
    unsigned unknownCount = 0;
    for (DetectedDevice& device : scan.devices) {
        if (device.known) {
            known += device.irLength;
        } else {
            unknown = &device;
            ++unknownCount;
        }
    }
    // With a total of 9 and 4 bits known, the one unknown device gets 5. If nothing is left over,
    // the files must disagree with the chain, and the branch below warns. Several unknown devices
    // with bits left over get neither a length nor a warning.
    if (unknownCount == 1 && known < scan.totalIrLength) {
        unknown->irLength = scan.totalIrLength - known;
        unknown->irLengthFromTotal = true;
    } else if ((unknownCount == 0 && known != scan.totalIrLength) ||
               (unknownCount != 0 && known >= scan.totalIrLength)) {
        scan.warnings.push_back(Port::StringBase::doFormat(
            "the IR lengths of the BSDL files add up to %u bits, but the chain's instruction registers hold "
            "%u",
            known, scan.totalIrLength));
    }
}

}  // namespace

// The caller must have filled scan.devices and scan.totalIrLength. Naming comes first because
// placing the lengths depends on `known` and the files' lengths. Warnings do not keep the scan
// from being marked detected.
void NameChain(const BsdlLibrary& library, ChainScan& scan) {
    NameDevices(library, scan);
    PlaceIrLengths(scan);
    scan.detected = true;
}

JtagShifter::~JtagShifter() = default;

// Returns false so that a failing method can set its reason and return in one statement.
bool JtagShifter::Fail(const Port::StringBase& reason) {
    error_ = reason;
    return false;
}

// Reads the data registers after reset, then the IR total, checks one against the other, and only
// then names the devices. Each failure clears the devices and returns before NameChain, so a scan
// with an error carries no partial list.
ChainScan ScanJtagChain(JtagShifter& shifter, const BsdlLibrary& library) {
    ChainScan scan;
    if (!ReadDevices(shifter, scan)) {
        scan.devices.clear();
        return scan;
    }
    if (!ReadTotalIrLength(shifter, scan)) {
        scan.devices.clear();
        return scan;
    }
    // An instruction register has at least the two bits it captures as 01, so three devices need 6
    // bits or more.
    if (scan.totalIrLength < 2 * scan.devices.size()) {
        scan.error = Port::StringBase::doFormat(
            "broken chain: %u devices answer, but their instruction registers hold only %u bits",
            static_cast<unsigned>(scan.devices.size()), scan.totalIrLength);
        scan.devices.clear();
        return scan;
    }
    // The IR scan left ones in the instruction registers; this reset takes the devices out of
    // BYPASS again.
    if (!shifter.Reset()) {
        scan.error = shifter.Error();
        scan.devices.clear();
        return scan;
    }
    NameChain(library, scan);
    return scan;
}

// Returns 0 with `chain` filled, or 1 with the reason in `why` and `chain` empty. The first device
// that cannot be expressed ends the conversion.
int DetectedChainOptions(const ChainScan& scan, std::vector<JtagOption>& chain, Port::StringBase& why) {
    chain.clear();
    if (!scan.detected) {
        why = scan.error;
        return 1;
    }
    std::vector<JtagOption> devices;
    for (const DetectedDevice& found : scan.devices) {
        // deviceNr is set through a signed char, whose highest value is 127.
        if (found.position > 127) {
            why = Port::StringBase::doFormat("the chain has %u devices; a chain holds at most 127",
                                             static_cast<unsigned>(scan.devices.size()));
            return 1;
        }
        if (found.irLength == 0 || found.irLength > 255) {
            why =
                found.irLength == 0
                    ? Port::StringBase::doFormat(
                          "device %u (%s) has no known IR length: add its BSDL file to the library",
                          found.position, found.hasIdcode ? Hex(found.idcode).c_str() : "BYPASS only")
                    : Port::StringBase::doFormat("device %u: an IR length of %u bits does not fit the chain",
                                                 found.position, found.irLength);
            return 1;
        }
        JtagOption device;
        device.partName = found.partName;
        device.idcode = found.idcode;
        device.irLength = static_cast<signed char>(found.irLength);
        device.deviceNr = static_cast<signed char>(found.position);
        devices.push_back(device);
    }
    // Handed over after every device has passed, so a failure midway leaves no part of a chain.
    chain = std::move(devices);
    return 0;
}

}  // namespace RykDebugDialog
