import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { barButton } from './buttons.js';
import { giveKeyboardBackFrom } from './focusback.js';
import { post } from './host.js';
import { t } from './strings.js';

const sentenceKey = new PluginKey('readAloudSentence');
const noticeSeconds = 4;

// Messages to the host's speaker; there is none in a plain browser.
function toSpeaker(message) {
  const handler = window.webkit?.messageHandlers?.twSpeech;
  if (handler) handler.postMessage(message);
}

// The sentences of the document from the one holding `from` on, each with
// its range, in reading order.
export function sentencesFrom(doc, from, locale) {
  let segmenter;
  try {
    segmenter = new Intl.Segmenter(locale || undefined, { granularity: 'sentence' });
  } catch {
    segmenter = new Intl.Segmenter(undefined, { granularity: 'sentence' });
  }
  const sentences = [];
  doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    const text = node.textBetween(0, node.content.size, undefined, ' ');
    for (const { segment, index } of segmenter.segment(text)) {
      const start = pos + 1 + index;
      const end = start + segment.length;
      if (segment.trim() !== '' && end > from) sentences.push({ text: segment.trim(), from: start, to: end });
    }
    return false;
  });
  return sentences;
}

// Marks the sentence being read; it follows the text when the writer edits.
export function createSentencePlugin() {
  return new Plugin({
    key: sentenceKey,
    state: {
      init: () => null,
      apply(tr, range) {
        const meta = tr.getMeta(sentenceKey);
        if (meta !== undefined) return meta;
        if (!range || !tr.docChanged) return range;
        return { from: tr.mapping.map(range.from), to: tr.mapping.map(range.to) };
      },
    },
    props: {
      decorations(state) {
        const range = sentenceKey.getState(state);
        if (!range || range.from >= range.to) return DecorationSet.empty;
        return DecorationSet.create(state.doc, [Decoration.inline(range.from, range.to, { class: 'reading-sentence' })]);
      },
    },
  });
}

// Reading aloud: the page picks the sentences and marks the one being read;
// the host speaks them one after the other and says how far it got.
export class ReadAloud {
  constructor(editor) {
    this.editor = editor;
    this.state = 'stopped';
    this.voiceName = '';
    this.rate = 1.0;
    this.locale = '';
    this.sentences = [];
    this.index = -1;
    this.voices = null;
    this.noticeTimer = null;
    this.buildControls();
  }

  buildControls() {
    this.bar = document.createElement('div');
    this.bar.className = 'read-aloud-bar';
    this.bar.hidden = true;
    this.playPause = barButton('Pause', () => (this.state === 'playing' ? this.pause() : this.resume()));
    this.bar.append(
      this.playPause,
      barButton('Previous Sentence', () => this.seek(this.index - 1)),
      barButton('Next Sentence', () => this.seek(this.index + 1)),
      barButton('Voice Settings', () => this.toggleSettings()),
      barButton('Close', () => this.stop()),
    );

    this.settings = document.createElement('div');
    this.settings.className = 'read-aloud-settings';
    this.settings.hidden = true;
    const voiceLabel = document.createElement('label');
    voiceLabel.textContent = t('Voice');
    this.voiceChoice = document.createElement('select');
    this.voiceChoice.addEventListener('change', () => this.changeSettings(this.voiceChoice.value, this.rate));
    voiceLabel.append(this.voiceChoice);
    const speedLabel = document.createElement('label');
    speedLabel.textContent = t('Speed');
    this.speedChoice = document.createElement('input');
    Object.assign(this.speedChoice, { type: 'range', min: '0.5', max: '2', step: '0.1' });
    this.speedChoice.addEventListener('change', () => this.changeSettings(this.voiceName, Number(this.speedChoice.value)));
    speedLabel.append(this.speedChoice);
    this.settings.append(voiceLabel, speedLabel);
    this.bar.append(this.settings);

    this.notice = document.createElement('div');
    this.notice.className = 'read-aloud-notice';
    this.notice.setAttribute('role', 'status');
    this.notice.hidden = true;
  }

  // Top to bottom, as they stack.
  get elements() {
    return [this.notice, this.bar];
  }

  init(voiceName, rate, locale) {
    if (typeof voiceName === 'string') this.voiceName = voiceName;
    if (typeof rate === 'number' && rate >= 0.5 && rate <= 2) this.rate = rate;
    if (typeof locale === 'string') this.locale = locale;
  }

  toggle() {
    if (this.state === 'stopped') this.start();
    else this.stop();
  }

  start() {
    const { selection, doc } = this.editor.state;
    const atEnd = selection.from >= doc.content.size - 1;
    let sentences = sentencesFrom(doc, atEnd ? 0 : selection.from, this.locale);
    if (sentences.length === 0 && !atEnd) sentences = sentencesFrom(doc, 0, this.locale);
    if (sentences.length === 0) {
      this.showNotice(t('Nothing to read.'));
      return;
    }
    this.sentences = sentences;
    this.index = -1;
    this.setState('playing');
    toSpeaker({ type: 'speak', sentences: sentences.map((s) => s.text), voiceName: this.voiceName, rate: this.rate });
  }

  pause() {
    if (this.state !== 'playing') return;
    toSpeaker({ type: 'pause' });
    this.setState('paused');
  }

  resume() {
    if (this.state !== 'paused') return;
    toSpeaker({ type: 'resume' });
    this.setState('playing');
  }

  seek(index) {
    if (this.state === 'stopped' || this.sentences.length === 0) return;
    const target = Math.max(0, Math.min(this.sentences.length - 1, index));
    toSpeaker({ type: 'seek', index: target });
    this.setState('playing');
  }

  stop() {
    if (this.state === 'stopped') return;
    toSpeaker({ type: 'stop' });
    this.finish();
  }

  // The host is speaking sentence `index`.
  progress(index) {
    if (this.state === 'stopped' || !Number.isInteger(index) || !this.sentences[index]) return;
    this.index = index;
    const { from, to } = this.sentences[index];
    this.editor.view.dispatch(this.editor.state.tr.setMeta(sentenceKey, { from, to }));
  }

  // The host has nothing more to say: the queue ran out or it cannot speak.
  finish() {
    this.sentences = [];
    this.index = -1;
    this.editor.view.dispatch(this.editor.state.tr.setMeta(sentenceKey, null));
    this.hideSettings();
    this.setState('stopped');
  }

  // The settings hidden; the text takes the keyboard back from the voice
  // list or the speed slider that had it.
  hideSettings() {
    this.settings.hidden = true;
    giveKeyboardBackFrom(this.settings, this.editor);
  }

  unavailable() {
    this.finish();
    this.showNotice(t('No voices are available on this device.'));
  }

  // The speech service did not start the sentence in time.
  unanswered() {
    this.finish();
    this.showNotice(t('Reading stopped: the speech service is not answering.'));
  }

  setVoices(voices) {
    this.voices = Array.isArray(voices) ? voices.filter((v) => typeof v === 'string') : [];
    if (this.voices.length === 0) {
      this.hideSettings();
      this.showNotice(t('No voices are available on this device.'));
      return;
    }
    this.voiceChoice.replaceChildren(...this.voices.map((name) => {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      return option;
    }));
    this.voiceChoice.value = this.voices.includes(this.voiceName) ? this.voiceName : this.voices[0];
    this.speedChoice.value = String(this.rate);
  }

  toggleSettings() {
    if (!this.settings.hidden) {
      this.hideSettings();
      return;
    }
    this.settings.hidden = false;
    toSpeaker({ type: 'voices' });
  }

  changeSettings(voiceName, rate) {
    this.voiceName = voiceName;
    this.rate = rate;
    toSpeaker({ type: 'settings', voiceName, rate });
    post({ type: 'readAloudSettings', voiceName, rate });
  }

  setState(state) {
    if (state === this.state) return;
    this.state = state;
    this.bar.hidden = state === 'stopped';
    // The text takes the keyboard back from a control of the bar that had it.
    if (this.bar.hidden) giveKeyboardBackFrom(this.bar, this.editor);
    this.playPause.textContent = t(state === 'playing' ? 'Pause' : 'Play');
    this.playPause.dataset.action = state === 'playing' ? 'Pause' : 'Play';
    post({ type: 'readAloudState', state });
  }

  showNotice(text) {
    this.notice.textContent = text;
    this.notice.hidden = false;
    clearTimeout(this.noticeTimer);
    this.noticeTimer = setTimeout(() => { this.notice.hidden = true; }, noticeSeconds * 1000);
  }
}
