#include "ui/DialogPart.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace rykdbg::ui {

namespace {

// The folder of the running tool, without a trailing '/'; empty if unknown.
std::string ToolFolder() {
    std::vector<char> path(4096);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    const std::string tool(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = tool.rfind('/');
    return slash == std::string::npos ? std::string() : tool.substr(0, slash);
}

}  // namespace

int ServeDialog(Session& session, const UiOptions& options) {
    const std::string folder = ToolFolder();
    if (folder.empty())
        return session.out.Reject("the dialog cannot be started: the tool's own folder is unknown");
    // Beside the tool in the build tree; in the library folder once installed.
    const std::string places[] = {folder + "/rykdbg-dialog.so",
                                  folder + "/" RYKDBG_DIALOG_PART_FROM_TOOL "/rykdbg-dialog.so"};
    std::string reasons;
    for (const std::string& place : places) {
        if (::access(place.c_str(), F_OK) != 0) continue;
        void* part = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (part == nullptr) {
            reasons = ::dlerror();
            break;
        }
        auto* entry = reinterpret_cast<DialogEntry*>(::dlsym(part, kDialogEntryName));
        if (entry == nullptr) {
            reasons = place + ": no entry point " + kDialogEntryName;
            break;
        }
        // The part stays loaded until the tool exits: its threads are gone by
        // then, but its static objects may still be destroyed at exit.
        return entry(&session, &options);
    }
    if (reasons.empty()) reasons = "rykdbg-dialog.so is neither in " + places[0] + " nor " + places[1];
    return session.out.Reject("the dialog cannot be started: " + reasons);
}

}  // namespace rykdbg::ui
