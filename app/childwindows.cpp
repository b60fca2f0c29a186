#include "app/childwindows.h"

#include "editors/clsepdform.h"
#include "editors/edtreeform.h"
#include "editors/epdform.h"
#include "editors/finderform.h"
#include "reconciliation/abstractform.h"

namespace {

// The find dialog prints nothing: it takes its owner alone.
QWidget *makeFinder(ViewForm *, QWidget *parent)
{
    return new FinderForm(parent);
}

// One line per kind, in the order of ChildWindow, as each window lands.
ChildWindowMaker makers[kChildWindowKinds] = {
    &makeChildWindow<EpdForm>, // PaymentEditor
    &makeChildWindow<ClsEpdForm>, // BankOrderEditor
    &makeChildWindow<EdTreeForm>, // TreeEditor
    &makeFinder, // Finder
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
