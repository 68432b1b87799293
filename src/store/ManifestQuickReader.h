#pragma once

#include "ProjectManifest.h"

#include <QByteArrayView>

#include <optional>

// Reads "project.json" straight from its bytes, without building a JSON
// document first: a library load reads tens of thousands of nodes, and the
// document costs as much again as the decoding.
//
// It only takes the form Tarnwicket writes. For anything out of the
// ordinary (an unknown, repeated or escaped key, a null, a number that is
// not a plain integer, a string it cannot be sure of, a deep binder, any
// failure) it gives nothing rather than an answer of its own, and the
// document reader decides. What it does give is what the document reader
// gives for the same bytes.
namespace ManifestQuickReader {

std::optional<ProjectManifest> read(QByteArrayView bytes);

}  // namespace ManifestQuickReader
