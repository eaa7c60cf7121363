// Objects constructed when the library is loaded, in this order, and destroyed
// in reverse order when it is unloaded.

#include <Port/Init.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

namespace {

struct PortInitGroup {
    Port::FileInit file;
    Port::PathListInit pathList;
    Port::InstanceTableInit instanceTable;
    Port::FactoryInit factory;
    Port::Port_MsgManInit msgMan;
};

PortInitGroup firstInitGroup;
PortInitGroup secondInitGroup;

}  // namespace

namespace RykDebugDialog {

Port::StringBase lastOptionToken;

const char* const LoopbackHostName = "localhost";

}  // namespace RykDebugDialog

namespace {

PortInitGroup thirdInitGroup;

}  // namespace
