#!/usr/bin/python3
"""The dialog of `rykdbg ui` driven in real headless Chromium through Selenium.

Usage: dialog_test.py --tool PATH/rykdbg --screenshots DIR [unittest arguments]

Chromium and ChromeDriver are taken from RYKDBG_CHROMIUM and RYKDBG_CHROMEDRIVER
when set, else from PATH. A browser that cannot start fails the run.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SETTINGS = {"tool": None, "screenshots": None, "axe": None}
# axe-core as scripts/deps.sh --ui installs it.
DEFAULT_AXE = os.path.join(os.environ.get("RYKDBG_NPM_CACHE", os.path.expanduser("~/.cache/rykdbg/npm")),
                           "node_modules", "axe-core", "axe.min.js")

# A design the example designs lack: a PowerPC on no JTAG controller cannot be
# debugged, and the dialog lists it greyed with the library's reason.
DESIGN_WITH_UNREACHABLE_CORE = {
    "description": "A soft processor on a debug module and a PowerPC core without a JTAG controller",
    "instances": [
        {"name": "cpu_main", "type": "zorlin", "processor": "zorlin", "peripherals": ["zdm_0"]},
        {"name": "zdm_0", "type": "zdm", "connectedProcessors": ["cpu_main"]},
        {"name": "ppc_spare", "type": "ppc440_kv5", "processor": "ppc440"},
    ],
}

# Names that would spoof or stretch the page: a right-to-left override and a
# very long name, two processors on one debug module.
SPOOFED = "zl_\u202efdp.exe"
LONG_NAME = "cpu_" + "very_long_name_" * 27
DESIGN_WITH_HOSTILE_NAMES = {
    "description": "Processors whose names reorder text or run very long",
    "instances": [
        {"name": SPOOFED, "type": "zorlin", "processor": "zorlin", "peripherals": ["zdm_0"]},
        {"name": LONG_NAME, "type": "zorlin", "processor": "zorlin", "peripherals": ["zdm_0"]},
        {"name": "zdm_0", "type": "zdm", "connectedProcessors": [SPOOFED, LONG_NAME]},
    ],
}


def find_program(setting, names):
    path = os.environ.get(setting)
    if path:
        return path
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError(f"none of {', '.join(names)} is on PATH; set {setting}")


class DialogServer:
    """One `rykdbg ui` in a working directory of its own."""

    def __init__(self, design=None):
        self.workdir = tempfile.mkdtemp(prefix="rykdbg-ui-test-")
        args = [SETTINGS["tool"], "-C", self.workdir]
        if design is not None:
            args += ["--design", design]
        args += ["ui", "--no-open"]
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("http://127.0.0.1:"):
            self.process.kill()
            raise RuntimeError("rykdbg ui printed no address: " + self.process.stderr.read())

    def option_file(self, processor):
        return os.path.join(self.workdir, "etc", f"jvd_{processor}.opt")

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        _, self.errors = self.process.communicate(timeout=20)
        shutil.rmtree(self.workdir, ignore_errors=True)
        return self.process.returncode


def start_browser(width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = find_program("RYKDBG_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"])
    profile = tempfile.mkdtemp(prefix="rykdbg-ui-chromium-")
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile]:
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root without it
    service = Service(executable_path=find_program("RYKDBG_CHROMEDRIVER", ["chromedriver"]))
    driver = webdriver.Chrome(service=service, options=options)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
    driver.profile_dir = profile
    return driver


class DialogTest(unittest.TestCase):
    width, height = 1280, 800
    design = None  # the built-in one

    def setUp(self):
        self.server = DialogServer(self.design_path())
        self.browser = start_browser(self.width, self.height)
        self.wait = WebDriverWait(self.browser, 10)

    def tearDown(self):
        name = self.id().split(".")[-1]
        os.makedirs(SETTINGS["screenshots"], exist_ok=True)
        self.browser.save_screenshot(os.path.join(SETTINGS["screenshots"], name + ".png"))
        # The state each case ends in, checked like those it passed through.
        if self.browser.current_url.startswith(self.server.url):
            violations = self.accessibility_violations()
        else:
            violations = []
        errors = [entry["message"] for entry in self.browser.get_log("browser") if entry["level"] == "SEVERE"]
        self.browser.quit()
        shutil.rmtree(self.browser.profile_dir, ignore_errors=True)
        self.assertEqual(self.server.stop(), 0, "rykdbg ui did not stop cleanly: " + self.server.errors)
        self.assertEqual(errors, [], "the page logged errors")
        self.assertEqual(violations, [], "axe-core finds critical or serious violations at the end")

    def design_path(self):
        return self.design

    # --- helpers -------------------------------------------------------------

    def accessibility_violations(self):
        """axe-core's critical and serious violations of the page as it is now."""
        with open(SETTINGS["axe"]) as source:
            self.browser.execute_script(source.read())
        found = self.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document, { resultTypes: ["violations"] })
              .then((result) => done(result.violations.filter((v) => v.impact === "critical" || v.impact === "serious")
                .map((v) => v.id + ": " + v.nodes.map((node) => node.target.join(" ")).join(", "))))
              .catch((fault) => done(["axe failed: " + fault]));""")
        return found

    def assert_accessible(self, state):
        self.assertEqual(self.accessibility_violations(), [], f"axe-core, {state}")

    def assert_fits_width(self, state):
        """Nothing sticks out sideways, and Save is on screen."""
        overflow = self.browser.execute_script("""
            const width = document.documentElement.clientWidth;
            const wide = [...document.querySelectorAll("body *")].filter((node) => {
              const box = node.getBoundingClientRect();
              return box.width > 0 && box.right > width + 1 && !node.closest(".map-scroll, .caret, .command, .visually-hidden");
            }).map((node) => node.id || node.className || node.tagName);
            return [document.documentElement.scrollWidth, width, wide.slice(0, 5)];""")
        self.assertLessEqual(overflow[0], overflow[1], f"{state}: the page is wider than the window: {overflow[2]}")
        save = self.browser.execute_script("""
            const box = document.getElementById("save").getBoundingClientRect();
            return box.top >= 0 && box.bottom <= window.innerHeight && box.width > 0;""")
        self.assertTrue(save, f"{state}: Save is not on screen")

    def select_choice(self, element_id, value):
        Select(self.find(element_id)).select_by_value(value)

    def find(self, element_id):
        return self.browser.find_element(By.ID, element_id)

    def command(self):
        return self.find("command").text

    def wait_for_command(self, part):
        self.wait.until(lambda _: part in self.command(), f"the command never held {part!r}: {self.command()!r}")

    def wait_for_text(self, element_id, part):
        self.wait.until(lambda _: part in self.find(element_id).text,
                        f"#{element_id} never held {part!r}: {self.find(element_id).text!r}")

    def wait_for_value(self, element_id, value):
        self.wait.until(lambda _: self.find(element_id).get_attribute("value") == value,
                        f"#{element_id} never showed {value!r}: {self.find(element_id).get_attribute('value')!r}")

    def open_dialog(self, processor=None):
        self.browser.get(self.server.url)
        if processor is not None:
            button = self.wait.until(lambda b: b.find_element(By.CSS_SELECTOR, f'[data-processor="{processor}"]'))
            button.click()
        self.wait.until(lambda _: self.find("dialog").is_displayed())
        if processor is not None:
            self.wait_for_text("processor-title", processor)

    def type_into(self, element_id, text):
        field = self.find(element_id)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text, Keys.TAB)

    def problem(self, key):
        return self.browser.find_element(By.CSS_SELECTOR, f'[data-problem="{key}"]').text

    def focus_under_command_bar(self):
        """The focused control outside the command bar that the bar covers, or None."""
        return self.browser.execute_script("""
            const focused = document.activeElement, bar = document.querySelector(".command-bar");
            if (bar.contains(focused)) return null;
            const at = focused.getBoundingClientRect(), covering = bar.getBoundingClientRect();
            return at.bottom > covering.top && at.top < covering.bottom ? focused.id || focused.getAttribute("aria-label") : null;""")


class ConfigureSaveReload(DialogTest):
    def test_cable_frequency_and_chain_are_saved_and_read_back_after_a_reload(self):
        self.open_dialog()  # the built-in design has one processor, selected at once
        self.wait_for_text("processor-title", "zorlin_0")
        self.wait_for_text("option-file", "No saved settings")
        self.assertEqual(self.command(), "connect zl zdm -debugdevice cpunr 1")

        Select(self.find("cableType")).select_by_value("tolvan_stationusb")
        self.wait_for_command("-cable type tolvan_stationusb port USB21 frequency 6000000")
        self.assertIn("750000", [option.get_attribute("value") for option in
                                 self.browser.find_elements(By.CSS_SELECTOR, "#frequency-list option")])

        # A frequency outside the cable's list gets the warning; one of the list, typed with its unit, none.
        self.type_into("cableFrequency", "1000000")
        self.wait_for_command("frequency 1000000")
        self.wait.until(lambda _: "does not run at 1000000 Hz" in self.problem("cableFrequency"))
        self.assertEqual(self.find("cableFrequency").get_attribute("aria-invalid"), "true")
        self.assertIn("problem-cableFrequency", self.find("cableFrequency").get_attribute("aria-describedby"))
        self.type_into("cableFrequency", "3M")
        self.wait_for_command("frequency 3000000")
        self.assertEqual(self.problem("cableFrequency"), "")

        # A chain device typed in and added with the keyboard.
        self.find("new-part").send_keys("prom")
        self.find("new-ir").send_keys("8")
        self.find("new-idcode").send_keys("0xa001093", Keys.ENTER)
        self.wait_for_command("-configdevice devicenr 1 partname prom irlength 8 idcode 0xa001093")
        # A second device from a boundary-scan description, which the library reads.
        self.find("bsdl-file").send_keys(os.path.join(SOURCE_DIR, "examples", "bsdl", "kv_fpga.bsd"))
        self.wait_for_command("-configdevice devicenr 2 partname KV_FPGA20 irlength 6 idcode 0x21412093")
        # Reordered with the keyboard: device 2 moves up.
        self.browser.find_element(By.CSS_SELECTOR, '[aria-label="Move up device 2"]').send_keys(Keys.ENTER)
        self.wait_for_command("-configdevice devicenr 1 partname KV_FPGA20 irlength 6 idcode 0x21412093 "
                              "-configdevice devicenr 2 partname prom")
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("aria-label"), "Move down device 1")

        # The debug device is chosen from the chain's rows.
        self.assertEqual([o.text for o in Select(self.find("debugDevice")).options][-2:],
                         ["1: KV_FPGA20", "2: prom"])
        Select(self.find("debugDevice")).select_by_value("2")
        self.wait_for_command("-debugdevice deviceNr 2 cpunr 1")
        command = self.command()

        self.find("save").click()
        self.wait_for_text("status", "Saved etc/jvd_zorlin_0.opt")
        with open(self.server.option_file("zorlin_0")) as saved:
            self.assertEqual(saved.read().strip(), command)

        self.browser.refresh()
        self.wait_for_text("option-file", "Settings read from etc/jvd_zorlin_0.opt")
        self.wait_for_value("cableType", "tolvan_stationusb")
        self.wait_for_value("cableFrequency", "3000000")
        parts = [cell.get_attribute("value") for cell in
                 self.browser.find_elements(By.CSS_SELECTOR, '#chain-rows input[aria-label^="Part name"]')]
        self.assertEqual(parts, ["KV_FPGA20", "prom"])
        self.assertEqual(self.command(), command)

        # Revert reads the file again after an unsaved change.
        Select(self.find("cableType")).select_by_value("tolvan_parallel3")
        self.wait_for_command("tolvan_parallel3")
        self.find("revert").click()
        self.wait_for_command("tolvan_stationusb")
        self.assertEqual(self.command(), command)

    def test_settings_typed_in_order_and_controls_that_come_back_with_the_hardware_connection(self):
        self.open_dialog()
        self.wait_for_command("connect zl zdm")
        # A window typed start first: the start stays while the size is missing.
        self.type_into("romStart", "0xffff0000")
        self.wait.until(lambda _: "is not a 32-bit address" in self.problem("romWindow"))
        self.assertEqual(self.find("romStart").get_attribute("value"), "0xffff0000")
        self.type_into("romSize", "256")
        self.wait_for_command("romemStartAdr 0xffff0000 romemSize 256")
        self.assertEqual(self.problem("romWindow"), "")

        # The serial settings are the stub's; back on hardware, the cable and chain are the user's again.
        self.assertFalse(self.find("stubSerialPort").is_enabled())
        Select(self.find("connection")).select_by_value("stub")
        Select(self.find("stubType")).select_by_value("serial")
        self.wait_for_command("connect zl stub -comm serial")
        self.assertTrue(self.find("stubSerialPort").is_enabled())
        Select(self.find("connection")).select_by_value("hw")
        self.wait_for_command("connect zl zdm")
        self.assertTrue(self.find("cableType").is_enabled())
        self.assertFalse(self.find("stubSerialPort").is_enabled())

        # The library's message on a command it refuses goes once the command is fine.
        Select(self.find("cableType")).select_by_value("tolvan_plugin")
        self.wait_for_text("status", "Library message")
        self.type_into("pluginModule", "drv")
        self.wait_for_command("modulename drv -debugdevice")
        self.wait.until(lambda _: self.find("status").text == "", "the library's message stayed")

    def test_copy_puts_the_command_on_the_clipboard(self):
        self.browser.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.server.url.rsplit("/", 2)[0],
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.open_dialog()
        self.wait_for_command("connect zl zdm")
        self.find("copy-command").click()
        self.wait_for_text("status", "Copied")
        pasted = self.browser.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], () => arguments[0]('refused'))")
        self.assertEqual(pasted, self.command())


class PasteCommand(DialogTest):
    def test_a_pasted_command_fills_the_form_and_a_refused_one_shows_where_it_stopped(self):
        self.open_dialog()
        self.wait_for_command("connect zl zdm")
        # Keyboard only: the paste button, the text, Ctrl+Enter.
        self.find("paste-open").send_keys(Keys.ENTER)
        self.wait.until(lambda _: self.find("paste-text").is_displayed())
        self.assertEqual(self.browser.switch_to.active_element, self.find("paste-text"))
        self.find("paste-text").send_keys("connect zl stub -comm serial -port Com3 -baud 115200 -timeout 20000",
                                          Keys.CONTROL, Keys.ENTER)
        self.wait_for_value("connection", "stub")
        self.wait_for_value("stubType", "serial")
        self.wait_for_value("stubSerialPort", "Com3")
        self.wait_for_value("stubBaudRate", "115200")
        # A serial stub has no cable: the library says the cable settings do not apply.
        self.assertFalse(self.find("cableType").is_enabled())
        self.assertFalse(self.find("cableFrequency").is_enabled())
        self.assertEqual(self.command(), "connect zl stub -comm serial -port Com3 -baud 115200 -timeout 20000")

        self.find("paste-open").click()
        field = self.find("paste-text")
        field.clear()
        field.send_keys("connect zl zdm -cable type tolvan_bogus")
        self.find("paste-read").click()
        self.wait.until(lambda _: self.browser.find_elements(By.CSS_SELECTOR, "#paste-problem .caret"))
        caret = self.browser.find_element(By.CSS_SELECTOR, "#paste-problem .caret").text.split("\n")
        self.assertEqual(caret[0], "connect zl zdm -cable type tolvan_bogus")
        self.assertEqual(caret[1].index("^"), caret[0].index("tolvan_bogus"))
        self.assertTrue(self.browser.find_element(By.CSS_SELECTOR, "#paste-problem .reason").text)


    def test_a_save_and_a_revert_the_library_refuses_say_why(self):
        self.open_dialog()
        self.wait_for_command("connect zl zdm")
        # A cable the writer cannot write: Save shows the library's text.
        self.find("paste-open").click()
        self.find("paste-text").send_keys("connect zl zdm -cable type tolvan_svffile fname board.svf", Keys.CONTROL, Keys.ENTER)
        self.wait_for_command("(no command)")
        self.find("save").click()
        self.wait_for_text("status", "was not written: Invalid Cable Type")
        self.assertFalse(os.path.exists(self.server.option_file("zorlin_0")))

        os.makedirs(os.path.dirname(self.server.option_file("zorlin_0")), exist_ok=True)
        with open(self.server.option_file("zorlin_0"), "w") as saved:
            saved.write("connect zl zdm -cable type tolvan_bogus\n")
        self.find("revert").click()
        self.wait_for_text("status", "The library refused the settings in etc/jvd_zorlin_0.opt")
        self.wait.until(lambda _: self.browser.find_elements(By.CSS_SELECTOR, "#option-file .caret"))


class PowerPcAddressMap(DialogTest):
    design = os.path.join(SOURCE_DIR, "examples", "designs", "ppc405_high_debug_map.json")

    def test_the_default_base_is_drawn_and_a_conflicting_base_is_marked_in_red(self):
        self.open_dialog("ppc405_0")
        # Off a hardware connection the map does not apply; the simulator's settings do.
        Select(self.find("connection")).select_by_value("sim")
        self.wait_for_command("connect ppc sim")
        self.wait_for_text("map-summary", "does not apply")
        self.assertFalse(self.find("map-default").is_enabled())
        self.assertTrue(self.find("ppcSimConfigFile").is_enabled())
        Select(self.find("connection")).select_by_value("hw")
        self.wait_for_command("connect ppc hw")

        self.wait_for_text("map-summary", "Not placed")
        self.find("map-default").click()
        self.wait_for_text("map-summary", "Placed at 0x30000000")
        self.wait_for_command("icacheStartAdr 0x30000000")
        self.assertEqual(len(self.browser.find_elements(By.CSS_SELECTOR, "#map-picture rect.window")), 7)

        base = self.find("map-base")
        base.send_keys("0x20000000", Keys.ENTER)
        self.wait.until(lambda _: self.browser.find_elements(By.CSS_SELECTOR, "#map-picture rect.conflict"))
        self.wait_for_text("map-summary", "Refused at 0x20000000: the map would overlap flash_0")
        self.assertEqual(self.problem("debugAddressMap"),
                         "Memory Map(0x20000000-0x20060000) for accessing PowerPC features conflicts with Address "
                         "Map of Peripheral or Memory in the System")
        conflicts = [row.text for row in self.browser.find_elements(By.CSS_SELECTOR, "#map-rows tr.conflict")]
        self.assertTrue(any(row.startswith("flash_0 (conflict)") for row in conflicts), conflicts)
        labels = [label.text for label in self.browser.find_elements(By.CSS_SELECTOR, "#map-picture text.label-conflict")]
        self.assertIn("conflict: flash_0", labels)
        # The refused base moved nothing.
        self.assertIn("icacheStartAdr 0x30000000", self.command())

        # A base near the top: the map would leave the address space, and the picture stays within it.
        base.send_keys(Keys.CONTROL, "a")
        base.send_keys("0xfffd0000", Keys.ENTER)
        self.wait_for_text("map-summary", "Refused at 0xfffd0000: the map would run past the end of the 32-bit space")
        texts = [text.text for text in self.browser.find_elements(By.CSS_SELECTOR, "#map-picture text")]
        self.assertIn("0xffffffff", texts)
        self.assertTrue(all(int(text, 16) <= 0xFFFFFFFF for text in texts if text.startswith("0x")), texts)
        past = [row.text for row in self.browser.find_elements(By.CSS_SELECTOR, "#map-rows tr.conflict")]
        self.assertTrue(past and all("(past the end)" in row for row in past), past)
        self.browser.execute_script("document.getElementById('map-group').scrollIntoView()")


class PhoneWidth(DialogTest):
    width, height = 390, 844

    def design_path(self):
        self.design_dir = tempfile.mkdtemp(prefix="rykdbg-ui-design-")
        self.addCleanup(shutil.rmtree, self.design_dir, ignore_errors=True)
        path = os.path.join(self.design_dir, "unreachable_core.json")
        with open(path, "w") as design:
            json.dump(DESIGN_WITH_UNREACHABLE_CORE, design)
        return path

    def test_the_page_fits_a_phone_and_a_core_that_cannot_be_debugged_is_greyed_with_the_reason(self):
        self.browser.get(self.server.url)
        spare = self.wait.until(lambda b: b.find_element(By.CSS_SELECTOR, '#other-list li'))
        self.assertEqual(spare.get_attribute("aria-disabled"), "true")
        self.assertIn("ppc_spare", spare.text)
        self.assertIn("cannot be debugged", spare.text)
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '[data-processor="ppc_spare"]'), [])

        self.browser.find_element(By.CSS_SELECTOR, '[data-processor="cpu_main"]').send_keys(Keys.ENTER)
        self.wait_for_command("connect zl zdm")
        Select(self.find("cableType")).select_by_value("tolvan_parallel3")
        self.wait_for_command("tolvan_parallel3 port LPT1 frequency 200000")
        # A plug-in cable without a module: the library's reader refuses the command, caret and reason
        # beside it, and Save keeps the file unless asked again.
        Select(self.find("cableType")).select_by_value("tolvan_plugin")
        self.wait.until(lambda _: self.browser.find_elements(By.CSS_SELECTOR, "#command-problem .caret"))
        self.assertIn("modulename needs a value", self.find("command-problem").text)
        self.find("save").click()
        self.wait_for_text("status", "Not saved")
        self.assertTrue(self.find("save-anyway").is_displayed())
        self.assertFalse(os.path.exists(self.server.option_file("cpu_main")))
        overflow = self.browser.execute_script(
            "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
        self.assertLessEqual(overflow, 0, "the page is wider than the phone")
        for control in self.browser.find_elements(By.CSS_SELECTOR, "#dialog input, #dialog select"):
            label = control.get_attribute("aria-label") or self.browser.find_elements(
                By.CSS_SELECTOR, f'label[for="{control.get_attribute("id")}"]')
            self.assertTrue(label, f"control {control.get_attribute('id')} has no label")


class PhoneWidthPowerPc(DialogTest):
    width, height = 390, 844
    design = os.path.join(SOURCE_DIR, "examples", "designs", "ppc405_ppc440.json")

    def test_a_long_file_status_in_the_list_wraps_within_its_card(self):
        os.makedirs(os.path.dirname(self.server.option_file("ppc405_0")), exist_ok=True)
        with open(self.server.option_file("ppc405_0"), "w") as saved:
            saved.write("connect ppc hw -cable type tolvan_parallel3 port LPT1 frequency 123 -debugdevice cpunr 1\n")
        self.browser.get(self.server.url)
        self.wait.until(lambda b: "saved file: problems (" in b.find_element(
            By.CSS_SELECTOR, '[data-processor="ppc405_0"] .file-status').text)
        spilled = self.browser.execute_script("""
            return [...document.querySelectorAll("[data-processor] .file-status, [data-processor] .kind")]
              .filter((line) => line.scrollWidth > line.clientWidth + 1).map((line) => line.textContent);""")
        self.assertEqual(spilled, [], "list lines run out of their cards")

    def test_the_map_stays_readable_and_the_focus_clear_of_the_command_bar(self):
        self.open_dialog("ppc405_0")
        Select(self.find("cableType")).select_by_value("tolvan_stationusb")
        self.wait_for_command("tolvan_stationusb")
        self.find("map-default").send_keys(Keys.ENTER)
        self.wait_for_text("map-summary", "Placed at")
        heights = self.browser.execute_script(
            "return [...document.querySelectorAll('#map-picture text')].map((t) => t.getBoundingClientRect().height)")
        self.assertGreaterEqual(min(heights), 10, "the map's labels are too small to read")

        self.browser.execute_script("window.scrollTo(0, 0)")
        self.browser.find_element(By.CSS_SELECTOR, '[data-processor="ppc405_0"]').send_keys(Keys.SHIFT, Keys.TAB)
        covered = []
        for _ in range(60):
            self.browser.switch_to.active_element.send_keys(Keys.TAB)
            hidden = self.focus_under_command_bar()
            if hidden:
                covered.append(hidden)
        self.assertEqual(covered, [], "the command bar covers the focused controls")
        self.assertLessEqual(self.browser.execute_script(
            "return document.documentElement.scrollWidth - document.documentElement.clientWidth"), 0)


class OtherSites(DialogTest):
    def test_a_form_from_another_site_is_refused_and_writes_nothing(self):
        self.open_dialog()
        self.wait_for_command("connect zl zdm")
        target = self.server.url + "api/save"
        page = ('<form id="f" method="post" enctype="text/plain" action="' + target + '">'
                '<input name=\'{"processor":"zorlin_0","x":"\' value=\'"}\'></form>')
        self.browser.get("data:text/html," + page)
        self.browser.execute_script("document.getElementById('f').submit()")
        self.wait.until(lambda b: "request refused" in b.page_source)
        self.assertFalse(os.path.exists(self.server.option_file("zorlin_0")))
        # The browser logged the refusal of the form's request (and of the
        # refused page's icon); that is the point.
        self.browser.get("about:blank")
        self.browser.get_log("browser")


class DesignFile:
    """Writes a design of the test's own into a directory removed after it."""

    def write_design(self, document, name):
        directory = tempfile.mkdtemp(prefix="rykdbg-ui-design-")
        self.addCleanup(shutil.rmtree, directory, ignore_errors=True)
        path = os.path.join(directory, name)
        with open(path, "w") as design:
            json.dump(document, design)
        return path


class ChangeTracking(DialogTest):
    design = os.path.join(SOURCE_DIR, "examples", "designs", "ppc405_ppc440.json")

    def unsaved_mark(self, processor):
        return self.browser.find_element(By.CSS_SELECTOR, f'[data-processor="{processor}"] .mark').text

    def test_unsaved_edits_are_marked_asked_about_and_never_reported_saved(self):
        self.open_dialog("ppc405_0")
        self.assertEqual(self.unsaved_mark("ppc405_0"), "")
        self.select_choice("cableType", "tolvan_parallel3")
        self.wait_for_command("tolvan_parallel3")
        self.wait_for_text("status", "Unsaved changes")
        self.assertIn("●", self.unsaved_mark("ppc405_0"))
        self.assertIn("(unsaved)", self.browser.title)
        self.assert_accessible("with unsaved edits")

        self.find("save").click()
        self.wait_for_text("status", "Saved etc/jvd_ppc405_0.opt")
        self.assertEqual(self.unsaved_mark("ppc405_0"), "")
        self.assertNotIn("(unsaved)", self.browser.title)
        self.wait.until(lambda _: "fine" in self.browser.find_element(
            By.CSS_SELECTOR, '[data-processor="ppc405_0"] .file-status').text)
        # A later edit: the status no longer claims the file holds what is shown.
        self.type_into("cablePort", "lpt2")
        self.wait_for_command("port lpt2")
        self.wait_for_text("status", "Unsaved changes")
        self.assertNotIn("Saved", self.find("status").text)

        # Switching asks first; keeping the edits stays on the processor.
        self.browser.find_element(By.CSS_SELECTOR, '[data-processor="ppc440_0"]').click()
        self.wait.until(lambda _: self.find("discard-dialog").is_displayed())
        self.assertIn("ppc405_0 has unsaved changes", self.find("discard-text").text)
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "discard-keep")
        self.assert_accessible("asking before edits are dropped")
        self.find("discard-keep").send_keys(Keys.ENTER)
        self.wait.until(lambda _: not self.find("discard-dialog").is_displayed())
        self.assertEqual(self.find("processor-title").text, "ppc405_0")
        self.assertIn("port lpt2", self.command())
        # Dropping them switches.
        self.browser.find_element(By.CSS_SELECTOR, '[data-processor="ppc440_0"]').click()
        self.wait.until(lambda _: self.find("discard-dialog").is_displayed())
        self.find("discard-drop").click()
        self.wait_for_text("processor-title", "ppc440_0")
        # Leaving the page with edits is warned of.
        self.select_choice("cableType", "tolvan_parallel3")
        self.wait_for_text("status", "Unsaved changes")
        self.assertTrue(self.browser.execute_script(
            "const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e); return e.defaultPrevented;"))

    def test_a_simulator_command_that_drops_the_ipc_address_says_so_at_the_field_and_asks(self):
        self.open_dialog("ppc405_0")
        self.select_choice("connection", "sim")
        self.wait_for_command("connect ppc sim")
        self.type_into("ppcSimConfigFile", "board.icf")
        self.wait_for_command("-icf board.icf")
        self.type_into("ipcHost", "simhost")
        self.type_into("ipcPort", "7000")
        self.wait.until(lambda _: "the command does not keep the IPC host simhost" in self.problem("ipcAddress"))
        self.assertEqual(self.find("ipcHost").get_attribute("aria-invalid"), "true")
        self.assertIn("problem-ipcAddress", self.find("ipcPort").get_attribute("aria-describedby"))
        self.assertIn("2 problems", self.find("problem-summary").text)
        self.assert_accessible("with problems at a field")
        self.find("save").click()
        self.wait_for_text("status", "Not saved: the command does not keep 2 settings (the IPC host, …)")
        self.assertFalse(os.path.exists(self.server.option_file("ppc405_0")))
        self.assertTrue(self.find("save-anyway").is_displayed())
        self.find("save-anyway").click()
        self.wait_for_text("status", "Saved etc/jvd_ppc405_0.opt")
        with open(self.server.option_file("ppc405_0")) as saved:
            self.assertEqual(saved.read().strip(), "connect ppc sim -icf board.icf")


class TwoTabs(DialogTest):
    design = os.path.join(SOURCE_DIR, "examples", "designs", "ppc405_ppc440.json")

    def test_each_tab_keeps_its_edits_and_a_save_over_the_other_tabs_is_refused_with_a_reload(self):
        self.open_dialog("ppc405_0")
        self.select_choice("cableType", "tolvan_parallel3")
        self.type_into("cablePort", "lpt1")
        self.wait_for_command("port lpt1")
        first = self.browser.current_window_handle
        self.browser.switch_to.new_window("tab")
        self.open_dialog("ppc440_0")
        self.browser.switch_to.window(first)
        self.type_into("cablePort", "lpt3")
        self.wait_for_command("-cable type tolvan_parallel3 port lpt3")
        self.assertNotIn("409", self.find("status").text, "the other tab's selection refused this one's change")
        self.assertEqual(self.find("processor-title").text, "ppc405_0")

        # The same processor in the second tab, saved there first.
        second = [handle for handle in self.browser.window_handles if handle != first][0]
        self.browser.switch_to.window(second)
        self.browser.find_element(By.CSS_SELECTOR, '[data-processor="ppc405_0"]').click()
        self.wait_for_text("processor-title", "ppc405_0")
        self.assertNotIn("lpt1", self.command(), "the first tab's edits showed in the second")
        self.select_choice("cableType", "tolvan_parallel3")
        self.type_into("cablePort", "usb21")
        self.wait_for_command("port usb21")
        self.find("save").click()
        self.wait_for_text("status", "Saved etc/jvd_ppc405_0.opt")

        self.browser.switch_to.window(first)
        self.find("save").click()
        self.wait_for_text("status", "changed on disk since this page read it")
        self.assert_accessible("a save refused over a changed file")
        with open(self.server.option_file("ppc405_0")) as saved:
            self.assertIn("usb21", saved.read())
        self.assertTrue(self.find("reload").is_displayed())
        self.find("reload").click()
        self.wait_for_command("port usb21")
        self.assertEqual(self.find("cablePort").get_attribute("value"), "usb21")
        self.wait.until(lambda _: "saved file: fine" in self.browser.find_element(
            By.CSS_SELECTOR, '[data-processor="ppc405_0"] .file-status').text)


class PhoneStates(DialogTest, DesignFile):
    width, height = 390, 844
    design = os.path.join(SOURCE_DIR, "examples", "designs", "zorlin_uart.json")

    def test_every_connection_state_fits_a_phone_and_save_stays_reachable(self):
        self.open_dialog("zorlin_0")
        self.assert_fits_width("hardware")
        self.select_choice("connection", "sim")
        self.wait_for_command("connect zl sim")
        self.wait.until(lambda _: "does not apply" in self.find("chain-rows").text)
        self.assert_fits_width("simulator")
        self.assert_accessible("simulator at phone width")
        self.select_choice("connection", "stub")
        self.select_choice("stubType", "serial")
        self.wait_for_command("-comm serial")
        self.assert_fits_width("serial stub")
        self.assert_accessible("serial stub at phone width")
        # The stub over JTAG can be chosen again.
        self.select_choice("stubType", "jtag")
        self.wait_for_command("connect zl stub -comm jtag")
        self.assertEqual(Select(self.find("stubType")).first_selected_option.get_attribute("value"), "jtag")
        self.assertEqual(self.problem("stubType"), "")
        # A PowerPC-free design still has every control reachable with the keyboard.
        self.find("save").send_keys(Keys.ENTER)
        self.wait_for_text("status", "Saved etc/jvd_zorlin_0.opt")
        self.assert_fits_width("after a save")


class HostileNames(DialogTest, DesignFile):
    def design_path(self):
        return self.write_design(DESIGN_WITH_HOSTILE_NAMES, "hostile_names.json")

    def test_reordering_characters_show_as_escapes_and_long_names_are_cut_with_the_whole_name_kept(self):
        self.browser.get(self.server.url)
        buttons = self.wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "[data-processor]"))
        texts = [button.find_element(By.CSS_SELECTOR, ".name").text for button in buttons]
        self.assertIn("zl_\\u{202e}fdp.exe", texts, "a right-to-left override was applied, not shown")
        self.assertFalse(any("\u202e" in text for text in texts))
        long_button = [button for button in buttons if button.get_attribute("data-processor") == LONG_NAME][0]
        self.assertEqual(long_button.get_attribute("title"), LONG_NAME)
        cut = self.browser.execute_script(
            "const n = arguments[0].querySelector('.name'); return n.scrollWidth > n.clientWidth;", long_button)
        self.assertTrue(cut, "the long name is not cut short")
        long_button.click()
        self.wait.until(lambda _: self.find("processor-title").get_attribute("title") == LONG_NAME)
        widths = self.browser.execute_script(
            "const m = document.getElementById('main'); return [m.scrollWidth, m.clientWidth];")
        self.assertLessEqual(widths[0], widths[1], "the long name stretches the main pane")
        self.assert_accessible("a long name selected")
        # A value with a control character from the user is shown escaped, not applied.
        self.select_choice("cableType", "tolvan_parallel3")
        self.type_into("cableEsn", "ab\u202ecd")
        self.wait.until(lambda _: "\\u{202e}" in self.command())
        self.assertEqual(self.find("cableEsn").get_attribute("value"), "ab\\u{202e}cd")

    def test_the_option_file_named_after_a_reordering_name_is_shown_escaped_before_and_after_a_save(self):
        self.browser.get(self.server.url)
        self.wait.until(lambda b: b.find_element(By.CSS_SELECTOR, f'[data-processor="{SPOOFED}"]')).click()
        escaped = "etc/jvd_zl_\\u{202e}fdp.exe.opt"
        self.wait_for_text("option-file", escaped)
        self.assertNotIn("\u202e", self.find("option-file").text)
        self.find("save").click()
        self.wait_for_text("status", "Saved " + escaped)
        self.assertNotIn("\u202e", self.find("status").text)
        self.find("revert").click()
        self.wait_for_text("status", f"Read {escaped} again.")


SHARED_DEBUG_MODULE_DESIGN = {"instances": [
    {"name": "zl_a", "type": "zorlin", "processor": "zorlin"},
    {"name": "zl_b", "type": "zorlin", "processor": "zorlin"},
    {"name": "zl_solo", "type": "zorlin", "processor": "zorlin"},
    {"name": "dbg_0", "type": "zdm", "connectedProcessors": ["zl_a", "zl_b"]},
]}


class CopyToTheDebugModule(DialogTest, DesignFile):
    def design_path(self):
        return self.write_design(SHARED_DEBUG_MODULE_DESIGN, "shared_debug_module.json")

    def test_the_cable_and_chain_go_to_the_other_processor_on_the_module_after_a_confirmation(self):
        self.open_dialog("zl_a")
        self.wait.until(lambda _: self.find("copy-to-module").is_enabled())
        self.select_choice("cableType", "tolvan_stationusb")
        self.wait_for_command("-cable type tolvan_stationusb")

        # Declined, nothing is written; agreed, zl_b gets the cable.
        self.find("copy-to-module").click()
        self.browser.switch_to.alert.dismiss()
        self.assertFalse(os.path.exists(self.server.option_file("zl_b")))
        self.find("copy-to-module").click()
        alert = self.browser.switch_to.alert
        self.assertIn("zl_b", alert.text)
        alert.accept()
        self.wait_for_text("status", "zl_b: saved etc/jvd_zl_b.opt")
        with open(self.server.option_file("zl_b")) as saved:
            self.assertIn("-cable type tolvan_stationusb", saved.read())
        self.assertFalse(os.path.exists(self.server.option_file("zl_a")), "the page's own edits stay unsaved")
        self.assertIn("(unsaved)", self.browser.title)
        self.assert_accessible("after copying the cable and chain")

        self.find("revert").click()
        self.wait.until(lambda _: "(unsaved)" not in self.browser.title)
        self.browser.find_element(By.CSS_SELECTOR, '[data-processor="zl_solo"]').click()
        self.wait_for_text("processor-title", "zl_solo")
        self.assertFalse(self.find("copy-to-module").is_enabled(), "zl_solo shares no debug module")


class HostileNamesOnPhone(HostileNames):
    """The same names in the wrapped processor list of a phone-wide window."""
    width, height = 390, 844


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--axe", default=os.environ.get("RYKDBG_AXE", DEFAULT_AXE))
    known, rest = parser.parse_known_args()
    SETTINGS["tool"] = known.tool
    SETTINGS["screenshots"] = known.screenshots
    SETTINGS["axe"] = known.axe
    if not os.path.isfile(known.axe):
        sys.exit(f"axe-core is not at {known.axe} (scripts/deps.sh --ui installs it; or give --axe)")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
