// Messages to the application. The host defines window.webkit.messageHandlers
// before the page runs; in a plain browser there is no host and messages are
// dropped, so the page still works there.
export function post(message) {
  const handler = window.webkit?.messageHandlers?.tiptap;
  if (handler) handler.postMessage(message);
}

export function postError(message) {
  post({ type: 'error', message: String(message) });
}
