#include <KivJtag/KivJtag.h>

#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

struct KivJtag_session {
    int targetCount;
};

namespace {

// Guards the plug-ins and the sessions.
std::mutex& Guard() {
    static std::mutex guard;
    return guard;
}

std::vector<std::string>& Plugins() {
    static std::vector<std::string> plugins;
    return plugins;
}

// Live sessions, owned here so that those never released are freed at unload.
std::unordered_map<const KivJtag_session*, std::unique_ptr<KivJtag_session>>& Sessions() {
    static std::unordered_map<const KivJtag_session*, std::unique_ptr<KivJtag_session>> sessions;
    return sessions;
}

}  // namespace

extern "C" {

int KivJtag_session_create(int flags, int options, int reserved, KivJtag_session** session) {
    if (session == nullptr) return -1;
    if (flags != 0 || options != 0 || reserved != 0) return -2;
    try {
        const std::lock_guard<std::mutex> lock(Guard());
        auto created = std::make_unique<KivJtag_session>();
        created->targetCount = static_cast<int>(Plugins().size());
        KivJtag_session* handle = created.get();
        Sessions().emplace(handle, std::move(created));
        *session = handle;
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int KivJtag_session_getTargetCount(KivJtag_session* session, int* count) {
    if (session == nullptr || count == nullptr) return -1;
    // Only sessions that are still alive are answered.
    const std::lock_guard<std::mutex> lock(Guard());
    const auto found = Sessions().find(session);
    if (found == Sessions().end()) return -1;
    *count = found->second->targetCount;
    return 0;
}

void KivJtag_session_release(KivJtag_session* session) {
    if (session == nullptr) return;
    const std::lock_guard<std::mutex> lock(Guard());
    Sessions().erase(session);
}

int KivJtag_registerPlugin(const char* name) {
    if (name == nullptr || *name == '\0') return -1;
    try {
        const std::lock_guard<std::mutex> lock(Guard());
        Plugins().emplace_back(name);
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void KivJtag_clearPlugins(void) {
    const std::lock_guard<std::mutex> lock(Guard());
    Plugins().clear();
}

int KivJtag_sessionCount(void) {
    const std::lock_guard<std::mutex> lock(Guard());
    return static_cast<int>(Sessions().size());
}

}  // extern "C"
