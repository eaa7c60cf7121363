/*
 * Takes real documents from the tool, breaks each in ways its subcommand does not allow, and
 * expects the schema to refuse every result. RealDocuments runs the commands and works out which
 * fields belong to which subcommand; the test uses those sets to add a foreign field, drop a
 * needed one, or drop or swap the subcommand. The mutated documents go to SchemaVerdicts in one
 * batch, with `labels` kept in step so that a verdict can be traced to its mutation.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "ToolRun.h"

namespace {

const std::string kPpcDesign = ExampleDesign("ppc405_ppc440.json");
const std::string kProm = std::string(RYKDBG_SOURCE_DIR) + "/examples/bsdl/kv_prom.bsd";

// The fields every document may carry, whatever its subcommand.
const std::set<std::string> kEnvelope = {"schemaVersion", "exitStatus", "subcommand", "warnings",
                                         "notes",         "messages",   "error"};

// A real document and the fields that documents of its subcommand carry
// beside the envelope.
struct Document {
    std::string label;
    nlohmann::json json;
    // Gathered from all documents of the subcommand, so a refusal's set can name fields that its
    // own `json` lacks.
    std::set<std::string> own;
};

// Gives an empty string where the field is missing, so those documents form one group of their
// own.
std::string SubcommandOf(const nlohmann::json& document) {
    return document.value("subcommand", std::string());
}

std::vector<Document> RealDocuments() {
    struct Run {
        Args args;
        int status;
    };
    const Run runs[] = {
        {{"--design", kPpcDesign, "list"}, 0},
        {{"--design", kPpcDesign, "show", "ppc405_0"}, 0},
        {{"--design", kPpcDesign, "generate", "ppc405_0", "--cable", "parallel3"}, 0},
        {{"parse", "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000"}, 0},
        {{"--design", kPpcDesign, "validate"}, 0},
        {{"cables"}, 0},
        {{"chain", "parse", "-cable type tolvan_parallel3 port LPT1 frequency 200000"}, 0},
        {{"chain", "generate", "--cable", "parallel3"}, 0},
        {{"--design", kPpcDesign, "addrmap", "ppc405_0"}, 0},
        {{"bsdl", kProm}, 0},
        {{"--version"}, 0},
        // Refusals: by the library, and wrong usage with and without a subcommand.
        {{"--design", kPpcDesign, "show", "nope"}, 1},
        {{"generate", "zorlin_0", "--frequency", "12x"}, 2},
        {{"frobnicate"}, 2},
    };
    std::vector<Document> documents;
    for (const Run& run : runs) {
        Args args = {"--json"};
        args.insert(args.end(), run.args.begin(), run.args.end());
        const ToolRun result = RunTool(args);
        EXPECT_EQ(result.status, run.status) << Joined(run.args) << "\n" << result.err;
        documents.push_back({Joined(run.args), result.Json(), {}});
    }
    // This needs a second pass, as the union is complete only once all runs are in. The refused
    // `show nope` thereby learns the fields of the `show` that succeeded.
    for (Document& document : documents) {
        for (const Document& same : documents) {
            if (SubcommandOf(same.json) != SubcommandOf(document.json)) continue;
            for (const auto& item : same.json.items()) {
                if (kEnvelope.count(item.key()) == 0) document.own.insert(item.key());
            }
        }
    }
    return documents;
}

// Each subcommand's document holds only its own fields and, when it
// succeeded, all of them; only --version and wrong usage before a subcommand
// was named go without `subcommand`.
TEST(Schema, RefusesDocumentsMutatedOutOfTheirSubcommandsShape) {
    TempWorkDir dir;
    const std::vector<Document> documents = RealDocuments();
    std::vector<std::string> labels;
    nlohmann::json mutated = nlohmann::json::array();
    const auto add = [&](const std::string& label, const nlohmann::json& json) {
        labels.push_back(label);
        mutated.push_back(json);
    };
    for (const Document& document : documents) {
        const bool succeeded = document.json["exitStatus"] == 0;
        for (const Document& other : documents) {
            for (const std::string& field : other.own) {
                // A field of the document's own subcommand may be legal there, so adding it would
                // prove nothing. A refusal among the others may know a field without having a
                // value to copy.
                if (document.own.count(field) != 0 || !other.json.contains(field)) continue;
                nlohmann::json json = document.json;
                json[field] = other.json[field];
                add(document.label + " + " + field + " of " + other.label, json);
            }
        }
        // Wrong usage may go without a subcommand, so erasing it there could leave a valid
        // document.
        if (document.json.contains("subcommand") && document.json["exitStatus"] != 2) {
            nlohmann::json json = document.json;
            json.erase("subcommand");
            add(document.label + " without subcommand", json);
        }
        for (const std::string& field : document.own) {
            // A refusal may lack its subcommand's fields; leaving one out breaks the rules only
            // after a success.
            if (!succeeded || !document.json.contains(field)) continue;
            nlohmann::json json = document.json;
            json.erase(field);
            add(document.label + " without " + field, json);
        }
    }
    // A subcommand of a succeeded document named as another one.
    for (const Document& document : documents) {
        if (!document.json.contains("subcommand") || document.json["exitStatus"] != 0) continue;
        for (const Document& other : documents) {
            // Swapping in the same name would leave the document unchanged, and so valid.
            if (!other.json.contains("subcommand") || other.json["exitStatus"] != 0 ||
                other.json["subcommand"] == document.json["subcommand"])
                continue;
            nlohmann::json json = document.json;
            json["subcommand"] = other.json["subcommand"];
            add(document.label + " named " + other.json["subcommand"].get<std::string>(), json);
        }
    }

    // Keeps the test from passing on a handful of mutations, should the runs or the field sets
    // shrink.
    ASSERT_GT(mutated.size(), 200u);
    const std::vector<std::string> verdicts = SchemaVerdicts(mutated);
    // The loop indexes `labels` by verdict, so the two must be equally long.
    ASSERT_EQ(verdicts.size(), labels.size());
    for (std::size_t i = 0; i < verdicts.size(); ++i)
        EXPECT_FALSE(verdicts[i].empty()) << "the schema accepts " << labels[i];
}

}  // namespace
