/*
 * Drives the dialog's HTTP interface from end to end: a test starts a server process, selects a
 * processor, posts changes and checks the JSON state that comes back. That state carries the
 * settings, the connect command, the result of reading the command back, and the outcome of each
 * change. Where the command line tool offers the same data, its JSON output serves as the expected
 * value, so dialog and tool cannot drift apart. Saves are checked against the option file in the
 * server's working directory. Selection comes first, since other requests must name the selected
 * processor.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ToolRun.h"
#include "UiProcess.h"

namespace {

using nlohmann::json;

// What a refusal says: the library's text or the tool's words.
std::string Said(const json& error) { return error.value("context", "") + " " + error.value("text", ""); }

// Only the first line is returned, without its newline; a missing file gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A server on `design` (the built-in one when empty) with `processor` selected.
class Dialog : public ::testing::Test {
protected:
    // May be called again within one test: the new server takes the place of the old one, and
    // state is filled from a fresh selection. The assertion on the URL leaves only this method, so
    // after a failed start the calling test goes on with the state it had.
    void Start(const std::string& design, const std::string& processor) {
        ui = std::make_unique<UiProcess>(design.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{"--design", design});
        ASSERT_FALSE(ui->Url().empty()) << ui->Errors();
        processor_ = processor;
        state = Request("select", {});
    }

    // POST api/<name> for the selected processor; the answer must be 200.
    json Request(const std::string& name, json body) {
        // The body is a copy, and indexing turns a null body, as Start passes it, into an object.
        body["processor"] = processor_;
        const httplib::Result result = ui->Post("api/" + name, body);
        EXPECT_TRUE(result);
        // EXPECT_TRUE does not end the method, so without this return the next line would use a
        // response that is not there.
        if (!result) return nullptr;
        EXPECT_EQ(result->status, 200) << result->body;
        return Body(result);
    }

    // Keeps the answer in state, so Command and the checks after a change see the new settings.
    json Change(const json& changes) { return state = Request("settings", {{"changes", changes}}); }

    // The command is null when the library cannot write one; an empty string stands for that here,
    // since a null cannot be converted to a string.
    std::string Command() const { return state["connectCommand"].is_string() ? state["connectCommand"] : ""; }

    std::unique_ptr<UiProcess> ui;
    // The last answer a test chose to keep. Request does not set it: a test that wants the new
    // state assigns it, and one that needs the earlier state beside the answer leaves it alone.
    json state;

private:
    std::string processor_;
};

// The tool runs on the same design as the server, and whole JSON values are compared, so a field
// added on one side only fails the test.
TEST_F(Dialog, ListsTheDesignAndShowsSettingsInTheShapesOfTheToolsJson) {
    const std::string design = ExampleDesign("zorlin_pair_sim.json");
    Start(design, "zorlin_main");
    const json listed = Body(ui->Get("api/design"));
    const json list = RunTool({"--json", "--design", design, "list"}).Json();
    EXPECT_EQ(listed["processors"], list["processors"]);
    EXPECT_EQ(listed["notDebuggable"], list["notDebuggable"]);
    EXPECT_EQ(listed["design"], list["design"]);

    // The tool is given the server's working directory, so both name the same option file.
    const Args show = {"--json", "-C", ui->WorkDir().string(), "--design", design, "show", "zorlin_main"};
    const json shown = RunTool(show).Json();
    EXPECT_EQ(state["processor"], shown["processor"]);
    EXPECT_EQ(state["settings"], shown["settings"]);
    EXPECT_EQ(state["optionFile"]["path"], shown["optionFile"]["path"]);
}

// zorlin_aux comes up on the simulator instead of the hardware connection. The notes and the
// read-back must equal those of the tool's generate, so both take the same fallback and explain it
// alike.
TEST_F(Dialog, AProcessorWithoutTheDefaultConnectionFallsBackAsGenerateDoes) {
    const std::string design = ExampleDesign("zorlin_pair_sim.json");
    Start(design, "zorlin_aux");
    const json generated =
        RunTool({"--json", "-C", ui->WorkDir().string(), "--design", design, "generate", "zorlin_aux"})
            .Json();
    EXPECT_EQ(state["settings"]["connection"]["value"], "sim");
    EXPECT_EQ(state["notes"], generated["notes"]);
    EXPECT_EQ(state["connectCommand"], generated["connectCommand"]);
    EXPECT_EQ(state["readBack"], generated["readBack"]);
}

// A name has to match the list exactly. Anything else gives 404 with the names that would do, and
// a near miss also gets a suggestion.
TEST_F(Dialog, SelectsOnlyTheDesignsDebuggableProcessorsByTheirListedNames) {
    Start("", "zorlin_0");
    EXPECT_EQ(state["processor"]["name"], "zorlin_0");
    EXPECT_EQ(state["connectCommand"], "connect zl zdm -debugdevice cpunr 1");
    // The names tried differ in case or number, climb out of the directory, are empty, or start
    // with a valid name and go on as a path.
    for (const char* name : {"ZORLIN_0", "zorlin_1", "../../etc/passwd", "", "zorlin_0/../x"}) {
        const httplib::Result result = ui->Post("api/select", {{"processor", name}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404) << name;
        const json error = Body(result)["error"];
        EXPECT_TRUE(Contains(error["text"], "built-in zorlin_uart.json has no processor ")) << name;
        EXPECT_EQ(error["processors"], json({"zorlin_0"})) << name;
    }
    // A number where the name belongs is answered like an unknown name, with 404.
    const httplib::Result numbered = ui->Post("api/select", {{"processor", 7}});
    EXPECT_EQ(numbered->status, 404);
    // The last character here is the letter O, not a zero.
    EXPECT_EQ(Body(ui->Post("api/select", {{"processor", "zorlin_O"}}))["error"]["suggestion"], "zorlin_0");
    // A request for another processor than the selected one changes nothing.
    const httplib::Result other = ui->Post("api/save", {{"processor", "uart_0"}});
    EXPECT_EQ(other->status, 409);
    // Neither the selections nor the refused save may have created the option file directory.
    EXPECT_FALSE(std::filesystem::exists(ui->WorkDir() / "etc"));
}

// All ten changes go in one request. Each gets its own result at its own index, and a refused one
// does not stop those after it.
TEST_F(Dialog, AppliesEachChangeInOrderWithTheSettersResultAndText) {
    Start("", "zorlin_0");
    Change({{{"key", "cableType"}, {"value", "stationusb"}},
            {{"key", "cableFrequency"}, {"value", "3000000"}},
            {{"key", "stubType"}, {"value", "jtag"}},
            {{"key", "connection"}, {"value", "vp"}},
            {{"key", "debugDevice"}, {"value", "two"}},
            {{"key", "jtagChain"},
             {"value", {{{"partName", "prom"}, {"irLength", "8"}, {"idcode", "0xa001093"}}}}},
            {{"key", "cpuJtag"}, {"value", true}},
            {{"key", "bscanPort"}, {"value", "USER1"}},
            {{"key", "romWindow"}, {"value", {{"start", "0xffff0000"}, {"size", "65536"}}}},
            {{"key", "noSuchSetting"}, {"value", 1}}});
    const json& results = state["results"];
    ASSERT_EQ(results.size(), 10u);
    // For a taken change source and text stay empty and are not looked at.
    struct Expected {
        const char* key;
        bool taken;
        const char* source;
        const char* text;
    };
    const Expected expected[] = {
        {"cableType", true, "", ""},
        {"cableFrequency", true, "", ""},
        // Choosing the stub's default over JTAG is always taken (and changes nothing off the stub).
        {"stubType", true, "", ""},
        {"connection", false, "library", "connection vp is not supported by zorlin_0"},
        {"debugDevice", false, "tool", "\"two\" is not a decimal number from -128 to 127"},
        {"jtagChain", true, "", ""},
        {"cpuJtag", true, "", ""},
        {"bscanPort", true, "", ""},
        {"romWindow", true, "", ""},
        {"noSuchSetting", false, "tool", "the dialog has no setting noSuchSetting"},
    };
    for (std::size_t i = 0; i < results.size(); ++i) {
        const json& result = results[i];
        EXPECT_EQ(result["key"], expected[i].key);
        EXPECT_EQ(result["taken"], expected[i].taken) << expected[i].key;
        if (expected[i].taken) continue;
        EXPECT_EQ(result["error"]["source"], expected[i].source) << expected[i].key;
        // The wording may be in either field: for connection vp the library gives no text and the
        // tool's context holds the words. Said joins the two, so the table need not tell which.
        EXPECT_TRUE(Contains(Said(result["error"]), expected[i].text)) << result.dump();
    }
    EXPECT_EQ(results[2]["operation"], "ChooseStub");
    // The refused changes leave no trace: the target is still zdm and the debug device is still
    // cpunr 1. The port was not set by any change and comes with the cable type, while the
    // frequency is the one given.
    EXPECT_EQ(
        Command(),
        "connect zl zdm -cable type tolvan_stationusb port USB21 frequency 3000000 -bscan USER1 "
        "-configdevice "
        "jtagpin cpujtag -configdevice devicenr 1 partname prom irlength 8 idcode 0xa001093 -debugdevice "
        "cpunr 1 romemStartAdr 0xffff0000 romemSize 65536");

    // The CPU's JTAG pins and the chain devices are both written under -configdevice, so the flag
    // goes away only when both are cleared.
    Change({{{"key", "cpuJtag"}, {"value", false}}, {{"key", "jtagChain"}, {"value", json::array()}}});
    EXPECT_FALSE(Contains(Command(), "-configdevice"));
}

// The last change of each row, as its result tells it: taken, or refused with
// whose text (exactly), the tool's context and where the library's reader stopped.
TEST_F(Dialog, EachChangeSaysWhatBecameOfIt) {
    // A valid first device, so that the rows below can put the fault in the second one.
    const json prom = {{"partName", "prom"}, {"irLength", "8"}, {"idcode", "0xa001093"}};
    struct Case {
        const char* what;
        const char* design;  // "" for the built-in one
        const char* processor;
        json changes;
        const char* source;   // "" when taken
        const char* text;     // the refusal's text
        const char* context;  // the tool's context; "" when there is none
        const char* reason;   // where the reader stopped; "" when it gives no stop
        const char* setting;  // a setting the change leaves, and its state
        json value;           // its value; null: not set
    };
    // A row's earlier changes set the scene for its last one. The IPC and address map rows need
    // the PowerPC design, because those settings do not apply to zorlin_0. In the last row the map
    // at 0x20000000 reaches to about 0x20060000, so the new base 0x20010000 lies inside the map's
    // own old place; that must not count as a conflict, and the icache window moves to the new
    // base.
    const Case cases[] = {
        {"baud rate as a JSON number",
         "",
         "zorlin_0",
         {{{"key", "connection"}, {"value", "stub"}},
          {{"key", "stubType"}, {"value", "serial"}},
          {{"key", "stubBaudRate"}, {"value", 9600}}},
         "",
         "",
         "",
         "",
         "stubBaudRate",
         9600},
        {"the second chain device refused by the tool",
         "",
         "zorlin_0",
         {{{"key", "jtagChain"}, {"value", {prom, {{"partName", "p"}, {"irLength", "x"}, {"idcode", "1"}}}}}},
         "tool",
         "device 2: \"p:x:1\" is not a JTAG device PART:IRLENGTH:IDCODE (IR length 1 to 255, IDCODE 0x hex "
         "or "
         "decimal)",
         "",
         "",
         "jtagChain",
         nullptr},
        {"the second chain device refused by the library's BSDL reader",
         "",
         "zorlin_0",
         {{{"key", "jtagChain"}, {"value", {prom, {{"bsdl", {{"name", "kv.bsd"}, {"text", "entity"}}}}}}}},
         "library",
         "kv.bsd:1: no entity declaration",
         "",
         "",
         "jtagChain",
         nullptr},
        {"a library refusal with a text of its own",
         "",
         "zorlin_0",
         {{{"key", "pluginCableOptions"}, {"value", {{"moduleName", "m"}, {"moduleArgs", json::array()}}}}},
         "library",
         "Internal Error: Other Cable Options applies only for TOLVAN_PLUGIN cable type",
         "",
         "",
         "connection",
         "hw"},
        {"a library refusal without a text",
         "",
         "zorlin_0",
         {{{"key", "connection"}, {"value", "vp"}}},
         "library",
         "",
         "connection vp is not supported by zorlin_0 (supported: sim hw stub serial-uart)",
         "",
         "connection",
         "hw"},
        {"a plug-in string the reader refuses",
         "",
         "zorlin_0",
         {{{"key", "cableType"}, {"value", "plugin"}},
          {{"key", "pluginCableOptions"},
           {"value", {{"moduleName", "-quiet"}, {"moduleArgs", json::array()}}}}},
         "library",
         "",
         "",
         "modulename needs a value",
         "pluginCableOptions",
         nullptr},
        {"IPC host and port cleared together",
         "ppc405_ppc440.json",
         "ppc405_0",
         {{{"key", "connection"}, {"value", "sim"}},
          {{"key", "ipcAddress"}, {"value", {{"host", "simhost"}, {"port", "6000"}}}},
          {{"key", "ipcAddress"}, {"value", {{"host", ""}, {"port", ""}}}}},
         "",
         "",
         "",
         "",
         "ipcAddress",
         nullptr},
        {"plug-in options for another cable, after a refused plug-in string",
         "",
         "zorlin_0",
         {{{"key", "cableType"}, {"value", "plugin"}},
          {{"key", "pluginCableOptions"},
           {"value", {{"moduleName", "-quiet"}, {"moduleArgs", json::array()}}}},
          {{"key", "cableType"}, {"value", "parallel3"}},
          {{"key", "pluginCableOptions"}, {"value", {{"moduleName", "drv"}, {"moduleArgs", json::array()}}}}},
         "library",
         "Internal Error: Other Cable Options applies only for TOLVAN_PLUGIN cable type",
         "",
         "",
         "cableType",
         "tolvan_parallel3"},
        {"a number for a flag",
         "",
         "zorlin_0",
         {{{"key", "cpuJtag"}, {"value", 1}}},
         "tool",
         "expected true or false, not 1",
         "",
         "",
         "cpuJtag",
         false},
        {"a window without its size",
         "",
         "zorlin_0",
         {{{"key", "romWindow"}, {"value", {{"start", "0x1000"}}}}},
         "tool",
         "expected an object with \"start\", \"size\", not {\"start\":\"0x1000\"}",
         "",
         "",
         "romWindow",
         nullptr},
        {"an IPC port without a host, for this host as --ipc-port :PORT",
         "ppc405_ppc440.json",
         "ppc405_0",
         {{{"key", "connection"}, {"value", "sim"}},
          {{"key", "ipcAddress"}, {"value", {{"host", ""}, {"port", "6000"}}}}},
         "",
         "",
         "",
         "",
         "ipcAddress",
         {{"host", "localhost"}, {"port", 6000}}},
        {"the map moved to a base overlapping its place",
         "ppc405_ppc440.json",
         "ppc405_0",
         {{{"key", "debugAddressMap"}, {"value", "0x20000000"}},
          {{"key", "debugAddressMap"}, {"value", "0x20010000"}}},
         "",
         "",
         "",
         "",
         "icacheWindow",
         "0x20010000"},
    };
    // Each row gets a server of its own, so no refusal or setting is carried from one row to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ExampleDesign is called only for a named file; an empty string makes Start use the
        // built-in design.
        Start(*c.design == '\0' ? std::string() : ExampleDesign(c.design), c.processor);
        Change(c.changes);
        // Refers into state and so holds only until state is next assigned.
        const json& result = state["results"].back();
        // Ends the whole test on a mismatch, since the checks below would read the wrong fields;
        // the rows after it do not run then.
        ASSERT_EQ(result["taken"], *c.source == '\0') << result;
        if (*c.source == '\0') {
            // The command that results from a taken change must also survive being read by the
            // library again.
            EXPECT_EQ(state["readBack"]["result"], "same") << state["readBack"];
        } else {
            const json& error = result["error"];
            EXPECT_EQ(error["source"], c.source) << error;
            // The fallback makes a field that is absent equal to an empty one, so the empty
            // strings in the table cover both.
            EXPECT_EQ(error.value("text", ""), c.text) << error;
            EXPECT_EQ(error.value("context", ""), c.context) << error;
            EXPECT_EQ(error.value("reason", ""), c.reason) << error;
        }
        const json& setting = state["settings"][c.setting];
        // A null in the table is checked through the setting's state, which tells "not set" from a
        // value.
        if (c.value.is_null()) {
            EXPECT_EQ(setting["state"], "not set") << setting;
        } else {
            EXPECT_EQ(setting["value"], c.value) << setting;
        }
    }
}

// Which controls the page enables depends on the connection, the stub type and the cable type.
// Each row makes some changes and names controls that must apply and others that must not.
TEST_F(Dialog, ControlsApplyAsTheGettersSay) {
    Start("", "zorlin_0");
    struct Case {
        json changes;
        std::vector<std::string> apply;
        std::vector<std::string> notApply;
    };
    // The first row makes no change and so fixes what a hardware connection offers from the start.
    // A serial stub swaps the cable and chain controls for the serial ones, and the simulator
    // takes both sets away.
    const Case cases[] = {
        {json::array(),
         {"connection", "cableType", "cableFrequency", "jtagChain", "cpuJtag", "debugDevice", "romWindow"},
         {"stubType", "stubSerialPort", "stubBaudRate", "stubTimeout", "pluginCableOptions",
          "ppcSimConfigFile", "vpConfig", "ipcAddress", "debugAddressMap"}},
        {{{{"key", "connection"}, {"value", "stub"}}, {{"key", "stubType"}, {"value", "serial"}}},
         {"stubType", "stubSerialPort", "stubBaudRate", "stubTimeout"},
         {"cableType", "cableFrequency", "cablePort", "jtagChain", "cpuJtag", "bscanPort", "debugDevice",
          "romWindow"}},
        {{{{"key", "connection"}, {"value", "sim"}}},
         {"connection"},
         {"cableType", "jtagChain", "debugDevice", "romWindow", "stubType", "stubSerialPort"}},
        // Back from a serial stub, the hardware connection has its cable and chain again.
        {{{{"key", "connection"}, {"value", "stub"}},
          {{"key", "stubType"}, {"value", "serial"}},
          {{"key", "connection"}, {"value", "hw"}}},
         {"cableType", "cableFrequency", "cablePort", "jtagChain", "cpuJtag", "bscanPort", "debugDevice"},
         {"stubType", "stubSerialPort", "stubBaudRate", "stubTimeout"}},
        {{{{"key", "cableType"}, {"value", "plugin"}}}, {"pluginCableOptions", "cableType"}, {"stubType"}},
    };
    for (const Case& c : cases) {
        // All rows share one server. Nothing is saved here, so selecting again drops the changes
        // of the row before.
        state = Request("select", json::object());
        Change(c.changes);
        for (const std::string& key : c.apply)
            EXPECT_EQ(state["controls"][key]["applies"], true) << key << c.changes;
        for (const std::string& key : c.notApply)
            EXPECT_EQ(state["controls"][key]["applies"], false) << key << c.changes;
    }
}

// An empty string means "leave it out" and not a bad value. A window counts as empty only when
// both of its parts are.
TEST_F(Dialog, AnEmptyEntryClearsASettingThatMayBeLeftOut) {
    Start("", "zorlin_0");
    Change({{{"key", "cableType"}, {"value", "stationusb"}},
            {{"key", "cableEsn"}, {"value", "E1"}},
            {{"key", "romWindow"}, {"value", {{"start", "0xffff0000"}, {"size", "256"}}}}});
    // The frequency was not among the changes; it comes with the cable type.
    EXPECT_TRUE(Contains(Command(), "esn E1 frequency 6000000"));
    EXPECT_TRUE(Contains(Command(), "romemStartAdr 0xffff0000 romemSize 256"));

    // Half a window is still refused, and keeps the one there.
    Change({{{"key", "romWindow"}, {"value", {{"start", "0x1000"}, {"size", ""}}}}});
    // A start with an empty size is neither a window nor a cleared one, so it is refused and the
    // earlier window stays in the command.
    EXPECT_EQ(state["results"][0]["taken"], false);
    EXPECT_TRUE(Contains(Command(), "romemStartAdr 0xffff0000"));

    Change({{{"key", "cableEsn"}, {"value", ""}},
            {{"key", "romWindow"}, {"value", {{"start", ""}, {"size", ""}}}}});
    EXPECT_EQ(state["results"][0]["taken"], true);
    EXPECT_EQ(state["results"][1]["taken"], true);
    // The whole command is compared, so no keyword of the serial number or the window may be left
    // behind without its value.
    EXPECT_EQ(
        Command(),
        "connect zl zdm -cable type tolvan_stationusb port USB21 frequency 6000000 -debugdevice cpunr 1");
    EXPECT_EQ(state["settings"]["cableEsn"]["state"], "not set");
    EXPECT_EQ(state["settings"]["romWindow"]["state"], "not set");
}

// A frequency off the cable's list is a warning, not a refusal: 1M is taken as 1000000 and written
// to the command, while fieldWarnings names the values the cable has.
TEST_F(Dialog, WarnsOfAFrequencyOffTheCablesListAndOffersTheList) {
    Start("", "zorlin_0");
    Change({{{"key", "cableType"}, {"value", "stationusb"}}, {{"key", "cableFrequency"}, {"value", "1M"}}});
    EXPECT_EQ(state["results"][1]["taken"], true);
    EXPECT_TRUE(Contains(Command(), "frequency 1000000"));
    EXPECT_EQ(
        state["fieldWarnings"]["cableFrequency"],
        "1000000 Hz is not among the frequencies of the tolvan_stationusb cable (750000 1500000 3000000 "
        "6000000 12000000 24000000)");
    EXPECT_EQ(state["choices"]["frequencies"], json({750000, 1500000, 3000000, 6000000, 12000000, 24000000}));
    Change({{{"key", "cableFrequency"}, {"value", "12M"}}});
    // 12M becomes 12000000, which is on the list, so the warning's key disappears instead of
    // staying with an empty text.
    EXPECT_FALSE(state["fieldWarnings"].contains("cableFrequency"));
    EXPECT_TRUE(Contains(Command(), "frequency 12000000"));
}

// The setter takes -128 to 127, but the reader accepts only 0 to 127. So -3 gets into the command
// and is caught when the command is read back, which makes it a good value for a save that needs
// forcing.
TEST_F(Dialog, ShowsWhereTheLibrarysReaderRefusesTheCommandAndSavesItOnlyWhenForced) {
    Start("", "zorlin_0");
    Change({{{"key", "debugDevice"}, {"value", "-3"}}});
    // A copy is needed, because the later change to the cable type replaces state.
    const std::string command = Command();
    const json& readBack = state["readBack"];
    const std::string reason = "deviceNr -3: the debug device must be a number from 0 to 127";
    EXPECT_EQ(readBack["result"], "refused");
    EXPECT_EQ(readBack["input"], command);
    EXPECT_EQ(readBack["token"], "-3");
    EXPECT_EQ(readBack["reason"], reason);
    // The tool's generate with the same debug device must report the same refusal, field for
    // field.
    EXPECT_EQ(readBack,
              RunTool({"--json", "generate", "zorlin_0", "--debug-device", "-3"}).Json()["readBack"]);

    // The answer is kept apart from state, as the reference readBack still points there.
    const json refused = Request("save", json::object());
    EXPECT_EQ(refused["save"]["saved"], false);
    EXPECT_EQ(refused["save"]["forceable"], true);
    EXPECT_EQ(refused["save"]["error"]["operation"], "CheckReadBack");
    EXPECT_EQ(refused["save"]["error"]["reason"], reason);
    // A refused save leaves nothing on disk, not even the directory.
    EXPECT_FALSE(std::filesystem::exists(ui->WorkDir() / "etc"));

    // Force skips only the read-back check; the save then also creates the missing etc directory.
    const json forced = Request("save", {{"force", true}});
    EXPECT_EQ(forced["save"]["saved"], true);
    EXPECT_EQ(ReadFile(ui->WorkDir() / "etc" / "jvd_zorlin_0.opt"), command);

    // A plug-in cable without its module leaves "modulename" without a value:
    // the library does not save that, forced or not, and the file stays.
    Change({{{"key", "cableType"}, {"value", "plugin"}}});
    const json empty = Request("save", {{"force", true}});
    EXPECT_EQ(empty["save"]["saved"], false);
    // The operation is Generate here and was CheckReadBack before: with no command written there
    // is nothing that force could save.
    EXPECT_EQ(empty["save"]["error"]["operation"], "Generate") << empty.dump();
    // The file still holds the command of the earlier forced save.
    EXPECT_EQ(ReadFile(ui->WorkDir() / "etc" / "jvd_zorlin_0.opt"), command);
}

// The module name and its arguments end up as separate words of the command, each argument behind
// a modulearg of its own and in the order given.
TEST_F(Dialog, PluginOptionsGoThroughTheLibrarysReader) {
    Start("", "zorlin_0");
    Change({{{"key", "cableType"}, {"value", "plugin"}},
            {{"key", "pluginCableOptions"},
             {"value", {{"moduleName", "drv"}, {"moduleArgs", {"a=1", "b=2"}}}}}});
    EXPECT_EQ(state["results"][1]["taken"], true);
    EXPECT_TRUE(Contains(Command(), "-cable type tolvan_plugin modulename drv modulearg a=1 modulearg b=2"));
    // The cable part of the answer gives the arguments back as a list.
    EXPECT_EQ(state["cable"]["moduleArgs"], json({"a=1", "b=2"}));
    Change({{{"key", "pluginCableOptions"},
             {"value", {{"moduleName", "drv x"}, {"moduleArgs", json::array()}}}}});
    // A blank in the module name would split it into two words. The tool refuses it, and the
    // options from before remain.
    EXPECT_EQ(state["results"][0]["error"]["source"], "tool");
    EXPECT_TRUE(Contains(Command(), "modulename drv modulearg a=1"));
}

// The command shown, the one reported as saved and the first line of the file must be the same
// text. A later unsaved change is then undone from that file, by revert and again by select.
TEST_F(Dialog, SavesTheCommandShownAndRevertsToTheFile) {
    Start("", "zorlin_0");
    Change({{{"key", "cableType"}, {"value", "parallel3"}}, {{"key", "debugDevice"}, {"value", "2"}}});
    const std::string command = Command();
    const json saved = state = Request("save", json::object());
    EXPECT_EQ(saved["save"]["saved"], true);
    EXPECT_EQ(saved["save"]["optionFile"], "etc/jvd_zorlin_0.opt");
    EXPECT_EQ(saved["save"]["command"], command);
    EXPECT_EQ(ReadFile(ui->WorkDir() / "etc" / "jvd_zorlin_0.opt"), command);

    Change({{{"key", "cableType"}, {"value", "stationusb"}}});
    // Makes sure there is something to revert; otherwise the next check would pass without it.
    EXPECT_NE(Command(), command);
    state = Request("revert", json::object());
    EXPECT_EQ(Command(), command);
    EXPECT_EQ(state["optionFile"]["read"], true);
    state = Request("select", json::object());
    EXPECT_EQ(Command(), command);
}

// Save goes through the library's store: a save that fails at the file names
// the step and the system's reason.
TEST_F(Dialog, AFailedSaveNamesTheStepAndTheSystemsReason) {
    // A directory at the option file's name lets the new file be written but not renamed into
    // place.
    Start("", "zorlin_0");
    std::filesystem::create_directories(ui->WorkDir() / "etc" / "jvd_zorlin_0.opt");
    // Forced, so that what stops the save is the file system and not a check that force would
    // skip.
    const json failed = Request("save", {{"force", true}});
    EXPECT_EQ(failed["save"]["saved"], false);
    EXPECT_EQ(failed["save"]["error"]["text"], "Error Opening File");
    EXPECT_EQ(failed["save"]["error"]["context"],
              "etc/jvd_zorlin_0.opt was not written (renaming the new file to etc/jvd_zorlin_0.opt: Is a "
              "directory)");
    // The directory in the way is still there after the failed rename.
    EXPECT_TRUE(std::filesystem::is_directory(ui->WorkDir() / "etc" / "jvd_zorlin_0.opt"));
}

// Hostile option files: the page's selection is refused with the library's
// text and shows nothing of what a link leads to; a forced Save puts a
// regular file at the name and leaves the link's target alone.
TEST_F(Dialog, AHostileOptionFileIsNeitherShownNorFollowed) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // path as their argument.
        void (*plant)(const std::filesystem::path& optionFile);
        const char* refusal;
    };
    // The link's target is relative to the directory that holds the link, so from etc it leads to
    // the secret file in the working directory.
    const Case cases[] = {
        {"a link to a file outside",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink("../secret", f); },
         "Option file is a symbolic link"},
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "Option file is not a regular file"},
        {"blank lines past their bound",
         [](const std::filesystem::path& f) {
             // 3 << 20 is 3145728 newlines ahead of a command that is valid in itself, so it is
             // the size that gets the file refused.
             std::ofstream(f) << std::string(3 << 20, '\n') << "connect zl sim\n";
         },
         "Option file is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("", "zorlin_0");
        const std::filesystem::path etc = ui->WorkDir() / "etc";
        std::filesystem::create_directories(etc);
        // The planted line is a valid command, so a reader that followed the link would take it
        // and its last word would show up in the state.
        std::ofstream(ui->WorkDir() / "secret") << "connect zl sim -memsize 64 SECRET\n";
        c.plant(etc / "jvd_zorlin_0.opt");
        // Start has already selected the processor, before the file was there; only a second
        // selection meets it.
        state = Request("select", json::object());
        EXPECT_EQ(state["optionFile"]["refused"]["text"], c.refusal);
        // The whole answer is searched, so no field may carry the text, error fields included.
        EXPECT_EQ(state.dump().find("SECRET"), std::string::npos);
        const json saved = Request("save", {{"force", true}});
        EXPECT_EQ(saved["save"]["saved"], true);
        // symlink_status looks at the name itself. Without it a link to a regular file would pass
        // as a regular file.
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(etc / "jvd_zorlin_0.opt")));
        EXPECT_EQ(ReadFile(etc / "jvd_zorlin_0.opt"), saved["save"]["command"].get<std::string>());
        // Had the save written through the link, this line would now hold the saved command.
        EXPECT_EQ(ReadFile(ui->WorkDir() / "secret"), "connect zl sim -memsize 64 SECRET");
    }
}

// The cable type svffile is taken as a setting, but no command can be written for it. The state
// then has a null command with the reason in commandError, and the save fails for that same
// reason.
TEST_F(Dialog, ASaveTheWriterRefusesWritesNothing) {
    Start("", "zorlin_0");
    // A command refused before leaves the reader's stop, which is no part of the save's refusal.
    state = Request("parse", {{"command", "connect zl zdm -cable type tolvan_bogus"}});
    // Confirms that the parse left a stop behind; without one, the later check that the save has
    // no input would prove nothing.
    ASSERT_TRUE(state["parse"]["error"].contains("input"));
    Change({{{"key", "cableType"}, {"value", "svffile"}}});
    EXPECT_TRUE(state["connectCommand"].is_null());
    EXPECT_EQ(state["commandError"]["text"], "Invalid Cable Type");
    const json refused = Request("save", json::object());
    EXPECT_EQ(refused["save"]["saved"], false);
    // The refusal comes from writing the command, before any option file is touched.
    EXPECT_EQ(refused["save"]["error"]["operation"], "Generate");
    EXPECT_EQ(refused["save"]["error"]["text"], "Invalid Cable Type");
    // input belongs to a reader's stop, and a save that fails in the writer has none.
    EXPECT_FALSE(refused["save"]["error"].contains("input")) << refused["save"]["error"];
    EXPECT_FALSE(std::filesystem::exists(ui->WorkDir() / "etc" / "jvd_zorlin_0.opt"));
}

// A pasted command fills the settings, and the command written from them must equal the text
// pasted. A refused one reports the input, the word it stopped at and that word's offset.
TEST_F(Dialog, ReadsAPastedCommandIntoTheFormAndShowsWhereARefusedOneStopped) {
    Start("", "zorlin_0");
    state = Request("parse",
                    {{"command", "connect zl stub -comm serial -port Com3 -baud 115200 -timeout 20000"}});
    EXPECT_EQ(state["parse"]["taken"], true);
    EXPECT_EQ(state["settings"]["stubSerialPort"]["value"], "Com3");
    // The baud rate is a JSON number here, although it was read from text.
    EXPECT_EQ(state["settings"]["stubBaudRate"]["value"], 115200);
    EXPECT_EQ(Command(), "connect zl stub -comm serial -port Com3 -baud 115200 -timeout 20000");

    const std::string bad = "connect zl zdm -cable type tolvan_bogus";
    state = Request("parse", {{"command", bad}});
    EXPECT_EQ(state["parse"]["taken"], false);
    EXPECT_EQ(state["parse"]["error"]["operation"], "ParseProcessorInfo");
    const json& stop = state["parse"]["error"];
    ASSERT_TRUE(stop.contains("input")) << stop.dump();
    EXPECT_EQ(stop["input"], bad);
    EXPECT_EQ(stop["token"], "tolvan_bogus");
    // The position counts characters from 0: 27 come before tolvan_bogus in this command.
    EXPECT_EQ(stop["position"], bad.find("tolvan_bogus"));
    EXPECT_FALSE(stop["reason"].get<std::string>().empty());
}

// The file has to be there before the first selection, so this test starts the server itself and
// posts directly instead of using Start and Request.
TEST_F(Dialog, ASavedCommandTheLibraryRefusesLeavesDefaultsAndSaysWhere) {
    const std::string bad = "connect zl zdm -cable type tolvan_bogus";
    ui = std::make_unique<UiProcess>();
    std::filesystem::create_directory(ui->WorkDir() / "etc");
    std::ofstream(ui->WorkDir() / "etc" / "jvd_zorlin_0.opt") << bad << "\n";
    const json selected = Body(ui->Post("api/select", {{"processor", "zorlin_0"}}));
    EXPECT_EQ(selected["optionFile"]["read"], false);
    const json& refused = selected["optionFile"]["refused"];
    ASSERT_TRUE(refused.is_object());
    EXPECT_EQ(refused["code"], 3);
    EXPECT_TRUE(Contains(refused["context"], "etc/jvd_zorlin_0.opt"));
    // The fallback lets a missing input fail as a comparison, with the refusal printed.
    EXPECT_EQ(refused.value("input", ""), bad) << refused;
    // Nothing of the refused line is kept, not even its valid start; this is the command of an
    // untouched zorlin_0.
    EXPECT_EQ(selected["connectCommand"], "connect zl zdm -debugdevice cpunr 1");
    // Reading a bad file does not repair or replace it.
    EXPECT_EQ(ReadFile(ui->WorkDir() / "etc" / "jvd_zorlin_0.opt"), bad);
}

// The entries of `kind` in the address map, as "name low-high" (with "!" for a conflict).
std::vector<std::string> Entries(const json& map, const std::string& kind) {
    std::vector<std::string> entries;
    for (const json& entry : map["entries"]) {
        // Ranges and windows share one list, so a caller picks one kind; the order within it is
        // kept.
        if (entry["kind"] != kind) continue;
        // A conflicting range comes out as "flash_0 0x20000000-0x20ffffff !", so one string
        // comparison covers name, bounds and flag.
        entries.push_back(entry["name"].get<std::string>() + " " + entry["low"].get<std::string>() + "-" +
                          entry["high"].get<std::string>() + (entry["conflict"] ? " !" : ""));
    }
    return entries;
}

// Takes the debug address map through its stages: none chosen, the default base, a base that
// conflicts, a misaligned one, and a connection that has no use for it. At the first two bases the
// entries are compared with the tool's addrmap.
TEST_F(Dialog, PowerPcAddressMapIsDataInTheShapesOfAddrmap) {
    const std::string design = ExampleDesign("ppc405_high_debug_map.json");
    Start(design, "ppc405_0");
    EXPECT_EQ(state["addressMap"]["applies"], true);
    EXPECT_TRUE(state["addressMap"]["debugAddressMap"].is_null());
    EXPECT_EQ(Entries(state["addressMap"], "range"),
              std::vector<std::string>({"ddr_0 0x00000000-0x1fffffff", "flash_0 0x20000000-0x20ffffff",
                                        "uart_0 0x40600000-0x4060ffff"}));
    // Without a base there are only the design's own ranges to show.
    EXPECT_TRUE(Entries(state["addressMap"], "window").empty());

    Change({{{"key", "debugAddressMap"}, {"value", "default"}}});
    const json addrmap =
        RunTool({"--json", "--design", design, "addrmap", "ppc405_0", "--base", "default"}).Json();
    EXPECT_EQ(state["addressMap"]["debugAddressMap"], addrmap["debugAddressMap"]);
    EXPECT_EQ(state["addressMap"]["entries"], addrmap["entries"]);
    // Kept to show later that a refused base leaves the command as it was. The default places the
    // icache window at 0x30000000, between the end of flash_0 and the start of uart_0.
    const std::string placed = Command();
    EXPECT_TRUE(Contains(placed, "icacheStartAdr 0x30000000"));

    // This base is the start of flash_0, so the windows are bound to overlap it.
    Change({{{"key", "debugAddressMap"}, {"value", "0x20000000"}}});
    const json& result = state["results"][0];
    EXPECT_EQ(result["taken"], false);
    EXPECT_EQ(result["error"]["operation"], "MoveDebugAddressMap");
    const std::string conflict =
        "Memory Map(0x20000000-0x20060000) for accessing PowerPC features conflicts with Address Map of "
        "Peripheral or Memory in the System";
    EXPECT_EQ(result["error"]["text"], conflict);
    const json& map = state["addressMap"];
    EXPECT_EQ(map["refused"], json({{"base", "0x20000000"}, {"text", conflict}}));
    // The map shown is the one that was tried, so that the page can draw the conflict, and placed
    // says that it is not in force.
    EXPECT_EQ(map["debugAddressMap"]["placed"], false);
    // Only flash_0 is marked: the map runs from 0x20000000 to 0x20060000, while ddr_0 ends just
    // below it at 0x1fffffff and uart_0 starts far above.
    EXPECT_EQ(Entries(map, "range"),
              std::vector<std::string>({"ddr_0 0x00000000-0x1fffffff", "flash_0 0x20000000-0x20ffffff !",
                                        "uart_0 0x40600000-0x4060ffff"}));
    EXPECT_EQ(Entries(map, "window").front(), "icache 0x20000000-0x2000ffff");
    const json refusedMap =
        RunTool({"--json", "--design", design, "addrmap", "ppc405_0", "--base", "0x20000000"}).Json();
    EXPECT_EQ(map["entries"], refusedMap["entries"]);
    EXPECT_EQ(Command(), placed);  // the refused base moved nothing

    // A base must be a multiple of 0x10000, and 0x40001000 is 0x1000 past one.
    Change({{{"key", "debugAddressMap"}, {"value", "0x40001000"}}});
    EXPECT_EQ(state["results"][0]["error"]["text"],
              "Debug Address Map Start Address should be aligned at 64k boundry");
    // The earlier conflict is gone from the map, and a misaligned base does not take its place;
    // that refusal is told by the change's result alone.
    EXPECT_TRUE(state["addressMap"]["refused"].is_null());
    // On the simulator the address map no longer applies, and the simulator's configuration file
    // and IPC address do.
    Change({{{"key", "connection"}, {"value", "sim"}}});
    EXPECT_EQ(state["addressMap"]["applies"], false);
    EXPECT_EQ(state["controls"]["ppcSimConfigFile"]["applies"], true);
    EXPECT_EQ(state["controls"]["ipcAddress"]["applies"], true);
    Change({{{"key", "ppcSimConfigFile"}, {"value", "board.icf"}}});
    EXPECT_EQ(Command(), "connect ppc sim -icf board.icf");
    // An empty name clears the setting, and the -icf keyword goes with it.
    Change({{{"key", "ppcSimConfigFile"}, {"value", ""}}});
    EXPECT_EQ(Command(), "connect ppc sim");
}

// The choices depend on the processor: this one offers only the hardware connection. The cable
// names are compared as a full list in order, so a cable added to the catalogue has to be added
// here too.
TEST_F(Dialog, OffersTheCataloguesWritableCablesAndTheSupportedConnections) {
    Start(ExampleDesign("cortexa9_pair.json"), "cortexa9_0");
    EXPECT_EQ(state["choices"]["connections"], json({"hw"}));
    std::vector<std::string> names;
    for (const json& cable : state["choices"]["cables"]) names.push_back(cable["name"]);
    EXPECT_EQ(names, std::vector<std::string>({"none", "tolvan_parallel", "tolvan_stationusb",
                                               "tolvan_parallel3", "tolvan_plugin"}));
    // The cables request gives the same list as the tool's cables command, which is a separate
    // matter from the choices above.
    EXPECT_EQ(Body(ui->Get("api/cables"))["cables"], RunTool({"--json", "cables"}).Json()["cables"]);
    // For this processor the map is null, whereas a PowerPC off its hardware connection has one
    // with applies set to false.
    EXPECT_TRUE(state["addressMap"].is_null());
}

// Covers the static files with their content types, unknown paths, and bodies that are malformed
// or too large.
TEST_F(Dialog, ServesThePageAndRefusesWhatItDoesNotKnow) {
    Start("", "zorlin_0");
    const httplib::Result page = ui->Get("");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_TRUE(Contains(page->body, "<script src=\"dialog.js\""));
    EXPECT_EQ(ui->Get("dialog.js")->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(ui->Get("dialog.css")->get_header_value("Content-Type"), "text/css; charset=utf-8");
    EXPECT_EQ(ui->Get("../dialog.js")->status, 404);
    EXPECT_EQ(ui->Get("api/nothing")->status, 404);
    // A 404 answer is still JSON with the schema version that good answers carry.
    EXPECT_EQ(Body(ui->Get("api/nothing"))["schemaVersion"], Body(ui->Get("api/design"))["schemaVersion"]);
    EXPECT_EQ(ui->Post("api/nothing", json::object())->status, 404);

    // Sent through the raw client, because a lone brace is not a JSON value that Post could be
    // given.
    const httplib::Result notJson = ui->Client().Post(ui->Prefix() + "api/select", "{", "application/json");
    EXPECT_EQ(notJson->status, 400);
    // 65 << 20 is 68157440 blanks. The size must be refused with 413 and not with the 400 that a
    // body without JSON gets.
    const httplib::Result huge =
        ui->Client().Post(ui->Prefix() + "api/parse", std::string(65 << 20, ' '), "application/json");
    // The server has to send its answer; a connection merely dropped would leave no result to
    // check.
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
    // An exit code of 0 shows that the server survived the refused requests and still stops in
    // good order.
    EXPECT_EQ(ui->Stop(), 0) << ui->Errors();
}

}  // namespace
