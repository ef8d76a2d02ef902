// The dialog of numbers read off photos, as the window's: every number found with its crop from
// the photo, the sure ones ticked, each photo's row as soon as it is read; "Übernehmen" hands the
// ticked DB numbers to be calculated and stored as typed ones are, "Abbrechen" (or Escape) stops
// the reading and takes none. The photos are read in a Web Worker (photoworker.js), started when
// the first photo is read; nothing of them leaves the device.
const $ = (id) => document.getElementById(id);

const unreadablePhoto = (name, why) => `${name} kann nicht gelesen werden: ${why}`;

export class PhotoDialog {
  // take(loknummern) calculates and stores the numbers ticked, in the order of the list.
  constructor(take) {
    this.take = take;
    this.dialog = $("TForm3");
    this.list = $("ListView1");
    this.worker = null;
    this.pending = new Map();
    this.reading = false;
    $("Button1F").addEventListener("click", () => this.Button1Click());
    $("Button2F").addEventListener("click", () => this.Button2Click());
    // Escape closes the dialog as Abbrechen does.
    this.dialog.addEventListener("cancel", () => this.stopReading());
    this.list.addEventListener("change", () => this.updateButtons());
  }

  theWorker() {
    if (!this.worker) {
      this.worker = new Worker("photoworker.js", { type: "module" });
      this.worker.addEventListener("message", (e) => this.addResult(e.data));
      // The reader's files missing or broken: every photo waiting says so.
      this.worker.addEventListener("error", (e) => {
        e.preventDefault();
        const why = `Die Texterkennung kann nicht starten: ${e.message || "ihr Modul lokfoto.js ist nicht zu laden"}`;
        for (const id of [...this.pending.keys()]) this.addResult({ id, error: why });
        this.worker?.terminate();
        this.worker = null;
      });
    }
    return this.worker;
  }

  // Reads the photos among files, showing the dialog at once.
  open(files) {
    const photos = [...files];
    if (photos.length === 0) return;
    this.list.replaceChildren();
    this.pending.clear();
    this.counts = { read: 0, unreadable: 0, sure: 0, unsure: 0, total: photos.length };
    this.reading = true;
    const progress = $("ProgressBar1");
    progress.max = photos.length;
    progress.value = 0;
    $("Label2F").textContent = "Die Fotos werden gelesen …";
    this.updateButtons();
    this.dialog.showModal();
    $("Button2F").focus();
    const worker = this.theWorker();
    for (const file of photos) {
      const id = `${Date.now()}-${Math.random()}`;
      this.pending.set(id, file.name);
      worker.postMessage({ id, file });
    }
  }

  // One photo read: its rows, in the order the photos were chosen (the worker reads them so).
  addResult(result) {
    const name = this.pending.get(result.id);
    if (name === undefined) return;
    this.pending.delete(result.id);
    const c = this.counts;
    c.read += 1;
    $("ProgressBar1").value = c.read;
    if (result.error) {
      c.unreadable += 1;
      this.list.append(row({ lines: [unreadablePhoto(name, result.error)], title: name }));
    } else if (result.numbers.length === 0) {
      // Named, so that the user knows which photo's number to type in.
      this.list.append(row({ image: result.preview, lines: ["keine Nummer gefunden", name], title: name }));
    }
    for (const [k, n] of (result.numbers ?? []).entries()) {
      this.list.append(
        row({
          image: result.crops[k],
          lines: [n.text, n.choiceVerdict, name],
          title: name,
          storable: n.storable,
          ticked: n.sure,
          read: n,
        }),
      );
      n.sure ? (c.sure += 1) : (c.unsure += 1);
    }
    this.updateButtons();
    if (this.pending.size === 0) this.finishReading();
  }

  finishReading() {
    this.reading = false;
    const c = this.counts;
    const read = c.read - c.unreadable;
    let status = `${read} von ${c.total} Fotos gelesen: ${c.sure} sicher, ${c.unsure} unsicher`;
    if (c.sure + c.unsure === 0 && read > 0)
      status =
        read === 1 ? "Auf dem Foto ist keine Loknummer zu lesen." : `Auf ${read} Fotos ist keine Loknummer zu lesen.`;
    $("Label2F").textContent = status;
    $("ProgressBar1").value = $("ProgressBar1").max;
  }

  // The photos not yet read are no longer read: the worker ends, and the next photo starts a
  // new one.
  stopReading() {
    if (!this.reading) return;
    this.reading = false;
    this.pending.clear();
    this.worker?.terminate();
    this.worker = null;
  }

  chosen() {
    return [...this.list.querySelectorAll("input[type=checkbox]:checked")].map((box) => box.value);
  }

  updateButtons() {
    $("Button1F").disabled = this.chosen().length === 0;
  }

  // Übernehmen: the numbers ticked so far, however far the reading got.
  async Button1Click() {
    const chosen = this.chosen();
    this.stopReading();
    this.dialog.close();
    await this.take(chosen);
  }

  Button2Click() {
    this.stopReading();
    this.dialog.close();
  }
}

// A row of the list: the crop (or the photo small), its lines, and for a DB number a tick box
// whose label is the whole row.
// The number and verdict as loknummer foto writes them go with the row.
function row({ image, lines, title, storable = "", ticked = false, read = null }) {
  const item = document.createElement("li");
  if (read) {
    item.dataset.number = read.number;
    item.dataset.verdict = read.verdict;
  }
  const inner = document.createElement(storable ? "label" : "div");
  if (!storable) inner.className = "unstorable";
  inner.title = title;
  if (storable) {
    const box = document.createElement("input");
    box.type = "checkbox";
    box.value = storable;
    box.checked = ticked;
    inner.append(box);
  }
  const canvas = document.createElement("canvas");
  canvas.setAttribute("aria-hidden", "true");
  if (image) {
    canvas.width = image.width;
    canvas.height = image.height;
    canvas.getContext("2d").drawImage(image, 0, 0);
    image.close();
  } else {
    canvas.width = canvas.height = 1;
  }
  inner.append(canvas);
  const text = document.createElement("span");
  text.className = "lines";
  for (const [i, line] of lines.entries()) {
    const part = document.createElement("span");
    part.className = ["number", "verdict", "file"][i] ?? "file";
    part.textContent = line;
    text.append(part, document.createElement("br"));
  }
  text.lastChild.remove();
  inner.append(text);
  item.append(inner);
  return item;
}
