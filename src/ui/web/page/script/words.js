// The words of the page in each language. The page is written in Chinese: the Chinese words of
// its elements (data-t, data-t-label), its title and its language switch are taken from the page
// itself at start-up (wordsOfPage), and only what the page does not hold is written here.

export const WORDS = {
  zh: {
    toCalculator: '计算器', termRow: (d) => `${d} 天`,
    copied: '链接已复制。', copyFailed: '无法自动复制，请复制下面的链接。',
    tooLong: '输入太长，链接里放不下。',
    blank: '空着：按 0 计算。', noNumber: '不是数字：按 0 计算。',
    ignored: (n, rest) => `读作 ${n}：后面的“${rest}”不算在内。`,
    long: (n) => `有效数字超过 100 位：窗口读作 ${n}，无法精确计算。`,
    infiniteRead: (n) => `太大：读作 ${n}，即无穷大。`, vanishing: '太小：读作 0。',
    negativeAmount: '金额是负数。', negativeDays: '天数是负数。',
    rateUsed: (r) => `窗口按 ${r} % 计算：利率的小数只取 13 位有效数字。`,
    rateBack: (q, r) => `它的小数写成 ${q}，窗口读回来按 ${r} % 计算。`,
    infinite: '超出范围：结果太大，窗口显示的是无穷大。',
    notANumber: '不是数：无穷大乘以 0，窗口给不出数字。',
    none: '无法计算',
    exactDigits: (f) => `${f}的有效数字超过 100 位，无法精确计算。`,
    exactExponent: (f) => `${f}的指数超出范围，无法精确计算。`,
    exactLarge: '精确收益达到 10^300 以上，无法写出。',
    more: (d) => `精确收益比窗口的数字多 ${d} 元。`,
    less: (d) => `精确收益比窗口的数字少 ${d} 元。`,
    noWindowNumber: (x) => `窗口给不出数字，精确收益是 ${x} 元。`,
    announce: (r, t) => `预估收益 ${r} 元，本息合计 ${t} 元。`,
    announceNoTotal: (r) => `预估收益 ${r} 元，本息合计无法计算。`,
    announceNoNumber: (w) => `预估收益：${w}本息合计无法计算。`,
    failed: (m) => `计算器无法运行：${m}`,
    readAs: (p) => `读作 ${p}`, notRead: '读不出数字：请只写一个数，例如 10000、1,000,000 或 1.5万。', empty: '请填写。',
    notReadField: (f) => `${f}读不出数字`, emptyField: (f) => `${f}没有填写`,
    announceNotRead: (list) => `${list.join('，')}，没有结果。`,
    windowDigits: '收益太大：窗口只写 13 位有效数字，到不了分，这里照窗口原样显示。',
    sticky: (r, t) => `收益 ${r}　合计 ${t}`,
    leftOut: (list) => `${list.join('、')}太长，没有放进链接。`, copiedLeftOut: (list) => `链接已复制；${list.join('、')}太长，没有放进链接。`,
    shareTitle: 'Quenvar 投资收益计算', historyItem: (a, d, r) => `${a} 元 · ${d} 天 · ${r} %`,
  },
  en: {
    pageTitle: 'Quenvar investment return calculator', nav: 'Page', other: '中文', otherLang: 'zh-CN',
    toClassic: 'Classic window', toCalculator: 'Calculator',
    title: 'Investment return calculator',
    lead: 'The return of a fixed-term investment at a simple annual rate: amount × rate ÷ 365 × days. Every digit of the estimated return is the one the Quenvar desktop program shows.',
    inputs: 'Inputs', amount: 'Amount', days: 'Days', rate: 'Annual rate',
    yuan: 'yuan', dayUnit: 'days', perYear: '% a year',
    results: 'Results', return: 'Estimated return', total: 'Amount plus return', exact: 'Exact return',
    why: 'Why do they differ?',
    source: 'The estimated return is the figure the Quenvar window shows; the exact return is computed exactly as a fraction, an exact half cent going away from zero, as a bank computes it.',
    terms: 'Usual terms', term: 'Term', termReturn: 'Return (yuan)',
    termRow: (d) => `${d} days`,
    update: 'New version, reload',
    share: 'Keep and share',
    shareText: 'The link in the address bar holds the three inputs: bookmark it or send it, and it opens the same calculation.',
    copy: 'Copy link', copied: 'Link copied.', copyFailed: 'Could not copy it; copy the link below.',
    tooLong: 'The inputs are too long for a link.',
    blank: 'Empty: counted as 0.', noNumber: 'Not a number: counted as 0.',
    ignored: (n, rest) => `Read as ${n}: the “${rest}” after it does not count.`,
    long: (n) => `More than 100 significant digits: the window reads ${n}; no exact figure.`,
    infiniteRead: (n) => `Too large: read as ${n}, infinity.`, vanishing: 'Too small: read as 0.',
    negativeAmount: 'The amount is negative.', negativeDays: 'The number of days is negative.',
    rateUsed: (r) => `The window computes with ${r} %: it keeps 13 significant digits of the rate's fraction.`,
    rateBack: (q, r) => `Its fraction is written ${q}, which the window reads back as ${r} %.`,
    infinite: 'Out of range: too large, the window shows infinity.',
    notANumber: 'Not a number: infinity times 0 gives the window no figure.',
    none: 'Not available',
    exactDigits: (f) => `The ${f} has more than 100 significant digits: no exact figure.`,
    exactExponent: (f) => `The ${f} has an exponent out of range: no exact figure.`,
    exactLarge: 'The exact return is 10^300 or more: too large to write.',
    more: (d) => `The exact return is ${d} yuan more than the window's.`,
    less: (d) => `The exact return is ${d} yuan less than the window's.`,
    noWindowNumber: (x) => `The window gives no figure; the exact return is ${x} yuan.`,
    announce: (r, t) => `Estimated return ${r} yuan, amount plus return ${t} yuan.`,
    announceNoTotal: (r) => `Estimated return ${r} yuan; the amount plus return cannot be given.`,
    announceNoNumber: (w) => `Estimated return: ${w} The amount plus return cannot be given.`,
    failed: (m) => `The calculator cannot run: ${m}`,
    readAs: (p) => `Read as ${p}`, notRead: 'Not read as a number: write one number, such as 10000, 1,000,000 or 1.5万.', empty: 'Fill this in.',
    notReadField: (f) => `The ${f} is not read as a number`, emptyField: (f) => `The ${f} is empty`,
    announceNotRead: (list) => `${list.join('; ')}: no result.`,
    windowDigits: 'A return this large: the window writes 13 significant digits, which do not reach the cents, so its text is shown as it is.',
    sticky: (r, t) => `Return ${r}  Total ${t}`,
    leftOut: (list) => `Too long for the link, left out: ${list.join(', ')}.`,
    copiedLeftOut: (list) => `Link copied; too long for it, left out: ${list.join(', ')}.`,
    shareTitle: 'Quenvar return calculation', historyItem: (a, d, r) => `${a} yuan · ${d} days · ${r} %`,
    start: 'Start date', maturity: 'Maturity date', dayCount: 'Actual days, 365-day year',
    reset: 'Back to the starting inputs', sideTotal: 'Total', termTotal: 'Total (yuan)', shareButton: 'Share',
    history: 'Recent calculations', historyEmpty: 'No calculations yet. The last 20 are kept in this browser only.',
    clearHistory: 'Clear the list',
  },
};
// The fields as a sentence names them; in Chinese, their labels.
export const FIELD_NAMES = { zh: [], en: ['amount', 'number of days', 'rate'] };

export let language = 'zh';

export function useLanguage(lang) {
  language = lang;
}

// The word `key` in the current language; a word with blanks to fill is a function.
export const t = (key, ...args) => {
  const w = WORDS[language][key];
  return typeof w === 'function' ? w(...args) : w;
};

// The Chinese words that the page holds, as written in it; done once, before any change of
// language rewrites them.
export function wordsOfPage() {
  const zh = WORDS.zh;
  const other = document.getElementById('language');
  zh.pageTitle = document.title;
  zh.other = other.textContent;
  zh.otherLang = other.lang;
  for (const el of document.querySelectorAll('[data-t]')) zh[el.dataset.t] = el.textContent;
  for (const el of document.querySelectorAll('[data-t-label]')) zh[el.dataset.tLabel] = el.getAttribute('aria-label');
  FIELD_NAMES.zh = [zh.amount, zh.days, zh.rate];
}
