// The dialog's part of the tool (rykdbg-dialog.so): its server, loaded by
// `rykdbg ui` alone.

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>
#include <type_traits>

#include "ui/BrowserLaunch.h"
#include "ui/DialogApi.h"
#include "ui/DialogPart.h"
#include "ui/DialogServer.h"
#include "ui/StopRequests.h"

namespace rykdbg::ui {

namespace {

// Serves until it is asked to stop (Ctrl-C, SIGTERM, SIGHUP, or on Windows the
// console's close), and cleans up after each.
int RunUi(Session& session, const UiOptions& options) {
    // Its address is its output, the first line on standard output, while it serves.
    if (session.out.IsJson())
        return session.out.Usage(
            "ui serves until it is stopped and prints only its address; it writes no "
            "JSON document (leave out --json)");
    StopRequests stops;

    DialogApi api(session);
    if (const int status = api.Open()) return status;
    DialogServer server(api);
    std::string error;
    if (!server.Bind(options.port, error)) return session.out.Reject(error);

    BrowserLaunch::RemoveStaleStartFiles();
    const std::string url = server.Url();
    std::cout << url << std::endl;
    session.out.Note("the dialog for " + session.DesignName() + " is at the address above; Ctrl-C stops it");
    BrowserLaunch browser;
    if (!options.noOpen && !browser.Open(url, error, [](const std::string& failure) {
            std::cerr << "rykdbg: " << failure << std::endl;
        }))
        session.out.Note(error);

    std::atomic<bool> stopping{false};
    std::atomic<bool> failed{false};
    std::thread serving([&] {
        if (!server.Serve() && !stopping) {
            failed = true;
            stops.Ask();
        }
    });
    // A stop asked for before the server runs would be lost.
    while (!server.IsRunning() && !failed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stops.Wait();
    stopping = true;
    server.Stop();
    serving.join();
    if (failed) return session.out.Reject("the dialog's server stopped answering");
    session.out.Note("stopped");
    return EXIT_DONE;
}

}  // namespace

}  // namespace rykdbg::ui

extern "C" RYKDBG_DIALOG_ENTRY int RykdbgServeDialog(rykdbg::Session* session,
                                                     const rykdbg::ui::UiOptions* options) {
    return rykdbg::ui::RunUi(*session, *options);
}
static_assert(std::is_same_v<decltype(RykdbgServeDialog), rykdbg::ui::DialogEntry>,
              "the entry point has the type the tool calls it with");
