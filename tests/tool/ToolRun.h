#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunProgram.h"

// One run of the built rykdbg.
struct ToolRun : ProgramRun {
    nlohmann::json Json() const { return nlohmann::json::parse(out); }
};

// Runs the built rykdbg with `args`, in `directory` when one is given. A run
// with --json must write one document that the schema accepts; a test fails
// where one does not.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& directory = std::string());

// The schema's complaints about `document`, one per line; empty when it accepts it.
std::string SchemaViolations(const std::string& document);

// The schema's verdict on each of `documents` (a JSON array), in order: empty
// for a document it accepts, else its first complaint.
std::vector<std::string> SchemaVerdicts(const nlohmann::json& documents);

// An example design shipped with the project.
std::string ExampleDesign(const std::string& name);

// True when the tool under test is a Windows program, run here under Wine:
// it cannot be run through the build machine's own shell.
#if defined(_WIN32)
constexpr bool kWindowsTool = true;
#else
constexpr bool kWindowsTool = false;
#endif

// The built tool.
inline std::string ToolPath() { return RYKDBG_TOOL_PATH; }

// The arguments of a run.
using Args = std::vector<std::string>;

// The arguments as one line, for failure messages.
inline std::string Joined(const Args& args) {
    std::string text;
    for (const std::string& arg : args) text += " " + arg;
    return text;
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
