#pragma once

// Windows: the part runs on a thread of its own under the same watchdog as
// elsewhere; Windows has no fork, and no permission bits for another user to
// be refused by, so `unprivileged` changes nothing.

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

inline std::string RunInChild(const std::function<std::string()>& part, bool /*unprivileged*/ = false) {
    constexpr std::chrono::seconds kWatchdog{30};
    auto result = std::make_shared<std::promise<std::string>>();
    std::future<std::string> text = result->get_future();
    std::thread([part, result] {
        try {
            result->set_value(part());
        } catch (...) {
            result->set_value("child failed");
        }
    }).detach();
    if (text.wait_for(kWatchdog) != std::future_status::ready) return "child ended by the watchdog: it hung";
    return text.get();
}

inline void OpenToEveryone(const std::filesystem::path&, const std::filesystem::path&) {}
