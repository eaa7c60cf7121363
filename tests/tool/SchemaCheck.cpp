// The schema check of --json documents, by the build machine's Python.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "ToolRun.h"

namespace {

// Runs the schema check on `document`, written to a temporary file, with `options` before the file names.
ProgramRun CheckDocument(const std::string& document, const std::vector<std::string>& options) {
    char path[] = "/tmp/rykdbg-document-XXXXXX";
    // mkstemp fills in the X's of `path` and creates the file, so the descriptor can be closed and
    // the file opened again by name.
    const int fd = mkstemp(path);
    if (fd < 0) return {-1, "", "no temporary file for the document"};
    close(fd);
    std::ofstream(path, std::ios::binary) << document;
    std::vector<std::string> args = {std::string(RYKDBG_SOURCE_DIR) + "/tests/tool/validate_document.py"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(std::string(RYKDBG_SOURCE_DIR) + "/share/rykdbg/rykdbg.schema.json");
    args.push_back(path);
    const ProgramRun check = RunProgram("/usr/bin/python3", args);
    std::remove(path);
    return check;
}

}  // namespace

std::string SchemaViolations(const std::string& document) {
    const ProgramRun check = CheckDocument(document, {});
    if (check.status == 0) return "";
    // An empty result means acceptance, so a check that failed without printing anything needs a
    // text of its own.
    return check.out + check.err +
           (check.out.empty() && check.err.empty() ? "the schema check did not run" : "");
}

std::vector<std::string> SchemaVerdicts(const nlohmann::json& documents) {
    const ProgramRun check = CheckDocument(documents.dump(), {"--each"});
    std::vector<std::string> verdicts;
    std::istringstream lines(check.out);
    // Line i belongs to document i; "accepted" becomes the empty string that callers test for.
    for (std::string line; std::getline(lines, line);) verdicts.push_back(line == "accepted" ? "" : line);
    // size() of a JSON array is its number of elements. A missing or extra line would pair
    // verdicts with the wrong documents.
    if (check.status != 0 || verdicts.size() != documents.size())
        ADD_FAILURE() << "the schema check did not give one verdict per document:\n"
                      << check.out << check.err;
    return verdicts;
}
