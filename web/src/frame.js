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

// A task that grows with the document (the content report): once a frame
// while the document is short; for a long one it waits until the requests
// pause for pauseMs (the writer stops typing), and at most maxWaitMs after
// the first request it waits for. flush() runs a waiting task at once.
// A page busy with one key after another may give no timer its turn, so the
// first request past the longest wait queues the task as a task of its own,
// never inside the key that asked: a message to the page, or the next frame
// where keys keep coming faster than the page handles them (the browser
// hands it input before any message, but draws a frame now and then).
export class PacedTask {
  constructor(task, { isLong, pauseMs, maxWaitMs }) {
    this.task = task;
    this.isLong = isLong;
    this.pauseMs = pauseMs;
    this.maxWaitMs = maxWaitMs;
    this.perFrame = new OncePerFrame(task);
    this.pauseTimer = 0;
    this.waitingSince = 0;
    this.queued = false;
    this.queue = new MessageChannel();
    this.queue.port1.onmessage = () => this.flush();
  }

  request() {
    if (this.perFrame.isWaiting() || this.queued) return;
    if (!this.isLong()) {
      if (!this.pauseTimer) this.perFrame.request();
      return;
    }
    const now = performance.now();
    if (this.pauseTimer && now - this.waitingSince >= this.maxWaitMs) {
      clearTimeout(this.pauseTimer);
      this.pauseTimer = 0;
      this.queued = true;
      this.queue.port2.postMessage(null);
      requestAnimationFrame(() => this.flush());
      return;
    }
    if (this.pauseTimer) clearTimeout(this.pauseTimer);
    else this.waitingSince = now;
    const wait = Math.min(this.pauseMs, this.waitingSince + this.maxWaitMs - now);
    this.pauseTimer = setTimeout(() => this.flush(), Math.max(0, wait));
  }

  flush() {
    if (this.queued) {
      this.queued = false;
      this.task();
      return;
    }
    if (!this.pauseTimer) {
      this.perFrame.flush();
      return;
    }
    clearTimeout(this.pauseTimer);
    this.pauseTimer = 0;
    this.task();
  }
}
