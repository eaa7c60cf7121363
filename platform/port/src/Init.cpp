#include <Port/Init.h>

#include <atomic>

namespace Port {

// Each initialiser counts its live objects; the counters are constant
// initialised, so they are ready before any constructor runs.
#define PORT_DEFINE_INIT(Name)      \
    namespace {                     \
    std::atomic<int> live##Name{0}; \
    }                               \
    Name::Name() { ++live##Name; }  \
    Name::~Name() { --live##Name; } \
    int Name::LiveCount() { return live##Name.load(); }

PORT_DEFINE_INIT(FileInit)
PORT_DEFINE_INIT(PathListInit)
PORT_DEFINE_INIT(InstanceTableInit)
PORT_DEFINE_INIT(FactoryInit)
PORT_DEFINE_INIT(Port_MsgManInit)

#undef PORT_DEFINE_INIT

}  // namespace Port
