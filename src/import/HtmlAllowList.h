#pragma once

#include "HtmlFragment.h"

#include <QList>
#include <QString>
#include <QStringView>

// What imported HTML may keep: the elements and attributes the editor knows,
// and addresses that cannot run script. Everything else goes or is reduced
// to its text.
namespace HtmlAllowList {

using Attribute = HtmlAttribute;

enum class Action {
    Keep,    // write the element (possibly under another name) with the kept attributes
    Unwrap,  // write only its content
    Drop,    // write neither the element nor its content
};

struct Decision {
    Action action = Action::Unwrap;
    QString name;                   // the element name to write
    QList<Attribute> attributes;    // the attributes to write, in their order
};

// `element` is the lower-case element name, empty for an element of unknown
// name; `attributes` are the element's own, names in lower case.
Decision decide(const QString& element, const QList<Attribute>& attributes);

enum class UrlUse { Link, Image };
// True for a relative address and for the schemes the use allows (web and
// mail links; web and embedded raster images). Control characters and spaces
// are ignored when the scheme is read, as browsers do.
bool isSafeUrl(QStringView url, UrlUse use);

}  // namespace HtmlAllowList
