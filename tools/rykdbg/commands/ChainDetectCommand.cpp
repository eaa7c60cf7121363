/*
 * Reads a live JTAG chain and reports it as JSON and as text. The parser fills a shared arguments
 * object that the returned function keeps alive, and the scan has to succeed first, since
 * everything reported is derived from it.
 */
#include <memory>

#include "ChainDetection.h"
#include "commands/Commands.h"

namespace rykdbg {

Command AddChainDetectCommand(CLI::App& chain) {
    auto arguments = std::make_shared<ChainDetectArguments>();
    CLI::App* app = chain.add_subcommand(
        "detect",
        "Read the JTAG chain from the hardware, through a remote-bitbang server or a running OpenOCD, and "
        "name its devices from BSDL files; device 1 is the one nearest to TDO, OpenOCD's first TAP");
    AddChainDetectOptions(*app, *arguments);
    return {app, [arguments](Session& session) -> int {
                RykDebugDialog::ChainScan scan;
                // A non-zero status ends the command before any chain data is stored or shown.
                if (const int status = DetectChain(*arguments, session.out, scan)) return status;
                std::string why;
                session.out.Data()["chain"] = DetectedChainJson(scan);
                session.out.Data()["totalIrLength"] = scan.totalIrLength;
                session.out.Data()["jtagDevices"] = DetectedJtagDevices(scan, why);
                ShowDetectedChain(session.out, scan);
                return EXIT_DONE;
            }};
}

}  // namespace rykdbg
