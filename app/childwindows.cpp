#include "app/childwindows.h"

#include "reconciliation/abstractform.h"

namespace {

// One line per kind, in the order of ChildWindow, as each window lands.
ChildWindowMaker makers[kChildWindowKinds] = {
    nullptr, // PaymentEditor
    nullptr, // BankOrderEditor
    nullptr, // TreeEditor
    nullptr, // Finder
    &makeChildWindow<AbstractForm>, // Reconciliation
};

ScriptGeneratorMaker generatorMaker = nullptr;

} // namespace

ChildWindowMaker childWindowMaker(ChildWindow kind)
{
    return makers[int(kind)];
}

void setChildWindowMaker(ChildWindow kind, ChildWindowMaker maker)
{
    makers[int(kind)] = maker;
}

ScriptGeneratorMaker scriptGeneratorMaker()
{
    return generatorMaker;
}

void setScriptGeneratorMaker(ScriptGeneratorMaker maker)
{
    generatorMaker = maker;
}
