// The calculator face's three fields and the page's named places (data-field). No element's id
// is a fragment the page uses: the browser would scroll to it and take the focus from the
// window's first box.

export const FIELDS = ['amount', 'days', 'rate'];

export const field = (name) => document.querySelector(`[data-field="${name}"]`);

export const boxes = FIELDS.map((name) => field(name));

export const values = () => boxes.map((box) => box.value);
