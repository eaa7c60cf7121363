/*
 * Checks how an Engine stores its cable settings and hands them back, looking through engine.imp
 * at the cable record and the selected processor's record. SetCableType resets the whole cable
 * record, so speed, port and ESN have to be set after it. The four getters first decide whether a
 * cable applies to the selected processor, then whether the value is set; their setters need no
 * processor. Plug-in options are part of the same record written as an option text, with checks of
 * their own: a plug-in cable and, for setting, a selected processor.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

using namespace RykDebugDialog;
using Port::StringBase;
using PI = ProcessorInfo;

using Result = std::pair<Engine::ReturnType, std::string>;

// An engine with one selected soft processor.
struct SelectedEngine {
    // The list's last entry, current and record are one object, so changing connectionType or
    // stubType through record changes what the getters see.
    SelectedEngine() {
        engine.imp->processors.push_back(new ProcessorInfoImp("zl_0", PI::PROC_ZORLIN, 0xFF, 1));
        record = engine.imp->processors.back();
        engine.imp->current = record;
    }
    // A reference into the engine and not a copy: writes through it change the setting, and it
    // must not outlive this struct.
    CableOption& cable() { return *engine.imp->cable; }
    std::string error() {
        StringBase text;
        engine.GetErrorStr(text);
        return text.GetString();
    }

    Engine engine;
    ProcessorInfoImp* record;
};

// Each getter starts from a marker in its out argument.
struct Getter {
    const char* name;
    // Makes the call with an out argument of the right type and returns the code together with
    // that argument as text, so that getters of different types fit one table.
    std::function<Result(Engine&)> call;
    // The marker as text. Finding it after a call shows that the getter left its argument alone,
    // which 0 or an empty string could not show, since those are also delivered for values not
    // set.
    const char* untouched;
};

const Getter kType{"GetCableType",
                   [](Engine& e) {
                       auto type = static_cast<Engine::CableType>(42);
                       const auto r = e.GetCableType(type);
                       // The enum becomes its number, which is why the table below expects "4" for
                       // CABLE_PARALLEL3.
                       return Result{r, std::to_string(type)};
                   },
                   "42"};
const Getter kSpeed{"GetCableSpeed",
                    [](Engine& e) {
                        unsigned speed = 42;
                        const auto r = e.GetCableSpeed(speed);
                        return Result{r, std::to_string(speed)};
                    },
                    "42"};
const Getter kPort{"GetCablePort",
                   [](Engine& e) {
                       StringBase port("marker");
                       const auto r = e.GetCablePort(port);
                       return Result{r, port.GetString()};
                   },
                   "marker"};
const Getter kEsn{"GetCableESN",
                  [](Engine& e) {
                      StringBase esn("marker");
                      const auto r = e.GetCableESN(esn);
                      return Result{r, esn.GetString()};
                  },
                  "marker"};
const Getter* const kGetters[] = {&kType, &kSpeed, &kPort, &kEsn};

TEST(CableType, SettingReinitialisesTheWholeRecord) {
    const struct {
        Engine::CableType type;
        // Speed and port are the defaults that come with the type. The value 9 is stored as given
        // and gets speed 0 and an empty port, as CABLE_NONE does.
        unsigned speed;
        const char* port;
    } cases[] = {
        {Engine::CABLE_PARALLEL3, 200000, "LPT1"},
        {Engine::CABLE_STATION_USB, 6000000, "USB21"},
        {Engine::CABLE_PLUGIN, 0, ""},
        {Engine::CABLE_PARALLEL, 5000000, "LPT1"},
        {Engine::CABLE_NONE, 0, ""},
        {static_cast<Engine::CableType>(9), 0, ""},
    };
    for (const auto& c : cases) {
        SelectedEngine e;
        CableOption& cable = e.cable();
        // The record is filled first, so a field found empty later was cleared by SetCableType.
        // The CABLE_PLUGIN row sets the type already in place and must clear the fields all the
        // same.
        cable.CableOptionInit(Engine::CABLE_PLUGIN);
        cable.esn = "E1";
        cable.svfFile = "out.svf";
        cable.moduleName = "drv";
        cable.moduleArgs = "a;b";
        EXPECT_EQ(e.engine.SetCableType(c.type), 0);
        EXPECT_EQ(cable.cableType, c.type);
        EXPECT_EQ(cable.speed, c.speed) << c.type;
        EXPECT_STREQ(cable.port.GetString(), c.port) << c.type;
        EXPECT_TRUE(cable.esn.IsEmpty());
        EXPECT_TRUE(cable.svfFile.IsEmpty());
        EXPECT_TRUE(cable.moduleName.IsEmpty());
        EXPECT_TRUE(cable.moduleArgs.IsEmpty());
    }
}

// A value that is not set still reaches the out argument, as 0 or an empty string, along with
// RET_NOT_SET. CABLE_NONE counts as a set type, so GetCableType answers RET_OK with "0", while the
// speed 0 of the same cable is RET_NOT_SET.
TEST(CableGetters, CableRuleNotSetAndDelivery) {
    const struct {
        // Plain unsigned because one row joins two flags: CONN_HW | CONN_VP gets an answer,
        // although CONN_VP alone does not in the next test.
        unsigned connection;
        Engine::StubType stub;
        const Getter& getter;
        std::function<void(Engine&)> prepare;
        Engine::ReturnType expected;
        const char* delivered;  // null: the out argument stays untouched
    } cases[] = {
        {Engine::CONN_HW, Engine::STUB_JTAG, kType, [](Engine& e) { e.SetCableType(Engine::CABLE_NONE); },
         Engine::RET_OK, "0"},
        {Engine::CONN_HW, Engine::STUB_JTAG, kSpeed, [](Engine& e) { e.SetCableType(Engine::CABLE_NONE); },
         Engine::RET_NOT_SET, "0"},
        {Engine::CONN_HW, Engine::STUB_JTAG, kPort, [](Engine& e) { e.SetCableType(Engine::CABLE_PLUGIN); },
         Engine::RET_NOT_SET, ""},
        {Engine::CONN_HW, Engine::STUB_JTAG, kEsn, [](Engine& e) { e.SetCableType(Engine::CABLE_PARALLEL); },
         Engine::RET_NOT_SET, ""},
        {Engine::CONN_HW, Engine::STUB_JTAG, kType,
         [](Engine& e) { e.SetCableType(Engine::CABLE_PARALLEL3); }, Engine::RET_OK, "4"},
        {Engine::CONN_STUB, Engine::STUB_JTAG, kSpeed,
         [](Engine& e) {
             // The type goes first because it sets the speed to its default, 6000000; in the other
             // order the 1000000 would be lost.
             e.SetCableType(Engine::CABLE_STATION_USB);
             e.SetCableSpeed(1000000);
         },
         Engine::RET_OK, "1000000"},
        {Engine::CONN_HW, Engine::STUB_JTAG, kPort, [](Engine& e) { e.SetCablePort("LPT3"); }, Engine::RET_OK,
         "LPT3"},
        {Engine::CONN_HW, Engine::STUB_JTAG, kEsn, [](Engine& e) { e.SetCableESN("0001AB"); }, Engine::RET_OK,
         "0001AB"},
        {Engine::CONN_HW | Engine::CONN_VP, Engine::STUB_JTAG, kType, [](Engine&) {}, Engine::RET_OK, "0"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SelectedEngine e;
        c.prepare(e.engine);
        e.record->connectionType = static_cast<Engine::ConnectionType>(c.connection);
        e.record->stubType = c.stub;
        const Result result = c.getter.call(e.engine);
        EXPECT_EQ(result.first, c.expected) << "row " << row << " " << c.getter.name;
        EXPECT_EQ(result.second, c.delivered != nullptr ? c.delivered : c.getter.untouched) << "row " << row;
        ++row;
    }
}

TEST(CableGetters, NotApplicableToSimulatorVirtualPlatformSerialStubOrNoProcessor) {
    const struct {
        const char* situation;
        unsigned connection;
        // CONN_HW and CONN_STUB both get answers with a JTAG stub in the test above, so in the
        // last two rows it is the serial stub that rules the cable out.
        Engine::StubType stub;
    } situations[] = {
        {"simulator", Engine::CONN_SIM, Engine::STUB_JTAG},
        {"virtual platform", Engine::CONN_VP, Engine::STUB_JTAG},
        {"serial stub on hardware", Engine::CONN_HW, Engine::STUB_SERIAL},
        {"serial stub", Engine::CONN_STUB, Engine::STUB_SERIAL},
    };
    for (const auto& s : situations) {
        for (const Getter* getter : kGetters) {
            SelectedEngine e;
            // Gives all four getters something to deliver: the type, speed 5000000, port LPT1 and
            // the ESN. The refusal can then come only from the connection or the stub.
            e.engine.SetCableType(Engine::CABLE_PARALLEL);
            e.engine.SetCableESN("E1");
            e.record->connectionType = static_cast<Engine::ConnectionType>(s.connection);
            e.record->stubType = s.stub;
            EXPECT_EQ(getter->call(e.engine), Result(Engine::RET_NOT_APPLICABLE, getter->untouched))
                << s.situation << " " << getter->name;
        }
    }
    // No ESN is set here, yet GetCableESN must answer RET_NOT_APPLICABLE and not RET_NOT_SET:
    // whether a cable applies is decided before the value is looked at.
    for (const Getter* getter : kGetters) {
        Engine engine;
        engine.SetCableType(Engine::CABLE_PARALLEL);
        EXPECT_EQ(getter->call(engine), Result(Engine::RET_NOT_APPLICABLE, getter->untouched))
            << getter->name;
    }
}

// The values are stored as given: speed 1 replaces the default 6000000, and an empty port replaces
// USB21. The error text stays empty as well.
TEST(CableSetters, StoreAnythingWithoutProcessor) {
    Engine engine;
    EXPECT_EQ(engine.SetCableType(Engine::CABLE_STATION_USB), 0);
    EXPECT_EQ(engine.SetCableSpeed(1), 0);
    EXPECT_EQ(engine.SetCablePort(""), 0);
    EXPECT_EQ(engine.SetCableESN("ESN9"), 0);
    const CableOption& cable = *engine.imp->cable;
    EXPECT_EQ(cable.cableType, Engine::CABLE_STATION_USB);
    EXPECT_EQ(cable.speed, 1u);
    EXPECT_STREQ(cable.port.GetString(), "");
    EXPECT_STREQ(cable.esn.GetString(), "ESN9");
    StringBase text;
    engine.GetErrorStr(text);
    EXPECT_STREQ(text.GetString(), "");
}

// --- plug-in cable options ---

CableOption PluginCable(const char* moduleName, const char* moduleArgs) {
    CableOption cable;
    cable.CableOptionInit(Engine::CABLE_PLUGIN);
    // Set after the init, so that nothing it resets can undo them.
    cable.moduleName = moduleName;
    cable.moduleArgs = moduleArgs;
    return cable;
}

// moduleArgs is split at ';' and each piece gets its own modulearg, so "a=1;b=2" gives two. An
// empty module name is no error at this level: the call returns 0 and the text ends in the blank
// after modulename.
TEST(PluginOptions, ThirdPartyOptionsOfARecord) {
    const struct {
        CableOption cable;
        int result;
        const char* out;
    } cases[] = {
        {PluginCable("cable_mod", "a=1;b=2"), 0,
         "-cable type tolvan_plugin modulename cable_mod modulearg a=1 modulearg b=2"},
        {PluginCable("", ""), 0, "-cable type tolvan_plugin modulename "},
        {PluginCable("drv", ""), 0, "-cable type tolvan_plugin modulename drv"},
        {CableOption(), 1, "previous"},
    };
    for (const auto& c : cases) {
        // The old content shows both outcomes: success replaces it rather than adding to it, and a
        // cable of another type returns 1 and leaves it alone.
        StringBase out("previous");
        EXPECT_EQ(Engine::Get3rdPartyCableOptions(out, c.cable), c.result) << c.out;
        EXPECT_STREQ(out.GetString(), c.out);
    }
    StringBase out("previous");
    CableOption parallel;
    parallel.CableOptionInit(Engine::CABLE_PARALLEL);
    // A module name does not make a plug-in cable; the type alone decides, so this record is
    // turned down too.
    parallel.moduleName = "drv";
    EXPECT_EQ(Engine::Get3rdPartyCableOptions(out, parallel), 1);
    EXPECT_STREQ(out.GetString(), "previous");
}

TEST(PluginOptions, EngineOptionsIgnoreTheCableRule) {
    const struct {
        CableOption cable;
        // An empty module name is RET_NOT_SET here and clears the text, even with arguments
        // present, where the static function would return 0.
        Engine::ReturnType result;
        const char* out;
    } cases[] = {
        {PluginCable("cable_mod", "a=1;b=2"), Engine::RET_OK,
         "-cable type tolvan_plugin modulename cable_mod modulearg a=1 modulearg b=2"},
        {PluginCable("", "a"), Engine::RET_NOT_SET, ""},
        {CableOption(), Engine::RET_NOT_APPLICABLE, "previous"},
    };
    for (const auto& c : cases) {
        SelectedEngine e;
        // Under this connection the four getters above answer RET_NOT_APPLICABLE; for the plug-in
        // options it must make no difference.
        e.record->connectionType = Engine::CONN_SIM;
        e.cable() = c.cable;
        StringBase out("previous");
        EXPECT_EQ(e.engine.GetPluginCableOptions(out), c.result) << c.out;
        EXPECT_STREQ(out.GetString(), c.out);
    }
}

TEST(PluginOptions, SettingNeedsAPluginCable) {
    SelectedEngine e;
    e.engine.SetCableType(Engine::CABLE_PARALLEL);
    // The text is valid and names tolvan_plugin, but it does not switch the engine's cable: the
    // type has to be set beforehand, and the failed call leaves type and module name as they were.
    EXPECT_EQ(e.engine.SetPluginCableOptions("-cable type tolvan_plugin modulename drv modulearg a"), 1);
    EXPECT_EQ(e.error(), "Internal Error: Other Cable Options applies only for TOLVAN_PLUGIN cable type");
    EXPECT_EQ(e.cable().cableType, Engine::CABLE_PARALLEL);
    EXPECT_TRUE(e.cable().moduleName.IsEmpty());
}

TEST(PluginOptions, SettingNeedsASelectedProcessor) {
    Engine engine;
    // With a plug-in cable in place, the missing processor is the only ground for refusal. The
    // cable setters tested above succeed in the same state.
    engine.SetCableType(Engine::CABLE_PLUGIN);
    EXPECT_EQ(engine.SetPluginCableOptions("-cable type tolvan_plugin modulename drv"), 1);
    StringBase error;
    engine.GetErrorStr(error);
    EXPECT_STREQ(error.GetString(), "No processor selected");
    EXPECT_TRUE(engine.imp->cable->moduleName.IsEmpty());
}

// Repeated modulearg options are joined with ';', the form that is split again on writing. An
// empty text succeeds and names no module, while a cable type without modulename fails. After
// either failure the module fields are still empty.
TEST(PluginOptions, SettingReadsTheOptionsIntoTheEngine) {
    const struct {
        const char* text;
        int result;
        const char* moduleName;
        const char* moduleArgs;
        const char* error;  // as the reader leaves it
    } cases[] = {
        {"-cable type tolvan_plugin modulename drv modulearg a", 0, "drv", "a", ""},
        {"-cable type tolvan_plugin modulename drv modulearg a modulearg b", 0, "drv", "a;b", ""},
        {"", 0, "", "", ""},
        {"-cable type tolvan_plugin", 1, "", "", "Plug-in Module NOT specified for Cable Type tolvan_plugin"},
        {"-nosuchoption", 1, "", "", "UNKNOWN Option '-nosuchoption'"},
    };
    for (const auto& c : cases) {
        SelectedEngine e;
        e.engine.SetCableType(Engine::CABLE_PLUGIN);
        EXPECT_EQ(e.engine.SetPluginCableOptions(c.text), c.result) << c.text << ": " << e.error();
        EXPECT_STREQ(e.cable().moduleName.GetString(), c.moduleName) << c.text;
        EXPECT_STREQ(e.cable().moduleArgs.GetString(), c.moduleArgs) << c.text;
        EXPECT_EQ(e.error(), c.error) << c.text;
    }
}

TEST(PluginOptions, WrittenOptionsReadBack) {
    SelectedEngine e;
    e.engine.SetCableType(Engine::CABLE_PLUGIN);
    ASSERT_EQ(
        e.engine.SetPluginCableOptions("-cable type tolvan_plugin modulename usb modulearg x=1 modulearg y"),
        0);
    StringBase written;
    ASSERT_EQ(e.engine.GetPluginCableOptions(written), Engine::RET_OK);
    EXPECT_STREQ(written.GetString(), "-cable type tolvan_plugin modulename usb modulearg x=1 modulearg y");

    // A second engine makes sure that the values can come only from the written text. The two
    // arguments return as "x=1;y", the one without '=' unchanged.
    SelectedEngine other;
    other.engine.SetCableType(Engine::CABLE_PLUGIN);
    ASSERT_EQ(other.engine.SetPluginCableOptions(written), 0);
    EXPECT_STREQ(other.cable().moduleName.GetString(), "usb");
    EXPECT_STREQ(other.cable().moduleArgs.GetString(), "x=1;y");
}

}  // namespace
