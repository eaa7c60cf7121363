#pragma once

#include <CLI/CLI.hpp>
#include <functional>

#include "Session.h"

namespace rykdbg {

// A subcommand: its parser and what it does once the command line is read.
struct Command {
    CLI::App* app;
    std::function<int(Session&)> run;
};

Command AddListCommand(CLI::App& parent);
Command AddShowCommand(CLI::App& parent);
Command AddGenerateCommand(CLI::App& parent);
Command AddParseCommand(CLI::App& parent);
Command AddCablesCommand(CLI::App& parent);
Command AddChainCommand(CLI::App& parent);
// `chain detect`, beside the other subcommands of `chain`.
Command AddChainDetectCommand(CLI::App& chain);
Command AddAddrMapCommand(CLI::App& parent);
Command AddBsdlCommand(CLI::App& parent);
Command AddValidateCommand(CLI::App& parent);
Command AddUiCommand(CLI::App& parent);

}  // namespace rykdbg
