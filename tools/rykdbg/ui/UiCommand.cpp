#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "commands/Commands.h"
#include "ui/BrowserLaunch.h"
#include "ui/DialogApi.h"
#include "ui/DialogServer.h"

namespace rykdbg {

namespace {

struct UiOptions {
    int port = 0;
    bool noOpen = false;
};

// Serves until SIGINT or SIGTERM. Both are blocked before any thread starts,
// so that this thread alone takes them.
int RunUi(Session& session, const UiOptions& options) {
    // Its address is its output, the first line on standard output, while it serves.
    if (session.out.IsJson())
        return session.out.Usage(
            "ui serves until it is stopped and prints only its address; it writes no "
            "JSON document (leave out --json)");
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ui::DialogApi api(session);
    if (const int status = api.Open()) return status;
    ui::DialogServer server(api);
    std::string error;
    if (!server.Bind(options.port, error)) return session.out.Reject(error);

    const std::string url = server.Url();
    std::cout << url << std::endl;
    session.out.Note("the dialog for " + session.DesignName() + " is at the address above; Ctrl-C stops it");
    ui::BrowserLaunch browser;
    if (!options.noOpen && !browser.Open(url, error)) session.out.Note(error);

    std::atomic<bool> stopping{false};
    std::atomic<bool> failed{false};
    std::thread serving([&] {
        if (!server.Serve() && !stopping) {
            failed = true;
            ::kill(::getpid(), SIGTERM);
        }
    });
    // A stop asked for before the server runs would be lost.
    while (!server.IsRunning() && !failed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int signal = 0;
    sigwait(&stopSignals, &signal);
    stopping = true;
    server.Stop();
    serving.join();
    if (failed) return session.out.Reject("the dialog's server stopped answering");
    session.out.Note("stopped");
    return EXIT_DONE;
}

}  // namespace

Command AddUiCommand(CLI::App& parent) {
    auto options = std::make_shared<UiOptions>();
    CLI::App* app = parent.add_subcommand(
        "ui",
        "Serve the debug-configuration dialog for the design on 127.0.0.1 and print its address (with a "
        "token every request needs); runs until Ctrl-C");
    app->add_option("--port", options->port, "Port to listen on (default: a free one)")
        ->check(CLI::Range(0, 65535));
    app->add_flag("--no-open", options->noOpen, "Only print the address; do not start a browser (xdg-open)");
    return {app, [options](Session& session) { return RunUi(session, *options); }};
}

}  // namespace rykdbg
