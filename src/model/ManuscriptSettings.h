#pragma once

#include "AtomicFile.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class JsonReader;
class UserDefaults;

// How one project's manuscript is laid out. Held by ProjectDoc::manuscript
// and stored in the project manifest under "manuscript".
struct ManuscriptSettings {
    enum class Kind { story, novel };
    enum class Font { courier, times };

    // Absent: chosen from the length when the manuscript is built.
    std::optional<Kind> kind;
    Font font = Font::courier;
    bool underlineItalics = false;
    QString sceneBreak = QStringLiteral("#");
    // Empty: no closing line.
    QString endMark = QStringLiteral("END");
    // Empty: the contact's legal name.
    QString penName;
    // Empty: a surname derived from the contact.
    QString headerName;
    // Empty: a short title derived from the manuscript title.
    QString headerTitle;

    bool operator==(const ManuscriptSettings&) const = default;

    // "story"/"novel"; a font's raw value is also its family name.
    static QString rawValue(Kind kind);
    static QString rawValue(Font font);
    // The end marks offered for choice, the last one empty (no end mark).
    static const QStringList& endMarkChoices();

    // "kind" only when set; the other seven keys always.
    QJsonObject toJson() const;
    // "kind" optional; the others required. An unknown kind or font, a missing
    // key or a wrong type fails through the reader.
    static ManuscriptSettings decode(const JsonReader& reader);
};

// The writer's legal name and contact details, shared by all projects.
struct ManuscriptContact {
    QString legalName;
    // Free text over one or more lines.
    QString address;
    QString phone;
    QString email;

    bool operator==(const ManuscriptContact&) const = default;

    // All four keys always.
    QJsonObject toJson() const;
    // All four keys required.
    static ManuscriptContact decode(const JsonReader& reader);

    // The contact stored as JSON bytes under "manuscript_contact"; the empty
    // contact when nothing is stored or the value cannot be decoded whole.
    static ManuscriptContact load(const UserDefaults& defaults);
    static ManuscriptContact load();
    // Stores the contact as a data value, replacing any earlier one. When it
    // cannot be written, the earlier one stays, and the reason comes back.
    static AtomicFile::Result save(const ManuscriptContact& contact, UserDefaults& defaults);
    static AtomicFile::Result save(const ManuscriptContact& contact);

    // The first page's contact block: the legal name, each line of the
    // address, the phone and the email, trimmed of blanks and tabs; empty
    // lines left out.
    QStringList lines() const;
};
