import { post } from './host.js';

// Whether the browser checks spelling in the editor. The host sets it from
// the writer's setting; a change made in the page is reported back.
export function createSpellCheck(editor) {
  let on = false;
  return {
    enabled: () => on,
    set(enabled, fromPage) {
      const changed = enabled !== on;
      on = enabled;
      editor.view.dom.setAttribute('spellcheck', on ? 'true' : 'false');
      if (fromPage && changed) post({ type: 'spellCheckChanged', enabled: on });
    },
  };
}
