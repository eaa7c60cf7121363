/*
 * Answers a chain detection request in one pass: the body is checked and turned into arguments,
 * ReadChain scans the hardware, and the scan becomes JSON. A scan that finds nothing is still a
 * well-formed answer, with the error inside "detect"; only a malformed body changes the HTTP
 * status.
 */
#include "ui/ChainDetectRequest.h"

#include "ChainDetection.h"
#include "Documents.h"
#include "Words.h"

namespace rykdbg::ui {

namespace {

using json = nlohmann::json;

// Shorter than the tool's: the dialog's server answers one request at a time.
constexpr RykDebugDialog::TransportTimeouts kTimeouts{2000, 3000};

bool ReadArguments(const json& body, ChainDetectArguments& arguments) {
    // Tested first because value() throws on anything but an object.
    if (!body.is_object()) return false;
    const json bitbang = body.value("remoteBitbang", json());
    const json openocd = body.value("openocd", json());
    const json directories = body.value("bsdlDirectories", json::array());
    // The two tests are equal when both addresses are given or neither is, so exactly one must be
    // a string.
    if (bitbang.is_string() == openocd.is_string() || !directories.is_array()) return false;
    (bitbang.is_string() ? arguments.remoteBitbang : arguments.openocd) =
        (bitbang.is_string() ? bitbang : openocd).get<std::string>();
    for (const json& directory : directories) {
        if (!directory.is_string()) return false;
        // Empty names are dropped, while an entry that is not a string refuses the whole request.
        if (!directory.get<std::string>().empty()) arguments.bsdlDirectories.push_back(directory);
    }
    return true;
}

}  // namespace

json ChainDetectReply(const json& body, int& status) {
    ChainDetectArguments arguments;
    if (!ReadArguments(body, arguments)) {
        status = 400;
        return {{"error", ToolErrorJson("expected \"remoteBitbang\" or \"openocd\": \"HOST:PORT\", and "
                                        "\"bsdlDirectories\": [directory, ...]")}};
    }
    status = 200;
    std::vector<std::string> warnings;
    const RykDebugDialog::ChainScan scan = ReadChain(arguments, kTimeouts, warnings);
    if (!scan.detected) {
        const char* operation = arguments.openocd.empty() ? "ScanJtagChain" : "ScanJtagChainThroughOpenOcd";
        return {{"detect",
                 {{"error", LibraryErrorJson(operation, 1, Str(scan.error), "no JTAG chain detected")},
                  {"warnings", warnings}}}};
    }
    std::vector<RykDebugDialog::JtagOption> chain;
    Port::StringBase why;
    // A chain can be detected and still not be expressible as settings; the reply then carries the
    // scan along with the reason.
    const bool configurable = RykDebugDialog::DetectedChainOptions(scan, chain, why) == 0;
    json words = json::array();
    json devices = json::array();
    for (const RykDebugDialog::JtagOption& device : chain) {
        words.push_back(JtagDeviceText(device));
        // Through unsigned char the length prints as 0 to 255, never as a negative number or a
        // character.
        devices.push_back({{"partName", Str(device.partName)},
                           {"irLength", std::to_string(static_cast<unsigned char>(device.irLength))},
                           {"idcode", HexWord(device.idcode)}});
    }
    json detect = {{"chain", DetectedChainJson(scan)},
                   {"totalIrLength", scan.totalIrLength},
                   {"jtagDevices", words},
                   {"devices", devices},
                   {"warnings", warnings}};
    if (!configurable) detect["notConfigurable"] = Str(why);
    return {{"detect", detect}};
}

}  // namespace rykdbg::ui
