#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/Export.h>

namespace RykDebugDialog {

// The most recent option token the command reader met, for the whole process.
RYKDBG_API extern Port::StringBase lastOptionToken;

// Reader and writer of the debugger's connect command language.
class RYKDBG_API JvdOption_Parser {
public:
    enum PARSER_RETURN {
        PARSER_OK = 0,
        PARSER_OPTION = 1,
        PARSER_ERROR = 2,
        PARSER_END = 3,
        PARSER_FILE_ERROR = 4
    };

    JvdOption_Parser() = delete;

    // --- reading ---
    static int ReadJvdCommand(Port::StringBase command, EngineImp& engine);
    static int ReadJvdOptFile(Port::StringBase processorName, EngineImp& engine);
    static PARSER_RETURN parse_options(Port::StringBase& text, EngineImp& engine);
    static int ReadJtagCableOptions(Port::StringBase& text, EngineImp& engine);

    // --- writing ---
    static int WriteJvdCmdString(EngineImp& engine, Port::StringBase& out);
    static int WriteJtagCableOptionsString(EngineImp& engine, Port::StringBase& out);
    static PARSER_RETURN write_plugin_cableoptions(Port::StringBase& out, CableOption cable);
    // Replaces the current processor's option file, in one step, by a file
    // holding only the command. An option file this process may not write is
    // left alone (4); one that is a symbolic link is replaced by a regular file
    // and the link's target is left untouched. A command holding a line break
    // is refused (1) and nothing is written.
    static int WriteJvdOptFile(EngineImp& engine);

    // Helpers of the reader, the writer and their tests; defined in the sources.
    struct ReadSteps;
    struct WriteSteps;
    struct TestAccess;

private:
    // tokenizer
    static PARSER_RETURN get_token(Port::StringBase& text, Port::StringBase& token);
    static PARSER_RETURN get_tokenpair(Port::StringBase& text, Port::StringBase& name,
                                       Port::StringBase& value);

    // command reader
    static PARSER_RETURN parse_zloptions(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_ppcoptions(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_armoptions(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_zdmoptions(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_qmtcoptions(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_commoptions(Port::StringBase& text, Port::StringBase& option,
                                           EngineImp& engine);
    static PARSER_RETURN parse_zlqlkoptions(Port::StringBase& text, EngineImp& engine);

    // device option readers
    static PARSER_RETURN parse_cable(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_configdevice(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_debugdevice(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_zdmbscan(Port::StringBase& text, EngineImp& engine);

    // simulator and virtual-platform lists
    static PARSER_RETURN parse_vpoptions(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_ppcsim_options(Port::StringBase& text, EngineImp& engine);
    static PARSER_RETURN parse_modelsim_options(Port::StringBase& text, EngineImp& engine);

    // cable frequency rule
    static PARSER_RETURN setcable_frequency(EngineImp& engine, int noFrequency);

    // writer
    static PARSER_RETURN write_vpoptions(Port::StringBase& cmd, EngineImp& engine);
    static PARSER_RETURN write_zloptions(Port::StringBase& cmd, EngineImp& engine);
    static PARSER_RETURN write_ppcoptions(Port::StringBase& cmd, EngineImp& engine);
    static PARSER_RETURN write_ppcsim_options(Port::StringBase& cmd, EngineImp& engine);
    static PARSER_RETURN write_commoptions(Port::StringBase& cmd, EngineImp& engine);
    static PARSER_RETURN write_jtagoptions(Port::StringBase& cmd, EngineImp& engine);
    static PARSER_RETURN write_tolvan_cableoptions(Port::StringBase& cmd, CableOption cable);
    static PARSER_RETURN write_debugdeviceoptions(Port::StringBase& cmd, EngineImp& engine);
    static PARSER_RETURN write_zlqlkoptions(Port::StringBase& cmd, EngineImp& engine);
};

}  // namespace RykDebugDialog
