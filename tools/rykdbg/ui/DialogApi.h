#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ChainRecords.h"
#include "DesignEngine.h"
#include "Session.h"
#include "ui/DialogState.h"

namespace rykdbg::ui {

// An answer of the API: HTTP status and JSON document.
struct Reply {
    int status = 200;
    nlohmann::json body;
};

// The tool's own refusal, with HTTP status `status`.
Reply ToolRefusal(int status, const std::string& text);

// The dialog's JSON API: one engine on the session's design, driven as the
// dialog drives it (select a processor, ask the getters, set, show the
// command, save). The library is not thread-safe, so every request holds one
// lock for as long as it uses it.
class DialogApi {
public:
    explicit DialogApi(Session& session);
    ~DialogApi();
    DialogApi(const DialogApi&) = delete;
    DialogApi& operator=(const DialogApi&) = delete;

    // Loads the design and lists its processors; EXIT_DONE, or the status of
    // the refusal reported on the session's output.
    int Open();

    // GET api/<name> and POST api/<name>.
    Reply Get(const std::string& name);
    Reply Post(const std::string& name, const nlohmann::json& body);

private:
    using Handler = Reply (DialogApi::*)(const nlohmann::json&);
    using Handlers = std::unordered_map<std::string, Handler>;

    Reply Dispatch(const Handlers& handlers, const std::string& name, const nlohmann::json& body);

    Reply Design(const nlohmann::json&);
    Reply Cables(const nlohmann::json&);
    Reply State(const nlohmann::json&);
    Reply Select(const nlohmann::json& body);
    Reply Change(const nlohmann::json& body);
    Reply Parse(const nlohmann::json& body);
    Reply Save(const nlohmann::json& body);
    Reply Revert(const nlohmann::json& body);

    // Selects a listed processor, reading its option file.
    void SelectProcessor(std::string name);
    // None when the body names the selected processor, else the refusal.
    std::optional<Reply> NotSelected(const nlohmann::json& body) const;
    // The state of the selected processor, with `extra` merged in.
    Reply StateReply(nlohmann::json extra = nlohmann::json::object());

    Session& session_;
    std::mutex lock_;
    std::vector<std::string> messages_;     // the library's messages during the current request
    std::unique_ptr<ChainRecords> chains_;  // outlives the engine that points at its records
    DesignEngine design_;
    std::unordered_set<std::string> debuggable_;
    nlohmann::json designDocument_;
    Selection selection_;
};

}  // namespace rykdbg::ui
