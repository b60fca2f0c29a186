#include "app/childwindows.h"

#include "editors/clsepdform.h"
#include "editors/edtreeform.h"
#include "editors/epdform.h"
#include "reconciliation/abstractform.h"
#include "scripting/scriptgenerator.h"
#include "shell/finderform.h"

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

// The scripting side's generator behind the main window's seam.
class CGeneratorOfScripts : public CScriptTextGenerator
{
public:
    QString generate(QByteArray *data) override { return generator.generate(data); }

private:
    CScriptGenerator generator;
};

std::unique_ptr<CScriptTextGenerator> makeScriptGenerator()
{
    return std::make_unique<CGeneratorOfScripts>();
}

ScriptGeneratorMaker generatorMaker = &makeScriptGenerator;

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
