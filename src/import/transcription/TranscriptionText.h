#pragma once

#include "TranscriptionTypes.h"

#include <QStringList>

// Recognised segments into the text of a sheet. A paragraph ends where a
// pause longer than the gap follows a sentence's end (".", "!", "?", "…").
// Engines that write no punctuation therefore give one paragraph.
namespace AudioTranscriber {

QStringList paragraphs(const QList<Segment>& segments, double gap);

// The paragraphs at a gap of two seconds, each escaped and in "<p>".
QString html(const QList<Segment>& segments);

// Whether some segment holds more than spaces and tabs.
bool holdsSpeech(const QList<Segment>& segments);

}  // namespace AudioTranscriber
