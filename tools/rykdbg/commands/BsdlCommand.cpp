/*
 * Reads the BSDL files named on the command line and prints the chain device each describes, while
 * collecting a JSON entry for each. The parser fills a shared options object, the run step walks
 * its files in order, and a refused file is noted without stopping the others. The exit status is
 * decided only after the last file, once the JSON array has been stored.
 */
#include <RykDebugDialog/RykDebugDialog.h>

#include <memory>
#include <string>
#include <vector>

#include "Documents.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

struct BsdlOptions {
    std::vector<std::string> files;
};

// Shows what the library reads from `file`, the prose taken from the document's
// entry; false when it refuses the file.
bool ShowFile(Output& out, const std::string& file, nlohmann::json& files) {
    const RykDebugDialog::BsdlDevice read = RykDebugDialog::ReadBsdlFile(file.c_str());
    const nlohmann::json entry = BsdlFileJson(file, read);
    // Stored before the refusal test, so the JSON lists refused files too.
    files.push_back(entry);
    if (read.Refused()) {
        out.Note(Str(read.error.Format()));
        return false;
    }
    for (const RykDebugDialog::BsdlNote& warning : read.warnings) out.Warn(Str(warning.Format()));
    out.Line(file);
    // The entry is const, so each key read here must exist with this type: a missing key is
    // undefined behaviour and another type throws.
    out.Line("  part        " + entry["partName"].get<std::string>());
    out.Line("  IR length   " + std::to_string(entry["irLength"].get<unsigned>()));
    out.Line("  IDCODE      " + entry["idcode"].get<std::string>());
    out.Line("  don't care  " + entry["idcodeDontCare"].get<std::string>());
    out.Line("  as option   --jtag-device " + entry["jtagDevice"].get<std::string>());
    return true;
}

int RunBsdl(Session& session, const BsdlOptions& options) {
    nlohmann::json files = nlohmann::json::array();
    std::size_t refused = 0;
    for (const std::string& file : options.files) {
        if (!ShowFile(session.out, file, files)) ++refused;
    }
    session.out.Data()["bsdlFiles"] = files;
    if (refused == 0) return EXIT_DONE;
    // With three files of which one is refused, the text reads "1 of 3 BSDL files refused".
    return session.out.Refuse(
        "ReadBsdlFile", std::nullopt, "",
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
