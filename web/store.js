// The list kept in the browser: the bytes of its Statistik.log in IndexedDB, in one record that
// each change replaces in one transaction, with a generation that counts the changes. Other tabs
// of the page are told of each change, and a change merges in what another tab stored since this
// one last read, so that no number computed in one tab is lost by another. Nothing of it leaves
// the device.
const DB_NAME = "loknumerator";
const STORE = "liste";
const KEY = "Statistik.log";
const EMPTY = { generation: 0, content: new Uint8Array(0) };

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function stored(value) {
  return value && value.content instanceof Uint8Array ? value : EMPTY;
}

// onChanged(record) runs when another tab has stored the list.
export async function openStore(onChanged) {
  const open = indexedDB.open(DB_NAME, 1);
  open.onupgradeneeded = () => open.result.createObjectStore(STORE);
  const db = await request(open);
  // Asked once: a list the browser may not drop when the device runs short of space.
  if (navigator.storage && navigator.storage.persist)
    navigator.storage.persisted().then((p) => p || navigator.storage.persist()).catch(() => {});
  const channel = "BroadcastChannel" in self ? new BroadcastChannel("loknumerator-liste") : null;
  let generation = 0;
  const load = async () => {
    const record = stored(await request(db.transaction(STORE).objectStore(STORE).get(KEY)));
    generation = record.generation;
    return record.content;
  };
  if (channel) channel.onmessage = () => load().then(onChanged).catch(() => {});
  // One transaction: the stored record read, handed to change where another tab stored it since
  // (change(content or null) gives the bytes to store), and replaced.
  const write = (change) =>
    new Promise((resolve, reject) => {
      const t = db.transaction(STORE, "readwrite", { durability: "strict" });
      const store = t.objectStore(STORE);
      const get = store.get(KEY);
      get.onsuccess = () => {
        const record = stored(get.result);
        const content = change(record.generation !== generation ? record.content : null);
        generation = record.generation + 1;
        store.put({ generation, content }, KEY);
      };
      t.oncomplete = () => {
        channel?.postMessage("stored");
        resolve();
      };
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error);
    });
  return { load, write };
}
