// Messages to the application. The host defines window.webkit.messageHandlers
// before the page runs; in a plain browser there is no host and messages are
// dropped, so the page still works there.
//
// Messages leave in the order they were posted. A long message can be sent
// spread (postSpread): its first part at once and each of the rest in a task
// of its own, so that the keys waiting are handled between them; anything
// posted meanwhile waits behind them. sendWaiting() sends what waits at once,
// for whoever must see every message before going on.
const waiting = [];
let turnAsked = false;
const turns = new MessageChannel();
turns.port1.onmessage = () => {
  turnAsked = false;
  if (waiting.length) send(waiting.shift());
  askForTurn();
};

function askForTurn() {
  if (turnAsked || !waiting.length) return;
  turnAsked = true;
  turns.port2.postMessage(null);
}

function send(message) {
  const handler = window.webkit?.messageHandlers?.tiptap;
  if (handler) handler.postMessage(message);
}

export function post(message) {
  if (waiting.length) waiting.push(message);
  else send(message);
}

export function postSpread(messages) {
  if (!messages.length) return;
  post(messages[0]);
  waiting.push(...messages.slice(1));
  askForTurn();
}

export function sendWaiting() {
  while (waiting.length) send(waiting.shift());
}

export function postError(message) {
  post({ type: 'error', message: String(message) });
}
