// Sums of money as the calculator face writes them, written for the tests apart from the
// module's own, to check it: two decimals and "," every three digits ("80,000.00").

// Any decimal text with at most two decimals, grouped ("1080000" => "1,080,000.00").
export function groupedOf(text) {
  const m = /^(-?)(\d+)(?:\.(\d{0,2}))?$/.exec(text);
  if (!m) return text;
  return `${m[1]}${m[2].replace(/\B(?=(\d{3})+$)/g, ',')}.${(m[3] ?? '').padEnd(2, '0')}`;
}

// The window's return: as money, but as it is from 12 whole digits on (the window's 13 digits
// no longer reach the cents) and where it is no plain number ("1.#INF").
export function moneyOf(text) {
  const m = /^-?(\d+)/.exec(text);
  return m && m[1].length <= 11 ? groupedOf(text) : text;
}
