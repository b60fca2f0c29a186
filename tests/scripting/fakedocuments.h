#pragma once

// A pair of document tables as the gateway sees it, set up by the test:
// the current document of each kind, the selected rows of each kind and the
// focused document. The documents stay the test's.

#include "shell/scriptdocuments.h"

#include <QList>
#include <QMap>

class CFakeDocuments : public CScriptDocuments
{
public:
    CED *current(int kind) override { return currentByKind.value(kind); }
    int selectedCount(int kind) override { return selectedByKind.value(kind).size(); }
    CED *selected(int i, int kind) override { return selectedByKind.value(kind).value(i); }
    CED *focused() override { return focusedEd; }
    void clearStore() override { ++clears; }

    QMap<int, CED *> currentByKind;
    QMap<int, QList<CED *>> selectedByKind;
    CED *focusedEd = nullptr;
    int clears = 0;
};
