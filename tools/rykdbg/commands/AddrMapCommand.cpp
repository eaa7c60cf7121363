/*
 * Implements the addrmap subcommand: it opens the design, selects the processor, places the debug
 * address map and draws the address space as text and JSON. Run goes through these steps in order
 * and stops at the first nonzero status, except that a refused but aligned base is still drawn to
 * show what is in its way. Place records the requested base in `requested_`, and Run and Draw rely
 * on it to tell a refused base from a failed search.
 */
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>

#include "AddressMapEntries.h"
#include "Arguments.h"
#include "DesignEngine.h"
#include "Documents.h"
#include "Printable.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;

// Filled while the command line is parsed; an empty `base` means that --base was not given.
struct AddrMapOptions {
    std::string processor;
    std::string base;
};

class AddrMapRun {
public:
    AddrMapRun(Session& session, const AddrMapOptions& options) : session_(session), options_(options) {}

    int Run() {
        if (const int status = design_.Open(session_)) return status;
        if (const int status = design_.Select(session_, options_.processor, DesignEngine::REFUSE_TROUBLE))
            return status;
        name_ = Str(design_.Current().name);
        unsigned base = 0;
        // Only "not applicable" ends the run here. A map that is merely not set goes on to Place,
        // which then searches for a base.
        if (engine().GetDebugAddressMap(base) == Engine::RET_NOT_APPLICABLE)
            return session_.out.Refuse("GetDebugAddressMap", Engine::RET_NOT_APPLICABLE, "",
                                       "the debug address map does not apply to " + name_ + " (" +
                                           FamilyWord(design_.Current().arch) + ", connection " +
                                           ConnectionText(design_.Current().connectionType) + ")");
        // `requested_` is set only for an explicit base, so a failed default search returns
        // without a drawing. A refused 0x10010000 is drawn, while 0x10010004 has low bits 0x0004
        // and is not.
        const int placed = Place();
        // A refused base is drawn where it would lie, unless it was not even aligned.
        if (placed != EXIT_DONE && (!requested_ || (*requested_ & 0xFFFFu) != 0)) return placed;
        Draw(placed == EXIT_DONE);
        // The drawing does not hide the refusal: its status is still the result of the command.
        return placed;
    }

private:
    Engine& engine() { return design_.engine; }

    // Places the map as asked: a base, the default search, or else as the
    // option file left it (the default search when it left none).
    int Place() {
        unsigned base = 0;
        // The option file's placement is looked at only when no --base was given; an explicit
        // `default` therefore forces a new search.
        const bool keep = options_.base.empty() && engine().GetDebugAddressMap(base) == Engine::RET_OK;
        if (keep) return EXIT_DONE;
        // The earlier placement is dropped before the new one is tried, and it is not put back
        // here if that fails.
        engine().UnSetDebugAddressMap();
        if (options_.base.empty() || IsDefaultWord(options_.base)) {
            if (const int result = engine().SetDefaultDebugAddressMap())
                return session_.out.Refuse("SetDefaultDebugAddressMap", result, "",
                                           "no free base for the debug address map of " + name_);
            return EXIT_DONE;
        }
        // Set before the attempt, so that after a refusal Run and Draw still know which base was
        // meant.
        requested_ = AddressValue(options_.base);
        if (const int result = engine().SetDebugAddressMap(*requested_))
            return session_.out.Refuse("SetDebugAddressMap", result, design_.ErrorText());
        return EXIT_DONE;
    }

    // The processor's ranges and the windows (as placed, or as they would lie
    // at a refused base) in address order, with the free stretches between.
    void Draw(bool placed) {
        // Stays 0 if no map is set; after a refusal that does not matter, because the requested
        // base takes its place below.
        unsigned base = 0;
        engine().GetDebugAddressMap(base);
        const std::optional<unsigned> refused = placed ? std::nullopt : requested_;
        // Held in 64 bits so that the end of a refused map near the top of the address space can
        // go past 0xFFFFFFFF instead of wrapping round to a low address.
        const unsigned long long mapLow = refused.value_or(base);
        Show(AddressMapEntries(engine(), design_.Design(), refused), mapLow, mapLow + kDebugMapSize - 1,
             placed);
    }

    // What the text listing says of a conflict.
    static std::string Note(const AddressEntry& entry) {
        // A reason given with the entry comes first. Without one, the kind decides: a "range"
        // collides with the map, and other conflicting entries run past the 32-bit end.
        if (!entry.conflict) return "";
        if (!entry.reason.empty()) return "<-- " + entry.reason;
        return entry.kind == "range" ? "<-- conflicts with the debug address map"
                                     : "<-- past the end of the 32-bit address space";
    }

    // Builds the text lines and the JSON list in one pass over the entries, so both have the same
    // order.
    void Show(const std::vector<AddressEntry>& picture, unsigned long long mapLow, unsigned long long mapHigh,
              bool placed) {
        Output& out = session_.out;
        nlohmann::json list = nlohmann::json::array();
        out.Line(name_ + ": debug address map " + (placed ? "at " : "refused at ") + HexWord(mapLow) + "-" +
                 HexWord(mapHigh));
        for (const AddressEntry& entry : picture) {
            list.push_back(AddressEntryJson(entry.low, entry.high, entry.kind, entry.name, entry.conflict));
            std::ostringstream line;
            line << "  " << HexWord(entry.low) << "-" << HexWord(entry.high) << "  " << std::left
                 << std::setw(7) << entry.kind << std::setw(20) << entry.name;
            line << Note(entry);
            std::string text = line.str();
            // Without a note the padded name leaves blanks at the end of the line, which are cut
            // off. The line always holds addresses, so a last non-blank character is found.
            text.erase(text.find_last_not_of(' ') + 1);
            out.Line(text);
        }
        out.Data()["processor"] = ProcessorJson(design_.Current());
        out.Data()["debugAddressMap"] = {
            {"base", HexWord(mapLow)}, {"high", HexWord(mapHigh)}, {"placed", placed}};
        out.Data()["entries"] = list;
    }

    Session& session_;
    // A reference, so the options must outlive the run; the command's lambda keeps them alive.
    const AddrMapOptions& options_;
    DesignEngine design_;
    std::string name_;                   // of the selected processor, as the design lists it
    std::optional<unsigned> requested_;  // the base --base names, once it is asked for
};

}  // namespace

Command AddAddrMapCommand(CLI::App& parent) {
    // Shared because the parser writes to these fields after this function has returned; the copy
    // in the lambda keeps them alive until the command runs.
    auto options = std::make_shared<AddrMapOptions>();
    CLI::App* app = parent.add_subcommand(
        "addrmap",
        "Place the PowerPC debug address map and draw the processor's address space, marking a conflict");
    app->add_option("PROC", options->processor, "PowerPC processor instance")->required();
    Checked(
        app->add_option("--base", options->base,
                        "Base of the map, or `default` for the library's search (default: as the option file "
                        "placed it, else the search)"),
        AddressOrDefaultArgument());
    // The run object is a temporary, so the engine and design it holds last only for this one
    // call.
    return {app, [options](Session& session) { return AddrMapRun(session, *options).Run(); }};
}

}  // namespace rykdbg
