// The photo reader's worker: the program's recogniser (lokfoto.js, WebAssembly) with Tesseract's
// English data, started on the first photo, reading one photo at a time beside the page. A photo
// is decoded by the browser, upright as its camera's orientation tag says, on white where it is
// transparent, and no larger than the desktop program decodes one (3200 pixels along its long
// side): a phone's photo of 50 megapixels is scaled down, not refused. Nothing leaves the device.
//
// Takes { id, file }; answers { id, numbers, crops, width, height } with a crop (an ImageBitmap)
// for each number, a small preview where none was found, or { id, error }.
import loadPhotoReader from "./lokfoto.js";

const LARGEST = 3200;
// Neither side of a photo with a number on it is smaller: its digits are 12 pixels tall at the
// least.
const SMALLEST = 12;
// The crops as the list shows them: at most this tall.
const CROP_HEIGHT = 56;
const PREVIEW = 160;

let reader = null;

async function startReader() {
  const [module, data] = await Promise.all([
    loadPhotoReader(),
    fetch("eng.traineddata").then((r) => {
      if (!r.ok) throw new Error(`ihre Sprachdaten sind nicht zu laden (HTTP ${r.status})`);
      return r.arrayBuffer();
    }),
  ]);
  module.FS.mkdir("/tessdata");
  module.FS.writeFile("/tessdata/eng.traineddata", new Uint8Array(data));
  const error = module.startReader("/tessdata");
  if (error) throw new Error(error);
  return module;
}

const CANNOT_START = "Die Texterkennung kann nicht starten";

// The reader, started once; one that could not start is tried again with the next photo.
function theReader() {
  reader ??= startReader().catch((e) => {
    reader = null;
    const why = e?.message ?? String(e);
    throw new Error(why.startsWith(CANNOT_START) ? why : `${CANNOT_START}: ${why}`);
  });
  return reader;
}

const decodeOptions = { imageOrientation: "from-image", premultiplyAlpha: "none", colorSpaceConversion: "none" };

// The photo's pixels upright and opaque, at most LARGEST along the long side.
async function decode(file) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, decodeOptions);
  } catch (e) {
    // Too large to decode whole (or no photo at all): once more, decoded smaller.
    try {
      bitmap = await createImageBitmap(file, { ...decodeOptions, resizeWidth: LARGEST, resizeQuality: "high" });
    } catch {
      throw new Error("kein Foto in einem Format, das der Browser liest, oder beschädigt");
    }
  }
  const scale = Math.min(1, LARGEST / Math.max(bitmap.width, bitmap.height));
  const width = Math.max(1, Math.round(bitmap.width * scale));
  const height = Math.max(1, Math.round(bitmap.height * scale));
  if (Math.min(width, height) < SMALLEST)
    throw new Error(`das Bild ist mit ${bitmap.width} × ${bitmap.height} Pixeln zu klein für eine Loknummer`);
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.fillStyle = "#fff";
  context.fillRect(0, 0, width, height);
  context.imageSmoothingQuality = "high";
  context.drawImage(bitmap, 0, 0, width, height);
  bitmap.close();
  return { canvas, context };
}

// The canvas's pixels copied into the module's memory, a stripe of rows at a time, so that no
// second copy of the whole photo is held beside it: the address, which the caller frees.
function pixelsInto(module, canvas, context) {
  const address = module._malloc(canvas.width * canvas.height * 4);
  if (!address) throw new Error("zu wenig Speicher für dieses Foto");
  const STRIPE = 256;
  for (let y = 0; y < canvas.height; y += STRIPE) {
    const rows = Math.min(STRIPE, canvas.height - y);
    module.HEAPU8.set(context.getImageData(0, y, canvas.width, rows).data, address + y * canvas.width * 4);
  }
  return address;
}

// Where a number stands, with a third of its height around it, no taller than the list shows:
// from the photo's pixels in the module's memory (at address, width pixels a row, height rows).
function cropOf(module, address, width, height, place) {
  const margin = Math.floor(place.height / 3);
  const x = Math.max(0, place.x - margin);
  const y = Math.max(0, place.y - margin);
  const w = Math.min(width, place.x + place.width + margin) - x;
  const h = Math.min(height, place.y + place.height + margin) - y;
  const part = new ImageData(w, h);
  for (let row = 0; row < h; ++row) {
    const from = address + ((y + row) * width + x) * 4;
    part.data.set(module.HEAPU8.subarray(from, from + w * 4), row * w * 4);
  }
  const scale = Math.min(1, CROP_HEIGHT / h);
  return createImageBitmap(part, {
    resizeWidth: Math.max(1, Math.round(w * scale)),
    resizeHeight: Math.max(1, Math.round(h * scale)),
    resizeQuality: "high",
  });
}

function previewOf(canvas) {
  const scale = Math.min(1, PREVIEW / Math.max(canvas.width, canvas.height));
  return createImageBitmap(canvas, {
    resizeWidth: Math.max(1, Math.round(canvas.width * scale)),
    resizeHeight: Math.max(1, Math.round(canvas.height * scale)),
    resizeQuality: "high",
  });
}

async function read(file) {
  const module = await theReader();
  const { canvas, context } = await decode(file);
  const { width, height } = canvas;
  const address = pixelsInto(module, canvas, context);
  // The photo small, in case it holds no number; the canvas then goes before the reading, which
  // needs the memory most.
  const small = await previewOf(canvas);
  canvas.width = canvas.height = 1;
  try {
    const result = module.readPhoto(address, width, height);
    if (result.error) throw new Error(result.error);
    const crops = await Promise.all(result.numbers.map((n) => cropOf(module, address, width, height, n.place)));
    const preview = result.numbers.length === 0 ? small : (small.close(), null);
    return { numbers: result.numbers, crops, preview, width, height };
  } finally {
    module._free(address);
  }
}

// One photo after the other, in the order they came.
let queue = Promise.resolve();
self.addEventListener("message", (event) => {
  const { id, file } = event.data;
  queue = queue.then(async () => {
    try {
      const done = await read(file);
      const transfer = [...done.crops, ...(done.preview ? [done.preview] : [])];
      self.postMessage({ id, ...done }, transfer);
    } catch (e) {
      self.postMessage({ id, error: e?.message ?? String(e) });
    }
  });
});
