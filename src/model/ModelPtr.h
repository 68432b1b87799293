#pragma once

#include <QObject>

#include <memory>

class SheetRef;
class GroupRef;
class ProjectDoc;
class Workspace;

// Model objects are shared: a binder item, a list and a pending task may all
// hold the same sheet. The last release destroys the object on the main
// thread, wherever it happens.
using SheetPtr = std::shared_ptr<SheetRef>;
using GroupPtr = std::shared_ptr<GroupRef>;
using ProjectPtr = std::shared_ptr<ProjectDoc>;
using WorkspacePtr = std::shared_ptr<Workspace>;

namespace ModelPtr {

// Deletes at once on the main thread (or when there is no application);
// from any other thread the delete is queued to the main thread.
void destroyOnMainThread(QObject* object);
// Gives an object made off the main thread to the main thread.
void moveToMainThread(QObject* object);

template <typename T>
std::shared_ptr<T> adopt(T* object)
{
    moveToMainThread(object);
    return std::shared_ptr<T>(object, [](T* doomed) { destroyOnMainThread(doomed); });
}

}  // namespace ModelPtr
