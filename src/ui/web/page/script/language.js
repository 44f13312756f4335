// The language switch: the page's words in Chinese or English, the choice kept in the browser.
import { language, t, useLanguage } from './words.js';

const STORED = 'quenvar-language';
const languageButton = document.getElementById('language');
const faceSwitch = document.getElementById('face-switch');
const windowFace = document.getElementById('window-face');
const copyStatus = document.getElementById('copy-status');

// The words in `lang`; the page as written is in Chinese, and what is already so is left as it
// is, so that the first language costs nothing when it is Chinese.
let rewrite = () => {};  // what else is written again in another language

export function setLanguage(lang) {
  const set = (el, key, value) => { if (el[key] !== value) el[key] = value; };
  useLanguage(lang);
  set(document.documentElement, 'lang', lang === 'zh' ? 'zh-CN' : 'en');
  set(document, 'title', t('pageTitle'));
  for (const el of document.querySelectorAll('[data-t]')) set(el, 'textContent', t(el.dataset.t));
  for (const el of document.querySelectorAll('[data-t-label]')) set(el, 'ariaLabel', t(el.dataset.tLabel));
  set(languageButton, 'textContent', t('other'));
  set(languageButton, 'lang', t('otherLang'));
  set(faceSwitch, 'textContent', t(windowFace.hidden ? 'toClassic' : 'toCalculator'));
  rewrite();
  copyStatus.textContent = '';
}

export function firstLanguage() {
  try {
    const kept = localStorage.getItem(STORED);
    if (kept === 'zh' || kept === 'en') return kept;
  } catch {
    // no storage: the browser's languages decide
  }
  const languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
  return languages.some((l) => /^zh\b/i.test(l)) ? 'zh' : 'en';
}

// `rewritten()` writes again what the page's words do not hold.
export function listenToLanguage(rewritten) {
  rewrite = rewritten;
  languageButton.addEventListener('click', () => {
    setLanguage(language === 'zh' ? 'en' : 'zh');
    try {
      localStorage.setItem(STORED, language);
    } catch {
      // not kept: the choice holds for this page
    }
  });
}
