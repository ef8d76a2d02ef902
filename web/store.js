// The list kept in the browser: the bytes of its Statistik.log in IndexedDB, in one record that
// each change replaces in one transaction. Nothing of it leaves the device.
const DB_NAME = "loknumerator";
const STORE = "liste";
const KEY = "Statistik.log";

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

export async function openStore() {
  const open = indexedDB.open(DB_NAME, 1);
  open.onupgradeneeded = () => open.result.createObjectStore(STORE);
  const db = await request(open);
  // Asked once: a list the browser may not drop when the device runs short of space.
  if (navigator.storage && navigator.storage.persist)
    navigator.storage.persisted().then((p) => p || navigator.storage.persist()).catch(() => {});
  return {
    async load() {
      const value = await request(db.transaction(STORE).objectStore(STORE).get(KEY));
      return value instanceof Uint8Array ? value : new Uint8Array(0);
    },
    // Transactions on one store run in the order they were made: the last saved is kept.
    save(bytes) {
      return new Promise((resolve, reject) => {
        const t = db.transaction(STORE, "readwrite", { durability: "strict" });
        t.objectStore(STORE).put(bytes, KEY);
        t.oncomplete = () => resolve();
        t.onerror = () => reject(t.error);
        t.onabort = () => reject(t.error);
      });
    },
  };
}
