// quick_start DESIGN.json [DEVICE.bsd]: selects the design's first debuggable
// processor, gives it a parallel3 cable (and a JTAG chain device read from a
// BSDL file), prints the connect command and saves it in etc/.
#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/DesignFile.h>

#include <cstdio>
#include <filesystem>

using namespace RykDebugDialog;

static int Fail(const char* what) {
    std::fprintf(stderr, "quick_start: %s\n", what);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return Fail("usage: quick_start DESIGN.json [DEVICE.bsd]");

    RykHwDb::DesignLoadResult design = RykHwDb::LoadDesignFile(argv[1]);
    if (!design.design) return Fail(design.error.c_str());

    Engine engine;
    std::vector<Port::StringBase> names;  // every processor instance of the design
    engine.GetProcessorList(design.design, names);
    if (engine.imp->processors.empty()) return Fail("no debuggable processor");
    const Port::StringBase processor = engine.imp->processors.front()->name;

    ProcessorInfo info;
    const int selected = engine.SetProcessor(processor, info);  // 0: etc/jvd_<name>.opt read, 4: none yet
    if (selected != 0 && selected != 4) return Fail("the saved option file was refused");
    engine.SetCableType(Engine::CABLE_PARALLEL3);

    BsdlDevice read;  // a JTAG chain device from its BSDL file (ReadBsdl takes the text instead)
    std::vector<JtagOption*> chain;
    if (argc > 2) {
        read = ReadBsdlFile(argv[2]);
        if (read.Refused()) return Fail(read.error.Format().GetString());
        read.device.deviceNr = 1;
        chain.push_back(&read.device);  // the chain's records stay the caller's
        engine.SetJtagChainOptions(chain);
    }

    ReadBackCheck check;  // generates the command and reads it back as the option file will be
    if (CheckReadBack(engine, check) != ReadBackCheck::READS_BACK)
        return Fail("the command does not read back");
    std::printf("%s\n", check.command.GetString());

    std::error_code ignored;  // Generate writes etc/jvd_<processor>.opt but does not create etc/
    std::filesystem::create_directory("etc", ignored);
    if (engine.Generate() != 0) {
        Port::StringBase error;
        engine.GetErrorStr(error);
        return Fail(error.GetString());
    }
    std::printf("saved etc/jvd_%s.opt\n", processor.GetString());
    return 0;
}
