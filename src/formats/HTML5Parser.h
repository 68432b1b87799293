#pragma once

#include "HTMLNode.h"

#include <QList>
#include <QString>

// Parses an HTML fragment as a browser would (inside a body), repairing
// unclosed elements, unquoted attributes and stray "<" without losing text.
// Element names are lower-case. Names and characters that XML cannot hold
// are dropped (an element's children then stand in its place), so the nodes
// always serialise as well-formed XHTML.
namespace HTML5Parser {

QList<HTMLNode> parse(const QString& html);

}  // namespace HTML5Parser
