#pragma once
// The dialog forms of the program: each is created once, right after the main window, in one
// fixed order, and lives until the program ends; the windows that need one find it here and show
// it modally. The order list below is the one place that names them all: a subsystem that brings
// a form registers how to make it (RegisterDialogFactory) and the form takes its place in the
// order by itself.
#include <QDialog>
#include <QPointer>

#include <functional>
#include <span>

// The forms in their order of creation.
std::span<const char* const> DialogCreationOrder();

using DialogFactory = std::function<QDialog*(QWidget* parent)>;
// Registers (or replaces) how the form of that name is made. The forms of the application frame
// are registered from the start.
void RegisterDialogFactory(const char* name, DialogFactory factory);
bool HasDialogFactory(const char* name);

// Creates every form of the order that has a factory and does not exist yet, in the order, with
// parent as their parent; the number created.
int CreateDialogs(QWidget* parent);
// The form of that name, made now (with parent) when it has a factory but does not exist yet;
// nullptr when there is no factory.
QDialog* DialogNamed(const char* name, QWidget* parent = nullptr);
// The form of that name if it exists.
QDialog* ExistingDialog(const char* name);

template <typename T>
T* DialogAs(const char* name, QWidget* parent = nullptr)
{
    return qobject_cast<T*>(DialogNamed(name, parent));
}

// Deletes every form (the program's end; tests).
void DestroyDialogs();
