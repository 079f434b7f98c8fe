// A screen-reader listener for the page tests: it knows only what the page's reader says (the
// live region's lines) and shows (the mirror of the canvas: board cells, tray pieces, scores,
// buttons, the screen's texts), and presses the mirror's buttons as a screen reader does.
// It pictures a piece from its name, as a person would, and keeps its own board from what it
// hears.

// Run in the page before its scripts: every line the live region says, kept in order (the
// region itself keeps only its last few).
export function hearLiveRegion() {
  window.tilvaraHeard = [];
  document.addEventListener('DOMContentLoaded', () => {
    const live = document.getElementById('reader-live');
    new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes)
          window.tilvaraHeard.push(node.textContent);
    }).observe(live, { childList: true });
  });
}

export const heard = (page) => page.evaluate(() => window.tilvaraHeard.slice());

// Resolves with the first line heard after `from` lines that matches `pattern`.
export async function hear(page, pattern, from = 0, timeout = 30000) {
  const start = Date.now();
  for (;;) {
    const lines = await heard(page);
    const found = lines.slice(from).find((line) => pattern.test(line));
    if (found)
      return { line: found, at: lines.indexOf(found, from) };
    if (Date.now() - start > timeout)
      throw new Error(`never heard ${pattern}; heard: ${JSON.stringify(lines.slice(from))}`);
    await page.waitForTimeout(50);
  }
}

// What the mirror shows now.
export function readMirror(page) {
  return page.evaluate(() => {
    const shown = (element) => !element.closest('[hidden]');
    return {
      cells: [...document.querySelectorAll('#reader-board button')].map((b) => b.textContent),
      board: shown(document.getElementById('reader-board')),
      slots: [...document.querySelectorAll('#reader-tray button')].map((b) => ({
        label: b.textContent, enabled: !b.disabled && shown(b),
        picked: b.getAttribute('aria-pressed') === 'true' })),
      scores: document.getElementById('reader-scores').textContent,
      buttons: [...document.querySelectorAll('#reader-buttons button')].filter(shown)
        .map((b) => b.textContent),
      texts: [...document.querySelectorAll('#reader-texts p')].filter(shown)
        .map((p) => p.textContent),
    };
  });
}

// Presses as a screen reader or switch access does: the button gets the focus and is
// activated, with the Enter key or the reader's own click.
export async function pressSlot(page, slot) {
  await page.locator('#reader-tray button').nth(slot).focus();
  await page.keyboard.press('Enter');
}

export async function pressCell(page, row, column) {
  await page.locator('#reader-board button').nth((row - 1) * 8 + column - 1).focus();
  await page.keyboard.press('Enter');
}

export async function pressButton(page, label) {
  return page.evaluate((name) => {
    const button = [...document.querySelectorAll('#reader-buttons button')]
      .find((b) => !b.hidden && b.textContent === name);
    if (button)
      button.click();
    return !!button;
  }, label);
}

const NUMBERS = ['no', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight'];
const number = (word) => NUMBERS.indexOf(word);

// A piece's squares as the listener pictures its name: [row, column] offsets from its top
// left square (the left end of its top row), rows counted downwards.
export function picture(name) {
  let cells = null;
  let m;
  if (name === 'one square')
    cells = [[0, 0]];
  else if ((m = /^(\w+) in a row$/.exec(name)))
    cells = Array.from({ length: number(m[1]) }, (_, i) => [0, i]);
  else if ((m = /^(\w+) in a column$/.exec(name)))
    cells = Array.from({ length: number(m[1]) }, (_, i) => [i, 0]);
  else if ((m = /^(\w+) by \1 square$/.exec(name))) {
    const n = number(m[1]);
    cells = [];
    for (let r = 0; r < n; ++r)
      for (let c = 0; c < n; ++c)
        cells.push([r, c]);
  } else if ((m = /^(small|large) corner, open to the (top|bottom) (left|right)$/.exec(name))) {
    const n = m[1] === 'small' ? 2 : 3;
    // The full row and the full column meet at the corner away from the opening.
    const row = m[2] === 'top' ? n - 1 : 0;
    const column = m[3] === 'right' ? 0 : n - 1;
    cells = [];
    for (let r = 0; r < n; ++r)
      for (let c = 0; c < n; ++c)
        if (r === row || c === column)
          cells.push([r, c]);
  }
  if (!cells)
    throw new Error(`the listener cannot picture "${name}"`);
  const left = Math.min(...cells.filter(([r]) => r === 0).map(([, c]) => c));
  return cells.map(([r, c]) => [r, c - left]);
}

// "Piece 2: three in a row, red, fits nowhere" as { shape, colour, fits }; none when empty.
export function pieceOf(label) {
  const m = /^Piece \d: (.+), (\w+)(, fits nowhere)?$/.exec(label);
  return m ? { shape: m[1], colour: m[2], fits: !m[3] } : null;
}

// The board as the mirror shows it: true where a cell is filled, by [row - 1][column - 1].
export function boardOf(cells) {
  const rows = [];
  for (let r = 0; r < 8; ++r)
    rows.push(cells.slice(r * 8, r * 8 + 8).map((label) => !label.endsWith(': empty')));
  return rows;
}

// The cells a sentence names: "row 8, columns 1 to 3; row 7, column 1", "column 5, rows 2
// and 3" and the like, as [row, column] pairs.
export function cellsOf(text) {
  const out = [];
  const range = (a, joint, b) => {
    const from = Number(a), to = Number(b);
    return joint === 'and' ? [from, to] : Array.from({ length: to - from + 1 }, (_, i) => from + i);
  };
  for (const part of text.split(/; |, (?=row )/)) {
    let m;
    if ((m = /^row (\d), columns (\d) (to|and) (\d)$/.exec(part)))
      for (const c of range(m[2], m[3], m[4])) out.push([Number(m[1]), c]);
    else if ((m = /^column (\d), rows (\d) (to|and) (\d)$/.exec(part)))
      for (const r of range(m[2], m[3], m[4])) out.push([r, Number(m[1])]);
    else if ((m = /^row (\d), column (\d)$/.exec(part)))
      out.push([Number(m[1]), Number(m[2])]);
    else
      throw new Error(`the listener cannot place "${part}"`);
  }
  return out;
}

// "row 8, column 3" in "Broken: row 8, column 3." as lines: { rows: [8], columns: [3] }.
export function linesOf(text) {
  const rows = [...text.matchAll(/row (\d)/g)].map((m) => Number(m[1]));
  const columns = [...text.matchAll(/column (\d)/g)].map((m) => Number(m[1]));
  return { rows, columns };
}

// Where the listener would put a piece: the top left square's [row, column] of a place where
// every square is on the board and empty, one that fills a line if there is one.
export function choosePlace(board, offsets) {
  let best = null;
  for (let row = 1; row <= 8; ++row)
    for (let column = 1; column <= 8; ++column) {
      const squares = offsets.map(([r, c]) => [row + r, column + c]);
      if (!squares.every(([r, c]) => r >= 1 && r <= 8 && c >= 1 && c <= 8 && !board[r - 1][c - 1]))
        continue;
      const after = board.map((line) => line.slice());
      for (const [r, c] of squares)
        after[r - 1][c - 1] = true;
      const lines = after.filter((line) => line.every(Boolean)).length +
        [0, 1, 2, 3, 4, 5, 6, 7].filter((c) => after.every((line) => line[c])).length;
      if (!best || lines > best.lines)
        best = { row, column, lines };
    }
  return best;
}
