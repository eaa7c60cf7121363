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

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The library starts no threads and keeps nothing per thread, so it asks not to
// be told of thread starts and ends.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
#endif
