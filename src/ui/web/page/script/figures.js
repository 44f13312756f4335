// The calculator face's record (app::FaceRecord, read by its layout) as the page uses it: texts
// decoded by `textAt` (pointer, length), flags as booleans. The tools that run the face without
// the page read it the same way (tests/web/face-module.mjs).

export function figuresOf(r, textAt) {
  const text = (t) => textAt(t.text, t.length);
  return {
    fields: r.fields.map((f) => ({ kind: f.kind, negative: f.negative === 1, ignoredFrom: f.ignored_from,
                                   readAs: textAt(f.read_as, f.read_as_length), person: f.person,
                                   plain: text(f.plain) })),
    shown: r.shown, result: text(r.result), fraction: text(r.rate_fraction),
    exactStatus: r.exact_status, exactField: r.exact_field, exact: text(r.exact),
    same: r.same === 1, totalStatus: r.total_status, total: text(r.total),
    differenceStatus: r.difference_status, difference: text(r.difference),
    rateChanged: r.rate_changed === 1, rateUsed: text(r.rate_used), terms: r.terms.map(text),
    moneyShown: r.money_shown, resultMoney: text(r.result_money), totalMoney: text(r.total_money),
    exactMoney: text(r.exact_money), exactTotalMoney: text(r.exact_total_money),
    termMoney: r.term_money.map(text), termTotalMoney: r.term_total_money.map(text),
  };
}
