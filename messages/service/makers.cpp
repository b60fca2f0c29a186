#include "model/factory.h"

#include "messages/service/ed201.h"
#include "messages/service/ed202.h"
#include "messages/service/ed203.h"
#include "messages/service/ed204.h"
#include "messages/service/ed205.h"
#include "messages/service/ed208.h"
#include "messages/service/ed275.h"

const CMakerList &serviceMakers()
{
    static const CMakerList list = {
        {"ED201", &makeNode<CED201>},
        {"ED202", &makeNode<CED202>},
        {"ED203", &makeNode<CED203>},
        {"ED204", &makeNode<CED204>},
        {"ED205", &makeNode<CED205>},
        {"ED208", &makeNode<CED208>},
        {"ED275", &makeNode<CED275>},
    };
    return list;
}
