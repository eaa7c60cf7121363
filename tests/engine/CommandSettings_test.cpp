/*
 * Drives the settings that end up in a connect command through the Engine's setters, and reads
 * them back through the getters, the processor record and the error text. Store ties an Engine to
 * a record the test can look into, so a test can see both what a getter reports and what was
 * stored. The tests go from setting, to clearing, to refusing a value, where the error text is
 * compared in full. The last test works without an Engine object: it calls the parser on a bare
 * cable string and looks at where reading stopped.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace RykDebugDialog;
using Port::StringBase;

namespace {

// A store with a record of its own as the current processor.
struct Store {
    Store() {
        // The record is declared after the engine, but the constructor body runs once both members
        // exist, so this address is of a live object.
        engine.imp->current = &record;
        engine.imp->EngineImpInit();
    }
    // The record is destroyed before the engine, since members go in reverse order of declaration.
    // Taking the pointer back here keeps the engine's own destructor from finding a dead record.
    ~Store() { engine.imp->current = nullptr; }
    // Returned as std::string, so that EXPECT_EQ compares the characters and not two pointers.
    std::string Error() {
        StringBase text;
        engine.GetErrorStr(text);
        return text.GetString();
    }
    Engine engine;
    ProcessorInfoImp record;
};

TEST(CommandSettings, SettersAndGettersReachEveryField) {
    Store s;
    ASSERT_EQ(s.engine.SetStubTimeout(500), 0);
    unsigned timeout = 0;
    EXPECT_EQ(s.engine.GetStubTimeout(timeout), Engine::RET_OK);
    EXPECT_EQ(timeout, 500u);

    for (std::size_t i = 0; i < kBscanPortCount; ++i) {
        ASSERT_EQ(s.engine.SetBscanPort(kBscanPorts[i].code), 0) << kBscanPorts[i].keyword;
        int code = 0;
        EXPECT_EQ(s.engine.GetBscanPort(code), Engine::RET_OK);
        EXPECT_EQ(code, kBscanPorts[i].code);
        // Compares addresses, so the lookup must land on this very table row. Two rows with the
        // same code would fail here.
        EXPECT_EQ(FindBscanPort(code), &kBscanPorts[i]);
    }

    StringBase host;
    int port = 0;
    EXPECT_EQ(s.engine.GetIpcAddress(host, port), Engine::RET_NOT_SET);
    ASSERT_EQ(s.engine.SetIpcAddress("h1", 4000), 0);
    EXPECT_EQ(s.engine.GetIpcAddress(host, port), Engine::RET_OK);
    EXPECT_STREQ(host.GetString(), "h1");
    EXPECT_EQ(port, 4000);
    // An empty host takes the address back. The 4000 passed with it is dropped too, which the
    // record's port of 0 shows below.
    ASSERT_EQ(s.engine.SetIpcAddress("", 4000), 0);
    EXPECT_EQ(s.engine.GetIpcAddress(host, port), Engine::RET_NOT_SET);
    EXPECT_EQ(s.record.ipcPort, 0);

    ASSERT_EQ(s.engine.SetVpConfig(1, 1), 0);
    int config = 0;
    int cycle = 0;
    EXPECT_EQ(s.engine.GetVpConfig(config, cycle), Engine::RET_OK);
    EXPECT_EQ(config * 10 + cycle, 11);

    s.engine.SetCpuJtag();
    int on = 0;
    EXPECT_EQ(s.engine.GetCpuJtag(on), Engine::RET_OK);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(s.engine.ClearCpuJtag(), 0);
    EXPECT_EQ(s.engine.GetCpuJtag(on), Engine::RET_OK);
    EXPECT_EQ(on, 0);

    // Must come before SetPluginCable, which refuses a module while another cable type is chosen.
    s.engine.SetCableType(Engine::CABLE_PLUGIN);
    ASSERT_EQ(s.engine.SetPluginCable("drv", "a;b"), 0);
    StringBase options;
    EXPECT_EQ(s.engine.GetPluginCableOptions(options), Engine::RET_OK);
    // The arguments are split at ';' and written with a keyword for each part: "a;b" becomes
    // "modulearg a modulearg b".
    EXPECT_STREQ(options.GetString(), "-cable type tolvan_plugin modulename drv modulearg a modulearg b");
    EXPECT_EQ(s.Error(), "");
}

TEST(CommandSettings, ClearingLeavesEachOptionalSettingNotSet) {
    Store s;
    s.engine.SetCableType(Engine::CABLE_STATION_USB);
    s.engine.SetCableESN("E1");
    s.engine.SetROMem(0x1000, 16);
    JtagOption device;
    std::vector<JtagOption*> chain{&device};
    s.engine.SetJtagChainOptions(chain);
    s.engine.SetPPCSimConfigFile("a.icf");
    EXPECT_EQ(s.engine.ClearCableESN(), 0);
    EXPECT_EQ(s.engine.ClearROMem(), 0);
    EXPECT_EQ(s.engine.ClearJtagChainOptions(), 0);
    EXPECT_EQ(s.engine.ClearPPCSimConfigFile(), 0);
    StringBase text;
    // A cleared setting is reported as RET_NOT_SET and not as RET_OK with an empty value, so a
    // caller can tell the two apart.
    EXPECT_EQ(s.engine.GetCableESN(text), Engine::RET_NOT_SET);
    unsigned start = 0;
    unsigned size = 0;
    EXPECT_EQ(s.engine.GetROMem(start, size), Engine::RET_NOT_SET);
    std::vector<JtagOption*> fetched;
    EXPECT_EQ(s.engine.GetJtagChainOptions(fetched), Engine::RET_NOT_SET);
    EXPECT_TRUE(s.record.icfFile.IsEmpty());
}

// What the reader would not read back as one word is refused with a text,
// and the setting keeps its value.
TEST(CommandSettings, SettersRefuseWhatTheCommandCannotCarry) {
    struct Case {
        const char* what;
        std::function<int(Engine&)> set;
        const char* text;
    };
    const Case cases[] = {
        {"ESN with a blank", [](Engine& e) { return e.SetCableESN("E 1"); },
         "Cable ESN holds a blank or tab, which ends a word of the command"},
        {"port with a tab", [](Engine& e) { return e.SetCablePort("LPT\t1"); },
         "Cable port holds a blank or tab, which ends a word of the command"},
        {"stub port that is an option", [](Engine& e) { return e.SetStubSerialPort("-baud"); },
         "Stub serial port begins with '-', which the reader takes for an option"},
        {"ICF file with a line break", [](Engine& e) { return e.SetPPCSimConfigFile("a\nb"); },
         "Simulator configuration file holds a line break"},
        {"IPC host with a blank", [](Engine& e) { return e.SetIpcAddress("h h", 1); },
         "IPC host holds a blank or tab, which ends a word of the command"},
        {"IPC port out of range", [](Engine& e) { return e.SetIpcAddress("h", 70000); },
         "IPC port 70000 is outside 0 to 65535"},
        {"boundary-scan code of no port", [](Engine& e) { return e.SetBscanPort(5); },
         "Boundary-scan port code 5 is none of USER1 (2), USER2 (3), USER3 (34), USER4 (35)"},
        {"cycle approximation alone", [](Engine& e) { return e.SetVpConfig(0, 1); },
         "The virtual platform's cycle approximation needs its configuration"},
        {"plug-in module on another cable", [](Engine& e) { return e.SetPluginCable("drv", ""); },
         "A plug-in module applies only to the plug-in cable"},
    };
    // A new Store for each row, so an error text or a value left by one refusal cannot make the
    // next row pass.
    for (const Case& c : cases) {
        Store s;
        // A copy, not a reference: the setter works on s.record itself, and a reference would
        // compare the record with itself.
        const ProcessorInfoImp before = s.record;
        const CableOption cableBefore = *s.engine.imp->cable;
        EXPECT_EQ(c.set(s.engine), 1) << c.what;
        EXPECT_EQ(s.Error(), c.text) << c.what;
        EXPECT_STREQ(s.record.stubSerialPort.GetString(), before.stubSerialPort.GetString()) << c.what;
        EXPECT_EQ(s.record.bscanPort, before.bscanPort) << c.what;
        EXPECT_TRUE(s.record.ipcHost.IsEmpty() && s.record.icfFile.IsEmpty()) << c.what;
        // The cable port is compared with its earlier value because it need not start out empty.
        EXPECT_TRUE(s.engine.imp->cable->esn.IsEmpty() && s.engine.imp->cable->port == cableBefore.port)
            << c.what;
    }
}

TEST(CommandSettings, StandAloneParseHandsOutWhereItStopped) {
    CableOption cable;
    std::vector<JtagOption*> chain;
    int cpuJtag = 0;
    signed char device = 0;
    ReadStop stop;
    StringBase error;
    // The outputs are shared by the calls below, so what one parse leaves behind is still there
    // when the next begins. The last call relies on this: it must turn stop.refused back to false
    // after two refused strings.
    const auto parse = [&](const char* text) {
        return Engine::ParseJtagCableInfo(text, cable, chain, cpuJtag, device, stop, error);
    };
    EXPECT_EQ(parse("-cable type nosuch"), 3);
    EXPECT_TRUE(stop.refused);
    // The token is the word that was refused, here the value "nosuch" and not the parameter "type"
    // before it.
    EXPECT_STREQ(stop.token.GetString(), "nosuch");
    EXPECT_EQ(parse("-cable bogus 1"), 3);
    EXPECT_STREQ(error.GetString(), "UNKNOWN Parameter 'bogus' for  option '-cable'");
    EXPECT_EQ(parse("-cable type tolvan_parallel3"), 0);
    EXPECT_FALSE(stop.refused);
    EXPECT_EQ(cable.cableType, Engine::CABLE_PARALLEL3);
}

}  // namespace
