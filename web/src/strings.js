// Labels of the page's own controls, localised by the application, which sets
// window.__twStrings before the page runs. A label it does not know stays English.
export function t(label) {
  const table = window.__twStrings;
  const text = table && Object.prototype.hasOwnProperty.call(table, label) ? table[label] : undefined;
  return typeof text === 'string' ? text : label;
}
