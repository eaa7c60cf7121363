#pragma once

#include <Port/Export.h>

namespace Port {

// Static initialisation objects of the portability library. A library that
// uses it constructs them at load time; each counts its live objects, so the
// service it guards is set up by the first and torn down by the last.
#define PORT_DECLARE_INIT(Name)                 \
    class PORT_API Name {                       \
    public:                                     \
        Name();                                 \
        ~Name();                                \
        Name(const Name&) = delete;             \
        Name& operator=(const Name&) = delete;  \
        static int LiveCount();                 \
    };

PORT_DECLARE_INIT(FileInit)
PORT_DECLARE_INIT(PathListInit)
PORT_DECLARE_INIT(InstanceTableInit)
PORT_DECLARE_INIT(FactoryInit)
PORT_DECLARE_INIT(Port_MsgManInit)

#undef PORT_DECLARE_INIT

}  // namespace Port
