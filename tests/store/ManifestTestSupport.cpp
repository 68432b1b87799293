/*
 * Builds a small manifest as JSON, changes single values in it by path, and passes the result
 * through ProjectManifest's decoder and encoder. No state is kept between calls: an edit returns a
 * changed copy, which can be edited again, decoded or sent on the round trip.
 */
#include "ManifestTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace ManifestTestSupport {

namespace {

QJsonObject sheetNode(const char* id, const char* title)
{
    return QJsonObject{{"type", "sheet"}, {"id", id}, {"title", title}, {"file", QString("sheets/%1.html").arg(title)},
                       {"created", "2024-01-01T00:00:00Z"}, {"modified", "2024-01-01T00:00:00Z"}};
}

QJsonObject groupNode(const char* id, const char* title, const QJsonArray& children)
{
    return QJsonObject{{"type", "group"}, {"id", id}, {"title", title}, {"children", children},
                       {"created", "2024-01-01T00:00:00Z"}, {"modified", "2024-01-01T00:00:00Z"}};
}

// Takes one part off the path per call and puts the changed child back into its parent on the way
// out. The parent has to be written back because toArray and toObject return copies.
QJsonValue editedValue(const QJsonValue& node, QStringList path, const QJsonValue& value)
{
    if (path.isEmpty())
        return value;
    const QString head = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const int index = head.toInt();
        // With two items, "items.2" adds a third. A part that is not a number becomes index 0.
        if (index == array.size())
            array.append(editedValue(QJsonValue(), path, value));
        else
            array[index] = editedValue(array[index], path, value);
        return array;
    }
    // A missing value turns into an empty object here, so keys absent along the path are created.
    QJsonObject object = node.toObject();
    // Only the last part of the path may remove a key; further up, the child still has to be
    // edited.
    if (path.isEmpty() && value.isUndefined())
        object.remove(head);
    else
        object[head] = editedValue(object.value(head), path, value);
    return object;
}

}  // namespace

QJsonObject minimalManifest()
{
    return QJsonObject{
        {"formatVersion", 1},
        {"id", "0E4B6A4C-2C7A-4F7B-8D5E-1A2B3C4D5E6F"},
        {"title", "Novel"},
        {"description", ""},
        {"isArchived", false},
        {"created", "2024-01-01T00:00:00Z"},
        {"modified", "2024-01-02T00:00:00Z"},
        {"items", QJsonArray{sheetNode("00000000-0000-4000-8000-000000000001", "One"),
                             groupNode("00000000-0000-4000-8000-000000000002", "Part",
                                       {groupNode("00000000-0000-4000-8000-000000000003", "Chapter",
                                                  {sheetNode("00000000-0000-4000-8000-000000000004", "Deep")})})}},
        {"trash", QJsonArray{sheetNode("00000000-0000-4000-8000-000000000005", "Gone")}},
    };
}

QJsonObject edited(const QJsonObject& root, const QString& path, const QJsonValue& value)
{
    return editedValue(root, path.split('.'), value).toObject();
}

std::optional<ProjectManifest> decode(const QJsonObject& object, QString* error)
{
    return ProjectManifest::decode(QJsonDocument(object).toJson(), error);
}

QJsonObject roundTrip(const QJsonObject& object)
{
    QString error;
    const auto manifest = decode(object, &error);
    EXPECT_TRUE(manifest) << error.toStdString();
    // EXPECT_TRUE does not leave the function, so an empty optional must be caught before it is
    // dereferenced below.
    if (!manifest)
        return {};
    const ProjectPtr project = manifest->makeProjectDoc("/library/Novel");
    return QJsonDocument::fromJson(ProjectManifest(*project).encode()).object();
}

}  // namespace ManifestTestSupport
