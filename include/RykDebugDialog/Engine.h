#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>
#include <RykHwDb/HwDb.h>

#include <boost/shared_ptr.hpp>
#include <vector>

namespace RykDebugDialog {

class CableOption;
class EngineImp;
class JtagOption;
class ProcessorInfo;
struct ReadStop;
struct SaveFailure;

// The facade behind the debug-configuration dialog: it owns one store of
// settings and offers every accessor of the selected processor.
class RYKDBG_API Engine {
public:
    // The enumerations are 32-bit and hold any int, so a value outside a list
    // is still a valid value.
    enum ReturnType : int { RET_OK = 0, RET_NOT_SET = 1, RET_NOT_APPLICABLE = 2 };

    enum CableType : int {
        CABLE_NONE = 0,
        CABLE_SVF_FILE = 1,
        CABLE_PARALLEL = 2,
        CABLE_STATION_USB = 3,
        CABLE_PARALLEL3 = 4,
        CABLE_PLUGIN = 5
    };

    enum ConnectionType : int {
        CONN_SIM = 0x01,
        CONN_HW = 0x02,
        CONN_STUB = 0x04,
        CONN_VP = 0x08,
        CONN_ZDM = 0x10,
        CONN_QMTC = 0x20,
        CONN_JTAG_UART = 0x40,
        CONN_SERIAL_UART = 0x80
    };

    enum StubType : int { STUB_JTAG = 0, STUB_SERIAL = 1 };

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- error text ---
    void GetErrorStr(Port::StringBase& text);
    void SetErrorStr(Port::StringBase& text);
    void SetErrorStr(const char* text);
    // Where the last read of a command, option file or cable option line of
    // this engine's store refused, and why.
    void GetReadStop(ReadStop& stop);
    // Why the last Generate of this engine failed at the option file: the step
    // and the system's reason.
    void GetSaveFailure(SaveFailure& failure);

    // --- settings of the current processor ---
    int SetConnectionType(ConnectionType type);
    ReturnType GetConnectionType(ConnectionType& type);
    int SetStubType(StubType type);
    ReturnType GetStubType(StubType& type);
    int SetStubSerialPort(Port::StringBase port);
    ReturnType GetStubSerialPort(Port::StringBase& port);
    int SetStubBaudrate(int rate);
    ReturnType GetStubBaudRate(int& rate);
    int SetROMem(unsigned start, unsigned size);
    ReturnType GetROMem(unsigned& start, unsigned& size);
    int SetDebugDevice(int deviceNr);
    ReturnType GetDebugDevice(int& deviceNr);
    int SetPPCSimConfigFile(Port::StringBase file);
    ReturnType GetPPCSimConfigFile(Port::StringBase& file);

    // --- further settings of the current processor's command ---
    // Setters refuse (1, with a text) a word that the command could not carry
    // as one word, such as one with a blank; an empty word clears the setting.
    // The stub's time-out in ms, written with the serial stub.
    int SetStubTimeout(unsigned timeout);
    ReturnType GetStubTimeout(unsigned& timeout);
    // A code of kBscanPorts (BscanPorts.h); any other is refused.
    int SetBscanPort(int code);
    ReturnType GetBscanPort(int& code);
    // "-ipcport host:port" of the PowerPC simulator and the virtual platform;
    // an empty host clears both (RET_NOT_SET). A port outside 0-65535 is refused.
    int SetIpcAddress(Port::StringBase host, int port);
    ReturnType GetIpcAddress(Port::StringBase& host, int& port);
    // The virtual platform's "-config" (0 or 1) and its "cycle_approximate"
    // word, which needs "-config".
    int SetVpConfig(int config, int cycleApproximate);
    ReturnType GetVpConfig(int& config, int& cycleApproximate);
    // The plug-in cable's module and its arguments (joined with ';'); refused
    // unless the cable is the plug-in cable.
    int SetPluginCable(Port::StringBase moduleName, Port::StringBase moduleArgs);

    // --- clearing optional settings ---
    int ClearCableESN();
    int ClearPPCSimConfigFile();
    int ClearJtagChainOptions();
    int ClearROMem();
    int ClearCpuJtag();

    // --- settings of the store ---
    int SetCpuJtag();
    // 1 when "-configdevice jtagpin cpujtag" is written, else 0.
    ReturnType GetCpuJtag(int& on);
    int SetJtagChainOptions(std::vector<JtagOption*>& chain);
    ReturnType GetJtagChainOptions(std::vector<JtagOption*>& chain);

    // --- cable catalogue ---
    unsigned GetDefaultCableSpeed(CableType type);
    Port::StringBase GetDefaultCablePort(CableType type);
    Port::StringBase GetSupportedCableSpeed(CableType type);
    static int SetTolvanCableOptions(CableOption& cable, CableType type, unsigned speed,
                                     Port::StringBase port);
    static int GetTolvanCablesList(std::vector<Port::StringBase>& cables);
    static int Get3rdPartyCablesList(std::vector<Port::StringBase>& cables);
    static Port::StringBase GetCableName(CableType type);
    static CableType GetCableType(Port::StringBase name);

    // --- cable settings ---
    int SetCableType(CableType type);
    int SetCableSpeed(unsigned speed);
    int SetCablePort(Port::StringBase port);
    int SetCableESN(Port::StringBase esn);
    ReturnType GetCableType(CableType& type);
    ReturnType GetCableSpeed(unsigned& speed);
    ReturnType GetCablePort(Port::StringBase& port);
    ReturnType GetCableESN(Port::StringBase& esn);
    int SetPluginCableOptions(Port::StringBase options);
    ReturnType GetPluginCableOptions(Port::StringBase& options);
    static int Get3rdPartyCableOptions(Port::StringBase& out, CableOption cable);

    // --- stand-alone cable strings ---
    static int ParseJtagCableInfo(Port::StringBase text, CableOption& cable, std::vector<JtagOption*>& chain,
                                  int& cpuJtag, signed char& debugDeviceNr);
    // The same, and where the read refused the text, and why (`stop.refused`
    // false when it was taken), with the reader's error text (empty when none).
    static int ParseJtagCableInfo(Port::StringBase text, CableOption& cable, std::vector<JtagOption*>& chain,
                                  int& cpuJtag, signed char& debugDeviceNr, ReadStop& stop,
                                  Port::StringBase& errorText);
    static int GenerateJtagCableCmdString(Port::StringBase& out, CableType type, unsigned speed,
                                          Port::StringBase port, std::vector<JtagOption*>& chain,
                                          signed char debugDeviceNr);
    static int GenerateJtagCableCmdString(Port::StringBase& out, CableOption cable,
                                          std::vector<JtagOption*>& chain, signed char debugDeviceNr);
    static int Set3rdPartyCableOptions(CableOption& cable, Port::StringBase text);
    // A stand-alone cable's ESN and plug-in module, checked as the engine's
    // setters check them; `errorText` takes a refusal's text.
    static int SetCableESN(CableOption& cable, Port::StringBase esn, Port::StringBase& errorText);
    static int SetPluginCable(CableOption& cable, Port::StringBase moduleName, Port::StringBase moduleArgs,
                              Port::StringBase& errorText);

    // --- connect command and option file ---
    int GenerateCmdString(Port::StringBase& command);
    int Generate();

    // --- processors ---
    int GetProcessorList(boost::shared_ptr<RykHwDb::HwDb> db, std::vector<Port::StringBase>& names);
    EngineImp* GetProcessorList(boost::shared_ptr<RykHwDb::HwDb> db);
    int GetProcessorNr(Port::StringBase name);
    // Appends to `names` the other debuggable processors connected to a debug
    // module that the current processor is connected to, in the list's order,
    // each once (none for a processor on no debug module). 1 when no
    // processor is selected or no database is attached, `names` unchanged.
    int GetProcessorsOnSameDebugModule(std::vector<Port::StringBase>& names);
    int SetProcessor(Port::StringBase name, ProcessorInfo& info);
    int ParseProcessorInfo(Port::StringBase name, ProcessorInfo& info, Port::StringBase command);
    int GetFPUType();
    int GetISOCMInfo();

    // --- PowerPC debug address map ---
    int SetIcacheBaseAddr(unsigned address);
    int SetITagBaseAddr(unsigned address);
    int SetDcacheBaseAddr(unsigned address);
    int SetDTagBaseAddr(unsigned address);
    int SetDcrBaseAddr(unsigned address);
    int SetTlbBaseAddr(unsigned address);
    int SetDebugAddressMap(unsigned address);
    ReturnType GetIcacheBaseAddr(unsigned& address);
    ReturnType GetITagBaseAddr(unsigned& address);
    ReturnType GetDcacheBaseAddr(unsigned& address);
    ReturnType GetDTagBaseAddr(unsigned& address);
    ReturnType GetDcrBaseAddr(unsigned& address);
    ReturnType GetTlbBaseAddr(unsigned& address);
    ReturnType GetDebugAddressMap(unsigned& address);
    ReturnType GetISOCMBaseAddr(unsigned& address);
    int UnSetDebugAddressMap();
    int SetDefaultDebugAddressMap();
    // Move the whole map, all six windows, to `address` or to the default
    // base; a refused base leaves the map and its windows as they were.
    int MoveDebugAddressMap(unsigned address);
    int MoveDebugAddressMapToDefault();

    // The store this engine owns.
    EngineImp* imp;
};

}  // namespace RykDebugDialog
