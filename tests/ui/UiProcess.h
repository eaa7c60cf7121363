#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One `rykdbg ... ui` in a fresh working directory (-C), serving on a free
// port until it is stopped with SIGTERM.
class UiProcess {
public:
    // `global` goes before `ui`, `options` after it; --no-open unless `openBrowser`.
    explicit UiProcess(const std::vector<std::string>& global = {},
                       const std::vector<std::string>& options = {}, bool openBrowser = false);
    ~UiProcess();
    UiProcess(const UiProcess&) = delete;
    UiProcess& operator=(const UiProcess&) = delete;

    // The address printed, "http://127.0.0.1:PORT/TOKEN/"; empty when none came.
    const std::string& Url() const { return url_; }
    int Port() const { return port_; }
    // "/TOKEN/"
    const std::string& Prefix() const { return prefix_; }
    const std::filesystem::path& WorkDir() const { return workDir_; }

    // `signal` (SIGTERM unless said), then the exit status (-1 when it did
    // not exit by itself).
    int Stop(int signal = 15);
    // What it wrote on standard error, once stopped.
    std::string Errors() const;

    // A client of the server, with the Host header a browser sends.
    httplib::Client Client() const;
    // GET and POST (JSON) of PREFIX + path, as the page sends them.
    httplib::Result Get(const std::string& path) const;
    httplib::Result Post(const std::string& path, const nlohmann::json& body) const;

private:
    std::filesystem::path workDir_;
    std::string errorsPath_;
    pid_t child_ = -1;
    int status_ = -1;
    std::string url_;
    std::string prefix_;
    int port_ = 0;
};

// The JSON body of a response, or null when it has none.
nlohmann::json Body(const httplib::Result& result);
