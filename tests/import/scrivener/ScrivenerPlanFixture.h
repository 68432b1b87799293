#pragma once

#include "ScrivenerFixture.h"
#include "ScrivenerImportPlan.h"

#include <QTemporaryDir>

// An in-memory Scrivener 3 project whose document files the tests write.
class ScrivenerPlanFixture : public ::testing::Test {
protected:
    using Item = ScrivenerProject::Item;
    using Kind = ScrivenerProject::ItemType::Kind;

    ScrivenerPlanFixture();

    // A text item with a content.rtf holding the body (none when null).
    Item text(const QString& title, const QByteArray& body = "Some words here.");
    // A container of that kind, with its own text when `body` is given.
    Item folder(Kind kind, const QString& title, QList<Item> children, const QByteArray& body = {});
    Item other(const QString& type);
    // Writes a file of the item's folder ("notes.rtf", "synopsis.txt" ...).
    void addFile(const Item& item, const QString& name, const QByteArray& bytes);

    ScrivenerImportPlan plan() const { return ScrivenerImportPlan::build(project); }

    QTemporaryDir temporary;
    ScrivenerProject project;
    int nextID = 0;
};
