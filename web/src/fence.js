// The application's input fence: a key it hands the page after the keys
// and text it handed before a flush. Keys travel in order on their own
// channel, apart from the application's commands, so when the fence key
// comes, every key before it has been handled. It is no key of the writer's:
// nothing else hears it and nothing happens in the page.
const inputFenceKey = 'F24';
const inputFenceKeyCode = 135;

export function listenForInputFence(onFence) {
  let fences = 0;
  const swallow = (event) => {
    if (event.key !== inputFenceKey && event.keyCode !== inputFenceKeyCode) return false;
    event.preventDefault();
    event.stopImmediatePropagation();
    return true;
  };
  window.addEventListener('keydown', (event) => {
    if (swallow(event)) onFence(++fences);
  }, true);
  window.addEventListener('keyup', swallow, true);
  window.addEventListener('keypress', swallow, true);
}
