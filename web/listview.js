// A list box that draws only the rows in sight, so that a list of a million numbers scrolls as
// one of ten: a spacer gives the scroll range (scaled down where the browser's height limit
// would cut it), and the rows shown are placed over it. One row is selected at a time;
// keyboard and screen readers meet it as a list box of options.
const MAX_HEIGHT = 8_000_000;
const OVERSCAN = 4;

export class ListView {
  constructor(element, { count, text, onSelect }) {
    this.element = element;
    this.count = count;
    this.text = text;
    this.onSelect = onSelect;
    this.selected = -1;
    this.spacer = document.createElement("div");
    this.spacer.className = "spacer";
    this.rows = document.createElement("div");
    this.rows.className = "rows";
    this.rows.setAttribute("role", "presentation");
    element.append(this.spacer, this.rows);
    this.rowHeight = this.measureRow();
    element.addEventListener("scroll", () => this.render(), { passive: true });
    element.addEventListener("click", (e) => {
      const row = e.target.closest(".row");
      if (row) this.select(Number(row.dataset.index));
    });
    element.addEventListener("keydown", (e) => this.key(e));
    new ResizeObserver(() => this.render()).observe(element);
  }

  measureRow() {
    const probe = document.createElement("div");
    probe.className = "row";
    probe.textContent = "0";
    this.rows.append(probe);
    const h = probe.getBoundingClientRect().height || 40;
    probe.remove();
    return h;
  }

  // The first row in sight (fractional) for the current scroll position.
  firstRow() {
    const n = this.count();
    const view = this.element.clientHeight;
    const range = Math.max(1, this.spacer.offsetHeight - view);
    const rowsOutOfSight = Math.max(0, n - view / this.rowHeight);
    return Math.min(1, this.element.scrollTop / range) * rowsOutOfSight;
  }

  // The scroll position that puts row i at the top.
  scrollTopFor(i) {
    const n = this.count();
    const view = this.element.clientHeight;
    const rowsOutOfSight = Math.max(0, n - view / this.rowHeight);
    const range = Math.max(0, this.spacer.offsetHeight - view);
    return rowsOutOfSight === 0 ? 0 : (Math.min(i, rowsOutOfSight) / rowsOutOfSight) * range;
  }

  render() {
    const n = this.count();
    this.spacer.style.height = `${Math.min(n * this.rowHeight, MAX_HEIGHT)}px`;
    const first = this.firstRow();
    const top = Math.floor(first);
    const shown = Math.ceil(this.element.clientHeight / this.rowHeight) + 1;
    const from = Math.max(0, top - OVERSCAN);
    const to = Math.min(n, top + shown + OVERSCAN);
    this.rows.style.transform = `translateY(${this.element.scrollTop - (first - from) * this.rowHeight}px)`;
    // The rows' elements are kept and given their entries anew: scrolling makes no garbage.
    while (this.rows.childElementCount < to - from) {
      const row = document.createElement("div");
      row.className = "row";
      row.setAttribute("role", "option");
      this.rows.append(row);
    }
    while (this.rows.childElementCount > to - from) this.rows.lastElementChild.remove();
    for (let i = from, row = this.rows.firstElementChild; i < to; ++i, row = row.nextElementSibling) {
      row.id = `entry-${i}`;
      row.dataset.index = String(i);
      row.setAttribute("aria-selected", String(i === this.selected));
      row.setAttribute("aria-setsize", String(n));
      row.setAttribute("aria-posinset", String(i + 1));
      const text = this.text(i);
      if (row.textContent !== text) row.textContent = text;
    }
    if (this.selected >= from && this.selected < to)
      this.element.setAttribute("aria-activedescendant", `entry-${this.selected}`);
    else this.element.removeAttribute("aria-activedescendant");
  }

  // Row i brought into sight, as little as needed.
  reveal(i) {
    const first = this.firstRow();
    const inSight = Math.floor(this.element.clientHeight / this.rowHeight);
    if (i < first) this.element.scrollTop = this.scrollTopFor(i);
    else if (i >= first + inSight) this.element.scrollTop = this.scrollTopFor(i - inSight + 1);
    this.render();
  }

  select(i) {
    const n = this.count();
    this.selected = n === 0 ? -1 : Math.max(-1, Math.min(i, n - 1));
    if (this.selected >= 0) this.reveal(this.selected);
    else this.render();
    this.onSelect?.(this.selected);
  }

  key(e) {
    const n = this.count();
    const page = Math.max(1, Math.floor(this.element.clientHeight / this.rowHeight) - 1);
    const moves = {
      ArrowDown: this.selected + 1,
      ArrowUp: Math.max(0, this.selected - 1),
      PageDown: this.selected + page,
      PageUp: Math.max(0, this.selected - page),
      Home: 0,
      End: n - 1,
    };
    if (!(e.key in moves) || n === 0) return;
    e.preventDefault();
    this.select(moves[e.key]);
  }
}
