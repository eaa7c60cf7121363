#include "ui/DialogApi.h"

#include <Port/MsgMan.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Documents.h"
#include "Printable.h"
#include "Settings.h"
#include "Words.h"
#include "ui/ChainDetectRequest.h"
#include "ui/FileBytes.h"
#include "ui/RequestBody.h"
#include "ui/RequestGuard.h"
#include "ui/SettingChanges.h"

namespace rykdbg::ui {

namespace {

using RykDebugDialog::JvdOption_Parser;
using json = nlohmann::json;

// The refusal of `operation`, with where the library's reader stopped when
// its last read refused `read`. The engine keeps the stop of its last read,
// so a call that reads nothing (no `read`) is never shown with it.
json LibraryError(RykDebugDialog::Engine& engine, const char* operation, int code, const std::string& context,
                  const std::string* read = nullptr) {
    Port::StringBase text;
    engine.GetErrorStr(text);
    RykDebugDialog::ReadStop stop;
    engine.GetReadStop(stop);
    const bool stoppedThere = read != nullptr && stop.refused && Str(stop.text) == *read;
    return LibraryErrorJson(operation, code, Str(text), context, stoppedThere ? &stop : nullptr);
}

// Adds to `shown` the printable form (as the tool prints it) of every text in
// `value` that holds characters that are invisible or reorder text.
void CollectShown(const json& value, json& shown) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (shown.contains(text)) return;
        std::string printable = Printable(text, true);
        if (printable != text) shown[text] = std::move(printable);
    } else if (value.is_structured()) {
        for (const json& item : value) CollectShown(item, shown);
    }
}

// The settings that make up the cable and the chain, in the order they are
// copied (the cable type first: it sets its own defaults), and what a setting
// that is not set is copied as; one without that is left as the other has it.
struct CopiedSetting {
    const char* key;
    json whenNotSet;
};

const CopiedSetting kCableAndChain[] = {
    {"cableType", json()}, {"cableFrequency", json()},     {"cablePort", json()},
    {"cableEsn", ""},      {"pluginCableOptions", json()}, {"bscanPort", json()},
    {"cpuJtag", false},    {"jtagChain", json::array()},   {"debugDevice", json()},
};

// The changes that give another processor the cable and chain of `settings`.
json CableAndChainChanges(const json& settings) {
    json changes = json::array();
    for (const CopiedSetting& copied : kCableAndChain) {
        const json& setting = settings.at(copied.key);
        const std::string state = setting.value("state", "");
        if (state == StateWord(RykDebugDialog::Engine::RET_OK))
            changes.push_back({{"key", copied.key}, {"value", setting["value"]}});
        else if (state == StateWord(RykDebugDialog::Engine::RET_NOT_SET) && !copied.whenNotSet.is_null())
            changes.push_back({{"key", copied.key}, {"value", copied.whenNotSet}});
    }
    return changes;
}

// Whether the page's settings differ from those it saved or read, as its
// state says.
bool HoldsUnsavedSettings(DialogPage& page) {
    return !page.selection.processor.empty() &&
           SavedSettingsJson(page.design.engine, *page.chains) != page.selection.savedSettings;
}

}  // namespace

Reply ToolRefusal(int status, const std::string& text) {
    return {status, {{"schemaVersion", kSchemaVersion}, {"error", ToolErrorJson(text)}}};
}

DialogApi::DialogApi(Session& session) : session_(session) {
    Port::Port_MsgManData::SetErrorHandler(
        [this](const char*, const char*, unsigned, const char*, const char* text) {
            const std::string shown = DocumentText(text);
            if (!shown.empty()) messages_.push_back(shown);
        });
}

DialogApi::~DialogApi() { Port::Port_MsgManData::SetErrorHandler({}); }

int DialogApi::Open() {
    DesignEngine& design = first_.design;
    if (const int status = design.Open(session_)) return status;
    json processors = json::array();
    for (const RykDebugDialog::ProcessorInfoImp* record : design.engine.imp->processors) {
        debuggable_.insert(Str(record->name));
        processors.push_back(ProcessorJson(*record));
    }
    json others = json::array();
    for (const DesignEngine::NotDebuggable& other : design.NotDebuggableProcessors())
        others.push_back(NotDebuggableJson(other.name, other.kind, other.reason));
    designDocument_ = {
        {"design", session_.DesignName()}, {"processors", processors}, {"notDebuggable", others}};
    cablesDocument_ = CableCatalogueJson(design.engine);
    return EXIT_DONE;
}

Reply DialogApi::Get(const std::string& name, const std::string& page) {
    static const Handlers handlers = {{"design", &DialogApi::Design},
                                      {"cables", &DialogApi::Cables},
                                      {"statuses", &DialogApi::Statuses},
                                      {"state", &DialogApi::State}};
    return Dispatch(handlers, name, json::object(), page);
}

Reply DialogApi::Post(const std::string& name, const json& body, const std::string& page) {
    static const Handlers handlers = {{"page", &DialogApi::NewPage},
                                      {"select", &DialogApi::Select},
                                      {"settings", &DialogApi::Change},
                                      {"parse", &DialogApi::Parse},
                                      {"save", &DialogApi::Save},
                                      {"revert", &DialogApi::Revert},
                                      {"chain-detect", &DialogApi::DetectChain},
                                      {"copy-cable-and-chain", &DialogApi::CopyCableAndChain}};
    return Dispatch(handlers, name, body, page);
}

Reply DialogApi::Dispatch(const Handlers& handlers, const std::string& name, const json& body,
                          const std::string& page) {
    const auto handler = handlers.find(name);
    if (handler == handlers.end()) return ToolRefusal(404, "the dialog's API has no request " + name);
    const std::lock_guard<std::mutex> hold(lock_);
    DialogPage* target = &first_;
    if (!page.empty()) {
        const auto found = pages_.find(page);
        if (found == pages_.end())
            return ToolRefusal(
                410, "this page's session has ended (the dialog keeps " + std::to_string(kMaxPages) +
                         " pages; a new one ends the page used longest ago whose settings were all saved); "
                         "reload the page");
        target = found->second.get();
    }
    target->lastUse = ++uses_;
    messages_.clear();
    Reply reply;
    try {
        reply = (this->*handler->second)(*target, body);
    } catch (const json::type_error& error) {
        // A value of another type than the request takes.
        reply = ToolRefusal(400, std::string("a value of the request has the wrong type: ") + error.what());
    }
    reply.body["schemaVersion"] = kSchemaVersion;
    reply.body["messages"] = messages_;
    // How the page shows texts from the design and files that hold control,
    // bidi or invisible characters: as the tool prints them.
    json shown = json::object();
    CollectShown(reply.body, shown);
    if (!shown.empty()) reply.body["shown"] = std::move(shown);
    return reply;
}

Reply DialogApi::Design(DialogPage&, const json&) { return {200, designDocument_}; }

Reply DialogApi::Cables(DialogPage&, const json&) { return {200, {{"cables", cablesDocument_}}}; }

// What each processor's saved option file holds, as the library checks it.
Reply DialogApi::Statuses(DialogPage&, const json&) {
    if (!statusEngine_) {
        statusEngine_ = std::make_unique<DesignEngine>();
        statusEngine_->OpenOn(first_.design);
    }
    json statuses = json::object();
    for (const std::string& name : statusEngine_->DebuggableNames()) {
        DesignEngine::OptionFileReading reading;
        statusEngine_->SelectAndRead(name, reading);
        json refused;
        if (reading.unread) refused = {{"context", reading.context}};
        statuses[name] = ProcessorStatusJson(statusEngine_->engine,
                                             reading.result == JvdOption_Parser::PARSER_OK, refused);
    }
    return {200, {{"statuses", statuses}}};
}

Reply DialogApi::State(DialogPage& page, const json&) {
    if (page.selection.processor.empty()) return {200, {{"processor", nullptr}}};
    return StateReply(page);
}

Reply DialogApi::NewPage(DialogPage&, const json&) {
    if (pages_.size() >= kMaxPages) {
        // The page used longest ago ends, unless it holds edits not saved.
        auto oldest = pages_.end();
        for (auto at = pages_.begin(); at != pages_.end(); ++at) {
            if (oldest != pages_.end() && at->second->lastUse > oldest->second->lastUse) continue;
            if (!HoldsUnsavedSettings(*at->second)) oldest = at;
        }
        if (oldest == pages_.end())
            return ToolRefusal(503, "the dialog's " + std::to_string(kMaxPages) +
                                        " pages all hold settings not saved; save or revert one of them, "
                                        "then reload this page");
        pages_.erase(oldest);
    }
    auto page = std::make_unique<DialogPage>();
    page->design.OpenOn(first_.design);
    page->lastUse = ++uses_;
    const std::string id = RandomToken();
    pages_.emplace(id, std::move(page));
    return {200, {{"page", id}}};
}

void DialogApi::SelectProcessor(DialogPage& page, std::string name) {
    DesignEngine::OptionFileReading reading;
    page.fileAsRead = FileBytes(OptionFileName(name));
    page.design.SelectAndRead(name, reading);
    // The selection emptied the chain; the records handed out before are no
    // longer the engine's.
    page.chains = std::make_unique<ChainRecords>();
    Selection& selection = page.selection;
    selection = Selection{};
    selection.processor = name;  // `name` may have been the old selection's
    selection.optionFileRead = reading.result == JvdOption_Parser::PARSER_OK;
    selection.optionFileUnread = reading.unread;
    if (reading.unread)
        selection.optionFileRefused =
            LibraryErrorJson("SetProcessor", reading.result, reading.text,
                             reading.context + "; the processor keeps its defaults", &reading.stop);
    // What the file holds; a connection changed below is an edit to save.
    selection.savedSettings = SavedSettingsJson(page.design.engine, *page.chains);
    const std::string note = page.design.FallBackToASupportedConnection();
    if (!note.empty()) selection.notes.push_back(note);
}

void DialogApi::ShowProcessor(DialogPage& page, std::string name) {
    SelectProcessor(page, name);
    // Asked at each selection rather than kept for every processor selected:
    // with n processors on one module those lists would hold n * n names.
    std::vector<Port::StringBase> others;
    page.design.engine.GetProcessorsOnSameDebugModule(others);
    std::vector<std::string>& names = page.selection.sameDebugModule;
    names.clear();
    for (const Port::StringBase& other : others) names.push_back(Str(other));
}

std::optional<Reply> DialogApi::NotSelected(const DialogPage& page, const json& body) const {
    const json processor = body.value("processor", json());
    const std::string& selected = page.selection.processor;
    if (selected.empty()) return ToolRefusal(409, "no processor selected; select one first");
    if (!processor.is_string() || processor.get<std::string>() != selected)
        return ToolRefusal(409, "the request names processor " + Echo(processor) + ", but " + selected +
                                    " is the selected one");
    return std::nullopt;
}

Reply DialogApi::StateReply(DialogPage& page, json extra) {
    json state =
        StateJson(page.design.engine, page.design.Design(), *page.chains, page.selection, cablesDocument_);
    for (auto& item : extra.items()) state[item.key()] = item.value();
    return {200, state};
}

Reply DialogApi::Select(DialogPage& page, const json& body) {
    const json processor = body.value("processor", json());
    const std::string name = processor.is_string() ? processor.get<std::string>() : Echo(processor);
    if (!processor.is_string() || debuggable_.count(name) == 0) {
        std::string nearest;
        Reply refusal = ToolRefusal(404, page.design.NotDebuggableText(session_, name, nearest));
        refusal.body["error"]["processors"] = page.design.DebuggableNames();
        if (!nearest.empty()) refusal.body["error"]["suggestion"] = nearest;
        return refusal;
    }
    ShowProcessor(page, name);
    return StateReply(page);
}

Reply DialogApi::Change(DialogPage& page, const json& body) {
    if (auto refusal = NotSelected(page, body)) return *refusal;
    const json changes = body.value("changes", json());
    if (!changes.is_array())
        return ToolRefusal(400, "expected \"changes\": [{\"key\": ..., \"value\": ...}, ...]");
    for (const json& change : changes) {
        if (!change.is_object() || !change.value("key", json()).is_string() || !change.contains("value"))
            return ToolRefusal(400, "expected a change {\"key\": ..., \"value\": ...}, not " + Echo(change));
        std::string reason;
        if (!ValueTextsWithinBound(change["value"], reason)) return ToolRefusal(400, reason);
    }
    json results = json::array();
    for (const json& change : changes) {
        const std::string key = change["key"];
        // A new chain's records replace those of the chain before, which the
        // engine no longer points at once it takes the new one.
        auto records = std::make_unique<ChainRecords>();
        const bool chain = key == "jtagChain";
        const ChangeResult result =
            ApplyChange(page.design.engine, chain ? *records : *page.chains, key, change["value"]);
        if (chain && result.error.is_null()) page.chains = std::move(records);
        if (key == "debugAddressMap") {
            page.selection.refusedMapBase.reset();
            if (result.refusedMapBase)
                page.selection.refusedMapBase =
                    RefusedMapBase{*result.refusedMapBase, result.error.value("text", "")};
        }
        results.push_back(ChangeResultJson(result));
    }
    return StateReply(page, {{"results", results}});
}

Reply DialogApi::Parse(DialogPage& page, const json& body) {
    if (auto refusal = NotSelected(page, body)) return *refusal;
    const json command = body.value("command", json());
    if (!command.is_string()) return ToolRefusal(400, "expected \"command\": the connect command to read");
    DesignEngine& design = page.design;
    RykDebugDialog::Engine& engine = design.engine;
    const int result = engine.ParseProcessorInfo(page.selection.processor.c_str(), design.info,
                                                 command.get<std::string>().c_str());
    page.chains = std::make_unique<ChainRecords>();
    Selection& selection = page.selection;
    selection.optionFileRead = false;
    selection.refusedMapBase.reset();
    selection.notes.clear();
    // A refused command leaves the defaults, whose connection the processor may lack.
    const std::string note = design.FallBackToASupportedConnection();
    if (!note.empty()) selection.notes.push_back(note);
    json parse = {{"taken", result == JvdOption_Parser::PARSER_OK}};
    if (result != JvdOption_Parser::PARSER_OK) {
        const std::string text = command.get<std::string>();
        parse["error"] =
            LibraryError(engine, "ParseProcessorInfo", result,
                         "the library refused the command; the processor is back at its defaults", &text);
    }
    return StateReply(page, {{"parse", parse}});
}

// Saves as generate --save does: not over an option file the library could
// not read, nor a configuration with problems, nor over a file that changed
// since the page read it, unless forced.
Reply DialogApi::Save(DialogPage& page, const json& body) {
    if (auto refusal = NotSelected(page, body)) return *refusal;
    const json force = body.value("force", json(false));
    if (!force.is_boolean()) return ToolRefusal(400, "expected \"force\": true or false, not " + Echo(force));
    const bool forced = force.get<bool>();
    Selection& selection = page.selection;
    RykDebugDialog::Engine& engine = page.design.engine;
    const std::string file = OptionFileName(selection.processor);
    json save = {{"saved", false}, {"optionFile", file}};
    RykDebugDialog::ReadBackCheck check;
    engine.SetErrorStr("");
    RykDebugDialog::CheckReadBack(engine, check);
    std::vector<RykDebugDialog::ConfigurationProblem> problems;
    RykDebugDialog::CheckConfiguration(engine, problems);
    if (FileBytes(file) != page.fileAsRead && !forced) {
        save["error"] = ToolErrorJson(file + " changed on disk since this page read it; not saved over it");
        save["changedOnDisk"] = true;
        save["forceable"] = true;
    } else if (selection.optionFileUnread && !forced) {
        save["error"] =
            ToolErrorJson(file + " holds settings the library could not read; not saved over them");
        save["forceable"] = true;
    } else if (check.result == RykDebugDialog::ReadBackCheck::REFUSED && !forced) {
        save["error"] =
            LibraryErrorJson("CheckReadBack", check.result, "",
                             "the library refuses this command when it reads it back", &check.stop);
        save["forceable"] = true;
    } else if (check.result == RykDebugDialog::ReadBackCheck::DIFFERS && problems.empty() && !forced) {
        // Saved, it would not hold what the page shows.
        const std::size_t count = check.differences.size();
        save["error"] = ToolErrorJson(
            "the command does not keep " + std::to_string(count) + (count == 1 ? " setting" : " settings") +
            " (the " + Str(check.differences.front().setting) + (count > 1 ? ", …" : "") + "); not saved");
        save["forceable"] = true;
    } else if (!problems.empty() && check.result != RykDebugDialog::ReadBackCheck::NOT_GENERATED && !forced) {
        // (A command the writer refuses is Generate's to refuse, with its text.)
        save["error"] = ToolErrorJson(ProblemCount(problems.size()) + " in this configuration (" +
                                      DocumentText(Str(problems.front().reason)) +
                                      (problems.size() > 1 ? ", …" : "") + "); not saved");
        save["forceable"] = true;
    } else {
        std::error_code ignored;  // the library writes into etc/ but does not create it
        std::filesystem::create_directory("etc", ignored);
        const int result = engine.Generate();
        if (result == 0) {
            save["saved"] = true;
            save["command"] = Str(engine.imp->current->lastCommand);
            selection.optionFileUnread = false;
            selection.optionFileRefused = nullptr;
            selection.savedSettings = SavedSettingsJson(engine, *page.chains);
            page.fileAsRead = FileBytes(file);
        } else {
            save["error"] =
                LibraryError(engine, "Generate", result, NotWrittenContext(engine, selection.processor));
        }
    }
    return StateReply(page, {{"save", save}});
}

// Reads the chain from the hardware; the page replaces the chain with it
// through the jtagChain setting once the user agrees.
Reply DialogApi::DetectChain(DialogPage&, const json& body) {
    int status = 200;
    json reply = ChainDetectReply(body, status);
    return {status, reply};
}

// Gives each other processor on the selected one's debug module the cable and
// chain on the page, through the setters, and saves it as Save does; a
// processor whose setters refuse a setting is not saved. The page's own
// processor and edits stay as they are.
Reply DialogApi::CopyCableAndChain(DialogPage& page, const json& body) {
    if (auto refusal = NotSelected(page, body)) return *refusal;
    const json force = body.value("force", json(false));
    if (!force.is_boolean()) return ToolRefusal(400, "expected \"force\": true or false, not " + Echo(force));
    const json source = SavedSettingsJson(page.design.engine, *page.chains);
    const json changes = CableAndChainChanges(source);
    if (!copyPage_) {
        copyPage_ = std::make_unique<DialogPage>();
        copyPage_->design.OpenOn(first_.design);
    }
    DialogPage& other = *copyPage_;
    json copies = json::array();
    for (const std::string& name : page.selection.sameDebugModule) {
        SelectProcessor(other, name);
        json refused = json::array();
        for (const json& change : changes) {
            auto records = std::make_unique<ChainRecords>();
            const bool chain = change["key"] == "jtagChain";
            const ChangeResult result = ApplyChange(other.design.engine, chain ? *records : *other.chains,
                                                    change["key"], change["value"]);
            if (chain && result.error.is_null()) other.chains = std::move(records);
            if (!result.error.is_null()) refused.push_back(ChangeResultJson(result));
        }
        // A setting taken but not held as the page holds it (one that does
        // not apply to the other's connection) is not copied either.
        const json held = SavedSettingsJson(other.design.engine, *other.chains);
        std::string differs;
        for (const CopiedSetting& copied : kCableAndChain)
            if (held.at(copied.key) != source.at(copied.key))
                differs += (differs.empty() ? "" : ", ") + std::string(copied.key);
        json copy = {{"processor", name}};
        if (!refused.empty() || !differs.empty()) {
            const std::string why = refused.empty()
                                        ? "it does not hold the " + differs + " as this processor does"
                                        : "it does not take the cable and chain";
            copy["save"] = {{"saved", false},
                            {"optionFile", OptionFileName(name)},
                            {"error", ToolErrorJson(why + "; not saved")}};
            copy["refused"] = std::move(refused);
        } else {
            copy["save"] = Save(other, {{"processor", name}, {"force", force}}).body["save"];
        }
        copies.push_back(std::move(copy));
    }
    return StateReply(page, {{"copies", copies}});
}

Reply DialogApi::Revert(DialogPage& page, const json& body) {
    if (auto refusal = NotSelected(page, body)) return *refusal;
    ShowProcessor(page, page.selection.processor);
    return StateReply(page);
}

}  // namespace rykdbg::ui
