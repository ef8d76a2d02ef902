// The web edition's page: the calculation panel, the list with its actions, the status bar, the
// tools; the rules are the number model's (loknumber.js, WebAssembly), the list is kept in
// IndexedDB, and the service worker keeps the whole edition for offline use.
import loadNumberModel from "./loknumber.js";
import * as box from "./dialogs.js";
import { ListView } from "./listview.js";
import { PhotoDialog } from "./photos.js";
import { openStore } from "./store.js";
import { setUpTools } from "./tools.js";

const $ = (id) => document.getElementById(id);
const SEARCH_ADDRESS = "https://www.google.com/search";
// A file larger than this is no list the program wrote (every possible number takes 11 MB).
const LARGEST_LIST = 64 * 1000 * 1000;

// The history's order: the German collation with letter case ignored (ICU's secondary
// strength, as the window's), and for two lines it calls equal whether they are one entry:
// equal apart from letter case and from how an accented letter is composed.
const collator = new Intl.Collator("de-DE", { sensitivity: "accent" });
const folded = (text) => text.normalize("NFC").toLowerCase();
const collation = {
  compare: (a, b) => collator.compare(a, b),
  sameEntry: (a, b) => {
    const x = folded(a);
    const y = folded(b);
    return x < y ? -1 : x > y ? 1 : 0;
  },
};

const countText = (n) => `${n} ${n === 1 ? "gespeicherte Loknummer" : "gespeicherte Loknummern"}`;
const entriesText = (n) => (n === 1 ? "1 Eintrag" : `${n} Einträge`);

function germanSize(bytes) {
  return `${(bytes / 1e6).toLocaleString("de-DE", { maximumFractionDigits: 1 })} MB`;
}

class Page {
  constructor(model, store) {
    this.model = model;
    this.store = store;
    this.history = new model.History(collation);
    this.undoBytes = null;
    this.edit1 = $("Edit1");
    this.edit2 = $("Edit2");
    this.list = new ListView($("ListBox1"), {
      count: () => this.history.size(),
      text: (i) => this.history.shown(i),
    });
    this.photos = new PhotoDialog((loknummern) => this.takeFromPhotos(loknummern));
  }

  async start() {
    this.history.load(await this.store.load());
    this.list.render();
    this.updateCount();
    this.connect();
    setUpTools(this.model);
    this.tick();
    setInterval(() => this.tick(), 1000);
    for (const control of [this.edit1, this.edit2, $("ButtonRECH")]) control.disabled = false;
    this.edit1.focus();
    document.documentElement.dataset.ready = "true";
    performance.mark("usable");
    // While the page is idle: the calculation's way through the number model once, so that the
    // browser has compiled it before the first number (it compiles WebAssembly as first used).
    const warm = () => {
      const n = this.model.loknummer("000", "000");
      this.model.parsesAsInteger(n);
      this.model.isDigitGroup(n);
      this.model.usualEvn(n);
      this.model.explain(n);
    };
    if ("requestIdleCallback" in window) requestIdleCallback(warm);
    else setTimeout(warm, 0);
  }

  connect() {
    this.edit1.addEventListener("input", () => this.Edit1Change());
    this.edit2.addEventListener("input", () => this.Edit2Change());
    $("calculation").addEventListener("submit", (e) => {
      e.preventDefault();
      this.ButtonRECHClick();
    });
    $("Button2").addEventListener("click", () => this.exportList());
    $("ButtonImport").addEventListener("click", () => $("importFile").click());
    $("importFile").addEventListener("change", (e) => this.importFiles(e.target));
    $("Button5").addEventListener("click", () => window.print());
    $("Button3").addEventListener("click", () => this.clearList());
    $("Button4").addEventListener("click", () => this.searchWeb());
    $("MenuItem5").addEventListener("click", () => this.copyEntry());
    $("MenuItem6").addEventListener("click", () => this.undoClear());
    $("notice").addEventListener("click", () => ($("notice").textContent = ""));
    // Foto: the camera on a phone (a file choice elsewhere); Fotos öffnen: several photos.
    $("ButtonFoto").addEventListener("click", () => $("cameraFile").click());
    $("ButtonFotos").addEventListener("click", () => $("photoFiles").click());
    for (const input of [$("cameraFile"), $("photoFiles")])
      input.addEventListener("change", () => {
        const files = [...input.files];
        input.value = "";
        this.photos.open(files);
      });
    // Photos dropped onto the page, as onto the window.
    document.addEventListener("dragover", (e) => {
      if (e.dataTransfer?.types.includes("Files")) e.preventDefault();
    });
    document.addEventListener("drop", (e) => {
      const files = [...(e.dataTransfer?.files ?? [])].filter((f) => f.type.startsWith("image/"));
      if (files.length === 0) return;
      e.preventDefault();
      this.photos.open(files);
    });
    // Ctrl+Z takes back "Leeren" anywhere but in the fields, whose own undo it is there.
    document.addEventListener("keydown", (e) => {
      const inField = e.target instanceof HTMLInputElement || e.target instanceof HTMLTextAreaElement;
      if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === "z" && !inField && this.undoBytes) {
        e.preventDefault();
        this.undoClear();
      }
    });
    window.addEventListener("beforeprint", () => this.fillPrintList());
  }

  tick() {
    const now = new Date();
    $("StatusPanel1").textContent = now.toLocaleDateString("de-DE", {
      day: "2-digit",
      month: "2-digit",
      year: "2-digit",
    });
    $("StatusPanel2").textContent = now.toLocaleTimeString("de-DE", {
      hour: "2-digit",
      minute: "2-digit",
      second: "2-digit",
    });
  }

  updateCount(change = "stored") {
    const count = countText(this.history.size());
    const text =
      change === "cleared"
        ? "keine gespeicherten Loknummern"
        : change === "clearTakenBack"
          ? `Leeren rückgängig: ${count}`
          : count;
    $("StatusPanel3").textContent = text;
    if (change !== "stored") this.announce(text);
  }

  // What a screen reader says of a change the focus does not show: the result, Leeren and its
  // undo. Said again also where the same text comes twice.
  announce(text) {
    const spoken = $("announce");
    spoken.textContent = "";
    requestAnimationFrame(() => (spoken.textContent = text));
  }

  Edit1Change() {
    if (this.edit1.value.length !== 3) return;
    this.edit2.focus();
    this.edit1.classList.add("complete");
  }

  Edit2Change() {
    if (this.edit2.value.length === 3) this.edit2.classList.add("complete");
  }

  async rejectField(field) {
    await box.warning(`"${field.value}" ist keine gültige Zifferneingabe.`);
    this.edit1.focus();
  }

  async ButtonRECHClick() {
    const fields = [this.edit1, this.edit2];
    for (const field of fields)
      if (!this.model.parsesAsInteger(field.value)) return this.rejectField(field);
    for (const field of fields) {
      if (field.value.length < 3) {
        const focused = document.activeElement;
        await box.warning(
          "Sie müssen die korrekte Loknummer eingeben, gegebenenfalls mit einer 0 am Beginn.",
        );
        focused?.focus();
        return;
      }
    }
    // Signs, blanks and base prefixes read as integers but are no digits of a number.
    for (const field of fields)
      if (!this.model.isDigitGroup(field.value)) return this.rejectField(field);
    this.calculate(this.model.loknummer(this.edit1.value, this.edit2.value));
    this.edit1.value = "";
    this.edit2.value = "";
    this.edit1.focus();
  }

  calculate(loknummer) {
    $("Label3").textContent = loknummer;
    this.announce(`Ergebnis: ${loknummer}`);
    // The working, and the EVN where the class has a usual type, as the window's tooltip has them.
    const evn = this.model.usualEvn(loknummer);
    $("workingText").textContent = this.model.explain(loknummer).text;
    $("workingEvn").textContent = evn
      ? `EVN (Typ ${evn.type}, ${evn.typeName}, wie für diese Baureihen üblich): ${evn.evn}`
      : "";
    $("working").hidden = false;
    const selected = this.selectedEntry();
    const at = this.history.add(loknummer);
    this.forgetUndo();
    this.keepSelected(selected);
    this.list.reveal(at);
    this.updateCount();
    return this.save();
  }

  // The numbers ticked in the photo dialog, calculated from their groups and stored as typed ones
  // are (a check digit misread is not taken).
  async takeFromPhotos(loknummern) {
    for (const loknummer of loknummern) await this.calculate(loknummer);
    if (loknummern.length === 0) return;
    const what = loknummern.length === 1 ? loknummern[0] : `${loknummern.length} Loknummern`;
    this.announce(`${what} aus Fotos gespeichert. ${$("StatusPanel3").textContent}.`);
    this.edit1.focus();
  }

  // The list stored; what another tab stored meanwhile is merged in first, unless the change
  // is one that replaces the list (Leeren and its undo).
  save({ replace = false } = {}) {
    let merged = false;
    return this.store
      .write((theirs) => {
        if (theirs && !replace) {
          this.history.merge(theirs);
          merged = true;
        }
        return this.history.fileContent().slice();
      })
      .then(() => {
        if (!merged) return;
        this.list.render();
        this.updateCount();
      })
      .catch((e) => box.error(`Die Liste kann im Browser nicht gespeichert werden: ${e?.message ?? e}`));
  }

  // Another tab of the page stored the list: this one shows it.
  takeStored(content) {
    this.history.load(content);
    this.list.select(Math.min(this.list.selected, this.history.size() - 1));
    this.updateCount();
  }

  // The entry selected before the list changed stays so, wherever it went.
  keepSelected(entry) {
    this.list.selected = entry === "" ? -1 : this.history.indexOf(entry);
  }

  selectedEntry() {
    const i = this.list.selected;
    return i >= 0 && i < this.history.size() ? this.history.text(i) : "";
  }

  exportList() {
    const blob = new Blob([this.history.fileContent().slice()], { type: "text/plain" });
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = "Statistik.log";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10_000);
  }

  async importFiles(input) {
    const files = [...input.files];
    input.value = "";
    const said = [];
    for (const file of files) {
      if (file.size > LARGEST_LIST) {
        await box.error(
          `"${file.name}" ist ${germanSize(file.size)} groß, eine Liste der Loknummern höchstens ` +
            `64 MB; sie wird nicht übernommen. An der Liste ist nichts geändert.`,
        );
        continue;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (e) {
        await box.error(`"${file.name}" kann nicht gelesen werden: ${e?.message ?? e}`);
        continue;
      }
      const selected = this.selectedEntry();
      const { read, added } = this.history.merge(bytes);
      this.keepSelected(selected);
      said.push(`"${file.name}": ${entriesText(read)} gelesen, davon ${added} neu in der Liste.`);
    }
    if (said.length === 0) return;
    this.list.render();
    this.updateCount();
    $("importSummary").textContent = `${said.join(" ")} Jetzt ${countText(this.history.size())}.`;
    await this.save();
  }

  async clearList() {
    const before = this.history.fileContent().slice();
    this.history.clear();
    this.list.select(-1);
    this.updateCount("cleared");
    this.undoBytes = before.length > 0 ? before : null;
    $("MenuItem6").hidden = !this.undoBytes;
    await this.save({ replace: true });
  }

  async undoClear() {
    if (!this.undoBytes) return;
    // What came in since (an import) stays as well.
    const since = this.history.fileContent().slice();
    this.history.load(this.undoBytes);
    this.history.merge(since);
    this.forgetUndo();
    this.list.render();
    this.updateCount("clearTakenBack");
    await this.save({ replace: true });
  }

  forgetUndo() {
    this.undoBytes = null;
    $("MenuItem6").hidden = true;
  }

  searchWeb() {
    const entry = this.selectedEntry();
    if (entry === "") return box.error("Bitte Lok aus der Liste auswählen.");
    window.open(`${SEARCH_ADDRESS}?q=${encodeURIComponent(entry)}`, "_blank", "noopener,noreferrer");
  }

  async copyEntry() {
    try {
      await navigator.clipboard.writeText(this.selectedEntry());
    } catch (e) {
      await box.error(`Die Zwischenablage nimmt den Text nicht an: ${e?.message ?? e}`);
    }
  }

  fillPrintList() {
    const lines = [];
    for (let i = 0; i < this.history.size(); ++i) lines.push(this.history.shown(i));
    $("printList").textContent = lines.join("\n");
  }
}

// The service worker keeps every file of this version; a new version is fetched beside the page
// and taken on its next start, which the page says.
async function keepOffline() {
  if (!("serviceWorker" in navigator)) return;
  const updating = Boolean(navigator.serviceWorker.controller);
  const registration = await navigator.serviceWorker.register("sw.js");
  registration.addEventListener("updatefound", () => {
    const worker = registration.installing;
    worker?.addEventListener("statechange", () => {
      if (worker.state === "activated" && updating)
        $("notice").textContent =
          "Eine neue Version von Loknumerator ist geladen; sie gilt ab dem nächsten Start.";
    });
  });
}

// Where the browser keeps nothing (storage switched off, a private window that refuses it): the
// list lives as long as the page, and the user is told so.
const unstored = {
  load: async () => new Uint8Array(0),
  write: async (change) => {
    change(null);
  },
};

async function main() {
  try {
    let page = null;
    let refusal = null;
    const [model, store] = await Promise.all([
      loadNumberModel(),
      openStore((content) => page?.takeStored(content)).catch((e) => {
        refusal = e;
        return unstored;
      }),
    ]);
    page = new Page(model, store);
    await page.start();
    if (refusal)
      await box.error(
        `Dieser Browser speichert die Liste nicht (${refusal?.message ?? refusal}); sie gilt nur, ` +
          "solange die Seite offen ist. Mit Exportieren bleibt sie erhalten.",
      );
  } catch (e) {
    await box.error(`Loknumerator kann nicht starten: ${e?.message ?? e}`);
  }
  keepOffline().catch(() => {});
}

main();
