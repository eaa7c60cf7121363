#include <RykDebugDialog/RykDebugDialog.h>

#include <memory>
#include <string>
#include <vector>

#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

struct BsdlOptions {
    std::vector<std::string> files;
};

nlohmann::json NoteJson(const RykDebugDialog::BsdlNote& note) {
    return {{"line", note.line}, {"text", Str(note.text)}};
}

// What one file gives, shown and added to `files`; false when it is refused.
bool ShowFile(Output& out, const std::string& file, nlohmann::json& files) {
    const RykDebugDialog::BsdlDevice read = RykDebugDialog::ReadBsdlFile(file.c_str());
    nlohmann::json entry = {{"file", file}};
    if (read.Refused()) {
        entry["error"] = NoteJson(read.error);
        files.push_back(entry);
        out.Note(Str(read.error.Format()));
        return false;
    }
    const RykDebugDialog::JtagOption& device = read.device;
    // The length as the file states it (1..255); the chain keeps it in a signed byte.
    const unsigned irLength = static_cast<unsigned char>(device.irLength);
    const std::string option =
        Str(device.partName) + ":" + std::to_string(irLength) + ":" + HexWord(device.idcode);
    nlohmann::json warnings = nlohmann::json::array();
    for (const RykDebugDialog::BsdlNote& warning : read.warnings) {
        warnings.push_back(NoteJson(warning));
        out.Warn(Str(warning.Format()));
    }
    entry["partName"] = Str(device.partName);
    entry["irLength"] = irLength;
    entry["idcode"] = device.idcode;
    entry["idcodeDontCare"] = read.idcodeDontCare;
    entry["jtagDevice"] = option;
    entry["warnings"] = warnings;
    files.push_back(entry);
    out.Line(file);
    out.Line("  part        " + Str(device.partName));
    out.Line("  IR length   " + std::to_string(irLength));
    out.Line("  IDCODE      " + HexWord(device.idcode));
    out.Line("  don't care  " + HexWord(read.idcodeDontCare));
    out.Line("  as option   --jtag-device " + option);
    return true;
}

int RunBsdl(Session& session, const BsdlOptions& options) {
    nlohmann::json files = nlohmann::json::array();
    std::size_t refused = 0;
    for (const std::string& file : options.files) {
        if (!ShowFile(session.out, file, files)) ++refused;
    }
    session.out.Data()["files"] = files;
    if (refused == 0) return EXIT_DONE;
    return session.out.Refuse(
        "ReadBsdlFile", 1, "",
        std::to_string(refused) + " of " + std::to_string(options.files.size()) + " BSDL files refused");
}

}  // namespace

Command AddBsdlCommand(CLI::App& parent) {
    auto options = std::make_shared<BsdlOptions>();
    CLI::App* app = parent.add_subcommand(
        "bsdl",
        "Show the JTAG chain device each BSDL file describes: part name, IR length, IDCODE and its "
        "don't-care bits");
    app->add_option("FILE", options->files, "BSDL file")->required();
    return {app, [options](Session& session) { return RunBsdl(session, *options); }};
}

}  // namespace rykdbg
