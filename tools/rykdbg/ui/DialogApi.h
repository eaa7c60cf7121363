#pragma once

#include <RykHwDb/LetterCase.h>

#include <cstdint>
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

// One page of the dialog (a browser tab): its own engine on the design, its
// selection and its edits, and the option file as the page read it.
struct DialogPage {
    std::unique_ptr<ChainRecords> chains = std::make_unique<ChainRecords>();  // outlive the engine
    DesignEngine design;
    Selection selection;
    std::optional<std::string> fileAsRead;  // the option file's bytes; none when there was none
    std::uint64_t lastUse = 0;
};

// The dialog's JSON API, driven as the dialog drives the library (select a
// processor, ask the getters, set, show the command, save). Each page has an
// engine of its own on the one design, named by the page's id; requests
// without one share a first page. The library is not thread-safe, so every
// request holds one lock for as long as it uses it.
class DialogApi {
public:
    explicit DialogApi(Session& session);
    ~DialogApi();
    DialogApi(const DialogApi&) = delete;
    DialogApi& operator=(const DialogApi&) = delete;

    // Loads the design and lists its processors; EXIT_DONE, or the status of
    // the refusal reported on the session's output.
    int Open();

    // GET api/<name> and POST api/<name> of the page `page` ("" for the first).
    Reply Get(const std::string& name, const std::string& page = std::string());
    Reply Post(const std::string& name, const nlohmann::json& body, const std::string& page = std::string());

    // Pages kept at once; the one unused longest goes first.
    static constexpr std::size_t kMaxPages = 16;

private:
    using Handler = Reply (DialogApi::*)(DialogPage&, const nlohmann::json&);
    using Handlers = std::unordered_map<std::string, Handler>;

    Reply Dispatch(const Handlers& handlers, const std::string& name, const nlohmann::json& body,
                   const std::string& page);

    Reply Design(DialogPage&, const nlohmann::json&);
    Reply Cables(DialogPage&, const nlohmann::json&);
    Reply Statuses(DialogPage&, const nlohmann::json&);
    Reply State(DialogPage& page, const nlohmann::json&);
    Reply NewPage(DialogPage&, const nlohmann::json&);
    Reply Select(DialogPage& page, const nlohmann::json& body);
    Reply Change(DialogPage& page, const nlohmann::json& body);
    Reply Parse(DialogPage& page, const nlohmann::json& body);
    Reply Save(DialogPage& page, const nlohmann::json& body);
    Reply Revert(DialogPage& page, const nlohmann::json& body);
    Reply DetectChain(DialogPage&, const nlohmann::json& body);
    Reply CopyCableAndChain(DialogPage& page, const nlohmann::json& body);

    // Selects a listed processor, reading its option file.
    void SelectProcessor(DialogPage& page, std::string name);
    // Selects it for the page to show, with the others on its debug module
    // (a copy to each of those needs no such list).
    void ShowProcessor(DialogPage& page, std::string name);
    // None when the body names the page's selected processor, else the refusal.
    std::optional<Reply> NotSelected(const DialogPage& page, const nlohmann::json& body) const;
    // The state of the page's selected processor, with `extra` merged in.
    Reply StateReply(DialogPage& page, nlohmann::json extra = nlohmann::json::object());

    Session& session_;
    std::mutex lock_;
    std::vector<std::string> messages_;  // the library's messages during the current request
    DialogPage first_;                   // of requests without a page
    std::unordered_map<std::string, std::unique_ptr<DialogPage>> pages_;
    std::uint64_t uses_ = 0;
    std::unique_ptr<DialogPage> copyPage_;        // where the cable and chain are copied to others
    std::unique_ptr<DesignEngine> statusEngine_;  // reads the saved files for the processor list
    std::unordered_set<std::string, RykHwDb::HashTextFn> debuggable_;
    nlohmann::json designDocument_;
    nlohmann::json cablesDocument_;
};

}  // namespace rykdbg::ui
