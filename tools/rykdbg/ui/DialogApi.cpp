#include "ui/DialogApi.h"

#include <Port/MsgMan.h>
#include <sys/stat.h>

#include "Documents.h"
#include "Words.h"
#include "ui/RequestBody.h"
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

}  // namespace

Reply ToolRefusal(int status, const std::string& text) {
    return {status, {{"schemaVersion", kSchemaVersion}, {"error", ToolErrorJson(text)}}};
}

DialogApi::DialogApi(Session& session) : session_(session), chains_(std::make_unique<ChainRecords>()) {
    Port::Port_MsgManData::SetErrorHandler(
        [this](const char*, const char*, unsigned, const char*, const char* text) {
            const std::string shown = DocumentText(text);
            if (!shown.empty()) messages_.push_back(shown);
        });
}

DialogApi::~DialogApi() { Port::Port_MsgManData::SetErrorHandler({}); }

int DialogApi::Open() {
    if (const int status = design_.Open(session_)) return status;
    json processors = json::array();
    for (const RykDebugDialog::ProcessorInfoImp* record : design_.engine.imp->processors) {
        debuggable_.insert(Str(record->name));
        processors.push_back(ProcessorJson(*record));
    }
    json others = json::array();
    for (const DesignEngine::NotDebuggable& other : design_.NotDebuggableProcessors())
        others.push_back(NotDebuggableJson(other.name, other.kind, other.reason));
    designDocument_ = {
        {"design", session_.DesignName()}, {"processors", processors}, {"notDebuggable", others}};
    return EXIT_DONE;
}

Reply DialogApi::Get(const std::string& name) {
    static const Handlers handlers = {
        {"design", &DialogApi::Design}, {"cables", &DialogApi::Cables}, {"state", &DialogApi::State}};
    return Dispatch(handlers, name, json::object());
}

Reply DialogApi::Post(const std::string& name, const json& body) {
    static const Handlers handlers = {{"select", &DialogApi::Select},
                                      {"settings", &DialogApi::Change},
                                      {"parse", &DialogApi::Parse},
                                      {"save", &DialogApi::Save},
                                      {"revert", &DialogApi::Revert}};
    return Dispatch(handlers, name, body);
}

Reply DialogApi::Dispatch(const Handlers& handlers, const std::string& name, const json& body) {
    const auto handler = handlers.find(name);
    if (handler == handlers.end()) return ToolRefusal(404, "the dialog's API has no request " + name);
    const std::lock_guard<std::mutex> hold(lock_);
    messages_.clear();
    Reply reply;
    try {
        reply = (this->*handler->second)(body);
    } catch (const nlohmann::json::type_error& error) {
        // A value of another type than the request takes.
        reply = ToolRefusal(400, std::string("a value of the request has the wrong type: ") + error.what());
    }
    reply.body["schemaVersion"] = kSchemaVersion;
    reply.body["messages"] = messages_;
    return reply;
}

Reply DialogApi::Design(const json&) { return {200, designDocument_}; }

Reply DialogApi::Cables(const json&) { return {200, {{"cables", CableCatalogueJson(design_.engine)}}}; }

Reply DialogApi::State(const json&) {
    if (selection_.processor.empty()) return {200, {{"processor", nullptr}}};
    return StateReply();
}

void DialogApi::SelectProcessor(std::string name) {
    DesignEngine::OptionFileReading reading;
    design_.SelectAndRead(name, reading);
    // The selection emptied the chain; the records handed out before are no
    // longer the engine's.
    chains_ = std::make_unique<ChainRecords>();
    selection_ = Selection{};
    selection_.processor = name;  // `name` may have been the old selection's
    selection_.optionFileRead = reading.result == JvdOption_Parser::PARSER_OK;
    selection_.optionFileUnread = reading.unread;
    if (reading.unread)
        selection_.optionFileRefused =
            LibraryErrorJson("SetProcessor", reading.result, reading.text,
                             reading.context + "; the processor keeps its defaults", &reading.stop);
    const std::string note = design_.FallBackToASupportedConnection();
    if (!note.empty()) selection_.notes.push_back(note);
}

std::optional<Reply> DialogApi::NotSelected(const json& body) const {
    const json processor = body.value("processor", json());
    if (selection_.processor.empty()) return ToolRefusal(409, "no processor selected; select one first");
    if (!processor.is_string() || processor.get<std::string>() != selection_.processor)
        return ToolRefusal(409, "the request names processor " + Echo(processor) + ", but " +
                                    selection_.processor + " is the selected one");
    return std::nullopt;
}

Reply DialogApi::StateReply(json extra) {
    json state = StateJson(design_.engine, design_.Design(), *chains_, selection_);
    for (auto& item : extra.items()) state[item.key()] = item.value();
    return {200, state};
}

Reply DialogApi::Select(const json& body) {
    const json processor = body.value("processor", json());
    const std::string name = processor.is_string() ? processor.get<std::string>() : Echo(processor);
    if (!processor.is_string() || debuggable_.count(name) == 0) {
        std::string nearest;
        Reply refusal = ToolRefusal(404, design_.NotDebuggableText(session_, name, nearest));
        refusal.body["error"]["processors"] = design_.DebuggableNames();
        if (!nearest.empty()) refusal.body["error"]["suggestion"] = nearest;
        return refusal;
    }
    SelectProcessor(name);
    return StateReply();
}

Reply DialogApi::Change(const json& body) {
    if (auto refusal = NotSelected(body)) return *refusal;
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
            ApplyChange(design_.engine, chain ? *records : *chains_, key, change["value"]);
        if (chain && result.error.is_null()) chains_ = std::move(records);
        if (key == "debugAddressMap") {
            selection_.refusedMapBase.reset();
            if (result.refusedMapBase)
                selection_.refusedMapBase =
                    RefusedMapBase{*result.refusedMapBase, result.error.value("text", "")};
        }
        results.push_back(ChangeResultJson(result));
    }
    return StateReply({{"results", results}});
}

Reply DialogApi::Parse(const json& body) {
    if (auto refusal = NotSelected(body)) return *refusal;
    const json command = body.value("command", json());
    if (!command.is_string()) return ToolRefusal(400, "expected \"command\": the connect command to read");
    RykDebugDialog::Engine& engine = design_.engine;
    const int result = engine.ParseProcessorInfo(selection_.processor.c_str(), design_.info,
                                                 command.get<std::string>().c_str());
    chains_ = std::make_unique<ChainRecords>();
    selection_.optionFileRead = false;
    selection_.refusedMapBase.reset();
    selection_.notes.clear();
    // A refused command leaves the defaults, whose connection the processor may lack.
    const std::string note = design_.FallBackToASupportedConnection();
    if (!note.empty()) selection_.notes.push_back(note);
    json parse = {{"taken", result == JvdOption_Parser::PARSER_OK}};
    if (result != JvdOption_Parser::PARSER_OK) {
        const std::string text = command.get<std::string>();
        parse["error"] =
            LibraryError(engine, "ParseProcessorInfo", result,
                         "the library refused the command; the processor is back at its defaults", &text);
    }
    return StateReply({{"parse", parse}});
}

// Saves as generate --save does: not over an option file the library could
// not read, and not a command it refuses to read back, unless forced.
Reply DialogApi::Save(const json& body) {
    if (auto refusal = NotSelected(body)) return *refusal;
    const json force = body.value("force", json(false));
    if (!force.is_boolean()) return ToolRefusal(400, "expected \"force\": true or false, not " + Echo(force));
    RykDebugDialog::Engine& engine = design_.engine;
    const std::string file = OptionFileName(selection_.processor);
    json save = {{"saved", false}, {"optionFile", file}};
    RykDebugDialog::ReadBackCheck check;
    engine.SetErrorStr("");
    RykDebugDialog::CheckReadBack(engine, check);
    if (selection_.optionFileUnread && !force.get<bool>()) {
        save["error"] =
            ToolErrorJson(file + " holds settings the library could not read; not saved over them");
        save["forceable"] = true;
    } else if (check.result == RykDebugDialog::ReadBackCheck::REFUSED && !force.get<bool>()) {
        save["error"] =
            LibraryErrorJson("CheckReadBack", check.result, "",
                             "the library refuses this command when it reads it back", &check.stop);
        save["forceable"] = true;
    } else {
        ::mkdir("etc", 0777);  // the library writes into etc/ but does not create it
        const int result = engine.Generate();
        if (result == 0) {
            save["saved"] = true;
            save["command"] = Str(engine.imp->current->lastCommand);
            selection_.optionFileUnread = false;
            selection_.optionFileRefused = nullptr;
        } else {
            save["error"] =
                LibraryError(engine, "Generate", result, NotWrittenContext(engine, selection_.processor));
        }
    }
    return StateReply({{"save", save}});
}

Reply DialogApi::Revert(const json& body) {
    if (auto refusal = NotSelected(body)) return *refusal;
    SelectProcessor(selection_.processor);
    return StateReply();
}

}  // namespace rykdbg::ui
