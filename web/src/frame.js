// Runs a task at most once per animation frame however often it is asked
// for. A page that is hidden gets no frames, so a short timer stands in.
// flush() runs a waiting task at once (before a command is handled, when the
// editor loses focus, when the page goes away).
const hiddenPageDelayMs = 50;

export class OncePerFrame {
  constructor(task) {
    this.task = task;
    this.frame = 0;
    this.timer = 0;
  }

  isWaiting() {
    return Boolean(this.frame || this.timer);
  }

  request() {
    if (this.isWaiting()) return;
    this.frame = requestAnimationFrame(() => this.flush());
    this.timer = setTimeout(() => this.flush(), hiddenPageDelayMs);
  }

  flush() {
    if (!this.isWaiting()) return;
    cancelAnimationFrame(this.frame);
    clearTimeout(this.timer);
    this.frame = 0;
    this.timer = 0;
    this.task();
  }
}
