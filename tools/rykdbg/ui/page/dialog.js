// The debug-configuration dialog. Every check, reason and command comes from
// the server, which asks the library; this page only shows them and sends
// what the user changes.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);

  const connectionLabels = {
    sim: "Simulator",
    hw: "Hardware",
    stub: "Software stub",
    vp: "Virtual platform",
  };
  const stubLabels = { jtag: "JTAG", serial: "Serial port" };

  let state = null;  // the selected processor's state document
  let queue = Promise.resolve();  // requests go out one after the other
  let pageId = "";  // this tab's own session of the dialog (its selection and edits)
  const shownTexts = new Map();  // texts with invisible or reordering characters, as the tool prints them
  // Entries the library or the tool refused, by setting: they stay as typed,
  // beside their reason, until a change of that setting is taken.
  const refusedEntries = new Map();
  let statuses = {};  // what each processor's saved file holds, from the library's check
  let sessionEnded = false;  // the server no longer keeps this page's session

  // --- talking to the server -------------------------------------------------

  async function call(method, name, body) {
    const options = { method, headers: {} };
    if (pageId) options.headers["X-Dialog-Page"] = pageId;
    if (body !== undefined) {
      options.headers["Content-Type"] = "application/json";
      options.body = JSON.stringify(body);
    }
    let response;
    try {
      response = await fetch("api/" + name, options);
    } catch (fault) {
      return { ok: false, doc: { error: { source: "tool", text: "the dialog's server does not answer" } } };
    }
    let doc;
    try {
      doc = await response.json();
    } catch (fault) {
      doc = { error: { source: "tool", text: "HTTP status " + response.status } };
    }
    for (const [text, shown] of Object.entries(doc.shown || {})) shownTexts.set(text, shown);
    if (response.status === 410) {
      sessionEnded = true;
      showReload(doc.error.text);
    }
    return { ok: response.ok, doc };
  }

  // A text from the design or a file as the page shows it: control, bidi and
  // invisible characters written out as the tool writes them.
  function display(text) {
    if (typeof text !== "string") return text === undefined || text === null ? "" : String(text);
    return shownTexts.has(text) ? shownTexts.get(text) : text;
  }

  // Runs `work` after every request sent before it.
  function enqueue(work) {
    queue = queue.then(work).catch((fault) => showStatus(String(fault), "failed"));
    return queue;
  }

  function post(name, body) {
    return enqueue(async () => {
      const reply = await call("POST", name, Object.assign({ processor: state && state.processor.name }, body));
      if (!reply.ok) {
        showStatus(reply.doc.error ? reply.doc.error.text : "refused", "failed");
        return null;
      }
      if (name === "settings") {
        for (const result of reply.doc.results || []) {
          if (result.taken) refusedEntries.delete(result.key);
          else refusedEntries.set(result.key, result.error);
        }
      } else if (name === "revert" || name === "parse") {
        refusedEntries.clear();
      }
      render(reply.doc);
      showMessages(reply.doc.messages);
      return reply.doc;
    });
  }

  function change(key, value) {
    return post("settings", { changes: [{ key, value }] });
  }

  // --- small helpers ---------------------------------------------------------

  function hex(value) {
    return "0x" + (value >>> 0).toString(16).padStart(8, "0");
  }

  function element(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
      if (name === "class") node.className = value;
      else if (name === "text") node.textContent = value;
      else node.setAttribute(name, value);
    }
    node.append(...children);
    return node;
  }

  function svg(tag, attributes, text) {
    const node = document.createElementNS("http://www.w3.org/2000/svg", tag);
    for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function setting(key) {
    return state.settings[key] || { state: "not applicable" };
  }

  function applies(key) {
    return Boolean(state.controls[key] && state.controls[key].applies);
  }

  // Characters of `text` before byte `offset` (the library counts bytes).
  function charsBefore(text, offset) {
    const bytes = new TextEncoder().encode(text);
    return new TextDecoder().decode(bytes.slice(0, offset)).length;
  }

  // The command with a caret under the token where the library's reader
  // stopped, and its reason.
  function caret(stop) {
    const start = charsBefore(stop.text, stop.position);
    const end = charsBefore(stop.text, stop.position + stop.length);
    const mark = element("span", { class: "mark", text: "^".repeat(Math.max(1, end - start)) });
    const block = element("pre", { class: "caret", tabindex: "0", "aria-label": "Where the library's reader stopped" },
      display(stop.text) + "\n" + " ".repeat(start), mark);
    // A long command scrolls sideways; the caret is kept in view.
    requestAnimationFrame(() => { block.scrollLeft = Math.max(0, mark.offsetLeft - block.clientWidth / 3); });
    const parts = [block];
    if (stop.reason) parts.push(element("span", { class: "reason", text: stop.reason }));
    return parts;
  }

  // The words of a refusal: the tool's context and the library's text.
  function refusalText(error) {
    return [error.context, error.text].filter(Boolean).join(": ");
  }

  // A refusal as the page shows it: the library's text (or the tool's), and
  // where the library's reader stopped, when it read something.
  function refusal(error) {
    const parts = [];
    const text = refusalText(error);
    if (text) parts.push(element("span", { text }));
    if (error.input !== undefined)
      parts.push(...caret({ text: error.input, position: error.position, length: error.length, reason: error.reason }));
    return parts;
  }

  // Adds `parts` to what the field of `key` says, and ties it to the
  // field's controls (aria-describedby; aria-invalid unless a warning).
  function showProblem(key, parts, warning) {
    for (const node of document.querySelectorAll(`[data-problem="${key}"]`)) {
      if (node.childNodes.length) node.append(element("br"));
      node.append(...parts);
      node.classList.toggle("warning", Boolean(warning) && !node.classList.contains("error"));
      if (!warning) node.classList.add("error");
      for (const control of document.querySelectorAll(`#dialog [data-key="${key}"]`)) {
        const described = new Set((control.getAttribute("aria-describedby") || "").split(" ").filter(Boolean));
        described.add(node.id);
        control.setAttribute("aria-describedby", [...described].join(" "));
        if (!warning) control.setAttribute("aria-invalid", "true");
      }
    }
  }

  let showsLibraryMessages = false;  // the status holds the messages of an earlier request

  let statusKind = "";

  function showStatus(text, kind) {
    const status = $("status");
    status.textContent = text;
    status.className = "status" + (kind ? " " + kind : "");
    statusKind = kind || "";
    showsLibraryMessages = false;
    $("reload").hidden = true;
  }

  // The status line tells the truth about the command on screen: "Saved"
  // only while the file holds it.
  function showSaveState() {
    if (state.unsaved && (statusKind === "saved" || statusKind === "")) {
      showStatus("Unsaved changes: the command above is not saved yet.", "unsaved");
    } else if (!state.unsaved && statusKind === "unsaved") {
      showStatus("");
    }
  }

  // Offers to read the option file again (or the page, when its session ended).
  function showReload(text) {
    showStatus(text, "failed");
    $("reload").hidden = false;
  }

  function showMessages(messages) {
    if (messages && messages.length) {
      showStatus("Library message: " + messages.join("; "), "failed");
      showsLibraryMessages = true;
    } else if (showsLibraryMessages) {
      showStatus("");
    }
  }

  // --- the processor list ----------------------------------------------------

  function renderDesign(design) {
    $("design-name").textContent = "Design: " + design.design;
    const list = $("processor-list");
    list.replaceChildren();
    for (const processor of design.processors) {
      const name = display(processor.name);
      const button = element("button", { type: "button", "data-processor": processor.name, "aria-pressed": "false", title: name },
        element("span", { class: "name" }, element("span", { class: "mark", "aria-hidden": "true" }), name),
        element("span", { class: "kind", text: `${processor.family} ${processor.core} · CPU ${processor.cpuNr}` }),
        element("span", { class: "kind", text: processor.connections.join(" ") }),
        element("span", { class: "file-status" }),
        element("span", { class: "visually-hidden unsaved-note", text: "" }));
      button.addEventListener("click", () => choose(processor.name));
      list.append(element("li", {}, button));
    }
    const others = $("other-list");
    others.replaceChildren();
    for (const other of design.notDebuggable) {
      others.append(element("li", { "aria-disabled": "true", title: display(other.name) + ": " + other.reason },
        element("span", { class: "name", text: display(other.name) }),
        element("span", { class: "kind", text: other.kind + " · not debuggable" }),
        element("span", { class: "reason", text: other.reason })));
    }
    others.hidden = design.notDebuggable.length === 0;
  }

  // What each processor's saved file holds, beside it in the list.
  async function loadStatuses() {
    const reply = await call("GET", "statuses");
    if (!reply.ok) return;
    statuses = reply.doc.statuses;
    renderListMarks();
  }

  function renderListMarks() {
    for (const button of document.querySelectorAll("[data-processor]")) {
      const name = button.dataset.processor;
      const unsaved = Boolean(state && state.processor.name === name && state.unsaved);
      button.classList.toggle("unsaved", unsaved);
      button.querySelector(".mark").textContent = unsaved ? "● " : "";
      button.querySelector(".unsaved-note").textContent = unsaved ? " (unsaved changes)" : "";
      const status = statuses[name];
      const line = button.querySelector(".file-status");
      line.textContent = status ? "saved file: " + status.status + (status.reason ? " (" + display(status.reason) + ")" : "") : "";
      line.dataset.status = status ? status.status : "";
    }
  }

  // Asks before edits are dropped; true when they may be.
  function confirmDiscard(next) {
    if (!state || !state.unsaved) return Promise.resolve(true);
    const box = $("discard-dialog");
    $("discard-text").textContent =
      `${display(state.processor.name)} has unsaved changes. Selecting ${display(next)} drops them.`;
    box.hidden = false;
    $("discard-keep").focus();
    return new Promise((resolve) => {
      const answer = (drop) => {
        box.hidden = true;
        $("discard-drop").onclick = $("discard-keep").onclick = box.onkeydown = null;
        resolve(drop);
      };
      $("discard-drop").onclick = () => answer(true);
      $("discard-keep").onclick = () => answer(false);
      box.onkeydown = (event) => { if (event.key === "Escape") answer(false); };
    });
  }

  async function choose(name) {
    if (state && state.processor.name === name) return;
    if (!(await confirmDiscard(name))) {
      const current = document.querySelector(`[data-processor="${CSS.escape(state.processor.name)}"]`);
      if (current) current.focus();
      return;
    }
    select(name);
  }

  function select(name) {
    return enqueue(async () => {
      const reply = await call("POST", "select", { processor: name });
      if (!reply.ok) return showStatus(reply.doc.error.text, "failed");
      history.replaceState(null, "", "#" + encodeURIComponent(name));
      refusedEntries.clear();
      showStatus("");
      render(reply.doc);
      showMessages(reply.doc.messages);
    });
  }

  // --- the form ----------------------------------------------------------------

  function fillSelect(select, words, labels) {
    const wanted = words.map((word) => word + "\t" + (labels && labels[word] ? labels[word] : "")).join("\n");
    if (select.dataset.words === wanted) return;
    select.dataset.words = wanted;
    select.replaceChildren(...words.map((word) =>
      element("option", { value: word, text: labels && labels[word] ? (select.id === "debugDevice" ? labels[word] : `${labels[word]} (${word})`) : display(word) })));
  }

  // Shows `text` in a control unless the user is typing something else there.
  function showValue(control, text) {
    if (control === document.activeElement && control.value !== control.dataset.shown) return;
    control.value = display(text);
    control.dataset.shown = control.value;
  }

  function showChoice(select, word) {
    if (word === null || word === undefined) {
      select.selectedIndex = -1;
      return;
    }
    if (![...select.options].some((option) => option.value === word))
      select.append(element("option", { value: word, text: select.id === "debugDevice" ? `${word} (no such device in the chain)` : display(word) }));
    select.value = word;
  }

  // The text a control shows of its setting's value (or part of it).
  function controlText(key, part) {
    // The cable record holds the plug-in's module and arguments apart.
    if (key === "pluginCableOptions") return part === "moduleName" ? state.cable.moduleName : state.cable.moduleArgs.join(" ");
    const { value } = setting(key);
    if (value === undefined || value === null) return "";
    if (part) return String(value[part]);
    return String(value);
  }

  function isChecked(key) {
    const { value } = setting(key);
    return key === "vpConfig" ? Boolean(value && value.cycleApproximate) : value === true;
  }

  // What a control sends when it changes: its value, or the object its
  // setting is made of.
  function changedValue(control) {
    const key = control.dataset.key;
    const text = (id) => $(id).value.trim();
    if (key === "pluginCableOptions") return { moduleName: text("pluginModule"), moduleArgs: text("pluginArgs").split(/\s+/).filter(Boolean) };
    if (key === "romWindow") return { start: text("romStart"), size: text("romSize") };
    if (key === "ipcAddress") return { host: text("ipcHost"), port: text("ipcPort") };
    if (key === "vpConfig") return control.checked ? "cycle_approximate" : "off";
    if (control.type === "checkbox") return control.checked;
    return control.value.trim();
  }

  function renderControls() {
    const choices = state.choices;
    // A refused entry stays as typed beside its refusal, so that it can be
    // mended (and the other part of a start and size kept).
    const refused = new Set(refusedEntries.keys());
    fillSelect($("connection"), choices.connections, connectionLabels);
    fillSelect($("stubType"), choices.stubTypes, stubLabels);
    fillSelect($("cableType"), choices.cables.map((cable) => cable.name));
    fillSelect($("bscanPort"), choices.bscanPorts);
    // The debug device is one of the chain's devices.
    const devices = chainDevices();
    fillSelect($("debugDevice"), devices.map((device, i) => String(device.deviceNr !== undefined ? device.deviceNr : i + 1)),
      Object.fromEntries(devices.map((device, i) => [String(device.deviceNr !== undefined ? device.deviceNr : i + 1),
        `${device.deviceNr !== undefined ? device.deviceNr : i + 1}: ${display(device.partName)}`])));
    $("frequency-list").replaceChildren(...choices.frequencies.map((f) => element("option", { value: String(f) })));

    for (const control of document.querySelectorAll("#dialog [data-key]")) {
      const key = control.dataset.key;
      const on = applies(key);
      control.disabled = !on;
      const label = document.querySelector(`label[for="${control.id}"]`);
      if (label) label.classList.toggle("disabled", !on);
      if (control.type === "checkbox") control.checked = on && isChecked(key);
      else if (control.tagName === "SELECT") {
        const value = on ? setting(key).value : null;
        showChoice(control, value === null || value === undefined ? null : String(value));
      }
      else if (!refused.has(key)) showValue(control, on ? controlText(key, control.dataset.part) : "");
    }
    for (const group of document.querySelectorAll("#dialog fieldset[data-group]")) {
      const keys = [...group.querySelectorAll("[data-key]")].map((control) => control.dataset.key);
      group.classList.toggle("inapplicable", keys.length > 0 && !keys.some(applies));
    }
    renderChain();
  }

  // --- the JTAG chain ------------------------------------------------------------

  function chainDevices() {
    const { value } = setting("jtagChain");
    return Array.isArray(value) ? value : [];
  }

  function chainRequest(devices) {
    return devices.map((device) => device.bsdl ? device : ({
      partName: String(device.partName),
      irLength: String(device.irLength),
      idcode: String(device.idcode),
    }));
  }

  function sendChain(devices) {
    return change("jtagChain", chainRequest(devices));
  }

  // The controls of the chain table (their aria-labels, the first that can
  // take it) that take the focus once the table is drawn again, so that
  // keyboard users keep their place.
  let chainFocus = null;

  function renderChain() {
    const on = applies("jtagChain");
    const devices = chainDevices();
    const rows = $("chain-rows");
    if (rows.contains(document.activeElement) && document.activeElement.tagName === "INPUT" &&
        document.activeElement.value !== document.activeElement.dataset.shown) return;
    if (!chainFocus && rows.contains(document.activeElement)) chainFocus = [document.activeElement.getAttribute("aria-label")];
    rows.replaceChildren();
    if (devices.length === 0)
      rows.append(element("tr", { class: "empty" }, element("td", { colspan: "5", text: on ? "No devices." : "The JTAG chain does not apply to this connection." })));
    devices.forEach((device, index) => {
      const number = index + 1;
      const cell = (field, label, text) => {
        const input = element("input", { "aria-label": `${label} of device ${number}`, autocomplete: "off", spellcheck: "false" });
        input.value = display(text);
        input.dataset.shown = input.value;
        input.disabled = !on;
        input.addEventListener("change", () => {
          const edited = devices.map((d) => Object.assign({}, d));
          edited[index][field] = input.value.trim();
          sendChain(edited);
        });
        return element("td", {}, input);
      };
      const move = (label, text, target) => {
        const button = element("button", { type: "button", class: "small", "aria-label": `${label} device ${number}`, text });
        button.disabled = !on || target < 0 || target >= devices.length;
        button.addEventListener("click", () => {
          const edited = devices.slice();
          [edited[index], edited[target]] = [edited[target], edited[index]];
          // The moved device keeps the focus.
          chainFocus = [label, "Move up", "Move down"].map((move) => `${move} device ${target + 1}`);
          sendChain(edited);
        });
        return button;
      };
      const remove = element("button", { type: "button", class: "small", "aria-label": `Remove device ${number}`, text: "Remove" });
      remove.disabled = !on;
      remove.addEventListener("click", () => {
        chainFocus = [`Remove device ${Math.min(number, devices.length - 1)}`];
        sendChain(devices.filter((_, i) => i !== index));
      });
      rows.append(element("tr", {},
        element("td", { text: String(device.deviceNr !== undefined ? device.deviceNr : number) }),
        cell("partName", "Part name", String(device.partName)),
        cell("irLength", "IR length", String(device.irLength)),
        cell("idcode", "IDCODE", String(device.idcode)),
        element("td", {}, move("Move up", "↑", index - 1), " ", move("Move down", "↓", index + 1), " ", remove)));
    });
    for (const id of ["new-part", "new-ir", "new-idcode", "add-device", "add-bsdl", "bsdl-file", "detect-run", "detect-replace"]) $(id).disabled = !on;
    if (chainFocus) {
      const controls = [...rows.querySelectorAll("[aria-label]")].filter((node) => !node.disabled);
      const target = chainFocus.map((wanted) => controls.find((node) => node.getAttribute("aria-label") === wanted))
        .find(Boolean);
      (target || $("new-part")).focus();
      chainFocus = null;
    }
  }

  async function addDevice() {
    const device = { partName: $("new-part").value.trim(), irLength: $("new-ir").value.trim(), idcode: $("new-idcode").value.trim() };
    const doc = await sendChain(chainDevices().concat([device]));
    if (doc && doc.results && doc.results.every((result) => result.taken)) {
      for (const id of ["new-part", "new-ir", "new-idcode"]) $(id).value = "";
      $("new-part").focus();
    }
  }

  // The library reads the description; the page only hands it the file's text.
  async function addBsdlDevice() {
    const input = $("bsdl-file");
    const file = input.files[0];
    if (!file) return;
    const text = await file.text();
    input.value = "";
    await sendChain(chainDevices().concat([{ bsdl: { name: file.name, text } }]));
  }

  // --- detecting the chain from the hardware ---------------------------------------

  let detectedDevices = null;  // the chain entries of the last detection, until used

  // The library reads the chain; the page shows what it found and, once the
  // user agrees, sends its devices as the chain setting.
  function detectChain() {
    return enqueue(async () => {
      const directory = $("detect-bsdl").value.trim();
      const body = { [$("detect-transport").value]: $("detect-address").value.trim(), bsdlDirectories: directory ? [directory] : [] };
      const result = $("detect-result");
      detectedDevices = null;
      $("detect-replace").hidden = true;
      result.replaceChildren("Reading the chain…");
      const reply = await call("POST", "chain-detect", body);
      const detect = reply.doc.detect;
      if (!reply.ok || !detect || detect.error) {
        const error = (detect && detect.error) || reply.doc.error || {};
        result.replaceChildren("No chain detected: " + display(error.text || "refused"));
        return;
      }
      const lines = [`${detect.chain.length} devices, ${detect.totalIrLength} IR bits in all (device 1 is nearest to TDO):`];
      for (const device of detect.chain) {
        const ir = device.irLength === null ? "IR length unknown" : `IR length ${device.irLength}`;
        const idcode = device.idcode === null ? "BYPASS only" : `IDCODE ${device.idcode}`;
        lines.push(`${device.position}. ${display(device.partName)}, ${ir}, ${idcode}` + (device.known ? `, ${display(device.bsdlFile)}` : ", no BSDL file"));
      }
      for (const warning of detect.warnings) lines.push(display(warning));
      if (detect.notConfigurable) lines.push("The chain cannot be set: " + display(detect.notConfigurable));
      result.replaceChildren(...lines.map((text) => element("span", { class: "line", text })));
      if (!detect.notConfigurable) {
        detectedDevices = detect.devices;
        $("detect-replace").hidden = false;
      }
    });
  }

  async function replaceWithDetectedChain() {
    const devices = detectedDevices;
    if (!devices) return;
    detectedDevices = null;
    $("detect-replace").hidden = true;
    $("detect-result").replaceChildren();
    await sendChain(devices);
  }

  // --- the PowerPC debug address map ----------------------------------------------

  const SPACE = 2 ** 32;

  function address(text) {
    return parseInt(text, 16);
  }

  // The debug address map as the server gives it: the processor's address
  // space ("entries": ranges, windows, free stretches) and where the map lies.
  function renderMap() {
    const map = state.addressMap;
    const group = $("map-group");
    group.hidden = !map;
    if (!map) return;
    const picture = $("map-picture");
    picture.replaceChildren();
    const left = 12;
    const width = 696;
    const at = (value) => left + (value / SPACE) * width;
    const ranges = map.entries.filter((entry) => entry.kind === "range");
    const windows = map.entries.filter((entry) => entry.kind === "window");

    const refused = map.refused;
    const placedMap = map.debugAddressMap;
    const base = placedMap ? address(placedMap.base) : null;
    const high = placedMap ? address(placedMap.high) : null;
    const summary = $("map-summary");
    summary.classList.toggle("conflict", Boolean(refused));
    if (!map.applies) summary.textContent = "The debug address map does not apply to this connection.";
    else if (refused) {
      const hit = ranges.filter((range) => range.conflict).map((range) => display(range.name));
      const faults = [];
      if (hit.length) faults.push(`would overlap ${hit.join(", ")}`);
      if (windows.some((window) => address(window.high) >= SPACE)) faults.push("would run past the end of the 32-bit space");
      summary.textContent = `Refused at ${refused.base}: the map ${faults.join(" and ") || "conflicts with the design"}.`;
    } else if (placedMap) summary.textContent = `Placed at ${placedMap.base}–${placedMap.high}: six 64 KiB windows.`;
    else summary.textContent = "Not placed: the command carries no debug windows.";

    // The whole 32-bit address space.
    picture.append(svg("text", { x: left, y: 14 }, "32-bit address space"));
    picture.append(svg("rect", { class: "lane", x: left, y: 20, width, height: 26, rx: 3 }));
    for (const range of ranges) {
      const low = address(range.low);
      const rect = svg("rect", { class: range.conflict ? "conflict" : "range", x: at(low), y: 22,
        width: Math.max(2, at(address(range.high) + 1) - at(low)), height: 22 });
      rect.append(svg("title", {}, `${display(range.name)} ${range.low}–${range.high}${range.conflict ? " (conflict)" : ""}`));
      picture.append(rect);
    }
    for (const tick of [0, 0x40000000, 0x80000000, 0xc0000000]) {
      picture.append(svg("text", { x: at(tick) + 2, y: 60 }, hex(tick)));
    }
    picture.append(svg("text", { x: left + width, y: 60, "text-anchor": "end" }, "0xffffffff"));
    if (base === null) {
      picture.append(svg("text", { x: left, y: 120 }, map.applies ? "The map is not placed." : "Not applicable."));
      renderMapTable(map);
      return;
    }
    const marker = svg("rect", { class: refused ? "conflict" : "window", x: at(base) - 2, y: 16, width: 4, height: 34 });
    marker.append(svg("title", {}, `debug address map ${placedMap.base}–${placedMap.high}`));
    picture.append(marker);

    // The stretch around the map, with the six windows, within the 32-bit space.
    const size = high - base + 1;
    const zoomLow = Math.max(0, Math.min(base - size / 2, SPACE - size * 2));
    const zoomHigh = Math.min(SPACE, zoomLow + size * 2);
    const zoomAt = (value) => left + ((Math.min(Math.max(value, zoomLow), zoomHigh) - zoomLow) / (zoomHigh - zoomLow)) * width;
    picture.append(svg("path", { class: "guide", d: `M ${at(base)} 50 L ${left} 96 M ${at(base)} 50 L ${left + width} 96` }));
    picture.append(svg("rect", { class: "lane", x: left, y: 96, width, height: 48, rx: 3 }));
    for (const range of ranges) {
      const low = address(range.low);
      const end = address(range.high) + 1;
      if (end <= zoomLow || low >= zoomHigh) continue;
      const x = zoomAt(low);
      const w = Math.max(2, zoomAt(end) - x);
      const rect = svg("rect", { class: range.conflict ? "conflict" : "range", x, y: 98, width: w, height: 14 });
      rect.append(svg("title", {}, `${display(range.name)} ${range.low}–${range.high}`));
      picture.append(rect);
      if (w <= 40) continue;
      const label = svg("text", { class: range.conflict ? "label-conflict" : "", x: x + 4, y: 124 },
        range.conflict ? `conflict: ${display(range.name)}` : display(range.name));
      picture.append(label);
      // A label that would run off the picture ends at its range's end instead.
      if (x + 4 + label.getComputedTextLength() > left + width) {
        label.setAttribute("x", x + w - 4);
        label.setAttribute("text-anchor", "end");
      }
    }
    for (const window of windows) {
      if (address(window.low) >= zoomHigh) continue;  // past the end of the space: in the table
      const x = zoomAt(address(window.low));
      const w = Math.max(2, zoomAt(address(window.high) + 1) - x);
      const rect = svg("rect", { class: window.conflict || refused ? "conflict" : "window", x: x + 1, y: 128,
        width: Math.max(1, w - 2), height: 14, "fill-opacity": refused ? "0.55" : "1" });
      rect.append(svg("title", {}, `${window.name} window ${window.low}–${window.high}`));
      picture.append(rect);
      picture.append(svg("text", { x: x + w / 2, y: 160, "text-anchor": "middle" }, window.name));
    }
    picture.append(svg("text", { x: left, y: 178 }, hex(zoomLow)));
    picture.append(svg("text", { x: zoomAt(base), y: 90, "text-anchor": "middle", class: refused ? "label-conflict" : "" }, hex(base)));
    picture.append(svg("text", { x: left + width, y: 178, "text-anchor": "end" }, hex(zoomHigh - 1)));
    renderMapTable(map);
  }

  function renderMapTable(map) {
    const shown = map.entries.filter((entry) => entry.kind !== "free");
    $("map-rows").replaceChildren(...shown.map((entry) =>
      element("tr", { class: entry.conflict ? "conflict" : "" },
        element("td", { text: entry.name + (address(entry.high) >= SPACE ? " (past the end)" : entry.conflict ? " (conflict)" : "") }),
        element("td", { text: entry.kind === "window" && map.refused ? "window (refused)" : entry.kind }),
        element("td", { text: entry.low }),
        element("td", { text: entry.high }))));
    const on = map.applies;
    for (const id of ["map-base", "map-place", "map-default"]) $(id).disabled = !on;
  }

  // --- the whole state -------------------------------------------------------------

  function renderProbes() {
    const isocm = setting("isocm");
    $("isocm").textContent = isocm.state === "set"
      ? `${isocm.value.start}, ${isocm.value.size} bytes, DCR base ${isocm.value.dcrBase}` : isocm.state;
    const fpu = setting("fpu");
    $("fpu").textContent = fpu.state === "set" ? fpu.value : fpu.state;
  }

  function renderOptionFile() {
    const file = state.optionFile;
    const box = $("option-file");
    if (file.refused) {
      box.className = "option-file problem";
      box.replaceChildren(...refusal(file.refused));
    } else {
      box.className = "option-file";
      box.textContent = file.read ? `Settings read from ${display(file.path)}.` : `No saved settings in ${display(file.path)}: the library's defaults.`;
    }
    for (const note of state.notes || []) box.append(element("span", { class: "note", text: " " + display(note) + "." }));
  }

  // The command, and what the library's reader makes of it when it reads it back.
  function renderCommand() {
    const command = $("command");
    const problem = $("command-problem");
    problem.classList.remove("warning");
    if (state.connectCommand !== null) {
      // Lines break between words only, never after the dash of an option.
      command.replaceChildren(...display(state.connectCommand).split(" ").flatMap((word, i) =>
        (i ? [" "] : []).concat([element("span", { class: "word", text: word })])));
      command.classList.remove("refused");
      const readBack = state.readBack;
      if (readBack.result === "refused") {
        problem.replaceChildren(...refusal(Object.assign(
          { context: "The library refuses this command when it reads it back" }, readBack)));
      } else if (readBack.result === "different") {
        problem.classList.add("warning");
        problem.replaceChildren(readBack.differences.map((d) =>
          `The command does not keep the ${d.setting} (${display(d.written) || "empty"}; reading it back gives ${display(d.readBack) || "empty"})`).join("\n"));
      } else {
        problem.replaceChildren();
      }
    } else {
      command.textContent = "(no command)";
      command.classList.add("refused");
      problem.replaceChildren(...refusal(state.commandError));
    }
    $("copy-command").disabled = state.connectCommand === null;
  }

  function renderProblems() {
    for (const node of document.querySelectorAll("[data-problem]")) {
      node.replaceChildren();
      node.classList.remove("warning", "error");
    }
    for (const control of document.querySelectorAll("#dialog [data-key]")) {
      const own = (control.getAttribute("aria-describedby") || "").split(" ").filter((id) => id && !id.startsWith("problem-"));
      if (own.length) control.setAttribute("aria-describedby", own.join(" "));
      else control.removeAttribute("aria-describedby");
      control.removeAttribute("aria-invalid");
    }
    for (const [key, error] of refusedEntries) showProblem(key, refusal(error));
    // Every problem the library's check finds, at the field it concerns.
    const problems = state.problems || [];
    for (const problem of problems) {
      const key = document.querySelector(`[data-problem="${problem.control}"]`) ? problem.control : "command";
      showProblem(key, [element("span", { text: display(problem.reason) })]);
    }
    const summary = $("problem-summary");
    const count = problems.length + refusedEntries.size;
    const words = problems.map((problem) => display(problem.reason));
    summary.textContent = count === 0 ? "" :
      `${count} ${count === 1 ? "problem" : "problems"}${words.length ? ": " + words.join("; ") : ""}`;
    for (const [key, text] of Object.entries(state.fieldWarnings || {})) {
      if (!problems.some((problem) => problem.control === key)) showProblem(key, [text], true);
    }
    for (const result of state.results || []) {
      if (!result.taken) continue;
      // What the library noted on a BSDL file it read.
      const notes = (result.bsdlFiles || []).flatMap((file) =>
        file.warnings.map((warning) => `${display(file.file)}:${warning.line}: ${display(warning.text)}`));
      if (notes.length) showProblem(result.key, [notes.join("\n")], true);
    }
  }

  function render(doc) {
    state = doc;
    $("no-selection").hidden = true;
    $("dialog").hidden = false;
    const processor = state.processor;
    $("processor-title").textContent = display(processor.name);
    $("processor-title").title = display(processor.name);
    document.title = `${state.unsaved ? "● " : ""}${display(processor.name)}${state.unsaved ? " (unsaved)" : ""} — rykdbg: debug configuration`;
    $("processor-facts").textContent =
      `${processor.family} ${processor.core}, CPU ${processor.cpuNr}; connections: ${processor.connections.join(" ")}`;
    for (const button of document.querySelectorAll("[data-processor]"))
      button.setAttribute("aria-pressed", String(button.dataset.processor === processor.name));
    renderOptionFile();
    renderControls();
    renderMap();
    renderProbes();
    renderCommand();
    renderProblems();
    renderListMarks();
    for (const id of ["save", "revert", "paste-open"]) $(id).disabled = false;
    renderCopyToModule();
    $("save-anyway").hidden = true;
    showSaveState();
  }

  // --- copying the cable and chain to the debug module's other processors ---------

  function renderCopyToModule() {
    const others = state.sameDebugModule || [];
    $("copy-to-module").disabled = others.length === 0;
    $("copy-to-module-hint").textContent = others.length === 0
      ? "No other processor on this debug module"
      : `Saves this cable and chain for ${others.map(display).join(", ")}, on the same debug module`;
  }

  function copyResultText(copy) {
    if (copy.save.saved) return `${display(copy.processor)}: saved ${copy.save.optionFile}`;
    return `${display(copy.processor)}: not saved, ${refusalText(copy.save.error)}`;
  }

  async function copyToModule(force) {
    const others = (state && state.sameDebugModule) || [];
    if (others.length === 0) return;
    const question = force
      ? `Save this cable and chain for ${others.map(display).join(", ")} even where the check finds problems?`
      : `Save this cable and chain for ${others.map(display).join(", ")}? Their other settings stay as saved.`;
    if (!window.confirm(question)) return;
    const doc = await post("copy-cable-and-chain", { force });
    if (!doc) return;
    loadStatuses();
    const failed = doc.copies.some((copy) => !copy.save.saved);
    showStatus(`Cable and chain: ${doc.copies.map(copyResultText).join("; ")}.`, failed ? "failed" : "");
    const forceable = doc.copies.some((copy) => !copy.save.saved && copy.save.forceable);
    if (forceable && !force) copyToModule(true);
  }

  // --- wiring ---------------------------------------------------------------------

  function wireControls() {
    $("dialog").addEventListener("submit", (event) => event.preventDefault());
    for (const control of document.querySelectorAll("#dialog [data-key]")) {
      const key = control.dataset.key;
      control.addEventListener("change", () => {
        if (state) change(key, changedValue(control));
      });
    }
    $("add-device").addEventListener("click", addDevice);
    $("add-bsdl").addEventListener("click", () => $("bsdl-file").click());
    $("bsdl-file").addEventListener("change", addBsdlDevice);
    $("detect-run").addEventListener("click", detectChain);
    $("detect-replace").addEventListener("click", replaceWithDetectedChain);
    for (const id of ["new-part", "new-ir", "new-idcode"])
      $(id).addEventListener("keydown", (event) => { if (event.key === "Enter") { event.preventDefault(); addDevice(); } });
    $("map-place").addEventListener("click", () => change("debugAddressMap", $("map-base").value.trim()));
    $("map-base").addEventListener("keydown", (event) => {
      if (event.key === "Enter") { event.preventDefault(); change("debugAddressMap", $("map-base").value.trim()); }
    });
    $("map-default").addEventListener("click", () => change("debugAddressMap", "default"));
  }

  function wireCommandBar() {
    $("copy-command").addEventListener("click", async () => {
      const text = state && state.connectCommand;
      if (!text) return;
      try {
        await navigator.clipboard.writeText(text);
        showStatus("Copied the connect command.");
      } catch (fault) {
        const range = document.createRange();
        range.selectNodeContents($("command"));
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        showStatus("Selected the command: press Ctrl+C to copy it.");
      }
    });
    const save = async (force) => {
      $("save-anyway").hidden = true;
      const doc = await post("save", { force });
      if (!doc) return;
      if (doc.save.saved) {
        showStatus(`Saved ${display(doc.save.optionFile)}: ${display(doc.save.command)}`, "saved");
        loadStatuses();
        return;
      }
      const error = doc.save.error;
      if (doc.save.changedOnDisk) showReload(`Not saved: ${refusalText(error)}. Reload it to see what it holds, or save anyway over it.`);
      else showStatus(`Not saved: ${refusalText(error)}.`, "failed");
      $("save-anyway").hidden = !doc.save.forceable;
      if (doc.save.forceable) $("save-anyway").focus();
    };
    $("save").addEventListener("click", () => save(false));
    $("save-anyway").addEventListener("click", () => save(true));
    const revert = async () => {
      const doc = await post("revert", {});
      if (!doc) return;
      loadStatuses();
      const file = doc.optionFile;
      if (file.refused) showStatus(`The library refused the settings in ${display(file.path)}; the processor keeps its defaults.`, "failed");
      else showStatus(file.read ? `Read ${display(file.path)} again.` : `No saved settings in ${display(file.path)}: the library's defaults.`);
    };
    $("revert").addEventListener("click", revert);
    $("reload").addEventListener("click", () => (sessionEnded ? location.reload() : revert()));
    const panel = $("paste-panel");
    const openPaste = (open) => {
      panel.hidden = !open;
      $("paste-open").setAttribute("aria-expanded", String(open));
      if (open) $("paste-text").focus();
      else $("paste-open").focus();
    };
    $("paste-open").addEventListener("click", () => openPaste(panel.hidden));
    $("paste-cancel").addEventListener("click", () => openPaste(false));
    const readPasted = async () => {
      const doc = await post("parse", { command: $("paste-text").value.trim() });
      if (!doc) return;
      if (doc.parse.taken) {
        $("paste-problem").replaceChildren();
        showStatus("Read the pasted command into the form; Save stores it.");
        openPaste(false);
      } else {
        $("paste-problem").replaceChildren(...refusal(doc.parse.error));
        showStatus("The library refused the pasted command.", "failed");
      }
    };
    $("copy-to-module").addEventListener("click", () => copyToModule(false));
    $("paste-read").addEventListener("click", readPasted);
    $("paste-text").addEventListener("keydown", (event) => {
      if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) { event.preventDefault(); readPasted(); }
      if (event.key === "Escape") openPaste(false);
    });
    for (const id of ["save", "revert", "paste-open", "copy-command", "copy-to-module"]) $(id).disabled = true;
  }

  async function start() {
    wireControls();
    wireCommandBar();
    for (const node of document.querySelectorAll("[data-problem]")) node.id = "problem-" + node.dataset.problem;
    window.addEventListener("beforeunload", (event) => {
      if (!state || !state.unsaved || sessionEnded) return;
      event.preventDefault();
      event.returnValue = "";
    });
    const page = await call("POST", "page", {});
    if (!page.ok) return showStatus(page.doc.error ? page.doc.error.text : "the dialog's server gave this page no session", "failed");
    pageId = page.doc.page;
    const reply = await call("GET", "design");
    if (!reply.ok) return showStatus(reply.doc.error ? reply.doc.error.text : "the design did not load", "failed");
    renderDesign(reply.doc);
    loadStatuses();
    // Another tab may have saved meanwhile.
    window.addEventListener("focus", loadStatuses);
    const remembered = decodeURIComponent(location.hash.slice(1));
    const names = reply.doc.processors.map((processor) => processor.name);
    if (names.includes(remembered)) select(remembered);
    else if (names.length === 1) select(names[0]);
  }

  document.addEventListener("DOMContentLoaded", start);
})();
