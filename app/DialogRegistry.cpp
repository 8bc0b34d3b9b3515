/*
 * Keeps one registry, built on first use, that maps each form name to a factory and to the form
 * made from it. Make is the only path that builds a form: it calls the factory, names the form
 * after the registry name without its first letter, and records it. CreateDialogs walks the fixed
 * order list, while DialogNamed builds a single form on demand; both skip a form that is already
 * recorded and still alive. DestroyDialogs deletes the recorded forms but keeps the factories, so
 * the forms can be made again.
 */
#include "app/DialogRegistry.h"

#include "app/AboutBox.h"
#include "app/ConfigDlg.h"
#include "app/GridDlg.h"
#include "app/InputDlg.h"
#include "app/InputMinMaxDlg.h"
#include "app/ListInputDlg.h"
#include "app/PageDlg.h"
#include "app/ScriptDlg.h"
#include "app/ScriptUserDlg.h"
#include "app/SpecDlg.h"
#include "app/SplashDlg.h"
#include "app/ZrEditDlg.h"
#include "annotation/forms/DimEditDlg.h"
#include "output/forms/PrintForm.h"
#include "drafting/forms/MemoDlg.h"
#include "drafting/forms/TtTextDlg.h"
#include "milling/forms/MillInfoDlg.h"
#include "milling/forms/MillOpenDlg.h"
#include "milling/forms/MillPostDlg.h"
#include "milling/forms/ProcDlg.h"
#include "milling/forms/ProcInfoDlg.h"
#include "milling/forms/ToolDlg.h"
#include "wirecut/forms/AnglCalcDlg.h"
#include "exchange/forms/DxfInOpDlg.h"
#include "exchange/forms/DxfOutOpDlg.h"
#include "wirecut/forms/CutOpenDlg.h"
#include "wirecut/forms/CutPostDlg.h"

#include <QString>

#include <array>
#include <cstring>
#include <map>
#include <string>

namespace {

// CreateDialogs walks only these names, front to back; a name registered with
// RegisterDialogFactory but absent here is made only through DialogNamed.
constexpr std::array<const char*, 27> kOrder{
    "TTtTextDlg",   "TAboutBox",     "TAnglCalcDlg",    "TConfigDlg",   "TCutOpenDlg",  "TCutPostDlg",
    "TDxfInOpDlg",  "TDxfOutOpDlg",  "TGridDlg",        "TInputDlg",    "TInputMinMaxDlg", "TMemoDlg",
    "TMillInfoDlg", "TMillOpenDlg",  "TMillPostDlg",    "TPageDlg",     "TPrintForm",   "TProcDlg",
    "TProcInfoDlg", "TScriptDlg",    "TUserDlg",        "TSpecDlg",     "TSplashDlg",   "TToolDlg",
    "TDimEditDlg",  "TZrEditDlg",    "TListInputDlg",
};

template <typename T>
DialogFactory Make()
{
    // Each call builds a new form with the given parent; the registry, not the factory, decides
    // whether one already exists.
    return [](QWidget* parent) -> QDialog* { return new T(parent); };
}

struct Registry {
    std::map<std::string, DialogFactory> factories{
        {"TAboutBox", Make<TAboutBox>()},         {"TConfigDlg", Make<TConfigDlg>()},
        {"TGridDlg", Make<TGridDlg>()},           {"TInputDlg", Make<TInputDlg>()},
        {"TInputMinMaxDlg", Make<TInputMinMaxDlg>()}, {"TPageDlg", Make<TPageDlg>()},
        {"TSpecDlg", Make<TSpecDlg>()},           {"TSplashDlg", Make<TSplashDlg>()},
        {"TZrEditDlg", Make<TZrEditDlg>()},       {"TListInputDlg", Make<TListInputDlg>()},
        {"TAnglCalcDlg", Make<TAnglCalcDlg>()},   {"TCutOpenDlg", Make<TCutOpenDlg>()},
        {"TCutPostDlg", Make<TCutPostDlg>()},     {"TMemoDlg", Make<TMemoDlg>()},
        {"TDimEditDlg", Make<TDimEditDlg>()},   {"TTtTextDlg", Make<TTtTextDlg>()},
        {"TMillInfoDlg", Make<TMillInfoDlg>()},   {"TMillOpenDlg", Make<TMillOpenDlg>()},
        {"TMillPostDlg", Make<TMillPostDlg>()},   {"TProcDlg", Make<TProcDlg>()},
        {"TProcInfoDlg", Make<TProcInfoDlg>()},   {"TToolDlg", Make<TToolDlg>()},
        {"TDxfInOpDlg", Make<TDxfInOpDlg>()},     {"TDxfOutOpDlg", Make<TDxfOutOpDlg>()},
        {"TPrintForm", Make<TPrintForm>()},
        {"TScriptDlg", Make<TScriptDlg>()},       {"TUserDlg", Make<TUserDlg>()},
    };
    // QPointer turns null when Qt deletes a form some other way, so a form destroyed with its
    // parent reads as missing and is made again.
    std::map<std::string, QPointer<QDialog>> forms;
};

Registry& TheRegistry()
{
    // A function-local static is built on its first call, so a factory registered from another
    // file's static initialiser still finds the map constructed.
    static Registry r;
    return r;
}

QDialog* Make(const std::string& name, QWidget* parent)
{
    Registry& r = TheRegistry();
    auto f = r.factories.find(name);
    // An empty std::function counts as no factory.
    if (f == r.factories.end() || !f->second) return nullptr;
    QDialog* form = f->second(parent);
    if (!form) return nullptr;
    // For example "TGridDlg" gives the object name "GridDlg"; a name the form set for itself is
    // kept.
    if (form->objectName().isEmpty()) form->setObjectName(QString::fromStdString(name.substr(1)));
    // Overwrites any earlier entry; both callers reach here only after ExistingDialog found none.
    r.forms[name] = form;
    return form;
}

} // namespace

std::span<const char* const> DialogCreationOrder() { return kOrder; }

void RegisterDialogFactory(const char* name, DialogFactory factory)
{
    TheRegistry().factories[name] = std::move(factory);
}

bool HasDialogFactory(const char* name)
{
    const Registry& r = TheRegistry();
    auto f = r.factories.find(name);
    return f != r.factories.end() && f->second;
}

int CreateDialogs(QWidget* parent)
{
    int made = 0;
    for (const char* name : kOrder) {
        // Forms that already exist are neither rebuilt nor counted, so a second call returns 0
        // unless a form was deleted or a factory added meanwhile.
        if (ExistingDialog(name)) continue;
        if (Make(name, parent)) ++made;
    }
    return made;
}

QDialog* ExistingDialog(const char* name)
{
    Registry& r = TheRegistry();
    auto it = r.forms.find(name);
    return it == r.forms.end() ? nullptr : it->second.data();
}

QDialog* DialogNamed(const char* name, QWidget* parent)
{
    if (QDialog* form = ExistingDialog(name)) return form;
    return Make(name, parent);
}

void DestroyDialogs()
{
    Registry& r = TheRegistry();
    for (auto& [name, form] : r.forms)
        if (form) delete form.data();
    r.forms.clear();
}
